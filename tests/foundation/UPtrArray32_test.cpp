// The second container module.

#include "UPtrArray_aides.h"

#include "foundation/UHandles.h"
#include "foundation/UPtrArray32.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace UPtrArray32;
using namespace aides;

// Both names must denote one type, so that an EErrTbl thrown through one module is caught by a
// handler written against the other.
static_assert(std::is_same_v<UPtrArray32::TTableauTrie, ::TTableauTrie>);
static_assert(std::is_same_v<UPtrArray32::EErrTbl, ::EErrTbl>);

TEST(UPtrArray32, ProceduresUnderTheirOtherNames)
{
    // P(1) appears twice so that the results show which occurrence is used: removing index 0 and
    // removing the value P(1) both leave {P(2), P(1)}.
    const ArrayOfPointer a{P(1), P(2), P(1)};
    EXPECT_EQ(IndicePtr(P(2), a), 1);
    EXPECT_EQ(IndicePtr(P(3), a), -1);
    // With true, a pointer already present is not added again, so P(2) changes nothing while P(3)
    // goes to the end.
    EXPECT_EQ(AjouterPtr(P(2), a, true), a);
    EXPECT_EQ(AjouterPtr(P(3), a, true), (ArrayOfPointer{P(1), P(2), P(1), P(3)}));
    EXPECT_EQ(SupprimerIxPtr(0, a), (ArrayOfPointer{P(2), P(1)}));
    // Index 3 is one past the last entry; the array comes back unchanged instead of raising an
    // error.
    EXPECT_EQ(SupprimerIxPtr(3, a), a);
    EXPECT_EQ(SupprimerPtr(P(1), a), (ArrayOfPointer{P(2), P(1)}));

    EXPECT_EQ(IndiceEntier(5, {3, 5, 5}), 1);
    EXPECT_EQ(IndiceEntier(4, {3, 5, 5}), -1);
    EXPECT_EQ(AjouterEntier(4, {3}), (ArrayOfInteger{3, 4}));
}

TEST(UPtrArray32, TextOfAPointerArray)
{
    int x = 0, y = 0;
    const QString hx = QString::asprintf("%08X", unsigned(UHandles::HandleDe(&x)));
    const QString hy = QString::asprintf("%08X", unsigned(UHandles::HandleDe(&y)));
    // A null entry is written as eight zeros, and is left out altogether when the flag is true.
    EXPECT_EQ(PtrsVersTexte({&x, nullptr, &y}, false), hx + " 00000000 " + hy);
    EXPECT_EQ(PtrsVersTexte({&x, nullptr, &y}, true), hx + " " + hy);
    EXPECT_EQ(PtrsVersTexte({}, false), QString());

    // Same form as the table's DataToStr.
    TTableauPtrsTrie t(4, nullptr);
    t.Add(&x);
    t.Add(nullptr);
    t.Add(&y);
    EXPECT_EQ(t.DataToStr(false), PtrsVersTexte({&x, nullptr, &y}, false));

    struct Cas
    {
        QString texte;
        bool filtrer;
        ArrayOfPointer attendu;
    };
    // Each single space separates two fields, so two spaces in a row enclose an empty field, which
    // reads as null. With filtering on, that null is dropped and only the real pointers remain.
    const Cas cas[] = {
        {hx + " " + hy, false, {&x, &y}},
        {hx.toLower() + "  " + hy, false, {&x, nullptr, &y}}, // an empty field
        {hx + "  " + hy, true, {&x, &y}},
        {" " + hx, false, {nullptr, &x}},
        {hx + " zz 12G4 " + hy, false, {&x, nullptr, nullptr, &y}}, // invalid fields read as 0
        {hx + " 00000000", true, {&x}},
        {"", false, {}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TexteVersPtrs(c.texte, c.filtrer), c.attendu) << c.texte.toStdString();

    // A released handle no longer reaches the object.
    UHandles::LibererHandle(&x);
    // The text still holds the number of x, but it now resolves to null and the filter removes it.
    EXPECT_EQ(TexteVersPtrs(hx + " " + hy, true), (ArrayOfPointer{&y}));
    UHandles::LibererHandle(&y);
}

TEST(UPtrArray32, TheSortedRecordTableIsTheSameClass)
{
    UPtrArray32::TTableauTrie t(4, 4, [](const void* a, const void* b) {
        return UPtrArray::RecDe<qint32>(a) - UPtrArray::RecDe<qint32>(b);
    });
    for (qint32 v : {3, 1, 2}) {
        t.Add(&v);
    }
    EXPECT_EQ(*static_cast<const qint32*>(t.GetPtr(0)), 1);
    // Three records occupy indices 0 to 2, so 3 is the first index refused.
    EXPECT_EQ(MessageDe<UPtrArray32::EErrTbl>([&] { t.GetPtr(3); }), U8("lecture hors tableau"));
}
