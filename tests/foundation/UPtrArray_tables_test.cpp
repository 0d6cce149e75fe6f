// Record tables, the pointer list, the integer set and the sorted record tables.

#include "UPtrArray_aides.h"

#include "foundation/UHandles.h"
#include "foundation/UPtrArray.h"

#include <gtest/gtest.h>

#include <vector>

using namespace UPtrArray;
using namespace aides;
using KQZR::Utils::ArrayOfInteger;
using KQZR::Utils::ArrayOfPointer;

namespace {

// cle is the sort key that the comparers below read; valeur takes no part in the order, so it can
// tell apart records whose keys are equal.
struct Rec
{
    qint32 cle;
    double valeur;
};

// Compares with < and > instead of subtracting, so keys at the two ends of the qint32 range cannot
// overflow. It gives -1, 0 or 1.
qint32 ComparerRec(const Rec& a, const Rec& b)
{
    return a.cle < b.cle ? -1 : (a.cle > b.cle ? 1 : 0);
}

// The untyped find-compare of the record tables: references to variables holding addresses.
qint32 ComparerRecRef(const void* r1, const void* r2)
{
    // Delegates to ComparerRec, so a table built on the untyped form has the same order as a typed
    // one.
    return ComparerRec(RecDe<Rec>(r1), RecDe<Rec>(r2));
}

// Walks the table by position through GetPtr, so the result shows the order in which the records
// stand, not the order in which they were added.
std::vector<qint32> Cles(const TTableauTrie& t)
{
    std::vector<qint32> r;
    for (qint32 i = 0; i < t.Count(); ++i)
        r.push_back(static_cast<const Rec*>(t.GetPtr(i))->cle);
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TTableau

TEST(TTableau, AccessOutsideTheCountRaisesTheTableErrors)
{
    TTableauDe<Rec> t(4);
    t.Add({1, 1.5});
    t.Add({2, 2.5});
    // With a step of 4 and two records, index 2 lies within the capacity but not within the count:
    // the bound that reads obey is the count.
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.GetPtr(2); }), U8("lecture hors tableau"));
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.GetPtr(-1); }), U8("lecture hors tableau"));
    const Rec r{9, 9};
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.SetVal(2, r); }), U8("écriture hors tableau"));
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.SetVal(-1, r); }), U8("écriture hors tableau"));
    // Insert raises only for a negative index here; an index past the count is no error and
    // appends, as the row with index 9 in the next test shows.
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.Insert(-1, r); }), U8("écriture hors tableau"));
    // Nothing was changed.
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t[1].cle, 2);
}

TEST(TTableau, InsertAppendsAtTheCountAndGrowsByTheStep)
{
    TTableauDe<Rec> t(4);
    struct Etape
    {
        qint32 ix0;
        qint32 cle;
        qint32 indexRendu;
        qint32 capacite;
    };
    // Each row depends on the ones before it. The fifth asks for index 9 with four records held:
    // it lands at 4, and as the four slots are full the capacity goes from 4 to 8. The last row
    // shifts five records up to free index 0.
    const Etape etapes[] = {
        {0, 1, 0, 4}, {1, 3, 1, 4}, {1, 2, 1, 4}, {3, 4, 3, 4}, {9, 5, 4, 8}, {0, 0, 0, 8},
    };
    for (const Etape& e : etapes) {
        EXPECT_EQ(t.Insert(e.ix0, {e.cle, 0}), e.indexRendu) << e.cle;
        EXPECT_EQ(t.Capacite(), e.capacite) << e.cle;
    }
    // The keys are chosen so that each ends at the index equal to itself: 1, then 1 3, 1 2 3, 1 2
    // 3 4, 1 to 5, and finally 0 to 5.
    for (qint32 i = 0; i < t.Count(); ++i)
        EXPECT_EQ(t[i].cle, i);
    EXPECT_EQ(t.High(), 5);
}

TEST(TTableau, AddingARecordOfItsOwnBlockWhileGrowing)
{
    TTableauDe<Rec> t(1);
    t.Add({7, 7.25});
    // A spare slot would let the next add run without growing, and the case under test would not
    // arise.
    ASSERT_EQ(t.Capacite(), 1);
    // The qualified name reaches the untyped form, which takes the address of a record. That
    // address points into the block being replaced, so the record has to be read before the old
    // block is given up.
    t.TTableau::Add(t.GetPtr(0)); // the block moves during this add
    EXPECT_EQ(t[1].cle, 7);
    EXPECT_EQ(t[1].valeur, 7.25);
}

TEST(TTableau, CopiesAndRecordSizes)
{
    TTableauDe<Rec> t(2);
    t.Add({1, 1});
    t.Add({2, 2});
    auto d = t.Duplicata();
    // Writes the second record of t over the first record of the copy. t[0] keeping its key 1
    // shows that the two tables do not share a block.
    d->SetVal(0, &t[1]);
    EXPECT_EQ(t[0].cle, 1);
    EXPECT_EQ(static_cast<Rec*>(d->GetPtr(0))->cle, 2);
    EXPECT_EQ(d->Capacite(), t.Capacite());

    // The first argument is the record size: 3 bytes here, which cannot match Rec. Both the copy
    // and the bare check refuse the pair, and the refused copy leaves the receiver empty.
    TTableau autre(3, 2);
    EXPECT_EQ(MessageDe<EErrTbl>([&] { autre.CopieDepuis(t); }), U8("tailles incompatibles pour le cumul"));
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.CheckCompat(autre); }), U8("tailles incompatibles pour le cumul"));
    EXPECT_EQ(autre.Count(), 0);

    const Rec bloc[3] = {{5, 0}, {6, 0}, {7, 0}};
    // CopyData replaces the contents instead of appending, and sizes the block exactly: capacity
    // 3, where growth by the step of 2 would give 4.
    t.CopyData(bloc, 3);
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Capacite(), 3);
    EXPECT_EQ(t[2].cle, 7);

    // Copying from the table's own block: keeps its first records.
    t.CopyData(t.GetPtr(0), 2);
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t[0].cle, 5);
    EXPECT_EQ(t[1].cle, 6);

    // InitData drops the old records and starts with zeroed ones, so the key at index 1 goes from
    // 6 to 0.
    t.InitData(2);
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t[1].cle, 0);
    t.SetLength(5);
    EXPECT_EQ(t.Count(), 5);
    EXPECT_GE(t.Capacite(), 5);
    // Shortening keeps the block, so the capacity stays at 5 or more; Clear is what brings it back
    // to 0.
    t.SetLength(1);
    EXPECT_EQ(t.Count(), 1);
    EXPECT_GE(t.Capacite(), 5);
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.Capacite(), 0);

    EXPECT_EQ(MessageDe<EErrTbl>([] { TTableau z(0, 4); }), U8("taille d'élément incorrecte"));
}

// ---------------------------------------------------------------------------------------------
// TTableauPtrs

TEST(TTableauPtrs, RemovalThenAddStaysWithinTheCapacity)
{
    TTableauPtrs t(2);
    t.Add(P(1));
    t.Add(P(2));
    ASSERT_EQ(t.Capacite(), 2);
    // One pointer is left in two slots, so the next Add must take the free slot and return 1
    // without growing. The removal at index 7 is outside the count and changes nothing.
    t.SuppIx0(0);
    t.SuppIx0(7);
    EXPECT_EQ(t.Add(P(3)), 1);
    EXPECT_EQ(t.Capacite(), 2);
    EXPECT_EQ(t.Table(), (ArrayOfPointer{P(2), P(3)}));
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.GetValue(2); }), U8("lecture hors tableau"));
    EXPECT_EQ(t.Items(1), P(3));
    // SetData replaces the list and fits the capacity to it: 3, not a multiple of the step of 2.
    t.SetData({P(4), P(5), P(6)});
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Capacite(), 3);
    EXPECT_EQ(t.High(), 2);
}

// ---------------------------------------------------------------------------------------------
// TTblInteger

TEST(TTblInteger, SortedAndUnsortedSets)
{
    struct Op
    {
        char action; // 'a' add, 's' remove
        qint32 val;
    };
    // doublons and trie go to the constructor; attendu is the whole table after the operations, in
    // its stored order.
    struct Cas
    {
        const char* nom;
        bool doublons;
        bool trie;
        std::vector<Op> ops;
        ArrayOfInteger attendu;
    };
    // In the first two rows a search that ran past the count could take a leftover 5 or a zeroed
    // slot for an entry and refuse the value. Refusing duplicates has effect only in a sorted
    // table: the unsorted row keeps 4 4 although doublons is false. When unsorted, removing 4 from
    // 4 2 4 takes the first one and leaves 2 4.
    const Cas cas[] = {
        {"re-add after removal", false, true, {{'a', 1}, {'a', 5}, {'s', 5}, {'a', 5}}, {1, 5}},
        {"zero after a negative", false, true, {{'a', -3}, {'a', 0}}, {-3, 0}},
        {"sorted refuses a duplicate", false, true, {{'a', 4}, {'a', 2}, {'a', 4}, {'a', 3}}, {2, 3, 4}},
        {"sorted with duplicates", true, true, {{'a', 4}, {'a', 2}, {'a', 4}}, {2, 4, 4}},
        {"unsorted takes duplicates anyway", false, false, {{'a', 4}, {'a', 4}}, {4, 4}},
        {"unsorted removes the first", true, false, {{'a', 4}, {'a', 2}, {'a', 4}, {'s', 4}}, {2, 4}},
        {"removing an absent value", false, true, {{'a', 1}, {'s', 2}}, {1}},
    };
    for (const Cas& c : cas) {
        TTblInteger t(0, c.doublons, c.trie);
        for (const Op& op : c.ops) {
            if (op.action == 'a')
                t.Add(op.val);
            else
                t.Supp(op.val);
        }
        EXPECT_EQ(t.Table(), c.attendu) << c.nom;
    }
}

TEST(TTblInteger, FindIndexGrowthAndSortSwitch)
{
    TTblInteger u(0, false, false);
    // The step of 0 given to the constructor has been replaced by 32, which is also the capacity
    // after the first adds.
    EXPECT_EQ(u.Increment, 32);
    u.Add(4);
    u.Add(9);
    EXPECT_EQ(u.FindIndex(9), 1);
    EXPECT_EQ(u.FindIndex(5), 2); // absent: the count
    EXPECT_EQ(u.Capacite(), 32);

    TTblInteger s(2, false, true);
    // An empty sorted table answers -1, not the insertion index 0.
    EXPECT_EQ(s.FindIndex(3), -1);
    s.Add(1);
    s.Add(5);
    s.Add(3);
    EXPECT_EQ(s.Capacite(), 4);
    // With 1 3 5 held, the absent 4 and the present 5 both give 2. The index alone does not tell
    // whether the value is there; a caller must compare the entry at that index, after checking it
    // against the count.
    EXPECT_EQ(s.FindIndex(4), 2); // the insertion index
    EXPECT_EQ(s.FindIndex(5), 2);

    TTblInteger v(0, false, false);
    for (qint32 x : {5, 1, 5, 3, 1})
        v.Add(x);
    // Switching to sorted also drops repeated values, as this table refuses duplicates: 5 1 5 3 1
    // becomes 1 3 5.
    v.SetTrie(true);
    EXPECT_EQ(v.Table(), (ArrayOfInteger{1, 3, 5}));
    // Switching back leaves the entries as they stand; the 0 added next goes to the end, not to
    // the front.
    v.SetTrie(false);
    v.Add(0);
    EXPECT_EQ(v.Table(), (ArrayOfInteger{1, 3, 5, 0}));
    EXPECT_EQ(MessageDe<EErrTbl>([&] { v.Items(4); }), U8("lecture hors tableau"));
}

TEST(TTblInteger, DuplicataAndTableOperations)
{
    TTblInteger t(0, false, true);
    t.Add(2);
    t.Add(1);
    auto d = t.Duplicata();
    d->Add(7);
    EXPECT_EQ(t.Table(), (ArrayOfInteger{1, 2}));
    EXPECT_EQ(d->Table(), (ArrayOfInteger{1, 2, 7}));
    EXPECT_TRUE(d->Trie());
    EXPECT_FALSE(d->AccepteDoublons);
    // t holds 1 2 and refuses duplicates, so of the 1 2 7 in the copy only 7 enters. For the same
    // reason adding t to itself below changes nothing.
    t.AddTbl(*d);
    EXPECT_EQ(t.Table(), (ArrayOfInteger{1, 2, 7}));
    t.AddTbl(t);
    EXPECT_EQ(t.Table(), (ArrayOfInteger{1, 2, 7}));
    t.SuppTbl(*d);
    EXPECT_EQ(t.Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// TTableauTrie

TEST(TTableauTrie, DuplicateGoesBeforeItsRunAndFindGivesTheFirst)
{
    TTableauTrieDe<Rec> t(4, ComparerRec);
    t.SetAccepteDoublons(true);
    for (qint32 k : {1, 2, 3})
        t.Add({k, 0});
    t.Add({2, 1}); // keys 1 2 2 3
    ASSERT_EQ(Cles(t), (std::vector<qint32>{1, 2, 2, 3}));
    EXPECT_EQ(t[1].valeur, 1); // the later 2 went first
    // With keys 1 2 2 3 held, the new 2 goes to index 1, ahead of both others, and gives 1 2 2 2
    // 3.
    EXPECT_EQ(t.Add({2, 2}), 1);
    qint32 ix = -1;
    EXPECT_TRUE(t.Find({2, 0}, ix));
    EXPECT_EQ(ix, 1);
    // When Find fails, ix is the insertion index: 0 for a key below all others, 5 (the count) for
    // one above them.
    EXPECT_FALSE(t.Find({0, 0}, ix));
    EXPECT_EQ(ix, 0);
    EXPECT_FALSE(t.Find({9, 0}, ix));
    EXPECT_EQ(ix, 5);
    EXPECT_EQ(t.FindIndex({3, 0}), 4);
    // FindIndex gives -1 for an absent key, where Find would give the insertion index 5.
    EXPECT_EQ(t.FindIndex({4, 0}), -1);

    // The switch does not clean up what is stored: the three records with key 2 stay, and only new
    // equal keys are refused.
    t.SetAccepteDoublons(false);
    EXPECT_EQ(t.Add({3, 0}), -1);
    EXPECT_EQ(t.Count(), 5);
}

TEST(TTableauTrie, UntypedCoreWithAnotherKey)
{
    TTableauTrie t(qint32(sizeof(Rec)), 8, ComparerRecRef);
    for (qint32 k : {30, 10, 20}) {
        const Rec r{k, k / 10.0};
        // r dies at the end of each pass, so the table has to hold a copy of its bytes, not its
        // address.
        t.Add(&r);
    }
    EXPECT_EQ(Cles(t), (std::vector<qint32>{10, 20, 30}));
    // Searching by a bare integer with a function of the caller's.
    const TPATrieFindCompare parCle = [](const void* r, const void* cle) {
        return RecDe<Rec>(r).cle - *static_cast<const int*>(cle);
    };
    const int vingt = 20;
    qint32 ix = -1;
    // The function passed here stands in for ComparerRecRef, which would read the second argument
    // as a reference to a record. It must rank the records as the table is sorted, or bisection
    // goes astray.
    EXPECT_TRUE(t.Find(&vingt, ix, parCle));
    EXPECT_EQ(ix, 1);
    const Rec r30{30, 0};
    // FindIndex2 takes the address of the record itself, whereas IndexOfObject below takes the
    // address of a variable holding that address.
    EXPECT_EQ(t.FindIndex2(&r30), 2);
    // IndexOfObject passes the caller's reference as given: here the form Add uses.
    const void* adr = &r30;
    EXPECT_EQ(t.IndexOfObject(&adr), 2);

    TTableauTrieDe<Rec> typee(8, ComparerRec);
    typee.Add({5, 0});
    typee.Add({3, 0});
    EXPECT_TRUE(typee.FindCle<int>(5, ix, [](const Rec& r, const int& c) { return r.cle - c; }));
    EXPECT_EQ(ix, 1);
}

TEST(TTableauTrie, SetValExtendsByWholeSteps)
{
    TTableauTrieDe<Rec> t(4, ComparerRec);
    // Writing past the end extends the table: the count becomes 10 and the capacity three whole
    // steps of 4, so 12. Index 10 then lies within the capacity but still raises on reading.
    t.SetVal(9, {9, 0});
    EXPECT_EQ(t.Count(), 10);
    EXPECT_EQ(t.Capacite(), 12);
    EXPECT_EQ(t[9].cle, 9);
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.GetPtr(10); }), U8("lecture hors tableau"));
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.SetVal(-1, {0, 0}); }), U8("écriture hors tableau"));
    // A smaller index inside the capacity never shrinks it.
    t.SetLength(0);
    t.SetVal(0, {1, 0});
    EXPECT_EQ(t.Capacite(), 12);
}

TEST(TTableauTrie, CopiesRemovalAndSizes)
{
    TTableauTrieDe<Rec> t(4, ComparerRec);
    t.SetAccepteDoublons(true);
    t.Add({1, 0});
    t.Add({2, 0});
    auto d = t.Duplicata();
    EXPECT_TRUE(d->AccepteDoublons());
    const Rec r{0, 0};
    EXPECT_EQ(d->Add(&r), 0); // the copy keeps the find-compare of its source
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(Cles(*d), (std::vector<qint32>{0, 1, 2}));
    d->SuppIx0(1);
    d->SuppIx0(-1);
    EXPECT_EQ(Cles(*d), (std::vector<qint32>{0, 2}));

    // Records of 3 bytes: the three letters of abc fit exactly, without the terminating zero.
    TTableauTrie autre(3, 4, nullptr);
    EXPECT_EQ(MessageDe<EErrTbl>([&] { autre.CopieDepuis(t); }), U8("tailles incompatibles pour le cumul"));
    // Without a find-compare records are appended.
    const char abc[] = "abc";
    autre.Add(abc);
    autre.Add(abc);
    EXPECT_EQ(autre.Count(), 2);
    t.InitData(3);
    EXPECT_EQ(Cles(t), (std::vector<qint32>{0, 0, 0}));
}

// ---------------------------------------------------------------------------------------------
// TTableauPtrsTrie

namespace {

// Both arguments are addresses of slots that hold pointers, not the pointers themselves; once
// unwrapped, they are ranked by ComparerObj.
qint32 ComparerObjRef(const void* r1, const void* r2)
{
    return ComparerObj(PtrDe(r1), PtrDe(r2));
}

std::string NomsT(const TTableauPtrsTrie& t)
{
    return Noms(t.ArrayPtrs());
}

} // namespace

TEST(TTableauPtrsTrie, WithoutAFindCompareRefusesAPointerAlreadyThere)
{
    Obj a{1, 'a'}, b{2, 'b'};
    // With no find-compare the entries stay in the order they were placed, and a duplicate means
    // the same address.
    TTableauPtrsTrie t(4, nullptr);
    EXPECT_EQ(t.Add(&b), 0);
    EXPECT_EQ(t.Add(&a), 1);
    EXPECT_EQ(t.Add(&a), -1);
    EXPECT_EQ(t.Insert(0, &a), -1);
    Obj c{3, 'c'};
    EXPECT_EQ(t.Insert(0, &c), 0);
    // c is already held, so this -1 does not tell what index 9 alone would give.
    EXPECT_EQ(t.Insert(9, &c), -1);
    EXPECT_EQ(NomsT(t), "cba");
    t.SetAccepteDoublons(true);
    EXPECT_EQ(t.Add(&a), 3);
    // The previous add made c b a a; inserting at 1 shifts the last three and gives c a b a a.
    EXPECT_EQ(t.Insert(1, &a), 1);
    EXPECT_EQ(NomsT(t), "cabaa");
}

TEST(TTableauPtrsTrie, WithAFindCompareKeepsTheOrder)
{
    Obj o[] = {{3, 'c'}, {1, 'a'}, {2, 'b'}, {2, 'x'}};
    TTableauPtrsTrie t(4, ComparerObjRef);
    EXPECT_EQ(t.Add(&o[0]), 0);
    EXPECT_EQ(t.Add(&o[1]), 0);
    EXPECT_EQ(t.Add(&o[2]), 1);
    // o[3] is another object than o[2] but has the same key 2. Under a find-compare equal keys
    // make a duplicate, whatever the addresses.
    EXPECT_EQ(t.Add(&o[3]), -1);
    EXPECT_EQ(t.Insert(0, &o[3]), -1); // never into a sorted table
    EXPECT_EQ(NomsT(t), "abc");
    // The searched side is the address of a slot holding the pointer, as Add passes it.
    void* cherche = &o[3];
    EXPECT_EQ(t.FindIndex2(&cherche), 1);
    EXPECT_EQ(t.IndexOf(&o[2]), 1);
    // IndexOf looks for the address itself, so o[3] is absent although FindIndex2 has just found
    // its key at index 1.
    EXPECT_EQ(t.IndexOf(&o[3]), -1);
    EXPECT_EQ(t.GetItem(2), &o[0]);
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.GetItem(3); }), U8("lecture hors tableau"));
    t.Sort([](void* x, void* y) { return ComparerObj(y, x); });
    EXPECT_EQ(NomsT(t), "cba");
}

TEST(TTableauPtrsTrie, DeletionBatchAndTextForm)
{
    Obj o[] = {{1, 'a'}, {2, 'b'}, {3, 'c'}};
    TTableauPtrsTrie t(4, ComparerObjRef);
    for (Obj& x : o)
        t.Add(&x);
    t.BeginSupp();
    EXPECT_TRUE(t.Supp(&o[1]));
    // Within the batch the removed entry becomes a null slot and the count stays at 3, so the
    // indexes of the others hold until EndSupp packs the table.
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.GetItem(1), nullptr);
    // A search in the batch skips the emptied slot.
    void* c = &o[2];
    EXPECT_EQ(t.FindIndex2(&c), 2);
    // Each entry is written as 8 digits with one space between: two entries make 17 characters,
    // and three, with the null one kept as zeros, make 26.
    EXPECT_EQ(t.DataToStr(true).size(), 17);
    EXPECT_EQ(t.DataToStr(false).size(), 26);
    EXPECT_TRUE(t.DataToStr(false).contains(QStringLiteral(" 00000000 ")));
    t.EndSupp();
    EXPECT_EQ(NomsT(t), "ac");
    EXPECT_EQ(t.Capacite(), 2);

    TTableauPtrsTrie u(4, ComparerObjRef);
    u.DataFromStr(t.DataToStr(true), true);
    EXPECT_TRUE(u.MemeContenu(t));
    EXPECT_EQ(u.Contient(t), 1);
    TTableauPtrsTrie vide(4, nullptr);
    EXPECT_EQ(u.Contient(vide), -1);
    u.BeginSupp();
    u.Clear();
    EXPECT_FALSE(u.EnSuppression());
    // Writing the text form gave the objects handles; these are released before the objects on the
    // stack go away.
    for (Obj& x : o)
        UHandles::LibererHandle(&x);
}

TEST(TTableauPtrsTrie, FromAnArrayAndCopies)
{
    // The array is taken as it is, with P(3) twice, although adding one by one to such a table
    // would refuse the second.
    auto t = TTableauPtrsTrie::CreateFromAP({P(3), P(1), P(3)});
    EXPECT_EQ(t->Count(), 3);
    EXPECT_EQ(t->FoncFindComp(), nullptr);
    EXPECT_EQ(t->ArrayPtrs(), (ArrayOfPointer{P(3), P(1), P(3)}));
    auto d = t->Duplicata();
    d->SetAccepteDoublons(true);
    d->Add(P(9));
    EXPECT_EQ(t->Count(), 3);
    EXPECT_EQ(d->Count(), 4);
    // t refuses duplicates, so of the four entries of the copy only P(9) enters.
    t->AddMult(*d);
    EXPECT_EQ(t->ArrayPtrs(), (ArrayOfPointer{P(3), P(1), P(3), P(9)}));
    // The table is both source and target, so the list being read shrinks during the removal; it
    // must still end empty.
    t->SuppMult(*t);
    EXPECT_EQ(t->Count(), 0);
    t->SetItem(2, P(5));
    EXPECT_EQ(t->Count(), 3);
    EXPECT_EQ(t->GetItem(2), P(5));
}

// ---------------------------------------------------------------------------------------------
// TTableauTrieStable

TEST(TTableauTrieStable, RecordsKeepTheirNumbersAndTheIndexIsSorted)
{
    TTableauTrieStableDe<Rec> t(2, ComparerRec);
    qint32 ix = -1;
    for (qint32 k : {3, 1, 2}) {
        EXPECT_TRUE(t.Add({k, k * 1.5}, ix));
        // ix receives the number of the new record. Numbers follow the order of adding and do not
        // move when the sorted index does.
        EXPECT_EQ(ix, t.Count() - 1);
    }
    EXPECT_EQ(t[0].cle, 3);
    EXPECT_EQ(t[1].cle, 1);
    EXPECT_EQ(t[2].cle, 2);
    for (qint32 i = 0; i < 3; ++i)
        EXPECT_EQ(t.Indirect(i).cle, i + 1);
    // The refused key 1 gives back 1, the number of the record that holds it, and not its sorted
    // position, which is 0.
    EXPECT_FALSE(t.Add({1, 99}, ix));
    EXPECT_EQ(ix, 1);
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Capacite(), 4);
    EXPECT_EQ(t.FindIndex({2, 0}), 2);
    EXPECT_EQ(t.FindIndex({7, 0}), -1);
    // Index -1 gives null here instead of raising; an index at the count still raises.
    EXPECT_EQ(t.GetPtr(-1), nullptr);
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.GetPtr(3); }), U8("lecture hors tableau"));
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.GetPtrIndirect(3); }), U8("lecture hors tableau"));

    // Re-sorting the index by another order leaves the records where they are.
    t.ReTrier([](void* a, void* b) { return static_cast<Rec*>(b)->cle - static_cast<Rec*>(a)->cle; });
    EXPECT_EQ(t.Indirect(0).cle, 3);
    EXPECT_EQ(t.Indirect(2).cle, 1);
    EXPECT_EQ(t[0].cle, 3);
    // The records lie one after another in a single block, so address order is the order of
    // adding: 3, 1, 2.
    t.ReTrier(nullptr); // by address: insertion order
    EXPECT_EQ(t.Indirect(0).cle, 3);
    EXPECT_EQ(t.Indirect(1).cle, 1);

    auto d = t.Duplicata();
    EXPECT_EQ(d->Count(), 3);
    d->Clear();
    EXPECT_EQ(t.Count(), 3);
    TTableauTrieStable autre(3, 2, nullptr);
    EXPECT_EQ(MessageDe<EErrTbl>([&] { autre.CopieDepuis(t); }), U8("tailles incompatibles pour le cumul"));
}

TEST(TTableauTrieStable, AnEqualKeyIsRefusedWithTheNumberOfTheRecordHeld)
{
    // A find-compare by tens: 11, 12 and 13 compare equal to one another.
    TTableauTrieStableDe<Rec> t(8, [](const Rec& a, const Rec& b) { return a.cle / 10 - b.cle / 10; });
    qint32 ix = -1;
    EXPECT_TRUE(t.Add({21, 0}, ix));
    EXPECT_TRUE(t.Add({11, 0}, ix));
    EXPECT_FALSE(t.Add({13, 0}, ix));
    // 13 / 10 and 11 / 10 are both 1, so 13 is refused. The record 11 was added second and has
    // number 1, though it sorts first.
    EXPECT_EQ(ix, 1);
    EXPECT_EQ(t.FindIndex({19, 0}), 1);
}

TEST(TTableauPtrsTrie, ExtendingAfterARemovalShowsNoStalePointer)
{
    Obj o[3] = {{1, 'a'}, {2, 'b'}, {3, 'c'}};
    TTableauPtrsTrie t(8, ComparerObjRef);
    for (Obj& x : o)
        t.Add(&x);
    t.SuppIx0(2);
    t.SuppIx0(1);
    // The count goes from 1 to 4, which brings slots 1 and 2, where b and c once stood, back into
    // view. They must read as null.
    t.SetItem(3, &o[2]);
    EXPECT_EQ(t.Count(), 4);
    EXPECT_EQ(t.GetItem(1), nullptr);
    EXPECT_EQ(t.GetItem(2), nullptr);
    // nil is never handed to the find-compare: appended, or refused when already held.
    EXPECT_EQ(t.Add(nullptr), -1);
    TTableauPtrsTrie u(8, ComparerObjRef);
    u.Add(&o[1]);
    EXPECT_EQ(u.Add(nullptr), 1);
    EXPECT_EQ(u.Add(&o[0]), 0);

    TTableauDe<Rec> r(4);
    r.Add({5, 5});
    r.Add({6, 6});
    r.SetLength(1);
    // The second record comes back within the count after being cut off; it must read as zeros,
    // not as the old 6.
    r.SetLength(2);
    EXPECT_EQ(r[1].cle, 0);
}
