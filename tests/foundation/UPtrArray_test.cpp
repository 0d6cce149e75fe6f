// Pointer-array procedures, sorted pointer arrays and the sorted pointer table.

#include "UPtrArray_aides.h"

#include "foundation/UHandles.h"
#include "foundation/UPtrArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>

using namespace UPtrArray;
using namespace aides;
using KQZR::Utils::ArrayOfInteger;
using KQZR::Utils::ArrayOfPointer;

// ---------------------------------------------------------------------------------------------
// Procedures on pointer arrays

TEST(UPtrArrayProcedures, InsertionAndRemovalByIndex)
{
    const ArrayOfPointer a{P(1), P(2), P(3)};
    // One row drives both procedures with the same index on the array 1 2 3.
    struct Cas
    {
        qint32 index;
        ArrayOfPointer apresInsertion;
        ArrayOfPointer apresSuppression;
    };
    const Cas cas[] = {
        {-1, a, a},
        {0, {P(9), P(1), P(2), P(3)}, {P(2), P(3)}},
        {2, {P(1), P(2), P(9), P(3)}, {P(1), P(2)}},
        {3, {P(1), P(2), P(3), P(9)}, a}, // inserting at the length appends
        {5, a, a},                        // outside: unchanged copies
    };
    for (const Cas& c : cas) {
        // The source array is const: both procedures return a new array, so the rows cannot
        // disturb one another.
        EXPECT_EQ(InsererDansAP(c.index, P(9), a), c.apresInsertion) << c.index;
        EXPECT_EQ(SupprimerDansAP(c.index, a), c.apresSuppression) << c.index;
    }
}

TEST(UPtrArrayProcedures, AppendRemoveConcatAndUnion)
{
    const ArrayOfPointer a{P(1), P(2), P(1)};
    EXPECT_EQ(IndexDansAP(P(1), a), 0);
    EXPECT_EQ(IndexDansAP(P(7), a), -1);
    // With true, a pointer already present is not added again and the result equals the input;
    // with false it is appended whatever the array holds.
    EXPECT_EQ(AjouterDansAP(P(2), a, true), a);
    EXPECT_EQ(AjouterDansAP(P(2), a, false), (ArrayOfPointer{P(1), P(2), P(1), P(2)}));
    EXPECT_EQ(AjouterDansAP(P(5), a, true), (ArrayOfPointer{P(1), P(2), P(1), P(5)}));
    // One call removes one occurrence, the first: 1 2 1 becomes 2 1.
    EXPECT_EQ(OterDeAP(P(1), a), (ArrayOfPointer{P(2), P(1)}));
    EXPECT_EQ(OterDeAP(P(7), a), a);
    const ArrayOfPointer b{P(3), P(2), P(3), P(4)};
    EXPECT_EQ(ConcatAP(a, b), (ArrayOfPointer{P(1), P(2), P(1), P(3), P(2), P(3), P(4)}));
    // A keeps its own duplicates; B adds only what is not yet in the result, in B's order.
    EXPECT_EQ(UnionAP(a, b), (ArrayOfPointer{P(1), P(2), P(1), P(3), P(4)}));
}

TEST(UPtrArrayProcedures, SortWithoutComparisonIsUnsignedPointerOrder)
{
    ArrayOfPointer a{P(0xFFFFFFF0u), P(0x80000000u), P(0x10), P(0x7FFFFFFFu), P(0x80000001u)};
    // Read as signed 32-bit numbers, the addresses from 0x80000000 up would be negative and come
    // before 0x10.
    TrierAP(a, nullptr);
    EXPECT_EQ(a, (ArrayOfPointer{P(0x10), P(0x7FFFFFFFu), P(0x80000000u), P(0x80000001u), P(0xFFFFFFF0u)}));
}

TEST(UPtrArrayProcedures, QuicksortOrderOfEqualKeys)
{
    // Traced by hand through the partition steps: pivot B (index 1), swap A-D, swap B-C
    // (the pivot moves to 2), then the two halves.
    Obj A{1, 'A'}, B{1, 'B'}, C{0, 'C'}, D{1, 'D'};
    ArrayOfPointer a{&A, &B, &C, &D};
    // After the two swaps the array stands at D C B A; the halves D C and B A then become C D and
    // A B. Swapping equal keys makes the sort unstable: a stable one would give C A B D.
    TrierAP(a, ComparerObj);
    EXPECT_EQ(Noms(a), "CDAB");

    // The same algorithm behind the option and data-word forms.
    ArrayOfPointer b{&A, &B, &C, &D};
    TrierAPOption(
        b, [](void* x, void* y, bool) { return ComparerObj(x, y); }, false);
    EXPECT_EQ(Noms(b), "CDAB");
}

TEST(UPtrArrayProcedures, OptionAndDataWordReachEveryComparison)
{
    Obj o[] = {{3, 'c'}, {1, 'a'}, {2, 'b'}, {5, 'e'}, {4, 'd'}};
    ArrayOfPointer a{&o[0], &o[1], &o[2], &o[3], &o[4]};
    TrierAPOption(
        a,
        [](void* x, void* y, bool descendant) { return descendant ? ComparerObj(y, x) : ComparerObj(x, y); },
        true);
    // The option true reverses each comparison. A comparison made without it would rank that pair
    // the other way and spoil the descending order.
    EXPECT_EQ(Noms(a), "edcba");
    // The data word here is the address of a key table: it must arrive intact (pointer-sized).
    const int rang[] = {0, 40, 10, 30, 20, 50};
    // The table is indexed by cle: keys 1 to 5 rank 40, 10, 30, 20 and 50, so the expected order
    // is b (10), d (20), c (30), a (40), e (50).
    TrierAPDonnee(
        a,
        [](void* x, void* y, qintptr d) {
            // The word is turned back into the address it came from, which works only if no bit
            // was cut off on the way through the sort.
            const int* r = reinterpret_cast<const int*>(d);
            return r[static_cast<Obj*>(x)->cle] - r[static_cast<Obj*>(y)->cle];
        },
        reinterpret_cast<qintptr>(rang));
    EXPECT_EQ(Noms(a), "bdcae");
}

TEST(UPtrArrayProcedures, BisectionStopsAtTheFirstMatchMet)
{
    Obj o[] = {{0, 'a'}, {5, 'b'}, {5, 'c'}, {5, 'd'}, {9, 'e'}};
    const ArrayOfPointer a{&o[0], &o[1], &o[2], &o[3], &o[4]};
    struct Cas
    {
        int cle;
        bool trouve;
        qint32 index;
    };
    // With keys 0 5 5 5 9 the middle slot, index 2, is probed first, so a search for 5 ends there
    // and not at index 1, where the run begins. An absent key gives its insertion index: 7 goes to
    // 4, before the 9, and 10 to 5, the length.
    const Cas cas[] = {{5, true, 2},   {0, true, 0},  {9, true, 4},
                       {-1, false, 0}, {7, false, 4}, {10, false, 5}};
    for (const Cas& c : cas) {
        Obj cherche{c.cle, '?'};
        // No search can return -99, so a call that failed to write ix would show.
        qint32 ix = -99;
        EXPECT_EQ(ChercherDansAP(a, &cherche, ComparerObj, ix), c.trouve) << c.cle;
        EXPECT_EQ(ix, c.index) << c.cle;
    }
    qint32 ix = -99;
    EXPECT_FALSE(ChercherDansAP({}, &o[0], ComparerObj, ix));
    EXPECT_EQ(ix, 0);
    // A null searched pointer counts as not found, with index 0, even though the array has
    // entries.
    EXPECT_FALSE(ChercherDansAP(a, nullptr, ComparerObj, ix));
    EXPECT_EQ(ix, 0);
}

TEST(UPtrArrayProcedures, BisectionWithoutComparisonFollowsTheSortOrder)
{
    // Pointers far apart: a 32-bit difference would give the wrong sign here.
    ArrayOfPointer a{P(0x90000010u), P(0x10), P(0x7FFFFFFFu)};
    // The sorted order is 0x10, 0x7FFFFFFF, 0x90000010. Cut to 32 signed bits, 0x90000010 minus
    // 0x10 is negative and would put the largest address first.
    TrierAP(a, nullptr);
    for (qint32 k = 0; k < 3; ++k) {
        qint32 ix = -1;
        EXPECT_TRUE(ChercherDansAP(a, a[k], nullptr, ix)) << k;
        EXPECT_EQ(ix, k);
    }
    qint32 ix = -1;
    EXPECT_FALSE(ChercherDansAP(a, P(0x80000000u), nullptr, ix));
    // 0x80000000 falls between the second and third entries, so its insertion index is 2.
    EXPECT_EQ(ix, 2);
}

TEST(UPtrArrayProcedures, SearchWithADataReference)
{
    Obj o[] = {{1, 'a'}, {4, 'b'}, {8, 'c'}};
    const ArrayOfPointer a{&o[0], &o[1], &o[2]};
    // The function receives the address of the slot, then the caller's reference.
    const TPATrieFindCompare f = [](const void* slot, const void* cle) {
        // The slot address is followed once to reach the object, while the key is read directly as
        // an int: the two arguments are not interchangeable.
        return static_cast<Obj*>(*static_cast<void* const*>(slot))->cle - *static_cast<const int*>(cle);
    };
    const int quatre = 4, cinq = 5, zero = 0;
    // The result is an index with no sign of success: 4 is found at 1, while the absent 5 gives
    // its insertion index 2. The value -1 is kept for an empty array or a missing function.
    EXPECT_EQ(ChercherAPDonnee(a, f, &quatre), 1);
    EXPECT_EQ(ChercherAPDonnee(a, f, &cinq), 2);
    EXPECT_EQ(ChercherAPDonnee(a, f, &zero), 0);
    EXPECT_EQ(ChercherAPDonnee({}, f, &cinq), -1);
    EXPECT_EQ(ChercherAPDonnee(a, nullptr, &cinq), -1);
}

// ---------------------------------------------------------------------------------------------
// Procedures on integer arrays

TEST(UPtrArrayProcedures, IntegerArrays)
{
    // Only neighbours are compared, so the last 1, cut off from the first two by other values,
    // stays. Removing every duplicate this way needs a sorted array.
    EXPECT_EQ(SansDoublonsAI({1, 1, 2, 2, 2, 3, 1}), (ArrayOfInteger{1, 2, 3, 1}));
    EXPECT_TRUE(SansDoublonsAI({}).empty());

    const ArrayOfInteger t{1, 3, 5, 7};
    struct Cas
    {
        qint32 n;
        qint32 valeur;
        qint32 attendu;
    };
    // n limits the search to the first n entries. With n = 2 only 1 3 are seen, so 5 gives the
    // insertion index 2; n = 0 gives -1; n = 9 is brought down to the length 4, and 7 is found at
    // 3.
    const Cas cas[] = {{4, 5, 2}, {4, 4, 2}, {4, 0, 0}, {4, 9, 4}, {2, 5, 2}, {0, 5, -1}, {9, 7, 3}};
    for (const Cas& c : cas)
        EXPECT_EQ(ChercherDansAI(t, c.n, c.valeur), c.attendu) << c.n << " " << c.valeur;
    // Signed comparison over the whole range (no difference that could overflow).
    const ArrayOfInteger extremes{INT_MIN, -1, 0, INT_MAX};
    EXPECT_EQ(ChercherDansAI(extremes, 4, INT_MAX), 3);
    EXPECT_EQ(ChercherDansAI(extremes, 4, INT_MIN), 0);

    EXPECT_EQ(IndexDansAI(t, 4, 7), 3);
    // 7 stands at index 3, just outside the first three entries.
    EXPECT_EQ(IndexDansAI(t, 3, 7), -1);
    EXPECT_EQ(ConcatAI({1}, {2, 3}), (ArrayOfInteger{1, 2, 3}));

    ArrayOfInteger u{5, -2, 5, INT_MIN, 0, -2, INT_MAX};
    TrierTableauAI(u);
    EXPECT_EQ(u, (ArrayOfInteger{INT_MIN, -2, -2, 0, 5, 5, INT_MAX}));
    ArrayOfInteger v{3, 1, 3, 2, 1};
    // The flag asks for duplicates to be dropped after sorting: 1 1 2 3 3 becomes 1 2 3, whereas
    // false keeps both 3s below.
    TrierAI(v, true);
    EXPECT_EQ(v, (ArrayOfInteger{1, 2, 3}));
    ArrayOfInteger w{3, 1, 3};
    TrierAI(w, false);
    EXPECT_EQ(w, (ArrayOfInteger{1, 3, 3}));
}

// ---------------------------------------------------------------------------------------------
// TCustomPtrArray and TPtrArrayTrie

TEST(TCustomPtrArray, OutOfRangeAccessAndTheStack)
{
    TCustomPtrArray t;
    EXPECT_EQ(t.Actif(), nullptr);
    // Pop on an empty array raises and leaves it empty.
    const QString m = MessageDe([&] { t.Pop(); });
    // Only the fact that something was raised is checked, not the text of the message.
    EXPECT_NE(m, "<aucune exception>");
    EXPECT_EQ(t.Count(), 0);

    t.Push(P(1));
    t.Push(P(2));
    EXPECT_EQ(t.GetItem(-1), nullptr);
    EXPECT_EQ(t.GetItem(2), nullptr);
    // Writes and removals outside the array are ignored, and reads above give null, so nothing
    // raises here; the two pushed pointers must be unchanged afterwards.
    t.SetItem(2, P(9));
    t.SetItem(-1, P(9));
    t.RemoveAt(-1);
    t.RemoveAt(5);
    EXPECT_EQ(t.Pointeurs(), (ArrayOfPointer{P(1), P(2)}));
    EXPECT_EQ(t.Actif(), P(2));
    EXPECT_EQ(t.Pop(), P(2));
    EXPECT_EQ(t.Count(), 1);

    // Growing from one entry to three fills the new places with null; the insertion at 1 then
    // shifts both nulls up.
    t.SetSize(3);
    EXPECT_EQ(t.Pointeurs(), (ArrayOfPointer{P(1), nullptr, nullptr}));
    t.Insert(1, P(5));
    t.Insert(9, P(6)); // outside: ignored
    EXPECT_EQ(t.Pointeurs(), (ArrayOfPointer{P(1), P(5), nullptr, nullptr}));
}

TEST(TCustomPtrArray, AppendingAndRemovingArrays)
{
    TCustomPtrArray t;
    t.SetPointeurs({P(1), P(2)});
    t.AjouterAP({}, true);
    // With true, entries already held are passed over: P(2) is skipped and only P(3) is added.
    t.AjouterAP({P(2), P(3)}, true);
    EXPECT_EQ(t.Pointeurs(), (ArrayOfPointer{P(1), P(2), P(3)}));
    t.AjouterAP({P(2)}, false);
    EXPECT_EQ(t.Pointeurs(), (ArrayOfPointer{P(1), P(2), P(3), P(2)}));
    // Each entry of the argument removes one occurrence. From 1 2 3 2 the first P(2) goes and the
    // second stays; P(9) is absent and ignored.
    t.OterAP({P(2), P(9)});
    EXPECT_EQ(t.Pointeurs(), (ArrayOfPointer{P(1), P(3), P(2)}));
    t.Remove(P(2));
    EXPECT_EQ(t.Pointeurs(), (ArrayOfPointer{P(1), P(3)}));

    // The array's own entries, removed from it or appended to it.
    t.SetPointeurs({P(1), P(2), P(3)});
    // The list of entries to remove comes from the array that shrinks. Read in place while it
    // shrinks, 1 2 3 would lose 1, and then the second position would already hold 3, leaving 2
    // behind.
    t.OterAP(t.Pointeurs());
    EXPECT_TRUE(t.Pointeurs().empty());
    // No comparison is given, so the entries are ordered by address and each removal searches that
    // order.
    TPtrArrayTrie trie(nullptr);
    for (std::uintptr_t v : {4, 1, 3, 2})
        trie.Add(P(v));
    trie.OterAP(trie.Pointeurs());
    EXPECT_EQ(trie.Count(), 0);
    t.SetPointeurs({P(1), P(2)});
    // The append must stop after the two entries present at the start; following the growing array
    // would never end.
    t.AjouterAP(t.Pointeurs(), false);
    EXPECT_EQ(t.Pointeurs(), (ArrayOfPointer{P(1), P(2), P(1), P(2)}));
}

TEST(TCustomPtrArray, FreeAndClearFreesEveryEntry)
{
    TCustomPtrArray blocs;
    blocs.Add(std::malloc(16));
    blocs.Add(std::malloc(16));
    blocs.FreeAndClear(16);
    EXPECT_EQ(blocs.Count(), 0);

    TCustomPtrArray objets;
    objets.Add(new Obj{1, 'a'});
    objets.Add(new Obj{2, 'b'});
    int liberes = 0;
    // The objects were made with new, so the caller supplies the function that deletes them. It
    // runs once for each entry, hence the count of 2.
    objets.FreeAndClear(0, [&](void* p) {
        delete static_cast<Obj*>(p);
        ++liberes;
    });
    EXPECT_EQ(liberes, 2);
    EXPECT_EQ(objets.Count(), 0);
}

TEST(TPtrArrayTrie, AddKeepsTheOrderAndIndexOfIsTheMatchMet)
{
    Obj o[] = {{9, 'e'}, {5, 'b'}, {0, 'a'}, {5, 'c'}, {5, 'd'}};
    TPtrArrayTrie t(ComparerObj);
    // Null is refused with -1 and is not stored, so the count below is 5 and not 6.
    EXPECT_EQ(t.Add(nullptr), -1);
    for (Obj& x : o)
        t.Add(&x);
    ASSERT_EQ(t.Count(), 5);
    for (qint32 i = 0; i + 1 < t.Count(); ++i)
        EXPECT_LE(ComparerObj(t.GetItem(i), t.GetItem(i + 1)), 0);
    // Entries 1, 2 and 3 compare equal: bisection meets index 2 first.
    for (qint32 i = 1; i <= 3; ++i)
        EXPECT_EQ(t.IndexOf(t.GetItem(i)), 2);
    Obj absent{4, 'x'};
    EXPECT_EQ(t.IndexOf(&absent), -1);

    // A new equal entry goes before the equal entry the search met.
    Obj nouveau{5, 'n'};
    // The keys are 0 5 5 5 9 and bisection meets index 2 first. The new entry takes that place,
    // inside the run and not before it.
    EXPECT_EQ(t.Add(&nouveau), 2);
    EXPECT_EQ(t.GetItem(2), &nouveau);

    bool dbl = true;
    Obj autre{5, 'z'};
    // Nothing is inserted: the result is the index of the equal entry met, and dbl tells the
    // caller that it is not a new place.
    EXPECT_EQ(t.AddNoDbl(&autre, dbl), 2);
    EXPECT_TRUE(dbl);
    EXPECT_EQ(t.Count(), 6);
    Obj sept{7, 's'};
    // The keys are now 0 5 5 5 5 9, so 7 goes in at index 5, before the 9.
    EXPECT_EQ(t.AddNoDbl(&sept, dbl), 5);
    EXPECT_FALSE(dbl);

    // Remove goes through the sorted IndexOf: an equal entry, not necessarily the same one.
    Obj neuf{9, 'q'};
    // neuf was never added, but e has the same key 9 and is removed in its place. Callers that
    // need a particular object gone must not rely on Remove when keys can be equal.
    t.Remove(&neuf);
    EXPECT_EQ(Noms(t.Pointeurs()), "adncbs");
}

TEST(TPtrArrayTrie, LinearAndOptimisedFindAndReSort)
{
    Obj o[] = {{3, 'c'}, {1, 'a'}, {2, 'b'}};
    TPtrArrayTrie t(ComparerObj);
    for (Obj& x : o)
        t.Add(&x);
    const char b = 'b';
    // Find scans the entries one by one, so its test may look at anything; here it is the name,
    // which has no part in the order.
    EXPECT_EQ(
        t.Find([](void* p,
                  const void* prm) { return static_cast<Obj*>(p)->nom == *static_cast<const char*>(prm); },
               &b),
        1);
    const int trois = 3;
    // FindOptim bisects, so its function must rank the entries as the table is sorted, here by
    // key.
    EXPECT_EQ(t.FindOptim(
                  [](const void* slot, const void* cle) {
                      return static_cast<Obj*>(*static_cast<void* const*>(slot))->cle -
                             *static_cast<const int*>(cle);
                  },
                  &trois),
              2);
    t.ReTrier([](void* x, void* y) { return ComparerObj(y, x); });
    EXPECT_EQ(Noms(t.Pointeurs()), "cba");
    // Null brings back the comparison given to the constructor. By address the order would be c a
    // b, as the objects lie in the array o.
    t.ReTrier(nullptr);
    EXPECT_EQ(Noms(t.Pointeurs()), "abc");
}

// ---------------------------------------------------------------------------------------------
// TTableauPtrsTrie2

namespace {

// The step is 4. ComparerCle ranks an entry against a bare key, ComparerObj ranks two entries;
// both must describe the same order for searches by either way to agree.
std::unique_ptr<TTableauPtrsTrie2> TableObj(bool doublons)
{
    auto t = std::make_unique<TTableauPtrsTrie2>(4, ComparerCle, ComparerObj);
    t->AccepteDoublons = doublons;
    return t;
}

} // namespace

TEST(TTableauPtrsTrie2, CreationNeedsAComparison)
{
    const QString m = MessageDe([] { TTableauPtrsTrie2 t(128, ComparerCle, nullptr); });
    EXPECT_EQ(m, U8("TTableauPtrsTrie2 : fonccomp ne peut être nil"));
    // The platform's general exception, not the container error.
    bool estEErrTbl = false;
    // An EErrTbl sets the flag, while any other Exception ends in the empty clause and leaves it
    // false. The narrower type is tried first, so that the general clause cannot take it.
    try {
        TTableauPtrsTrie2 t(128, ComparerCle, nullptr);
    } catch (const EErrTbl&) {
        estEErrTbl = true;
    } catch (const Exception&) {
    }
    EXPECT_FALSE(estEErrTbl);
    auto t = TableObj(false);
    EXPECT_TRUE(t->TableauTrie());
    EXPECT_EQ(t->Count(), 0);
    EXPECT_FALSE(t->AccepteDoublons);
}

TEST(TTableauPtrsTrie2, DuplicatesGoBeforeTheirRunAndFindGivesTheFirst)
{
    Obj o[] = {{5, 'a'}, {1, 'b'}, {5, 'c'}, {9, 'd'}, {5, 'e'}};
    auto t = TableObj(true);
    // The table goes through a, then b a, b c a, b c a d and last b e c a d: c and e each go ahead
    // of the entries with key 5 already there.
    for (Obj& x : o)
        t->Add(&x);
    // Each new entry equal to others goes before all of them.
    EXPECT_EQ(Noms(t->ArrayPtrs()), "becad");
    Obj cinq{5, '?'};
    qint32 ix = -1;
    // FindComp takes an object to compare with, FindVal below a bare key. Both give the first of
    // the run, e at index 1, which is the last one added.
    EXPECT_EQ(t->FindComp(&cinq, ix), &o[4]);
    EXPECT_EQ(ix, 1);
    const int cle = 5;
    EXPECT_EQ(t->FindVal(&cle, ix), &o[4]);
    EXPECT_EQ(ix, 1);
    Obj f{5, 'f'};
    EXPECT_EQ(t->Add(&f), 1);
    EXPECT_EQ(Noms(t->ArrayPtrs()), "bfecad");

    Obj quatre{4, '?'};
    EXPECT_EQ(t->FindComp(&quatre, ix), nullptr);
    EXPECT_EQ(ix, 1); // insertion index
    const int dix = 10;
    EXPECT_EQ(t->FindVal(&dix, ix), nullptr);
    // For an absent key FindVal sets ix to -1, while FindComp gives the insertion index. An index
    // from FindVal must not be used to insert.
    EXPECT_EQ(ix, -1);
}

TEST(TTableauPtrsTrie2, RefusedDuplicateLeavesTheTableUnchanged)
{
    Obj a{5, 'a'}, b{5, 'b'}, c{2, 'c'};
    auto t = TableObj(false);
    EXPECT_EQ(t->Add(&a), 0);
    // b has the same key as a, so it is refused although it is another object; the -1 must not be
    // used as an index.
    EXPECT_EQ(t->Add(&b), -1);
    EXPECT_EQ(t->Add(&c), 0);
    EXPECT_EQ(Noms(t->ArrayPtrs()), "ca");
    EXPECT_EQ(t->Count(), 2);
}

TEST(TTableauPtrsTrie2, IndexingPastTheEndExtendsTheTable)
{
    Obj a{1, 'a'}, b{2, 'b'};
    auto t = TableObj(false);
    t->Add(&a);
    t->Add(&b);
    // On a table that is not const a read past the end also extends it: index 6 makes the count 7,
    // with null in the new slots.
    EXPECT_EQ(t->GetItem(t->Count() + 4), nullptr);
    EXPECT_EQ(t->Count(), 7);
    EXPECT_GE(t->Capacite(), 7);
    t->SetItem(9, &a);
    EXPECT_EQ(t->Count(), 10);
    EXPECT_EQ(t->GetItem(9), &a);
    EXPECT_EQ(t->High(), 9);
    // Only a negative index raises, and the failed calls leave the count at 10.
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t->GetItem(-1); }), U8("lecture hors tableau"));
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t->SetItem(-1, &a); }), U8("écriture hors tableau"));
    EXPECT_EQ(t->Count(), 10);
}

TEST(TTableauPtrsTrie2, GrowthByTheStep)
{
    Obj o[10];
    auto t = TableObj(true);
    for (int i = 0; i < 10; ++i) {
        o[i] = {i, char('a' + i)};
        t->Add(&o[i]);
        // The capacity moves in whole steps of 4: it is 4 up to i = 3, then 8 from i = 4 and 12
        // from i = 8.
        EXPECT_EQ(t->Capacite(), (i / 4 + 1) * 4) << i;
    }
    // A step below 1 still grows.
    TTableauPtrsTrie2 z(0, nullptr, ComparerObj);
    z.Add(&o[0]);
    z.Add(&o[1]);
    EXPECT_EQ(z.Count(), 2);
}

TEST(TTableauPtrsTrie2, ContainmentOfASubTable)
{
    Obj o[4] = {{1, 'a'}, {2, 'b'}, {3, 'c'}, {4, 'd'}};
    auto t = TableObj(false);
    t->Add(&o[0]);
    t->Add(&o[1]);
    struct Cas
    {
        std::vector<int> entrees;
        qint32 attendu;
    };
    // The answer is 1 when all entries of the other table are held, 0 when only some are, and -1
    // when none is; an empty table also gives -1.
    const Cas cas[] = {{{0, 1}, 1}, {{1}, 1}, {{0, 2}, 0}, {{2, 0}, 0}, {{2, 3}, -1}, {{}, -1}};
    for (const Cas& c : cas) {
        auto sous = TableObj(false);
        for (int k : c.entrees)
            sous->Add(&o[k]);
        EXPECT_EQ(t->Contient(*sous), c.attendu) << c.entrees.size();
        // The pointer form must answer as the reference form does. Taken for a plain entry, the
        // address of sous would be absent from t and the rows expecting 1 would fail.
        EXPECT_EQ(t->Contient(sous.get()), c.attendu);
    }
    EXPECT_TRUE(t->Contient(&o[1]));
    EXPECT_FALSE(t->Contient(&o[3]));
}

TEST(TTableauPtrsTrie2, TextFormWritesHandlesAndReadsThemBack)
{
    Obj a{1, 'a'}, b{2, 'b'};
    auto t = TableObj(false);
    t->Add(&b);
    t->Add(&a);
    const QString s = t->DataToStr(false);
    EXPECT_EQ(s.size(), 17);
    // b was added first, but the text follows the sorted order, so the handle of a comes first.
    // Each handle takes 8 upper-case digits, which with the space makes 17.
    const QString attendu =
        QString::asprintf("%08X %08X", unsigned(UHandles::HandleDe(&a)), unsigned(UHandles::HandleDe(&b)));
    EXPECT_EQ(s, attendu);
    EXPECT_EQ(s, s.toUpper());

    auto u = TableObj(false);
    // Reading accepts lower-case digits and spaces at either end.
    u->DataFromStr(QStringLiteral("  ") + s.toLower() + QStringLiteral(" "), true);
    EXPECT_TRUE(u->MemeContenu(*t));
    EXPECT_EQ(Noms(u->ArrayPtrs()), "ab");

    // nil entries: skipped, or written as zeros.
    t->BeginSupp();
    t->Supp(&a);
    EXPECT_EQ(t->DataToStr(true), QString::asprintf("%08X", unsigned(UHandles::HandleDe(&b))));
    EXPECT_EQ(t->DataToStr(false), QString::asprintf("00000000 %08X", unsigned(UHandles::HandleDe(&b))));
    t->EndSupp();

    // A handle that no longer names a live object reads as nil, dropped with filtrerNil.
    Obj c{3, 'c'};
    const QString hc = QString::asprintf("%08X", unsigned(UHandles::HandleDe(&c)));
    // Once released, the handle written in hc no longer leads to c, although the object itself
    // still exists.
    UHandles::LibererHandle(&c);
    auto v = TableObj(false);
    // Five words are read: the released handle, the two live ones, zz, which is no hexadecimal
    // number, and zeros. Only the two live ones give entries.
    v->DataFromStr(hc + QStringLiteral(" ") + s + QStringLiteral(" zz 00000000"), true);
    EXPECT_EQ(Noms(v->ArrayPtrs()), "ab");
    UHandles::LibererHandle(&a);
    UHandles::LibererHandle(&b);
}

TEST(TTableauPtrsTrie2, DeletionBatchKeepsPositionsUntilItEnds)
{
    Obj o[3] = {{1, 'a'}, {2, 'b'}, {3, 'c'}};
    auto t = TableObj(false);
    for (Obj& x : o)
        t->Add(&x);
    t->BeginSupp();
    EXPECT_TRUE(t->Supp(&o[1]));
    // The slot was emptied by the first call, so the second finds nothing to remove and gives
    // false; so does null, although a null slot now exists.
    EXPECT_FALSE(t->Supp(&o[1]));
    EXPECT_FALSE(t->Supp(nullptr));
    EXPECT_EQ(t->Count(), 3);
    EXPECT_EQ(t->GetItem(1), nullptr);
    // Searches during the batch never hand the empty slot to a callback.
    qint32 ix = -1;
    EXPECT_EQ(t->FindComp(&o[2], ix), &o[2]);
    // c is still at index 2, as the emptied slot has not been closed up.
    EXPECT_EQ(ix, 2);
    EXPECT_EQ(t->FindComp(&o[1], ix), nullptr);
    const int un = 1;
    EXPECT_EQ(t->FindVal(&un, ix), &o[0]);
    EXPECT_EQ(ix, 0);
    t->EndSupp();
    EXPECT_EQ(t->Count(), 2);
    // Ending the batch packs the entries and cuts the capacity to the count, below the step of 4.
    EXPECT_EQ(t->Capacite(), 2);
    EXPECT_EQ(Noms(t->ArrayPtrs()), "ac");
    EXPECT_FALSE(t->EnSuppression());

    // Outside a batch the entry goes at once; Clear also ends a batch.
    t->SuppIx0(0);
    EXPECT_EQ(Noms(t->ArrayPtrs()), "c");
    t->SuppIx0(5);
    t->BeginSupp();
    t->Clear();
    EXPECT_FALSE(t->EnSuppression());
    EXPECT_EQ(t->Count(), 0);
}

TEST(TTableauPtrsTrie2, CopiesOwnTheirStorage)
{
    Obj o[4] = {{1, 'a'}, {2, 'b'}, {3, 'c'}, {0, 'd'}};
    auto t = TableObj(true);
    t->Increment = 7;
    for (int i = 0; i < 3; ++i)
        t->Add(&o[i]);
    auto copie = TableObj(false);
    // The copy takes the settings too: the receiver was made with duplicates refused and a step of
    // 4, and ends with duplicates accepted and a step of 7.
    copie->CopieDepuis(*t);
    EXPECT_TRUE(copie->AccepteDoublons);
    EXPECT_EQ(copie->Increment, 7);
    copie->Add(&o[3]);
    copie->Add(&o[0]);
    EXPECT_EQ(Noms(t->ArrayPtrs()), "abc");
    // d has key 0 and goes to the front; the second a is accepted and goes before the first. None
    // of this reaches t, which still has three entries.
    EXPECT_EQ(Noms(copie->ArrayPtrs()), "daabc");

    auto dup = t->Duplicata();
    EXPECT_TRUE(dup->MemeContenu(*t));
    dup->SuppIx0(0);
    EXPECT_EQ(t->Count(), 3);
}

TEST(TTableauPtrsTrie2, ACopyNeverClaimsAnOrderItsEntriesDoNotHave)
{
    Obj o[3] = {{1, 'a'}, {2, 'b'}, {3, 'c'}};
    auto t = TableObj(false);
    for (Obj& x : o)
        t->Add(&x);
    // SortBy uses an order other than the table's own comparison, so the table gives up its sorted
    // state; bisecting c b a by ComparerObj would miss entries.
    t->SortBy([](void* x, void* y) { return ComparerObj(y, x); });
    EXPECT_FALSE(t->TableauTrie());
    EXPECT_EQ(Noms(t->ArrayPtrs()), "cba");

    auto dup = t->Duplicata();
    EXPECT_FALSE(dup->TableauTrie());
    auto copie = TableObj(false);
    copie->CopieDepuis(*t);
    EXPECT_FALSE(copie->TableauTrie());
    // Unsorted: the linear scan still finds by key.
    const int un = 1;
    qint32 ix = -1;
    EXPECT_EQ(copie->FindVal(&un, ix), &o[0]);
    // The order c b a was copied as it stood, so a is found at index 2.
    EXPECT_EQ(ix, 2);
}

TEST(TTableauPtrsTrie2, SortStateAndCallbacks)
{
    Obj o[4] = {{3, 'c'}, {1, 'a'}, {2, 'b'}, {0, 'd'}};
    auto t = TableObj(false);
    for (int i = 0; i < 3; ++i)
        t->Add(&o[i]);
    t->SortBy([](void* x, void* y) { return ComparerObj(y, x); });
    // Unsorted: Add appends, FindComp finds nothing and gives the count.
    EXPECT_EQ(t->Add(&o[3]), 3);
    qint32 ix = -1;
    // o[0] is in the table, yet FindComp does not scan an unsorted one: null means absent only
    // while the table is sorted. FindVal does scan, as the previous test shows.
    EXPECT_EQ(t->FindComp(&o[0], ix), nullptr);
    EXPECT_EQ(ix, 4);
    // Setting the state to true sorts the entries by the table's own comparison, turning c b a d
    // into d a b c.
    t->SetTableauTrie(true);
    EXPECT_TRUE(t->TableauTrie());
    EXPECT_EQ(Noms(t->ArrayPtrs()), "dabc");

    // Changing either function drops the sorted state, as the order may no longer suit it. It can
    // be set again without a find function, but not without a comparison.
    t->SetFoncFind(nullptr);
    EXPECT_FALSE(t->TableauTrie());
    t->SetTableauTrie(true);
    t->SetFoncComp(nullptr);
    EXPECT_FALSE(t->TableauTrie());
    // With no comparison there is no order to restore.
    t->SetTableauTrie(true);
    EXPECT_FALSE(t->TableauTrie());
    EXPECT_EQ(t->FindComp(&o[0], ix), nullptr);
}

TEST(TTableauPtrsTrie2, AddAPResortsASortedTable)
{
    Obj A{1, 'A'}, B{1, 'B'}, C{0, 'C'}, D{1, 'D'}, E{7, 'E'};
    auto t = TableObj(true);
    t->Add(&E);
    // The four entries are appended and the whole table is then sorted once. The capacity is
    // fitted to the 5 entries instead of going up to 8.
    t->AddAP({&A, &B, &C, &D});
    EXPECT_EQ(t->Count(), 5);
    EXPECT_EQ(t->Capacite(), 5);
    EXPECT_TRUE(t->TableauTrie());
    // The quicksort over E A B C D (pivot B, index 2), traced by hand.
    EXPECT_EQ(Noms(t->ArrayPtrs()), "CDBAE");
    // An unsorted table only appends.
    t->SortBy(nullptr);
    // C is already held, but duplicates are accepted and the table is unsorted, so it goes to
    // index 5, the end.
    t->AddAP({&C});
    EXPECT_FALSE(t->TableauTrie());
    EXPECT_EQ(t->GetItem(5), &C);
    EXPECT_EQ(t->Count(), 6);
}

TEST(TTableauPtrsTrie2, AddingOrRemovingATableIntoItself)
{
    Obj o[2] = {{1, 'a'}, {2, 'b'}};
    auto t = TableObj(true);
    t->Add(&o[0]);
    t->Add(&o[1]);
    // Source and target are the same table, so the add must work from the two entries held at the
    // start. Each goes before its equal, giving a a b b.
    t->AddMult(*t);
    EXPECT_EQ(Noms(t->ArrayPtrs()), "aabb");
    t->SuppMult(*t);
    EXPECT_EQ(t->Count(), 0);
    t->InitData(3);
    EXPECT_EQ(t->Count(), 3);
    EXPECT_EQ(t->GetItem(2), nullptr);
}

namespace {

// The shape of the model tables: typed accessors over the protected storage.
class TTblObjTest : public TTableauPtrsTrie2
{
public:
    TTblObjTest() : TTableauPtrsTrie2(128, ComparerCle, ComparerObj) { AccepteDoublons = true; }
    // Hides the base method, so the call inside must be qualified or it would call itself without
    // end. The cast holds only while every entry put in is an Obj.
    Obj* GetItem(qint32 i) { return static_cast<Obj*>(TTableauPtrsTrie2::GetItem(i)); }
    Obj* NumToObj(int cle) const
    {
        // FindVal needs somewhere to write the index; it is not used here. An absent key gives
        // null, which passes through the cast unchanged.
        qint32 ix = -1;
        return static_cast<Obj*>(FindVal(&cle, ix));
    }
    // Free slots are the length of the storage less the entries in use; the storage itself is
    // longer than the count.
    qint32 Places() const { return qint32(tbl.size()) - nbelts; }
};

} // namespace

TEST(TTableauPtrsTrie2, DerivedTableWithTypedAccessors)
{
    Obj o[3] = {{4, 'a'}, {4, 'b'}, {2, 'c'}};
    TTblObjTest t;
    for (Obj& x : o)
        t.Add(&x);
    EXPECT_EQ(t.GetItem(0)->nom, 'c');
    // a and b share key 4. b was added later and stands before a, so the search by key gives b.
    EXPECT_EQ(t.NumToObj(4)->nom, 'b');
    EXPECT_EQ(t.NumToObj(3), nullptr);
    // The first add reserves a whole step of 128 slots, and three are taken.
    EXPECT_EQ(t.Places(), 125);
}

TEST(TTableauPtrsTrie2, NilNeverReachesTheCallbacks)
{
    Obj o[3] = {{3, 'c'}, {1, 'a'}, {2, 'b'}};
    auto t = TableObj(false);
    t->Add(&o[0]);
    // nil is no key: appended without a search.
    EXPECT_EQ(t->Add(nullptr), 1);
    qint32 ix = -1;
    EXPECT_EQ(t->FindComp(nullptr, ix), nullptr);
    // For a null search the index is the count, which is 2 because the null entry counts as one.
    EXPECT_EQ(ix, 2);
    // Re-sorting puts empty slots after the entries.
    t->AddAP({&o[1], nullptr, &o[2]});
    // The table held c and a null; with a, null and b added it has five entries, and the sort
    // leaves the two nulls at the end.
    EXPECT_EQ(Noms(t->ArrayPtrs()), "abc--");
    // The text form round-trips the nil entries when asked to keep them.
    auto u = TableObj(false);
    // false keeps the null entries both in writing and in reading; with true on either side the
    // two trailing slots would be lost.
    u->DataFromStr(t->DataToStr(false), false);
    EXPECT_EQ(Noms(u->ArrayPtrs()), "abc--");
    u->PackTbl();
    EXPECT_EQ(Noms(u->ArrayPtrs()), "abc");
    for (Obj& x : o)
        UHandles::LibererHandle(&x);

    // Reading through a const table never extends it.
    const TTableauPtrsTrie2& c = *u;
    EXPECT_EQ(c.GetItem(0), &o[1]);
    // The const form gives null past the end and leaves the count at 3, where the other form would
    // extend the table to 11. A negative index raises in both.
    EXPECT_EQ(c.GetItem(10), nullptr);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(MessageDe<EErrTbl>([&] { c.GetItem(-1); }), U8("lecture hors tableau"));
}
