/*
 * Finds, adds and removes pointers and integers in arrays, and converts pointer arrays to and from
 * hexadecimal text. The additions and removals hand back a new array and leave the argument as it
 * was; the text form goes through UHandles in both directions.
 */
#include "foundation/UPtrArray32.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/UHandles.h"

namespace UPtrArray32 {

qint32 IndicePtr(const void* p, const ArrayOfPointer& a)
{
    return UPtrArray::IndexDansAP(p, a);
}

ArrayOfPointer AjouterPtr(void* p, const ArrayOfPointer& a, bool unique)
{
    return UPtrArray::AjouterDansAP(p, a, unique);
}

ArrayOfPointer SupprimerIxPtr(qint32 index, const ArrayOfPointer& a)
{
    return UPtrArray::SupprimerDansAP(index, a);
}

ArrayOfPointer SupprimerPtr(const void* p, const ArrayOfPointer& a)
{
    return UPtrArray::OterDeAP(p, a);
}

QString PtrsVersTexte(const ArrayOfPointer& a, bool filtrerNil)
{
    QString s;
    // Eight digits and one blank per pointer: three pointers reserve 27 characters.
    s.reserve(qsizetype(a.size()) * 9);
    for (void* p : a) {
        if (filtrerNil && p == nullptr)
            continue;
        // Testing the text rather than the position keeps a skipped nil from leaving a stray
        // blank.
        if (!s.isEmpty())
            s += QLatin1Char(' ');
        s += KQZR::StringUtils::EntierVersHex(qint32(UHandles::HandleDe(p)));
    }
    return s;
}

ArrayOfPointer TexteVersPtrs(const QString& texte, bool filtrerZero)
{
    ArrayOfPointer r;
    QString reste = texte;
    while (!reste.isEmpty()) {
        // LireMotHex must shorten reste at each call, as emptying it alone ends the loop.
        void* p = UHandles::PointeurDe(quint32(KQZR::StringUtils::LireMotHex(reste)));
        if (filtrerZero && p == nullptr)
            continue;
        r.push_back(p);
    }
    return r;
}

qint32 IndiceEntier(qint32 valeur, const ArrayOfInteger& a)
{
    return UPtrArray::IndexDansAI(a, qint32(a.size()), valeur);
}

ArrayOfInteger AjouterEntier(qint32 valeur, const ArrayOfInteger& a)
{
    ArrayOfInteger r = a;
    r.push_back(valeur);
    return r;
}

} // namespace UPtrArray32
