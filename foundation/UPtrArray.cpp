/*
 * Implements growable arrays of pointers, integers and fixed-size byte records, along with a
 * stack, linked chains, a pairing of objects by their end numbers and tables with several
 * dimensions. The sorted containers share two bisection helpers: a search gives either a match or
 * the insertion position, and the insertion routines use that position, so searching works as long
 * as the comparison agrees with the order of the entries. Two pointer tables have a deletion
 * batch, in which BeginSupp makes removals empty their slots and EndSupp packs the rest. Buffers
 * may be larger than the entry count, and growing one can move it, which ends the life of pointers
 * into it. Index and size errors are raised as EErrTbl, though some routines ignore a bad index
 * instead.
 */
#include "foundation/UPtrArray.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/UPtrArray32.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <unordered_set>
#include <utility>

using KQZR::Utils::ArrayOfInteger;
using KQZR::Utils::ArrayOfPointer;

namespace {

const char* const kLectureHors = "lecture hors tableau";
const char* const kEcritureHors = "écriture hors tableau";
const char* const kTaillesIncompatibles = "tailles incompatibles pour le cumul";

// The messages are UTF-8 literals, some with accents, hence fromUtf8. Since the function does not
// return, callers use it as a guard: the line after the test may use the index directly.
[[noreturn]] void ErreurTbl(const char* message)
{
    throw EErrTbl(QString::fromUtf8(message));
}

// Compares the addresses as unsigned integers, because the language guarantees no order for <
// between pointers to unrelated objects. The result is a sign and not a difference, which could
// overflow a qint32 on a 64-bit platform.
qint32 ComparerAdresses(const void* p1, const void* p2)
{
    const auto a = reinterpret_cast<std::uintptr_t>(p1);
    const auto b = reinterpret_cast<std::uintptr_t>(p2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

using UPtrArray::TriRapide;

// TriRapide takes inclusive bounds. The size test keeps an empty array from being passed with an
// upper bound of -1.
template <typename E, typename Cmp> void Trier(std::vector<E>& a, Cmp cmp)
{
    if (a.size() > 1)
        TriRapide(a.data(), 0, qint32(a.size()) - 1, cmp);
}

// Bisection, first match met: c(mid) compares the entry at mid with the searched value.
template <typename Cmp> bool BissectionPremierRencontre(qint32 n, Cmp c, qint32& ix0)
{
    // Candidates lie in lo..hi, both ends included. What is below lo compared smaller than the
    // searched value and what is above hi compared larger, which holds if the array is sorted by
    // the same rule as c.
    qint32 lo = 0;
    qint32 hi = n - 1;
    while (lo <= hi) {
        // Half the gap is added to lo, since lo + hi could overflow a qint32 on a very long array.
        const qint32 mid = lo + (hi - lo) / 2;
        const qint32 r = c(mid);
        if (r < 0)
            lo = mid + 1;
        else if (r > 0)
            hi = mid - 1;
        else {
            ix0 = mid;
            return true;
        }
    }
    // On a miss lo is where the value would keep the order. For {10, 20, 30} and 25, mid 1 moves
    // lo to 2, mid 2 moves hi to 1, and ix0 becomes 2, just before 30. A value above the last
    // entry gives n, which is an insertion position and not a readable index.
    ix0 = lo;
    return false;
}

// Bisection with first-of-run tie-break. estNil(i) tells a slot that holds no entry (a
// deletion batch leaves such slots): callbacks never receive one, and when bisection meets
// one the search falls back to a scan of the live entries, which gives the same answer.
template <typename Cmp, typename EstNil>
bool BissectionPremierDeSerie(qint32 n, Cmp c, EstNil estNil, qint32& ix0)
{
    // Set before the empty test, so that a search in an empty table still hands back a usable
    // insertion position.
    ix0 = n;
    if (n <= 0)
        return false;
    qint32 lo = 0;
    qint32 hi = n - 1;
    bool nilRencontre = false;
    while (lo <= hi) {
        const qint32 mid = lo + (hi - lo) / 2;
        if (estNil(mid)) {
            nilRencontre = true;
            break;
        }
        ix0 = mid;
        const qint32 r = c(mid);
        if (r < 0)
            lo = mid + 1;
        else if (r > 0)
            hi = mid - 1;
        else {
            // Bisection may land anywhere inside a run of equal entries, and stepping back makes
            // the answer the first of them. In {10, 20, 20, 20, 30} a search for 20 hits index 2,
            // steps to 1 and stops there because entry 0 differs. The cost grows with the number
            // of equal entries before the hit.
            while (ix0 > 0) {
                // An emptied slot hides whether the run continues on its other side, so the
                // backward walk is given up and the scan below decides.
                if (estNil(ix0 - 1)) {
                    nilRencontre = true;
                    break;
                }
                if (c(ix0 - 1) != 0)
                    break;
                --ix0;
            }
            if (!nilRencontre)
                return true;
            break;
        }
    }
    if (!nilRencontre) {
        ix0 = lo;
        return false;
    }
    // Live entries keep their order around the emptied slots, so the first one not below the
    // searched value is either the first match or the insertion position. With {10, nil, 30, 40},
    // bisection meets nil at index 1; the scan then gives 2 for 30 (found) and also 2 for 20 (not
    // found).
    for (qint32 i = 0; i < n; ++i) {
        if (estNil(i))
            continue;
        const qint32 r = c(i);
        if (r >= 0) {
            ix0 = i;
            return r == 0;
        }
    }
    ix0 = n;
    return false;
}

// A negative length becomes 0; converted to size_t as it stands, it would ask for an enormous
// block.
qint32 BornerLongueur(qint32 n)
{
    return n < 0 ? 0 : n;
}

// A table's comparison as its sorts use it: empty slots (nil) go after every entry and never
// reach the caller's function.
auto SansNil(const TPATrieCompare& compare)
{
    // The lambda holds a reference to compare, so it must be used while the caller's function
    // object is alive, as SortBy and Sort do by finishing the sort before they return. Two nils
    // compare equal, which keeps the order consistent.
    return [&compare](void* p1, void* p2) -> qint32 {
        if (p1 == nullptr || p2 == nullptr)
            return p1 == p2 ? 0 : (p1 == nullptr ? 1 : -1);
        return compare(p1, p2);
    };
}

} // namespace

// =============================================================================================
namespace UPtrArray {

// Compares addresses one by one and gives the first occurrence. The -1 of a miss is an index that
// SupprimerDansAP and RemoveAt ignore, so their callers pass it on without a test.
qint32 IndexDansAP(const void* p, const ArrayOfPointer& a)
{
    for (qsizetype i = 0; i < qsizetype(a.size()); ++i)
        if (a[i] == p)
            return qint32(i);
    return -1;
}

// Works on a copy and leaves a as it was. With unique, an entry already present makes the result
// equal to a.
ArrayOfPointer AjouterDansAP(void* p, const ArrayOfPointer& a, bool unique)
{
    ArrayOfPointer r = a;
    if (unique && IndexDansAP(p, a) >= 0)
        return r;
    r.push_back(p);
    return r;
}

// An index equal to the size appends. Below 0 or beyond the size, the copy comes back without p
// and no error is raised.
ArrayOfPointer InsererDansAP(qint32 index, void* p, const ArrayOfPointer& a)
{
    ArrayOfPointer r = a;
    if (index >= 0 && index <= qint32(a.size()))
        r.insert(r.begin() + index, p);
    return r;
}

ArrayOfPointer SupprimerDansAP(qint32 index, const ArrayOfPointer& a)
{
    ArrayOfPointer r = a;
    if (index >= 0 && index < qint32(a.size()))
        r.erase(r.begin() + index);
    return r;
}

// Takes out the first occurrence, not its repeats. When p is absent the index is -1 and
// SupprimerDansAP returns an unchanged copy.
ArrayOfPointer OterDeAP(const void* p, const ArrayOfPointer& a)
{
    return SupprimerDansAP(IndexDansAP(p, a), a);
}

ArrayOfPointer ConcatAP(const ArrayOfPointer& a, const ArrayOfPointer& b)
{
    ArrayOfPointer r;
    r.reserve(a.size() + b.size());
    r.insert(r.end(), a.begin(), a.end());
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

// Entries of a are kept as they are, repeats included, and those of b follow in order when not yet
// seen. For a = {p, p} and b = {q, p, q} the result is {p, p, q}. The hash set replaces a linear
// search for each entry of b.
ArrayOfPointer UnionAP(const ArrayOfPointer& a, const ArrayOfPointer& b)
{
    ArrayOfPointer r = a;
    std::unordered_set<void*> presents(a.begin(), a.end());
    for (void* p : b)
        if (presents.insert(p).second)
            r.push_back(p);
    return r;
}

// With no comparison the order is by address. A later ChercherDansAP must be given the same
// comparison, or none in both places, because it bisects on the order left here.
void TrierAP(ArrayOfPointer& a, const TPATrieCompare& compare)
{
    if (compare)
        Trier(a, [&compare](void* p1, void* p2) { return compare(p1, p2); });
    else
        Trier(a, ComparerAdresses);
}

// option is handed unchanged to each comparison; when compare is empty it has no effect and the
// order is by address.
void TrierAPOption(ArrayOfPointer& a, const TPATrieCompareOption& compare, bool option)
{
    if (compare)
        Trier(a, [&compare, option](void* p1, void* p2) { return compare(p1, p2, option); });
    else
        Trier(a, ComparerAdresses);
}

void TrierAPDonnee(ArrayOfPointer& a, const TPATrieCompareDonnee& compare, qintptr donnee)
{
    if (compare)
        Trier(a, [&compare, donnee](void* p1, void* p2) { return compare(p1, p2, donnee); });
    else
        Trier(a, ComparerAdresses);
}

// When true, index is a match, and among equal entries it is the one bisection met first, not
// necessarily the first of the run. When false it is the insertion position. An empty array or a
// nil p gives false with index 0.
bool ChercherDansAP(const ArrayOfPointer& a, const void* p, const TPATrieCompare& compare, qint32& index)
{
    index = 0;
    if (a.empty() || p == nullptr)
        return false;
    // Without a function, a three-way unsigned comparison: the order TrierAP sorts in.
    if (compare) {
        void* cherche = const_cast<void*>(p);
        return BissectionPremierRencontre(
            qint32(a.size()), [&](qint32 i) { return compare(a[i], cherche); }, index);
    }
    return BissectionPremierRencontre(
        qint32(a.size()), [&](qint32 i) { return ComparerAdresses(a[i], p); }, index);
}

// The result does not tell a match from a miss: it is the matching index or the insertion
// position, which can equal the size. The caller has to check the bound and then the entry. -1
// stands for an empty array or a missing comparison. The comparison receives the address of the
// slot, not the entry itself.
qint32 ChercherAPDonnee(const ArrayOfPointer& a, const TPATrieFindCompare& compare, const void* valeur)
{
    if (a.empty() || !compare)
        return -1;
    qint32 ix0 = -1;
    BissectionPremierRencontre(
        qint32(a.size()), [&](qint32 i) { return compare(&a[i], valeur); }, ix0);
    return ix0;
}

// Compares a value with the last one kept, so it removes neighbouring repeats: {1, 1, 2} becomes
// {1, 2} while {1, 2, 1} stays whole. The input should be sorted first.
ArrayOfInteger SansDoublonsAI(const ArrayOfInteger& a)
{
    ArrayOfInteger r;
    r.reserve(a.size());
    for (qint32 v : a)
        if (r.empty() || r.back() != v)
            r.push_back(v);
    return r;
}

// n limits the search to the used part of a buffer that may be longer. A miss returns the
// insertion position, so the caller must compare a[result] with valeur after checking that result
// is below n; an empty range returns -1.
qint32 ChercherDansAI(const ArrayOfInteger& a, qint32 n, qint32 valeur)
{
    n = std::min<qint32>(BornerLongueur(n), qint32(a.size()));
    if (n == 0)
        return -1;
    qint32 ix0 = -1;
    BissectionPremierRencontre(
        n, [&](qint32 i) { return a[i] < valeur ? -1 : (a[i] > valeur ? 1 : 0); }, ix0);
    return ix0;
}

void TrierTableauAI(ArrayOfInteger& a)
{
    Trier(a, [](qint32 x, qint32 y) { return x < y ? -1 : (x > y ? 1 : 0); });
}

// Sorting comes first because SansDoublonsAI recognises repeats only when they are neighbours.
void TrierAI(ArrayOfInteger& a, bool sansDoublons)
{
    TrierTableauAI(a);
    if (sansDoublons)
        a = SansDoublonsAI(a);
}

// Needs no order. Here -1 really means absent, unlike the result of ChercherDansAI.
qint32 IndexDansAI(const ArrayOfInteger& a, qint32 n, qint32 valeur)
{
    n = std::min<qint32>(BornerLongueur(n), qint32(a.size()));
    for (qint32 i = 0; i < n; ++i)
        if (a[i] == valeur)
            return i;
    return -1;
}

ArrayOfInteger ConcatAI(const ArrayOfInteger& a, const ArrayOfInteger& b)
{
    ArrayOfInteger r;
    r.reserve(a.size() + b.size());
    r.insert(r.end(), a.begin(), a.end());
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

} // namespace UPtrArray

using namespace UPtrArray;

// =============================================================================================
// TCustomPtrArray

TCustomPtrArray::~TCustomPtrArray()
{
    Fpointeurs.clear();
}

// Out of range gives nil rather than an error, so a caller cannot tell a nil entry from a missing
// one without looking at Count.
void* TCustomPtrArray::GetItem(qint32 Index) const
{
    if (Index < 0 || Index >= qint32(Fpointeurs.size()))
        return nullptr;
    return Fpointeurs[Index];
}

void TCustomPtrArray::SetItem(qint32 Index, void* Value)
{
    if (Index < 0 || Index >= qint32(Fpointeurs.size()))
        return;
    Fpointeurs[Index] = Value;
}

void TCustomPtrArray::SetPointeurs(const ArrayOfPointer& Value)
{
    Fpointeurs = Value;
}

qint32 TCustomPtrArray::Add(void* p)
{
    Fpointeurs.push_back(p);
    return qint32(Fpointeurs.size()) - 1;
}

// InsererDansAP returns the same content for a position outside 0..Count, so such a call changes
// nothing.
void TCustomPtrArray::Insert(qint32 pos, void* p)
{
    Fpointeurs = InsererDansAP(pos, p, Fpointeurs);
}

void TCustomPtrArray::RemoveAt(qint32 i)
{
    if (i < 0 || i >= qint32(Fpointeurs.size()))
        return;
    Fpointeurs.erase(Fpointeurs.begin() + i);
}

// Removes the first match; a miss gives -1, which RemoveAt ignores.
void TCustomPtrArray::Remove(void* p)
{
    RemoveAt(IndexOf(p));
}

void TCustomPtrArray::OterAP(const ArrayOfPointer& elts)
{
    // A copy first: elts may be this array's own entries.
    const ArrayOfPointer aOter = elts;
    for (void* p : aOter)
        Remove(p);
}

// With fusionner, entries already present are skipped; without it elts is appended whole. Both
// helpers build a new array before the assignment, so elts may be this array's own list.
void TCustomPtrArray::AjouterAP(const ArrayOfPointer& elts, bool fusionner)
{
    if (elts.empty())
        return;
    Fpointeurs = fusionner ? UnionAP(Fpointeurs, elts) : ConcatAP(Fpointeurs, elts);
}

void TCustomPtrArray::Clear()
{
    Fpointeurs.clear();
}

// Growing adds nil entries. Shrinking drops the last pointers without freeing what they point to.
void TCustomPtrArray::SetSize(qint32 nbelts)
{
    Fpointeurs.resize(size_t(BornerLongueur(nbelts)), nullptr);
}

// recordsize chooses how an entry is released: 0 means objects handed to libererObjet, and without
// that function they are merely forgotten; any other value means blocks from the malloc family,
// given to std::free. The size itself is not used further.
void TCustomPtrArray::FreeAndClear(qint32 recordsize, const TProcPtr& libererObjet)
{
    ArrayOfPointer entrees;
    // The list is emptied before anything is freed, so code reached from libererObjet finds no
    // entry that is already dead.
    entrees.swap(Fpointeurs);
    for (void* p : entrees) {
        if (p == nullptr)
            continue;
        if (recordsize == 0) {
            if (libererObjet)
                libererObjet(p);
        } else {
            std::free(p);
        }
    }
}

qint32 TCustomPtrArray::IndexOf(void* p) const
{
    return IndexDansAP(p, Fpointeurs);
}

qint32 TCustomPtrArray::Count() const
{
    return qint32(Fpointeurs.size());
}

qint32 TCustomPtrArray::Push(void* p)
{
    return Add(p);
}

// An empty array raises here, whereas Actif, which looks at the same last entry without removing
// it, returns nil.
void* TCustomPtrArray::Pop()
{
    if (Fpointeurs.empty())
        throw Exception(QString::fromUtf8("erreur d'étendue : Pop sur un tableau vide"));
    void* p = Fpointeurs.back();
    Fpointeurs.pop_back();
    return p;
}

void* TCustomPtrArray::Actif() const
{
    return Fpointeurs.empty() ? nullptr : Fpointeurs.back();
}

// =============================================================================================
// TCustomPtrArrayTrie

TCustomPtrArrayTrie::TCustomPtrArrayTrie(TPATrieCompare CompareFunc) : FCompareFunc(std::move(CompareFunc)) {}

// Inserts at the position found, so the array stays sorted. Equal entries are accepted, and the
// new one lands next to whichever equal entry bisection met. nil is refused with -1, as it would
// otherwise reach the comparison.
qint32 TCustomPtrArrayTrie::Add(void* p)
{
    if (p == nullptr)
        return -1;
    qint32 pos = 0;
    ChercherDansAP(Fpointeurs, p, FCompareFunc, pos);
    Insert(pos, p);
    return pos;
}

// When an equal entry exists, p is not stored: dbl is set and the index is that of the existing
// entry, so ownership of p stays with the caller.
qint32 TCustomPtrArrayTrie::AddNoDbl(void* p, bool& dbl)
{
    dbl = false;
    if (p == nullptr)
        return -1;
    qint32 pos = 0;
    if (ChercherDansAP(Fpointeurs, p, FCompareFunc, pos)) {
        dbl = true;
        return pos;
    }
    Insert(pos, p);
    return pos;
}

// Finds an entry that compares equal to p, which may be a different pointer when FCompareFunc
// looks at the content.
qint32 TCustomPtrArrayTrie::IndexOf(void* p) const
{
    qint32 pos = 0;
    return ChercherDansAP(Fpointeurs, p, FCompareFunc, pos) ? pos : -1;
}

qint32 TCustomPtrArrayTrie::Find(const TPATrieFind& FF, const void* prm) const
{
    if (!FF)
        return -1;
    for (qint32 i = 0; i < qint32(Fpointeurs.size()); ++i)
        if (FF(Fpointeurs[i], prm))
            return i;
    return -1;
}

// Bisects, so FFC must rank the entries as they are sorted, and the result may be an insertion
// position rather than a match. Find, by contrast, scans everything and returns -1 on a miss.
qint32 TCustomPtrArrayTrie::FindOptim(const TPATrieFindCompare& FFC, const void* prm) const
{
    return ChercherAPDonnee(Fpointeurs, FFC, prm);
}

// Searches and insertions keep using FCompareFunc. After sorting with another functri they work
// only if both functions give the same order.
void TCustomPtrArrayTrie::ReTrier(const TPATrieCompare& functri)
{
    TrierAP(Fpointeurs, functri ? functri : FCompareFunc);
}

// =============================================================================================
// TTableauPtrsTrie2

TTableauPtrsTrie2::TTableauPtrsTrie2(qint32 increment_, TPATrieFindPrm foncfind_, TPATrieCompare fonccomp_)
    : Increment(increment_), AccepteDoublons(false), Fsuppencours(false), Ffoncfind(std::move(foncfind_)),
      Ffonccomp(std::move(fonccomp_)), nbelts(0), FTableauTrie(true)
{
    // Add and FindComp are built on this comparison, so a table cannot be created without it.
    if (!Ffonccomp)
        throw Exception(QString::fromUtf8("TTableauPtrsTrie2 : fonccomp ne peut être nil"));
}

TTableauPtrsTrie2::~TTableauPtrsTrie2()
{
    Clear();
}

// The swap with a temporary releases the memory, which clear() would keep as capacity. The two
// functions and the sorted flag survive; a deletion batch in progress ends.
void TTableauPtrsTrie2::Clear()
{
    ArrayOfPointer().swap(tbl);
    nbelts = 0;
    Fsuppencours = false;
}

void TTableauPtrsTrie2::InitData(qint32 nbelts_)
{
    nbelts_ = BornerLongueur(nbelts_);
    tbl.assign(size_t(nbelts_), nullptr);
    nbelts = nbelts_;
}

void TTableauPtrsTrie2::Redimensionner(qint32 n)
{
    if (n != qint32(tbl.size()))
        tbl.resize(size_t(n), nullptr);
}

// Guarantees one free slot after the last entry, which the shift in Add needs.
void TTableauPtrsTrie2::Agrandir()
{
    if (nbelts >= qint32(tbl.size()))
        Redimensionner(nbelts + Pas());
}

// Reading past the end gives nil and leaves the table as it is. The overload for a non-const table
// extends it instead, so the constness of the caller's reference decides which behaviour applies.
void* TTableauPtrsTrie2::GetItem(qint32 Index0) const
{
    if (Index0 < 0)
        ErreurTbl(kLectureHors);
    return Index0 < nbelts ? tbl[Index0] : nullptr;
}

void* TTableauPtrsTrie2::GetItem(qint32 Index0)
{
    if (Index0 < 0)
        ErreurTbl(kLectureHors);
    if (Index0 >= nbelts) {
        // Reaching past the end extends the table, as if an entry were being placed there.
        if (Index0 >= qint32(tbl.size()))
            Redimensionner(Index0 + Pas());
        // The slots between the old end and Index0 now count as entries and hold nil: with 3
        // entries, asking for index 5 brings the count to 6. This relies on unused slots being
        // nil, which resizing and SuppIx0 see to.
        nbelts = Index0 + 1;
    }
    return tbl[Index0];
}

// Writes where it is told and checks neither order nor duplicates. On a sorted table the caller
// must choose a place that agrees with the comparison, since later searches bisect.
void TTableauPtrsTrie2::SetItem(qint32 Index0, void* pobj)
{
    if (Index0 < 0)
        ErreurTbl(kEcritureHors);
    if (Index0 >= nbelts) {
        if (Index0 >= qint32(tbl.size()))
            Redimensionner(Index0 + Pas());
        nbelts = Index0 + 1;
    }
    tbl[Index0] = pobj;
}

qint32 TTableauPtrsTrie2::IndexOf(const void* pobj) const
{
    for (qint32 i = 0; i < nbelts; ++i)
        if (tbl[i] == pobj)
            return i;
    return -1;
}

bool TTableauPtrsTrie2::Contient(const void* pobj) const
{
    return IndexOf(pobj) >= 0;
}

namespace {

// 1 when all are found, 0 when some, -1 when none or nothing to look for.
template <typename Trouve> qint32 ContientTous(qint32 n, Trouve trouve)
{
    // An empty list to look for counts as nothing found, so it gives -1 and not 1. For two entries
    // of which one is present the answer is 0.
    if (n <= 0)
        return -1;
    bool unTrouve = false;
    bool unManque = false;
    for (qint32 i = 0; i < n; ++i) {
        if (trouve(i)) {
            if (unManque)
                return 0;
            unTrouve = true;
        } else {
            unManque = true;
        }
    }
    if (!unTrouve)
        return -1;
    return unManque ? 0 : 1;
}

} // namespace

qint32 TTableauPtrsTrie2::Contient(const TTableauPtrsTrie2& subAP) const
{
    return ContientTous(subAP.nbelts, [&](qint32 i) { return Contient(subAP.tbl[i]); });
}

qint32 TTableauPtrsTrie2::Contient(const TTableauPtrsTrie2* subAP) const
{
    return subAP ? Contient(*subAP) : -1;
}

void TTableauPtrsTrie2::CopieDepuis(const TTableauPtrsTrie2& TT)
{
    if (&TT == this)
        return;
    nbelts = TT.nbelts;
    Increment = TT.Increment;
    AccepteDoublons = TT.AccepteDoublons;
    Ffoncfind = TT.Ffoncfind;
    Ffonccomp = TT.Ffonccomp;
    // The flag of this table also takes part, so copying into a table marked unsorted leaves it
    // unsorted even when the source is in order.
    tbl = TT.tbl;
    // A table never claims an order its entries were not known to have.
    FTableauTrie = FTableauTrie && TT.FTableauTrie && bool(Ffonccomp);
}

// A new table starts marked as sorted, so CopieDepuis ends with this table's own flag. The
// constructor raises when the comparison is empty, so a table that lost it through SetFoncComp
// cannot be duplicated.
std::unique_ptr<TTableauPtrsTrie2> TTableauPtrsTrie2::Duplicata() const
{
    auto r = std::make_unique<TTableauPtrsTrie2>(Increment, Ffoncfind, Ffonccomp);
    r->CopieDepuis(*this);
    return r;
}

// Returns the first of the equal entries with its index, or nil with ix0 as the insertion
// position. When no search is possible (unsorted table, no comparison, nil key) ix0 stays at
// nbelts, which makes Add append.
void* TTableauPtrsTrie2::FindComp(const void* pobj, qint32& ix0) const
{
    ix0 = nbelts;
    // nil is no key: it is never handed to the comparison.
    if (nbelts == 0 || !Ffonccomp || !FTableauTrie || pobj == nullptr)
        return nullptr;
    void* cherche = const_cast<void*>(pobj);
    const bool trouve = BissectionPremierDeSerie(
        nbelts, [&](qint32 i) { return Ffonccomp(tbl[i], cherche); },
        [&](qint32 i) { return tbl[i] == nullptr; }, ix0);
    return trouve ? tbl[ix0] : nullptr;
}

void* TTableauPtrsTrie2::FindVal(const void* val, qint32& ix0) const
{
    return FindVal2(val, ix0, Ffoncfind);
}

namespace {

template <class F>
void* ChercherVal2(void* const* tbl, qint32 nbelts, bool trie, const void* val, qint32& ix0,
                   const F& foncfind)
{
    // A miss leaves -1 here, not an insertion position as FindComp does.
    ix0 = -1;
    if (nbelts == 0 || !foncfind)
        return nullptr;
    // Bisection requires foncfind to rank entries in the same order as the table's comparison. An
    // unsorted table is scanned instead, where only a result of 0 matters.
    if (trie) {
        qint32 k = 0;
        if (BissectionPremierDeSerie(
                nbelts, [&](qint32 i) { return foncfind(tbl[i], val); },
                [&](qint32 i) { return tbl[i] == nullptr; }, k)) {
            ix0 = k;
            return tbl[k];
        }
        return nullptr;
    }
    for (qint32 i = 0; i < nbelts; ++i) {
        if (tbl[i] != nullptr && foncfind(tbl[i], val) == 0) {
            ix0 = i;
            return tbl[i];
        }
    }
    return nullptr;
}

} // namespace

void* TTableauPtrsTrie2::FindVal2(const void* val, qint32& ix0, const TPATrieFindPrm& foncfind) const
{
    return ChercherVal2(tbl.data(), nbelts, FTableauTrie, val, ix0, foncfind);
}

// Passes the plain function pointer straight to the template, so no std::function is built for the
// call.
void* TTableauPtrsTrie2::FindVal2(const void* val, qint32& ix0,
                                  qint32 (*foncfind)(void* p, const void* prm)) const
{
    return ChercherVal2(tbl.data(), nbelts, FTableauTrie, val, ix0, foncfind);
}

// Returns the index of the new entry, or -1 when an equal one exists and duplicates are refused.
// An accepted duplicate goes before its equals, because FindComp gives the first of the run. In an
// unsorted table FindComp finds nothing, so pobj is appended without a duplicate check.
qint32 TTableauPtrsTrie2::Add(void* pobj)
{
    qint32 pos = 0;
    if (nbelts > 0) {
        if (FindComp(pobj, pos) != nullptr && !AccepteDoublons)
            return -1;
    }
    Agrandir();
    // The shift runs from the end backwards because source and destination overlap. Inserting at 1
    // in {a, b, c} moves c, then b, and frees slot 1.
    std::move_backward(tbl.begin() + pos, tbl.begin() + nbelts, tbl.begin() + nbelts + 1);
    tbl[pos] = pobj;
    ++nbelts;
    return pos;
}

void TTableauPtrsTrie2::SuppIx0(qint32 ix0)
{
    if (ix0 < 0 || ix0 >= nbelts)
        return;
    // During a batch the slot is emptied and nbelts stays, so indices held by the caller remain
    // valid until EndSupp.
    if (Fsuppencours) {
        tbl[ix0] = nullptr;
        return;
    }
    std::move(tbl.begin() + ix0 + 1, tbl.begin() + nbelts, tbl.begin() + ix0);
    --nbelts;
    // The vacated slot is cleared so that a later extension by GetItem or SetItem uncovers nil and
    // not an old pointer.
    tbl[nbelts] = nullptr;
}

bool TTableauPtrsTrie2::Supp(const void* pobj)
{
    // nil marks a slot emptied by a batch, so it cannot be asked for removal.
    if (pobj == nullptr)
        return false;
    const qint32 ix0 = IndexOf(pobj);
    if (ix0 < 0)
        return false;
    SuppIx0(ix0);
    return true;
}

void TTableauPtrsTrie2::AddMult(const TTableauPtrsTrie2& TT)
{
    // A copy first: TT may be this table.
    const ArrayOfPointer entrees = TT.ArrayPtrs();
    for (void* p : entrees)
        Add(p);
}

void TTableauPtrsTrie2::SuppMult(const TTableauPtrsTrie2& TT)
{
    // Works from a copy, since TT may be this table and the removals shift its entries.
    const ArrayOfPointer entrees = TT.ArrayPtrs();
    for (void* p : entrees)
        Supp(p);
}

void TTableauPtrsTrie2::BeginSupp()
{
    Fsuppencours = true;
}

// The flag is lowered before packing; indices obtained during the batch are no longer valid
// afterwards.
void TTableauPtrsTrie2::EndSupp()
{
    Fsuppencours = false;
    PackTbl();
}

// k never runs ahead of i, so an entry is written only over a slot already read. {a, nil, b, nil}
// becomes {a, b}. The final resize also drops the spare slots, and the next Add has to grow the
// table again.
void TTableauPtrsTrie2::PackTbl()
{
    qint32 k = 0;
    for (qint32 i = 0; i < nbelts; ++i)
        if (tbl[i] != nullptr)
            tbl[k++] = tbl[i];
    nbelts = k;
    Redimensionner(nbelts);
}

ArrayOfPointer TTableauPtrsTrie2::ArrayPtrs() const
{
    return ArrayOfPointer(tbl.begin(), tbl.begin() + nbelts);
}

// With a comparison nil entries go last; without one the order is by address, which puts nil
// first.
void TTableauPtrsTrie2::SortBy(const TPATrieCompare& Compare)
{
    if (nbelts > 1) {
        if (Compare) {
            auto cmp = SansNil(Compare);
            TriRapide(tbl.data(), 0, nbelts - 1, cmp);
        } else
            TriRapide(tbl.data(), 0, nbelts - 1, ComparerAdresses);
    }
    // Compare may be unrelated to the table's own comparison, so the table stops claiming order
    // and searches fall back to scanning. Callers that sorted with Ffonccomp set the flag again
    // themselves.
    FTableauTrie = false;
}

void TTableauPtrsTrie2::AddAP(const ArrayOfPointer& AP)
{
    const qint32 n = qint32(AP.size());
    if (nbelts + n > qint32(tbl.size()))
        Redimensionner(nbelts + n);
    std::copy(AP.begin(), AP.end(), tbl.begin() + nbelts);
    nbelts += n;
    // The block is appended first and sorted once, which costs less than an ordered insertion for
    // each entry. SortBy lowers the flag, so it is raised again after this sort by the table's own
    // comparison.
    if (FTableauTrie) {
        const TPATrieCompare comp = Ffonccomp;
        SortBy(comp);
        FTableauTrie = true;
    }
}

void TTableauPtrsTrie2::SetTableauTrie(bool Value)
{
    // Without a comparison there is no order to keep.
    FTableauTrie = Value && bool(Ffonccomp);
    // Asking for order sorts at once, even if the flag was already set; this is the way to restore
    // order after SetItem or a change of comparison.
    if (FTableauTrie) {
        const TPATrieCompare comp = Ffonccomp;
        SortBy(comp);
        FTableauTrie = true;
    }
}

void TTableauPtrsTrie2::SetFoncFind(TPATrieFindPrm Value)
{
    Ffoncfind = std::move(Value);
    if (!Ffoncfind)
        FTableauTrie = false;
}

// Entries are not sorted again here. A new comparison must agree with their present order, or
// SetTableauTrie(true) must follow.
void TTableauPtrsTrie2::SetFoncComp(TPATrieCompare Value)
{
    Ffonccomp = std::move(Value);
    if (!Ffonccomp)
        FTableauTrie = false;
}

// Compares the counts, then looks up each entry by address in TT, so order plays no part. The cost
// is the product of both sizes in the worst case.
bool TTableauPtrsTrie2::MemeContenu(const TTableauPtrsTrie2& TT) const
{
    if (nbelts != TT.nbelts)
        return false;
    for (qint32 i = 0; i < nbelts; ++i)
        if (!TT.Contient(tbl[i]))
            return false;
    return true;
}

QString TTableauPtrsTrie2::DataToStr(bool filtrerNil) const
{
    return UPtrArray32::PtrsVersTexte(ArrayPtrs(), filtrerNil);
}

// Entries go through Add, so the order and the duplicate rule of this table apply to what the text
// holds, and the resulting sequence may differ from that of the text.
void TTableauPtrsTrie2::DataFromStr(const QString& S, bool filtrerNil)
{
    Clear();
    for (void* p : UPtrArray32::TexteVersPtrs(KQZR::StringUtils::Rogner(S), filtrerNil))
        Add(p);
}

// =============================================================================================
// TTableau

namespace {

// Called from the constructors' initialiser lists, so a size below 1 raises before the object
// exists. Offsets and the division in ReTrier rely on a positive size.
qint32 TailleValide(qint32 sizelt)
{
    if (sizelt < 1)
        throw EErrTbl(QString::fromUtf8("taille d'élément incorrecte"));
    return sizelt;
}

} // namespace

TTableau::TTableau(qint32 sizelt_, qint32 increment_)
    : sizelt(TailleValide(sizelt_)), increment(increment_), nbelts(0), siztbl(0)
{
}

TTableau::~TTableau()
{
    TTableau::Clear();
}

void TTableau::CheckCompat(const TTableau& TT) const
{
    if (TT.sizelt != sizelt)
        ErreurTbl(kTaillesIncompatibles);
}

// The product is taken in size_t, since count times record size may exceed a qint32. Pointers
// obtained from GetPtr do not survive a change of block.
void TTableau::Redimensionner(qint32 n)
{
    data.resize(size_t(n) * size_t(sizelt));
    siztbl = n;
}

void TTableau::Agrandir()
{
    if (nbelts >= siztbl)
        Redimensionner(nbelts + (increment < 1 ? 1 : increment));
}

void* TTableau::GetPtr(qint32 ix0)
{
    if (ix0 < 0 || ix0 >= nbelts)
        ErreurTbl(kLectureHors);
    return data.data() + qsizetype(ix0) * sizelt;
}

const void* TTableau::GetPtr(qint32 ix0) const
{
    // Shares the range check of the other overload, which reads the table without altering it.
    return const_cast<TTableau*>(this)->GetPtr(ix0);
}

void TTableau::SetVal(qint32 ix0, const void* value)
{
    if (ix0 < 0 || ix0 >= nbelts)
        ErreurTbl(kEcritureHors);
    // memmove allows value to point into this table, even at the same record.
    std::memmove(data.data() + qsizetype(ix0) * sizelt, value, size_t(sizelt));
}

qint32 TTableau::Add(const void* value)
{
    return Insert(nbelts, value);
}

qint32 TTableau::Insert(qint32 ix0, const void* value)
{
    if (ix0 < 0)
        ErreurTbl(kEcritureHors);
    // A position beyond the end becomes an append, so no gap of unset records can appear.
    if (ix0 > nbelts)
        ix0 = nbelts;
    // The value may lie in this table's own block, which growth moves.
    std::vector<quint8> copie(static_cast<const quint8*>(value), static_cast<const quint8*>(value) + sizelt);
    Agrandir();
    quint8* base = data.data();
    // With record size 4 and 3 records, inserting at 1 moves 8 bytes from offset 4 to offset 8.
    // The regions overlap, hence memmove; when appending, the length is 0.
    std::memmove(base + qsizetype(ix0 + 1) * sizelt, base + qsizetype(ix0) * sizelt,
                 size_t(nbelts - ix0) * size_t(sizelt));
    std::memcpy(base + qsizetype(ix0) * sizelt, copie.data(), size_t(sizelt));
    ++nbelts;
    return ix0;
}

void TTableau::Clear()
{
    std::vector<quint8>().swap(data);
    nbelts = 0;
    siztbl = 0;
}

// Requires equal record sizes, because the bytes are copied without conversion. The spare capacity
// and the growth step come along.
void TTableau::CopieDepuis(const TTableau& TT)
{
    CheckCompat(TT);
    if (&TT == this)
        return;
    nbelts = TT.nbelts;
    siztbl = TT.siztbl;
    increment = TT.increment;
    data = TT.data;
}

void TTableau::CopyData(const void* data_, qint32 nbelts_)
{
    nbelts_ = BornerLongueur(nbelts_);
    // Read before the old block is freed: data_ may lie in it.
    const auto debut = static_cast<const quint8*>(data_);
    std::vector<quint8> copie;
    // data_ is not read for a count of 0 or less, and the table then simply ends up empty.
    if (nbelts_ > 0)
        copie.assign(debut, debut + size_t(nbelts_) * size_t(sizelt));
    Clear();
    data.swap(copie);
    siztbl = nbelts_;
    nbelts = nbelts_;
}

std::unique_ptr<TTableau> TTableau::Duplicata() const
{
    auto r = std::make_unique<TTableau>(sizelt, increment);
    r->CopieDepuis(*this);
    return r;
}

void TTableau::InitData(qint32 nbelts_)
{
    nbelts_ = BornerLongueur(nbelts_);
    data.assign(size_t(nbelts_) * size_t(sizelt), 0);
    siztbl = nbelts_;
    nbelts = nbelts_;
}

void TTableau::SetLength(qint32 nbelts_)
{
    nbelts_ = BornerLongueur(nbelts_);
    if (siztbl < nbelts_)
        Redimensionner(nbelts_);
    // Spare records may hold bytes left by an earlier, longer length, so those brought back into
    // the count are zeroed explicitly. Shrinking changes the count and keeps the memory.
    if (nbelts_ > nbelts)
        std::memset(data.data() + qsizetype(nbelts) * sizelt, 0, size_t(nbelts_ - nbelts) * size_t(sizelt));
    nbelts = nbelts_;
}

// =============================================================================================
// TTableauPtrs

TTableauPtrs::TTableauPtrs(qint32 increment_) : increment(increment_), nbelts(0), siztbl(0) {}

TTableauPtrs::~TTableauPtrs()
{
    TTableauPtrs::Clear();
}

// An increment below 1 counts as 1, so that the buffer always gains at least the slot written
// next.
qint32 TTableauPtrs::Add(void* value)
{
    if (nbelts >= siztbl) {
        siztbl = nbelts + (increment < 1 ? 1 : increment);
        data.resize(size_t(siztbl), nullptr);
    }
    data[nbelts] = value;
    return nbelts++;
}

void* TTableauPtrs::GetValue(qint32 ix0) const
{
    if (ix0 < 0 || ix0 >= nbelts)
        ErreurTbl(kLectureHors);
    return data[ix0];
}

void TTableauPtrs::SuppIx0(qint32 ix0)
{
    if (ix0 < 0 || ix0 >= nbelts)
        return;
    std::move(data.begin() + ix0 + 1, data.begin() + nbelts, data.begin() + ix0);
    --nbelts;
    // Keeps unused slots nil and leaves no copy of the last pointer behind the count.
    data[nbelts] = nullptr;
}

void TTableauPtrs::Clear()
{
    ArrayOfPointer().swap(data);
    nbelts = 0;
    siztbl = 0;
}

ArrayOfPointer TTableauPtrs::Table() const
{
    return ArrayOfPointer(data.begin(), data.begin() + nbelts);
}

// Takes the content over without spare slots; the next Add enlarges the buffer.
void TTableauPtrs::SetData(const ArrayOfPointer& AP)
{
    data = AP;
    nbelts = qint32(AP.size());
    siztbl = nbelts;
}

// =============================================================================================
// TTblInteger

TTblInteger::TTblInteger(qint32 increment_, bool acceptedoublons_, bool trie_)
    : Increment(increment_ == 0 ? 32 : increment_), AccepteDoublons(acceptedoublons_), Fnbelts(0),
      Ftrie(trie_)
{
}

qint32 TTblInteger::Items(qint32 ix0) const
{
    if (ix0 < 0 || ix0 >= Fnbelts)
        ErreurTbl(kLectureHors);
    return tbl[ix0];
}

// pos must lie in 0..Fnbelts; the callers ensure it. The buffer grows first, because the shift
// needs one slot beyond the last value.
void TTblInteger::InsererA(qint32 pos, qint32 val)
{
    if (Fnbelts >= qint32(tbl.size()))
        tbl.resize(size_t(Fnbelts + Pas()), 0);
    std::move_backward(tbl.begin() + pos, tbl.begin() + Fnbelts, tbl.begin() + Fnbelts + 1);
    tbl[pos] = val;
    ++Fnbelts;
}

void TTblInteger::SupprimerA(qint32 pos)
{
    std::move(tbl.begin() + pos + 1, tbl.begin() + Fnbelts, tbl.begin() + pos);
    --Fnbelts;
    tbl[Fnbelts] = 0;
}

void TTblInteger::Add(qint32 val)
{
    // An empty table is handled apart because ChercherDansAI returns -1 for it, which is no
    // insertion position.
    if (Fnbelts == 0) {
        InsererA(0, val);
        return;
    }
    if (Ftrie) {
        const qint32 pos = ChercherDansAI(tbl, Fnbelts, val);
        // The position alone does not prove a match. For {10, 20, 30}, 25 gives 2, where 30
        // stands, and 40 gives 3, which is past the end; hence the bound test before the
        // comparison.
        if (!AccepteDoublons && pos < Fnbelts && tbl[pos] == val)
            return;
        InsererA(pos, val);
    } else {
        InsererA(Fnbelts, val);
    }
}

void TTblInteger::Supp(qint32 val)
{
    const qint32 pos = Ftrie ? ChercherDansAI(tbl, Fnbelts, val) : IndexDansAI(tbl, Fnbelts, val);
    // The three tests cover an empty table or an unsorted miss (-1), a sorted miss past the end,
    // and a sorted miss that points at another value. One occurrence is removed per call.
    if (pos >= 0 && pos < Fnbelts && tbl[pos] == val)
        SupprimerA(pos);
}

void TTblInteger::AddTbl(const TTblInteger& elts)
{
    // Table() returns a copy, so elts may be this very table.
    const ArrayOfInteger valeurs = elts.Table();
    for (qint32 v : valeurs)
        Add(v);
}

void TTblInteger::SuppTbl(const TTblInteger& elts)
{
    const ArrayOfInteger valeurs = elts.Table();
    for (qint32 v : valeurs)
        Supp(v);
}

// A sorted table answers with the matching index or the insertion position, and with -1 when
// empty; an unsorted one answers a miss with Fnbelts. The caller therefore has to check the range
// and compare the value before treating the result as found.
qint32 TTblInteger::FindIndex(qint32 val) const
{
    if (Ftrie)
        return ChercherDansAI(tbl, Fnbelts, val);
    const qint32 ix = IndexDansAI(tbl, Fnbelts, val);
    return ix < 0 ? Fnbelts : ix;
}

void TTblInteger::Clear()
{
    ArrayOfInteger().swap(tbl);
    Fnbelts = 0;
}

ArrayOfInteger TTblInteger::Table() const
{
    return ArrayOfInteger(tbl.begin(), tbl.begin() + Fnbelts);
}

std::unique_ptr<TTblInteger> TTblInteger::Duplicata() const
{
    auto r = std::make_unique<TTblInteger>(Increment, AccepteDoublons, Ftrie);
    r->tbl = tbl;
    r->Fnbelts = Fnbelts;
    return r;
}

// Sorting takes place on the change from unsorted to sorted, and repeats are then removed if they
// are refused: {5, 3, 5} becomes {3, 5} with a count of 2. Going back to unsorted leaves the
// values where they are.
void TTblInteger::SetTrie(bool Value)
{
    if (Value && !Ftrie) {
        ArrayOfInteger valeurs = Table();
        TrierTableauAI(valeurs);
        if (!AccepteDoublons)
            valeurs = SansDoublonsAI(valeurs);
        std::copy(valeurs.begin(), valeurs.end(), tbl.begin());
        // Repeats that were removed shorten the list; the slots left over are zeroed, as
        // SupprimerA does for its own. Fnbelts must still be the old count at this point.
        std::fill(tbl.begin() + qsizetype(valeurs.size()), tbl.begin() + Fnbelts, 0);
        Fnbelts = qint32(valeurs.size());
    }
    Ftrie = Value;
}

// =============================================================================================
// TTableauTrie

TTableauTrie::TTableauTrie(qint32 sizelt_, qint32 increment_, TPATrieFindCompare foncfind_)
    : foncfind(std::move(foncfind_)), sizelt(TailleValide(sizelt_)), increment(increment_), nbelts(0),
      siztbl(0), FAccepteDoublons(false)
{
}

TTableauTrie::~TTableauTrie()
{
    TTableauTrie::Clear();
}

void TTableauTrie::CheckCompat(const TTableauTrie& TT) const
{
    if (TT.sizelt != sizelt)
        ErreurTbl(kTaillesIncompatibles);
}

void TTableauTrie::Redimensionner(qint32 n)
{
    data.resize(size_t(n) * size_t(sizelt));
    siztbl = n;
}

void TTableauTrie::Agrandir()
{
    if (nbelts >= siztbl)
        Redimensionner(nbelts + Pas());
}

void* TTableauTrie::GetPtr(qint32 ix0)
{
    if (ix0 < 0 || ix0 >= nbelts)
        ErreurTbl(kLectureHors);
    return Rec(ix0);
}

const void* TTableauTrie::GetPtr(qint32 ix0) const
{
    if (ix0 < 0 || ix0 >= nbelts)
        ErreurTbl(kLectureHors);
    return Rec(ix0);
}

void TTableauTrie::SetVal(qint32 ix0, const void* value)
{
    if (ix0 < 0)
        ErreurTbl(kEcritureHors);
    // Copied before any growth, because value may lie in the block that Redimensionner moves.
    std::vector<quint8> copie(static_cast<const quint8*>(value), static_cast<const quint8*>(value) + sizelt);
    if (ix0 >= nbelts) {
        const qint32 pas = Pas();
        // Rounds up to a multiple of the step that is strictly above the needed count. With a step
        // of 32, index 40 gives 32 * (41 / 32 + 1) = 64, and index 31 also gives 64. The capacity
        // is replaced only when larger, so writing never shrinks it.
        const qint32 capa = pas * ((ix0 + 1) / pas + 1);
        if (capa > siztbl)
            Redimensionner(capa);
        // Records brought into the count hold zeros, never what an earlier removal left.
        std::memset(Rec(nbelts), 0, size_t(ix0 + 1 - nbelts) * size_t(sizelt));
        nbelts = ix0 + 1;
    }
    std::memcpy(Rec(ix0), copie.data(), size_t(sizelt));
}

// Common search of this class and of the pointer table. sauterNil reads the start of a record as a
// pointer, so it may be true only when the records are pointers. Without a function the result is
// false and ix0 is nbelts, which leads to an append.
bool TTableauTrie::Chercher(const void* prm, qint32& ix0, const TPATrieFindCompare& f, bool sauterNil) const
{
    ix0 = nbelts;
    if (nbelts == 0 || !f)
        return false;
    return BissectionPremierDeSerie(
        nbelts,
        [&](qint32 i) {
            // The callback receives the address of a variable holding the record's address, so it
            // has to dereference twice to reach the record.
            const void* adr = Rec(i);
            return f(&adr, prm);
        },
        [&](qint32 i) { return sauterNil && *reinterpret_cast<void* const*>(Rec(i)) == nullptr; }, ix0);
}

bool TTableauTrie::Find(const void* prm, qint32& ix0, const TPATrieFindCompare& foncfind_) const
{
    return Chercher(prm, ix0, foncfind_ ? foncfind_ : foncfind, false);
}

// Adds one level of indirection: the callback gets the address of prm, the same form as its first
// argument. A find function written to compare two records can thus be used with a plain record
// address.
bool TTableauTrie::Find2(const void* prm, qint32& ix0, const TPATrieFindCompare& foncfind_) const
{
    return Find(&prm, ix0, foncfind_);
}

// Turns a miss into -1; Find itself leaves the insertion position in ix0.
qint32 TTableauTrie::FindIndex(const void* prm, const TPATrieFindCompare& foncfind_) const
{
    qint32 ix0 = -1;
    return Find(prm, ix0, foncfind_) ? ix0 : -1;
}

qint32 TTableauTrie::FindIndex2(const void* prm, const TPATrieFindCompare& foncfind_) const
{
    qint32 ix0 = -1;
    return Find2(prm, ix0, foncfind_) ? ix0 : -1;
}

// Tests the records one after the other for a result of 0, so it also works when they are not in
// the order of foncfind.
qint32 TTableauTrie::IndexOfObject(const void* prm) const
{
    if (!foncfind)
        return -1;
    for (qint32 i = 0; i < nbelts; ++i) {
        const void* adr = Rec(i);
        if (foncfind(&adr, prm) == 0)
            return i;
    }
    return -1;
}

// pos must lie in 0..nbelts. The value is copied first because it may come from this table, whose
// block can move in Agrandir and whose records shift just after.
qint32 TTableauTrie::InsererA(qint32 pos, const void* value)
{
    std::vector<quint8> copie(static_cast<const quint8*>(value), static_cast<const quint8*>(value) + sizelt);
    Agrandir();
    std::memmove(Rec(pos + 1), Rec(pos), size_t(nbelts - pos) * size_t(sizelt));
    std::memcpy(Rec(pos), copie.data(), size_t(sizelt));
    ++nbelts;
    return pos;
}

qint32 TTableauTrie::Add(const void* value)
{
    qint32 pos = 0;
    if (nbelts > 0) {
        // &value gives the callback the same double indirection as the stored records, so both
        // arguments are read alike. On a match with duplicates allowed, pos is the first of the
        // equals and the new record goes before it.
        if (Find(&value, pos) && !FAccepteDoublons)
            return -1;
    }
    return InsererA(pos, value);
}

// The bytes of the last record stay behind the count, which is why SetVal and SetLength zero what
// they bring back into use.
void TTableauTrie::SuppIx0(qint32 ix0)
{
    if (ix0 < 0 || ix0 >= nbelts)
        return;
    std::memmove(Rec(ix0), Rec(ix0 + 1), size_t(nbelts - ix0 - 1) * size_t(sizelt));
    --nbelts;
}

void TTableauTrie::Clear()
{
    std::vector<quint8>().swap(data);
    nbelts = 0;
    siztbl = 0;
}

void TTableauTrie::CopieDepuis(const TTableauTrie& TT)
{
    CheckCompat(TT);
    if (&TT == this)
        return;
    nbelts = TT.nbelts;
    siztbl = TT.siztbl;
    increment = TT.increment;
    FAccepteDoublons = TT.FAccepteDoublons;
    data = TT.data;
}

// CopieDepuis does not copy the find function, so it is passed to the constructor here.
std::unique_ptr<TTableauTrie> TTableauTrie::Duplicata() const
{
    auto r = std::make_unique<TTableauTrie>(sizelt, increment, foncfind);
    r->CopieDepuis(*this);
    return r;
}

void TTableauTrie::InitData(qint32 nbelts_)
{
    nbelts_ = BornerLongueur(nbelts_);
    data.assign(size_t(nbelts_) * size_t(sizelt), 0);
    siztbl = nbelts_;
    nbelts = nbelts_;
}

void TTableauTrie::SetLength(qint32 nbelts_)
{
    nbelts_ = BornerLongueur(nbelts_);
    if (siztbl < nbelts_)
        Redimensionner(nbelts_);
    if (nbelts_ > nbelts)
        std::memset(Rec(nbelts), 0, size_t(nbelts_ - nbelts) * size_t(sizelt));
    nbelts = nbelts_;
}

// =============================================================================================
// TTableauPtrsTrie

TTableauPtrsTrie::TTableauPtrsTrie(qint32 increment_, TPATrieFindCompare foncfind_)
    : TTableauTrie(qint32(sizeof(void*)), increment_, std::move(foncfind_)), Fsuppencours(false)
{
}

// Keeps the order of AP and sets no find function, so a later Add appends and Insert is allowed.
// An empty AP skips the copy, as its data pointer may be null.
std::unique_ptr<TTableauPtrsTrie> TTableauPtrsTrie::CreateFromAP(const ArrayOfPointer& AP)
{
    auto r = std::make_unique<TTableauPtrsTrie>(128, nullptr);
    r->Redimensionner(qint32(AP.size()));
    if (!AP.empty())
        std::memcpy(r->data.data(), AP.data(), AP.size() * sizeof(void*));
    r->nbelts = qint32(AP.size());
    return r;
}

// Records are stored as bytes; memcpy reads a pointer from them without assuming that a pointer
// object lives there.
void* TTableauPtrsTrie::Slot(qint32 ix0) const
{
    void* p;
    std::memcpy(&p, Rec(ix0), sizeof(void*));
    return p;
}

void TTableauPtrsTrie::EcrireSlot(qint32 ix0, void* p)
{
    std::memcpy(Rec(ix0), &p, sizeof(void*));
}

void* TTableauPtrsTrie::GetItem(qint32 Index0) const
{
    if (Index0 < 0 || Index0 >= nbelts)
        ErreurTbl(kLectureHors);
    return Slot(Index0);
}

void TTableauPtrsTrie::SetItem(qint32 Index0, void* Value)
{
    SetVal(Index0, &Value);
}

qint32 TTableauPtrsTrie::IndexOf(const void* p) const
{
    for (qint32 i = 0; i < nbelts; ++i)
        if (Slot(i) == p)
            return i;
    return -1;
}

bool TTableauPtrsTrie::Contient(const void* p) const
{
    return IndexOf(p) >= 0;
}

qint32 TTableauPtrsTrie::Contient(const TTableauPtrsTrie& subAP) const
{
    return ContientTous(subAP.nbelts, [&](qint32 i) { return Contient(subAP.Slot(i)); });
}

qint32 TTableauPtrsTrie::Contient(const TTableauPtrsTrie* subAP) const
{
    return subAP ? Contient(*subAP) : -1;
}

bool TTableauPtrsTrie::Find(const void* prm, qint32& ix0, const TPATrieFindCompare& foncfind_) const
{
    // Slots emptied by a deletion batch never reach the callback.
    return Chercher(prm, ix0, foncfind_ ? foncfind_ : foncfind, true);
}

// Ordered insertion needs both a find function and a non-nil value. Otherwise the value is
// appended, and duplicates are then recognised by address instead of by the find function. Refusal
// returns -1.
qint32 TTableauPtrsTrie::Add(void* value)
{
    if (nbelts == 0)
        return InsererA(0, &value);
    if (foncfind && value != nullptr) {
        qint32 pos = 0;
        // Find hands the callback the address of a pointer to each slot, so the searched value is
        // wrapped the same way: &adr leads to &value, which leads to the pointer.
        const void* adr = &value;
        if (Find(&adr, pos) && !FAccepteDoublons)
            return -1;
        return InsererA(pos, &value);
    }
    // Without a find-compare, or for nil (never handed to it): appended.
    if (!FAccepteDoublons && IndexOf(value) >= 0)
        return -1;
    return InsererA(nbelts, &value);
}

qint32 TTableauPtrsTrie::Insert(qint32 pos0, void* value)
{
    // With a find function the position follows from the order, so a position chosen by the caller
    // is refused.
    if (foncfind)
        return -1;
    if (!FAccepteDoublons && IndexOf(value) >= 0)
        return -1;
    if (pos0 < 0 || pos0 > nbelts)
        return -1;
    return InsererA(pos0, &value);
}

// In a batch the slot becomes nil and the other indices hold; Find skips such slots. Outside a
// batch the following records move down by one.
void TTableauPtrsTrie::SuppIx0(qint32 ix0)
{
    if (ix0 < 0 || ix0 >= nbelts)
        return;
    if (Fsuppencours)
        EcrireSlot(ix0, nullptr);
    else
        TTableauTrie::SuppIx0(ix0);
}

bool TTableauPtrsTrie::Supp(const void* p)
{
    if (p == nullptr)
        return false;
    const qint32 ix0 = IndexOf(p);
    if (ix0 < 0)
        return false;
    SuppIx0(ix0);
    return true;
}

void TTableauPtrsTrie::AddMult(const TTableauPtrsTrie& TT)
{
    CheckCompat(TT);
    const ArrayOfPointer entrees = TT.ArrayPtrs();
    for (void* p : entrees)
        Add(p);
}

void TTableauPtrsTrie::SuppMult(const TTableauPtrsTrie& TT)
{
    CheckCompat(TT);
    const ArrayOfPointer entrees = TT.ArrayPtrs();
    for (void* p : entrees)
        Supp(p);
}

void TTableauPtrsTrie::BeginSupp()
{
    Fsuppencours = true;
}

void TTableauPtrsTrie::EndSupp()
{
    Fsuppencours = false;
    PackTbl();
}

// Live pointers move towards the start in their original order, and the write position never
// passes the read position. The buffer is then cut to the count, so no spare slot is left.
void TTableauPtrsTrie::PackTbl()
{
    qint32 k = 0;
    for (qint32 i = 0; i < nbelts; ++i) {
        void* p = Slot(i);
        if (p != nullptr)
            EcrireSlot(k++, p);
    }
    nbelts = k;
    Redimensionner(nbelts);
}

ArrayOfPointer TTableauPtrsTrie::ArrayPtrs() const
{
    ArrayOfPointer r(size_t(nbelts), nullptr);
    if (nbelts > 0)
        std::memcpy(r.data(), data.data(), size_t(nbelts) * sizeof(void*));
    return r;
}

bool TTableauPtrsTrie::MemeContenu(const TTableauPtrsTrie& TT) const
{
    if (nbelts != TT.nbelts)
        return false;
    for (qint32 i = 0; i < nbelts; ++i)
        if (!TT.Contient(Slot(i)))
            return false;
    return true;
}

QString TTableauPtrsTrie::DataToStr(bool filtrerNil) const
{
    return UPtrArray32::PtrsVersTexte(ArrayPtrs(), filtrerNil);
}

void TTableauPtrsTrie::DataFromStr(const QString& S, bool filtrerNil)
{
    Clear();
    for (void* p : UPtrArray32::TexteVersPtrs(KQZR::StringUtils::Rogner(S), filtrerNil))
        Add(p);
}

// Sorts a copy of the pointers and writes it back over the same slots, with nil entries last when
// Compare is given. This table has no sorted flag, so Find keeps bisecting: Compare must rank
// entries as the find function does if searches are to follow.
void TTableauPtrsTrie::Sort(const TPATrieCompare& Compare)
{
    ArrayOfPointer entrees = ArrayPtrs();
    if (Compare)
        Trier(entrees, SansNil(Compare));
    else
        TrierAP(entrees, nullptr);
    if (nbelts > 0)
        std::memcpy(data.data(), entrees.data(), size_t(nbelts) * sizeof(void*));
}

void TTableauPtrsTrie::Clear()
{
    TTableauTrie::Clear();
    Fsuppencours = false;
}

std::unique_ptr<TTableauPtrsTrie> TTableauPtrsTrie::Duplicata() const
{
    auto r = std::make_unique<TTableauPtrsTrie>(increment, foncfind);
    r->CopieDepuis(*this);
    return r;
}

// =============================================================================================
// TTableauTrieStable

TTableauTrieStable::TTableauTrieStable(qint32 sizelt_, qint32 increment_, TPATrieFindCompare foncfind_)
    : foncfind(std::move(foncfind_)), sizelt(TailleValide(sizelt_)), increment(increment_), nbelts(0),
      siztbl(0)
{
}

TTableauTrieStable::~TTableauTrieStable()
{
    TTableauTrieStable::Clear();
}

void TTableauTrieStable::CheckCompat(const TTableauTrieStable& TT) const
{
    if (TT.sizelt != sizelt)
        ErreurTbl(kTaillesIncompatibles);
}

void* TTableauTrieStable::GetPtr(qint32 ix0)
{
    return const_cast<void*>(std::as_const(*this).GetPtr(ix0));
}

// A negative index gives nullptr, so the -1 of an unsuccessful FindIndex can be passed in
// directly; an index past the end raises.
const void* TTableauTrieStable::GetPtr(qint32 ix0) const
{
    if (ix0 < 0)
        return nullptr;
    if (ix0 >= nbelts)
        ErreurTbl(kLectureHors);
    return Rec(ix0);
}

void* TTableauTrieStable::GetPtrIndirect(qint32 ixix0)
{
    return const_cast<void*>(std::as_const(*this).GetPtrIndirect(ixix0));
}

// ixix0 is a rank in sorted order and goes through index, while GetPtr takes the storage position.
// The records themselves stay in order of arrival.
const void* TTableauTrieStable::GetPtrIndirect(qint32 ixix0) const
{
    if (ixix0 < 0 || ixix0 >= nbelts)
        ErreurTbl(kLectureHors);
    return Rec(index[ixix0]);
}

// Both buffers grow together, since each stored record has exactly one entry in index. Storage
// positions remain valid through growth, addresses do not.
void TTableauTrieStable::Agrandir()
{
    if (nbelts >= siztbl) {
        siztbl = nbelts + (increment < 1 ? 1 : increment);
        data.resize(size_t(siztbl) * size_t(sizelt));
        index.resize(size_t(siztbl), 0);
    }
}

bool TTableauTrieStable::Chercher(const void* prm, qint32& ixix0, const TPATrieFindCompare& f) const
{
    ixix0 = nbelts;
    if (nbelts == 0 || !f)
        return false;
    return BissectionPremierDeSerie(
        nbelts,
        [&](qint32 i) {
            const void* adr = Rec(index[i]);
            return f(&adr, prm);
        },
        [](qint32) { return false; }, ixix0);
}

// Stores the record at the end and inserts its position into index, so positions given out earlier
// never change. Adding 30, 10, 20 in ascending order leaves the data as 30, 10, 20 and index as
// {1, 2, 0}. If an equal record exists, nothing is stored, the result is false and ix0 is the
// position of that record.
bool TTableauTrieStable::Add(const void* value, qint32& ix0)
{
    qint32 pos = 0;
    if (nbelts > 0 && Chercher(&value, pos, foncfind)) {
        ix0 = index[pos];
        return false;
    }
    std::vector<quint8> copie(static_cast<const quint8*>(value), static_cast<const quint8*>(value) + sizelt);
    Agrandir();
    std::memcpy(data.data() + qsizetype(nbelts) * sizelt, copie.data(), size_t(sizelt));
    ix0 = nbelts;
    std::move_backward(index.begin() + pos, index.begin() + nbelts, index.begin() + nbelts + 1);
    index[pos] = nbelts;
    ++nbelts;
    return true;
}

// Translates the rank found by bisection into the storage position, which is what GetPtr expects.
qint32 TTableauTrieStable::FindIndex(const void* prm, const TPATrieFindCompare& foncfind_) const
{
    qint32 pos = -1;
    if (!Chercher(prm, pos, foncfind_ ? foncfind_ : foncfind))
        return -1;
    return index[pos];
}

// Reorders index through the addresses of the records and leaves the data in place. foncsort_
// receives record addresses directly, one indirection less than the find function. Without it the
// order is by address, which in one block is the order of arrival. Later searches need an order
// that agrees with the find function.
void TTableauTrieStable::ReTrier(const TPATrieCompare& foncsort_)
{
    ArrayOfPointer adresses(size_t(nbelts), nullptr);
    for (qint32 i = 0; i < nbelts; ++i)
        adresses[i] = const_cast<quint8*>(Rec(index[i]));
    TrierAP(adresses, foncsort_);
    const quint8* base = data.data();
    // Turns each address back into a position: with records of 16 bytes, base + 48 gives 3. This
    // holds because the block has not moved since the addresses were taken.
    for (qint32 i = 0; i < nbelts; ++i)
        index[i] = qint32((static_cast<const quint8*>(adresses[i]) - base) / sizelt);
}

void TTableauTrieStable::Clear()
{
    std::vector<quint8>().swap(data);
    std::vector<qint32>().swap(index);
    nbelts = 0;
    siztbl = 0;
}

void TTableauTrieStable::CopieDepuis(const TTableauTrieStable& TT)
{
    CheckCompat(TT);
    if (&TT == this)
        return;
    nbelts = TT.nbelts;
    siztbl = TT.siztbl;
    increment = TT.increment;
    data = TT.data;
    index = TT.index;
}

std::unique_ptr<TTableauTrieStable> TTableauTrieStable::Duplicata() const
{
    auto r = std::make_unique<TTableauTrieStable>(sizelt, increment, foncfind);
    r->CopieDepuis(*this);
    return r;
}

// =============================================================================================
// TLIFO

TLIFO::TLIFO(qint32 sizelt_) : sizelt(TailleValide(sizelt_)), nbr(0) {}

TLIFO::~TLIFO()
{
    Clear();
}

void TLIFO::Clear()
{
    std::vector<quint8>().swap(pile);
    nbr = 0;
}

// The top is the end of the buffer, so that a push and a pop cost the same at any depth.
void TLIFO::Push(const void* elt)
{
    const size_t n = size_t(sizelt);
    const size_t fin = size_t(nbr) * n;
    // resize may move the buffer before the copy, so elt must not point into the stack itself.
    pile.resize(fin + n);
    std::memcpy(pile.data() + fin, elt, n);
    ++nbr;
}

// On an empty stack elt is filled with zeros and no error is raised, so a caller for whom zeros
// are a valid element has to check the count first.
void TLIFO::Pop(void* elt)
{
    if (nbr == 0) {
        std::memset(elt, 0, size_t(sizelt));
        return;
    }
    std::memcpy(elt, pile.data() + size_t(nbr - 1) * size_t(sizelt), size_t(sizelt));
    Pop();
}

void TLIFO::Pop()
{
    if (nbr == 0)
        return;
    --nbr;
    pile.resize(size_t(nbr) * size_t(sizelt));
}

// index0 counts from the top: with 3 elements, 0 reads slot 2 and 2 reads slot 0. An index out of
// range yields zeros.
void TLIFO::Peek(qint32 index0, void* elt) const
{
    if (index0 < 0 || index0 >= nbr) {
        std::memset(elt, 0, size_t(sizelt));
        return;
    }
    std::memcpy(elt, pile.data() + size_t(nbr - 1 - index0) * size_t(sizelt), size_t(sizelt));
}

// =============================================================================================
// TChaine

TChaine::TChaine(qint32 sizelt, TProcPtr ProcFree)
    : Fsizelt(sizelt), Fpremier(nullptr), Factuel(nullptr), FProcFree(std::move(ProcFree))
{
    // The link to the next record is kept inside the record, so the size must leave room for at
    // least one pointer.
    if (Fsizelt < qint32(sizeof(void*)))
        throw EErrTbl(QString::fromUtf8("taille d'élément incorrecte"));
}

TChaine::~TChaine()
{
    Clear();
}

// Zeroed memory gives the new record a null link. Records must come from here or from the malloc
// family, because the chain releases them with std::free.
void* TChaine::NouvelElt() const
{
    void* p = std::calloc(1, size_t(Fsizelt));
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void TChaine::Clear()
{
    void* p = Fpremier;
    // The chain is emptied before the first FProcFree call, so code reached from it sees an empty
    // chain. FProcFree must release what the record holds but not the record, which is freed right
    // after.
    Fpremier = nullptr;
    Factuel = nullptr;
    while (p != nullptr) {
        // The link is read before the record is freed, since it lies in that memory.
        void* suivant = Suivant(p);
        if (FProcFree)
            FProcFree(p);
        std::free(p);
        p = suivant;
    }
}

void* TChaine::First()
{
    Factuel = Fpremier;
    return Factuel;
}

// There is no pointer to the end, so each call walks the whole chain.
void* TChaine::Last()
{
    Factuel = Fpremier;
    if (Factuel != nullptr)
        while (Suivant(Factuel) != nullptr)
            Factuel = Suivant(Factuel);
    return Factuel;
}

// Stepping past the last record leaves no current record; a following Prec then starts again from
// the last one.
void* TChaine::Next()
{
    if (Factuel != nullptr)
        Factuel = Suivant(Factuel);
    return Factuel;
}

// Links run forward only, so the previous record is found by walking from the first. With no
// current record the last one is returned, and from the first record the result is null and there
// is no current record any more.
void* TChaine::Prec()
{
    if (Fpremier == nullptr)
        return nullptr;
    if (Factuel == nullptr)
        return Last();
    if (Factuel == Fpremier) {
        Factuel = nullptr;
        return nullptr;
    }
    void* p = Fpremier;
    while (p != nullptr && Suivant(p) != Factuel)
        p = Suivant(p);
    Factuel = p;
    return Factuel;
}

// Compares addresses and makes the result current. A record not in the chain leaves no current
// record, on which SuppElt depends.
void* TChaine::Find(void* p)
{
    Factuel = Fpremier;
    while (Factuel != nullptr && Factuel != p)
        Factuel = Suivant(Factuel);
    return Factuel;
}

void* TChaine::FindRec(const TPATrieFind& ProcFind, const void* prm)
{
    Factuel = Fpremier;
    if (!ProcFind) {
        Factuel = nullptr;
        return nullptr;
    }
    while (Factuel != nullptr && !ProcFind(Factuel, prm))
        Factuel = Suivant(Factuel);
    return Factuel;
}

// Appends at the end after a walk through the chain, so filling a long chain this way costs more
// with each record. The first record goes through Insert, which sets Fpremier.
void TChaine::Add(void* p)
{
    if (p == nullptr)
        return;
    if (Fpremier == nullptr) {
        Factuel = nullptr;
        Insert(p);
        return;
    }
    Suivant(p) = nullptr;
    void* dernier = Fpremier;
    while (Suivant(dernier) != nullptr)
        dernier = Suivant(dernier);
    Suivant(dernier) = p;
    Factuel = p;
}

void TChaine::Insert(void* p)
{
    if (p == nullptr)
        return;
    // With no current record, or on the first one, p becomes both the head and the current record.
    if (Factuel == nullptr || Factuel == Fpremier) {
        Suivant(p) = Fpremier;
        Fpremier = p;
        Factuel = p;
        return;
    }
    void* avant = Fpremier;
    while (avant != nullptr && Suivant(avant) != Factuel)
        avant = Suivant(avant);
    if (avant == nullptr) {
        // The current record is not in the chain: treat as no current record.
        Suivant(p) = Fpremier;
        Fpremier = p;
        Factuel = p;
        return;
    }
    Suivant(p) = Factuel;
    Suivant(avant) = p;
    Factuel = avant;
}

// The next record becomes current, or the previous one when the last was removed. The predecessor
// has to be searched from the head, because its link must skip the record.
void TChaine::Supp()
{
    if (Factuel == nullptr)
        return;
    void* p = Factuel;
    if (p == Fpremier) {
        Fpremier = Suivant(p);
        Factuel = Fpremier;
        std::free(p);
        return;
    }
    void* avant = Fpremier;
    while (avant != nullptr && Suivant(avant) != p)
        avant = Suivant(avant);
    if (avant == nullptr)
        return;
    Suivant(avant) = Suivant(p);
    Factuel = Suivant(p) != nullptr ? Suivant(p) : avant;
    std::free(p);
}

// If p is not found there is no current record, and Supp then does nothing.
void TChaine::SuppElt(void* p)
{
    Find(p);
    Supp();
}

qint32 TChaine::Count() const
{
    qint32 n = 0;
    for (void* p = Fpremier; p != nullptr; p = Suivant(p))
        ++n;
    return n;
}

// =============================================================================================
// TChaineQ

TChaineQ::TChaineQ(qint32 sizelt) : Fsizelt(sizelt), Fpremier(nullptr), Fdernier(nullptr), Factuel(nullptr)
{
    // Records begin with the two links of TChaineQElt, as the casts in Add and Insert assume, so a
    // smaller size cannot work.
    if (Fsizelt < qint32(sizeof(TChaineQElt)))
        throw EErrTbl(QString::fromUtf8("taille d'élément incorrecte"));
}

TChaineQ::~TChaineQ()
{
    Clear();
}

void* TChaineQ::NouvelElt() const
{
    void* p = std::calloc(1, size_t(Fsizelt));
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void TChaineQ::Clear()
{
    PChaineQElt p = Fpremier;
    Fpremier = Fdernier = Factuel = nullptr;
    while (p != nullptr) {
        PChaineQElt suivant = p->chav;
        std::free(p);
        p = suivant;
    }
}

PChaineQElt TChaineQ::First()
{
    Factuel = Fpremier;
    return Factuel;
}

PChaineQElt TChaineQ::Last()
{
    Factuel = Fdernier;
    return Factuel;
}

// At the last record the result is null but the current record stays, and Prec does the same at
// the first one. TChaine instead loses its current record in these cases.
PChaineQElt TChaineQ::Next()
{
    if (Factuel == nullptr || Factuel == Fdernier)
        return nullptr;
    Factuel = Factuel->chav;
    return Factuel;
}

PChaineQElt TChaineQ::Prec()
{
    if (Fpremier == nullptr || Factuel == nullptr || Factuel == Fpremier)
        return nullptr;
    Factuel = Factuel->charr;
    return Factuel;
}

PChaineQElt TChaineQ::Find(void* p)
{
    PChaineQElt e = Fpremier;
    while (e != nullptr && e != p)
        e = e->chav;
    Factuel = e;
    return Factuel;
}

PChaineQElt TChaineQ::FindRec(const TPATrieFind& ProcFind, const void* prm)
{
    PChaineQElt e = ProcFind ? Fpremier : nullptr;
    while (e != nullptr && !ProcFind(e, prm))
        e = e->chav;
    Factuel = e;
    return Factuel;
}

void TChaineQ::Add(void* p)
{
    if (p == nullptr)
        return;
    if (Fpremier == nullptr) {
        // Insert with no current record sets both ends, which the code below assumes to be
        // present.
        Factuel = nullptr;
        Insert(p);
        return;
    }
    auto e = static_cast<PChaineQElt>(p);
    e->chav = nullptr;
    e->charr = Fdernier;
    Fdernier->chav = e;
    Fdernier = e;
    Factuel = e;
}

void TChaineQ::Insert(void* p)
{
    if (p == nullptr)
        return;
    auto e = static_cast<PChaineQElt>(p);
    if (Factuel != nullptr && Factuel != Fpremier) {
        e->chav = Factuel;
        e->charr = Factuel->charr;
        // The predecessor is relinked first, through Factuel->charr; the next line overwrites that
        // field and the way to the predecessor would be lost. Factuel is not the first record
        // here, so its charr is not null.
        Factuel->charr->chav = e;
        Factuel->charr = e;
    } else {
        e->chav = Fpremier;
        e->charr = nullptr;
        if (Fpremier != nullptr)
            Fpremier->charr = e;
        Fpremier = e;
        if (Fdernier == nullptr)
            Fdernier = e;
    }
    Factuel = e;
}

// A null charr or chav marks an end of the chain, so Fpremier or Fdernier moves instead of a
// neighbour's link. The next record becomes current, or the previous one if there is none;
// removing the sole record leaves all three pointers null.
void TChaineQ::Supp()
{
    PChaineQElt e = Factuel;
    if (e == nullptr)
        return;
    if (e->charr != nullptr)
        e->charr->chav = e->chav;
    else
        Fpremier = e->chav;
    if (e->chav != nullptr) {
        e->chav->charr = e->charr;
        Factuel = e->chav;
    } else {
        Fdernier = e->charr;
        Factuel = Fdernier;
    }
    std::free(e);
}

void TChaineQ::SuppElt(void* p)
{
    if (Find(p) != nullptr)
        Supp();
}

qint32 TChaineQ::Count() const
{
    qint32 n = 0;
    for (PChaineQElt e = Fpremier; e != nullptr; e = e->chav)
        ++n;
    return n;
}

// =============================================================================================
// TApparieur

TApparieur::TApparieur() : tbl(64) {}

TApparieur::~TApparieur() = default;

void TApparieur::Clear()
{
    tbl.Clear();
}

// Records an object with its two end numbers and links it to earlier entries that have a free end
// with the same number. vois1 and vois2 hold the index of the neighbour at ex1 and ex2, -1 meaning
// free. After (1, 2), adding (2, 3) sets vois2 of entry 0 to 1 and vois1 of entry 1 to 0.
void TApparieur::AjouterObjet(void* obj, qint32 ex1, qint32 ex2)
{
    const qint32 k = tbl.Add(TEntree{obj, ex1, ex2, -1, -1});
    // Ends of the new entry still to be linked; the scan stops once both have a neighbour.
    qint32 r = 2;
    for (qint32 q = 0; q < k && r > 0; ++q) {
        TEntree& eq = tbl[q];
        if (eq.vois1 == -1) {
            if (eq.ex1 == ex1) {
                eq.vois1 = k;
                tbl[k].vois1 = q;
                --r;
            } else if (eq.ex1 == ex2) {
                eq.vois1 = k;
                tbl[k].vois2 = q;
                --r;
            }
        }
        if (r > 0 && eq.vois2 == -1) {
            if (eq.ex2 == ex1) {
                eq.vois2 = k;
                tbl[k].vois1 = q;
                --r;
            } else if (eq.ex2 == ex2) {
                eq.vois2 = k;
                tbl[k].vois2 = q;
                --r;
            }
        }
    }
}

// Returns 1 for one open chain, 2 for one closed loop and 0 when there is nothing or the objects
// do not form a single piece; both lists are then empty. ListeEx has one number more than
// ListeObjs has objects, and for a loop its last number repeats the first.
qint32 TApparieur::Resultat(ArrayOfPointer& ListeObjs, ArrayOfInteger& ListeEx) const
{
    ListeObjs.clear();
    ListeEx.clear();
    const qint32 n = tbl.Count();
    if (n == 0)
        return 0;
    // An open chain must be walked from one of its ends, so the last free end found becomes the
    // start. Without any free end the walk starts at entry 0 by its ex1.
    qint32 nbLibres = 0;
    qint32 depart = 0;
    qint32 idDepart = tbl[0].ex1;
    for (qint32 i = 0; i < n; ++i) {
        const TEntree& e = tbl[i];
        if (e.vois1 == -1) {
            ++nbLibres;
            depart = i;
            idDepart = e.ex1;
        }
        if (e.vois2 == -1) {
            ++nbLibres;
            depart = i;
            idDepart = e.ex2;
        }
    }
    // A single open chain has two free ends; more of them mean several separate chains.
    if (nbLibres > 2)
        return 0;
    const qint32 resultat = nbLibres == 0 ? 2 : 1;

    // An entry met twice before all were reached means several separate loops.
    std::vector<bool> vu(size_t(n), false);
    qint32 id = idDepart;
    qint32 cour = depart;
    ListeEx.push_back(id);
    while (cour != -1 && qint32(ListeObjs.size()) < n && !vu[size_t(cour)]) {
        const TEntree& e = tbl[cour];
        vu[size_t(cour)] = true;
        ListeObjs.push_back(e.obj);
        // id is the number by which the entry was reached, so the walk leaves by the other end.
        // For (1, 2) and (2, 3) it starts at 3 on entry 1, passes 2 to entry 0 and ends at 1,
        // giving the numbers 3, 2, 1.
        if (id == e.ex2) {
            cour = e.vois1;
            id = e.ex1;
        } else {
            cour = e.vois2;
            id = e.ex2;
        }
        ListeEx.push_back(id);
    }
    // Two free ends do not prove a single piece: an open chain beside a closed loop also has two.
    // Entries left unreached reveal it.
    if (qint32(ListeObjs.size()) < n) {
        ListeObjs.clear();
        ListeEx.clear();
        return 0;
    }
    return resultat;
}

// =============================================================================================
// TTableauVar

namespace {

// The largest qint32. It bounds a dimension's capacity and the size of the block in bytes, so that
// Fsizes and siztbl fit their type.
const qint64 kTailleMaxBloc = 0x7FFFFFFF;

} // namespace

// Rounds a length up to a multiple of the step: with a step of 32, a length of 32 gives 32 and 33
// gives 64.
qint64 TTableauVar::Capa(qint32 length, qint32 incr)
{
    // Pascal div truncates toward zero: a length of 0 gives one step.
    return (qint64(length - 1) / incr + 1) * incr;
}

TTableauVar::TTableauVar(const QString& nom, std::span<const qint32> lengths, qint32 typobj, qint32 sizobj,
                         qint32 increment)
    : nomobj(nom.left(32)), typeobj(typobj), sizeobj(0), nbdim(0), incr(increment < 1 ? 1 : increment),
      siztbl(0)
{
    // sizobj counts for type 0 alone; types 1, 2 and 3 take the size of a qint32, a pointer and a
    // double, the types that GetI, GetP and GetD read back.
    switch (typeobj) {
    case 0:
        if (sizobj < 1)
            Erreur();
        sizeobj = sizobj;
        break;
    case 1:
        sizeobj = qint32(sizeof(qint32));
        break;
    case 2:
        sizeobj = qint32(sizeof(void*));
        break;
    case 3:
        sizeobj = qint32(sizeof(double));
        break;
    default:
        Erreur();
    }
    if (lengths.size() > 8)
        Erreur(QString::fromUtf8("plus de 8 dimensions"));
    if (lengths.empty())
        Erreur(QString::fromUtf8("aucune dimension"));
    nbdim = qint32(lengths.size());
    qint64 produit = 1;
    for (qint32 d = 0; d < nbdim; ++d) {
        if (lengths[d] < 0)
            Erreur(QString::fromUtf8("longueur négative"));
        // The highest valid index is stored, not the length. An empty dimension gives -1, so
        // Offset refuses any index in it.
        Fhighdims[d] = lengths[d] - 1;
        const qint64 c = Capa(lengths[d], incr);
        produit *= c;
        if (c > kTailleMaxBloc || produit * sizeobj > kTailleMaxBloc)
            Erreur(QString::fromUtf8("table trop grande"));
        Fsizes[d] = qint32(c);
    }
    siztbl = qint32(produit);
    Fbuf.assign(size_t(produit) * size_t(sizeobj), 0);
}

void TTableauVar::Erreur(const QString& detail) const
{
    const QString d = detail.isEmpty() ? QString::fromUtf8("erreur indices ou type d'objet") : detail;
    throw EErrTbl(QString::fromUtf8("TTableauVar : ") + d + QString::fromUtf8(" dans : ") + nomobj);
}

qint32 TTableauVar::Capacite(qint32 ind0) const
{
    if (ind0 < 0 || ind0 >= nbdim)
        Erreur();
    return Fsizes[ind0];
}

qint32 TTableauVar::LengthInd(qint32 ind0) const
{
    if (ind0 < 0 || ind0 >= nbdim)
        Erreur();
    return Fhighdims[ind0] + 1;
}

qint32 TTableauVar::HighInd(qint32 ind0) const
{
    if (ind0 < 0 || ind0 >= nbdim)
        Erreur();
    return Fhighdims[ind0];
}

// Checks indices against the lengths but computes with the capacities, which are the real strides
// of the block. The last index runs fastest: with capacities {32, 32}, indices {2, 5} give 2 * 32
// + 5 = 69, and with 8-byte elements offset 552.
qsizetype TTableauVar::Offset(std::span<const qint32> indices0) const
{
    if (qint32(indices0.size()) != nbdim)
        Erreur(QString::fromUtf8("mauvais nombre d'indices"));
    qint64 slot = 0;
    for (qint32 d = 0; d < nbdim; ++d) {
        if (indices0[d] < 0 || indices0[d] > Fhighdims[d])
            Erreur(QString::fromUtf8("indice hors limites"));
        slot = slot * Fsizes[d] + indices0[d];
    }
    return qsizetype(slot) * sizeobj;
}

void* TTableauVar::GetObj(std::span<const qint32> indices0)
{
    return Fbuf.data() + Offset(indices0);
}

const void* TTableauVar::GetObj(std::span<const qint32> indices0) const
{
    return Fbuf.data() + Offset(indices0);
}

void TTableauVar::SetObj(std::span<const qint32> indices0, const void* valeur)
{
    // memmove, because valeur may be an element of this same table.
    std::memmove(GetObj(indices0), valeur, size_t(sizeobj));
}

void TTableauVar::VerifierType(qint32 type) const
{
    if (typeobj != type)
        Erreur();
}

qint32 TTableauVar::GetI(std::span<const qint32> indices0) const
{
    VerifierType(1);
    qint32 v;
    // The block is an array of bytes, so values are copied in and out instead of being accessed
    // through a cast pointer.
    std::memcpy(&v, GetObj(indices0), sizeof v);
    return v;
}

void TTableauVar::SetI(std::span<const qint32> indices0, qint32 v)
{
    VerifierType(1);
    std::memcpy(GetObj(indices0), &v, sizeof v);
}

void* TTableauVar::GetP(std::span<const qint32> indices0) const
{
    VerifierType(2);
    void* v;
    std::memcpy(&v, GetObj(indices0), sizeof v);
    return v;
}

void TTableauVar::SetP(std::span<const qint32> indices0, void* v)
{
    VerifierType(2);
    std::memcpy(GetObj(indices0), &v, sizeof v);
}

double TTableauVar::GetD(std::span<const qint32> indices0) const
{
    VerifierType(3);
    double v;
    std::memcpy(&v, GetObj(indices0), sizeof v);
    return v;
}

void TTableauVar::SetD(std::span<const qint32> indices0, double v)
{
    VerifierType(3);
    std::memcpy(GetObj(indices0), &v, sizeof v);
}

// Within the capacity only the highest index changes and no element moves. Beyond it a new block
// is needed, because a larger capacity changes the strides of the other elements. Checks and
// allocation precede the first change of a member, so an exception leaves the table as it was.
void TTableauVar::SetLength(qint32 dim0, qint32 NewLength)
{
    if (dim0 < 0 || dim0 >= nbdim)
        Erreur(QString::fromUtf8("mauvaise dimension dans SetLength"));
    if (NewLength < 0)
        Erreur(QString::fromUtf8("longueur négative"));
    if (NewLength > Fsizes[dim0]) {
        TDimsTblVar nouv = Fsizes;
        const qint64 c = Capa(NewLength, incr);
        if (c > kTailleMaxBloc)
            Erreur(QString::fromUtf8("table trop grande"));
        nouv[dim0] = qint32(c);
        qint64 produit = 1;
        for (qint32 d = 0; d < nbdim; ++d) {
            produit *= nouv[d];
            if (produit * sizeobj > kTailleMaxBloc)
                Erreur(QString::fromUtf8("table trop grande"));
        }
        std::vector<quint8> buf(size_t(produit) * size_t(sizeobj), 0);
        // Every element inside the old lengths keeps its indices.
        qint64 nbAnciens = 1;
        for (qint32 d = 0; d < nbdim; ++d)
            nbAnciens *= qint64(Fhighdims[d]) + 1;
        // ind goes through the old index sets. An old length of 0 makes nbAnciens 0, and nothing
        // is copied.
        TDimsTblVar ind{};
        for (qint64 k = 0; k < nbAnciens; ++k) {
            qint64 ancien = 0;
            qint64 nouveau = 0;
            for (qint32 d = 0; d < nbdim; ++d) {
                // The same element has different slots under old and new strides: when capacities
                // {4, 4} become {4, 8}, element (1, 2) moves from slot 6 to slot 10.
                ancien = ancien * Fsizes[d] + ind[d];
                nouveau = nouveau * nouv[d] + ind[d];
            }
            std::memcpy(buf.data() + nouveau * sizeobj, Fbuf.data() + ancien * sizeobj, size_t(sizeobj));
            // Advances ind like a counter with the last dimension fastest: for lengths {2, 3} it
            // gives (0,0), (0,1), (0,2), (1,0) and so on. A dimension that passes its highest
            // index returns to 0 and carries to the one before.
            for (qint32 d = nbdim - 1; d >= 0; --d) {
                if (++ind[d] <= Fhighdims[d])
                    break;
                ind[d] = 0;
            }
        }
        Fbuf.swap(buf);
        Fsizes = nouv;
        siztbl = qint32(produit);
    }
    Fhighdims[dim0] = NewLength - 1;
}

// =============================================================================================
// TTableMult

TTableMult::TTableMult(const QString& nom, qint32 nbdim, qint32 sizobj, qint32 incrementtbl)
    : elts{nullptr, 0, 0, false}, sizeobj(0), nbrdim(0), increment(1)
{
    if (nbdim < 2)
        throw EErrTbl(QString::fromUtf8("TTableauMult : nbdim < 2 "));
    // Set before the next check, because Erreur quotes the name in its message.
    nomobj = nom.left(32);
    nbrdim = nbdim;
    if (sizobj < 1)
        Erreur(QString::fromUtf8("taille d'élément incorrecte"));
    sizeobj = sizobj;
    increment = incrementtbl < 1 ? 1 : incrementtbl;
}

TTableMult::~TTableMult()
{
    LibererNiveau(elts);
}

void TTableMult::Erreur(const QString& detail) const
{
    throw EErrTbl(QString::fromUtf8("TTableMult : ") + detail + QString::fromUtf8(" dans : ") + nomobj);
}

// Sub-levels are freed before the block that holds their descriptors. A level of elements has
// nothing below it, so its block is freed directly.
void TTableMult::LibererNiveau(TTmNiv& niv)
{
    if (niv.mem != nullptr && !niv.data) {
        auto sous = static_cast<TTmNiv*>(niv.mem);
        for (qint32 i = 0; i < niv.nbelts; ++i)
            LibererNiveau(sous[i]);
    }
    std::free(niv.mem);
    // Resetting the descriptor leaves a valid empty level, so a second call finds nothing to free.
    niv = TTmNiv{nullptr, 0, 0, false};
}

// Goes down one level per index and returns the descriptor reached; no index gives the root.
// Stepping into a level of elements is refused, since its bytes are not descriptors, and the range
// check keeps the walk inside allocated entries.
const TTmNiv* TTableMult::GetPV(std::span<const qint32> indices0) const
{
    const TTmNiv* p = &elts;
    for (qint32 ix : indices0) {
        if (p->data)
            Erreur(QString::fromUtf8("mauvais nombre d'indices dans Get/Set"));
        if (ix < 0 || ix >= p->nbelts)
            Erreur(QString::fromUtf8("débordement d'indice"));
        p = static_cast<const TTmNiv*>(p->mem) + ix;
    }
    return p;
}

TTmNiv* TTableMult::GetPV(std::span<const qint32> indices0)
{
    return const_cast<TTmNiv*>(std::as_const(*this).GetPV(indices0));
}

qint32 TTableMult::GetLength(std::span<const qint32> indices0) const
{
    return GetPV(indices0)->nbelts;
}

qint32 TTableMult::GetHigh(std::span<const qint32> indices0) const
{
    return GetPV(indices0)->nbelts - 1;
}

qint32 TTableMult::GetCapacite(std::span<const qint32> indices0) const
{
    return GetPV(indices0)->siztbl;
}

// Sets the length of the one level that indices0 designates, so sibling levels may differ in
// length. Outer levels come first: with two dimensions, no index and length 3 create three empty
// rows, then index {1} and length 10 give row 1 its elements. Growth beyond the capacity moves the
// level, and addresses from GetPtrObj into it become invalid.
void TTableMult::SetLength(std::span<const qint32> indices0, qint32 NewLength)
{
    // The walk itself refuses an index into a level of elements, as Get and Set do.
    TTmNiv* p = GetPV(indices0);
    if (qint32(indices0.size()) >= nbrdim)
        Erreur(QString::fromUtf8("mauvais nombre d'indices dans Get/Set"));
    if (NewLength < 0)
        Erreur(QString::fromUtf8("débordement d'indice"));
    const qint32 n = p->nbelts;
    if (NewLength == n)
        return;
    // One index short of the full number designates a level of elements; any shorter list
    // designates a level of descriptors, with a different entry size.
    const bool niveauDonnees = qint32(indices0.size()) == nbrdim - 1;
    const size_t tailleEntree = niveauDonnees ? size_t(sizeobj) : sizeof(TTmNiv);
    if (NewLength < n) {
        // Dropped entries are freed and cleared, so that growing again within the capacity
        // finds empty sub-levels and zero elements.
        if (!p->data) {
            auto sous = static_cast<TTmNiv*>(p->mem);
            for (qint32 i = NewLength; i < n; ++i)
                LibererNiveau(sous[i]);
        }
        std::memset(static_cast<quint8*>(p->mem) + size_t(NewLength) * tailleEntree, 0,
                    size_t(n - NewLength) * tailleEntree);
        p->nbelts = NewLength;
        return;
    }
    // Spare entries are already zero, from calloc or from the clearing done when shrinking, so
    // raising the count is enough.
    if (NewLength <= p->siztbl) {
        p->nbelts = NewLength;
        return;
    }
    // The kind of a level is set when it gets its first entries, and the other methods read it
    // from there.
    if (n == 0)
        p->data = niveauDonnees;
    // Rounded up to a multiple of the increment: 33 entries with an increment of 32 give room for
    // 64.
    const qint64 capa = qint64(increment) * ((qint64(NewLength) - 1) / increment + 1);
    void* bloc = std::calloc(size_t(capa), tailleEntree);
    if (bloc == nullptr)
        throw std::bad_alloc();
    // Descriptors are copied byte for byte, so their sub-blocks now belong to the new block. That
    // is why the old block is released with a plain free and not with LibererNiveau, which would
    // destroy the sub-levels too.
    if (p->mem != nullptr && n > 0)
        std::memcpy(bloc, p->mem, size_t(n) * tailleEntree);
    std::free(p->mem);
    p->mem = bloc;
    p->siztbl = qint32(capa);
    p->nbelts = NewLength;
}

// Goes down with all indices but the last, then uses the last one as the element number. The
// constructor requires at least two dimensions, so the shortened list is not empty.
void* TTableMult::GetPtrObj(std::span<const qint32> indices0)
{
    if (qint32(indices0.size()) != nbrdim)
        Erreur(QString::fromUtf8("nombre d'indices incorrect"));
    TTmNiv* p = GetPV(indices0.first(indices0.size() - 1));
    const qint32 ix = indices0.back();
    // A level that never received entries is not yet marked as holding elements; it passes this
    // test and is refused by the range check below, since it has no valid index.
    if (!p->data && p->nbelts > 0)
        Erreur(QString::fromUtf8("mauvais nombre d'indices dans Get/Set"));
    if (ix < 0 || ix >= p->nbelts)
        Erreur(QString::fromUtf8("débordement d'indice"));
    return static_cast<quint8*>(p->mem) + size_t(ix) * size_t(sizeobj);
}

void TTableMult::SetObj(std::span<const qint32> indices0, const void* valeur)
{
    // valeur may point into the table itself, which memmove allows.
    std::memmove(GetPtrObj(indices0), valeur, size_t(sizeobj));
}
