#pragma once

#include "foundation/UPtrArray.h"

#include <QString>

// The second container module: a few pointer-array procedures under other names, the sorted
// record table and the container error (the very classes of UPtrArray), the text form of a
// pointer array, and two integer-array procedures.
namespace UPtrArray32 {

using KQZR::Utils::ArrayOfInteger;
using KQZR::Utils::ArrayOfPointer;

using TTableauTrie = ::TTableauTrie;
using EErrTbl = ::EErrTbl;

qint32 IndicePtr(const void* p, const ArrayOfPointer& a);
ArrayOfPointer AjouterPtr(void* p, const ArrayOfPointer& a, bool unique);
ArrayOfPointer SupprimerIxPtr(qint32 index, const ArrayOfPointer& a);
ArrayOfPointer SupprimerPtr(const void* p, const ArrayOfPointer& a);

// The pointers as blank-separated 8-digit hexadecimal handles (UHandles), in capitals.
QString PtrsVersTexte(const ArrayOfPointer& a, bool filtrerNil);
// The pointers of the handles of a blank-separated text; a field that is not a hexadecimal
// number, an empty field and an unknown handle give nil.
ArrayOfPointer TexteVersPtrs(const QString& texte, bool filtrerZero);

qint32 IndiceEntier(qint32 valeur, const ArrayOfInteger& a);
ArrayOfInteger AjouterEntier(qint32 valeur, const ArrayOfInteger& a);

} // namespace UPtrArray32
