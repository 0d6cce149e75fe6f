#pragma once

#include "foundation/Exception.h"
#include "foundation/KQZR.UtilsTableaux.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// The in-house containers: procedures on pointer and integer arrays, pointer arrays kept
// sorted, the sorted pointer table under every model table, tables of fixed-size records
// (copied byte for byte), stacks, chains, the end-to-end pairer and multi-dimensional tables.
// Containers never own what their pointers point to, except where an operation says so.

// Error of the containers (a French message).
class EErrTbl : public Exception
{
public:
    using Exception::Exception;
};

// Callbacks. "By reference" values are passed as the address of the caller's variable.
// Negative: the first argument sorts before the second; 0: equal; positive: after.
using TPATrieCompare = std::function<qint32(void* p1, void* p2)>;
// An entry against a searched value.
using TPATrieFindPrm = std::function<qint32(void* p, const void* prm)>;
// Two references. The record tables pass as prm1 the address of a variable that holds the
// address of the stored record (see UPtrArray::RecDe), and as prm2 the caller's reference.
using TPATrieFindCompare = std::function<qint32(const void* prm1, const void* prm2)>;
// True when the entry is the one sought.
using TPATrieFind = std::function<bool(void* p, const void* prm)>;
// Called on a record before it is freed.
using TProcPtr = std::function<void(void* p)>;
// The two comparisons of the sorting procedures that carry a caller's option or data word
// (the data word is pointer-sized, so that it may carry an address).
using TPATrieCompareOption = std::function<qint32(void* p1, void* p2, bool option)>;
using TPATrieCompareDonnee = std::function<qint32(void* p1, void* p2, qintptr donnee)>;

namespace UPtrArray {

// The quicksort of the containers, step for step (the order of equal keys shows in outputs),
// on a[lo..hi] with cmp(x, y) < 0 when x sorts first. Its body is at the end of this header.
template <typename E, typename Cmp> void TriRapide(E* a, qint32 lo, qint32 hi, Cmp& cmp);

using KQZR::Utils::ArrayOfInteger;
using KQZR::Utils::ArrayOfPointer;

// The record behind a reference passed by the record tables to a TPATrieFindCompare:
// the reference is the address of a variable holding the record's address.
template <typename T> const T& RecDe(const void* ref)
{
    return **static_cast<const T* const*>(ref);
}

// The pointer stored in a slot of a pointer table, from the same kind of reference.
template <typename T = void> T* PtrDe(const void* ref)
{
    return static_cast<T*>(RecDe<void*>(ref));
}

// ---------------------------------------------------------------------------------------------
// Procedures on pointer arrays: the argument arrays are never changed, a new array is returned.

qint32 IndexDansAP(const void* p, const ArrayOfPointer& a);
ArrayOfPointer AjouterDansAP(void* p, const ArrayOfPointer& a, bool unique);
ArrayOfPointer InsererDansAP(qint32 index, void* p, const ArrayOfPointer& a);
ArrayOfPointer SupprimerDansAP(qint32 index, const ArrayOfPointer& a);
ArrayOfPointer OterDeAP(const void* p, const ArrayOfPointer& a);
ArrayOfPointer ConcatAP(const ArrayOfPointer& a, const ArrayOfPointer& b);
ArrayOfPointer UnionAP(const ArrayOfPointer& a, const ArrayOfPointer& b);

// Quicksort in place. Without a comparison, pointers compare as unsigned numbers.
void TrierAP(ArrayOfPointer& a, const TPATrieCompare& compare);
void TrierAPOption(ArrayOfPointer& a, const TPATrieCompareOption& compare, bool option);
void TrierAPDonnee(ArrayOfPointer& a, const TPATrieCompareDonnee& compare, qintptr donnee);

// Bisection in a sorted array; stops at the first equal entry met. index: the equal entry, else
// the insertion index; false with index 0 for an empty array or a nil searched pointer.
bool ChercherDansAP(const ArrayOfPointer& a, const void* p, const TPATrieCompare& compare, qint32& index);
// Bisection; the function receives the address of the slot and valeur. Index of an equal entry,
// else the insertion index; -1 for an empty array or a null function.
qint32 ChercherAPDonnee(const ArrayOfPointer& a, const TPATrieFindCompare& compare, const void* valeur);

// Procedures on integer arrays.
ArrayOfInteger SansDoublonsAI(const ArrayOfInteger& a);
qint32 ChercherDansAI(const ArrayOfInteger& a, qint32 n, qint32 valeur);
void TrierTableauAI(ArrayOfInteger& a);
void TrierAI(ArrayOfInteger& a, bool sansDoublons);
qint32 IndexDansAI(const ArrayOfInteger& a, qint32 n, qint32 valeur);
ArrayOfInteger ConcatAI(const ArrayOfInteger& a, const ArrayOfInteger& b);

} // namespace UPtrArray

// ---------------------------------------------------------------------------------------------
// A growable array of pointers (its length is its count).
class TCustomPtrArray
{
public:
    TCustomPtrArray() = default;
    TCustomPtrArray(const TCustomPtrArray&) = delete;
    TCustomPtrArray& operator=(const TCustomPtrArray&) = delete;
    virtual ~TCustomPtrArray();

    const KQZR::Utils::ArrayOfPointer& Pointeurs() const { return Fpointeurs; }

    // nil outside 0 .. Count-1; SetItem ignores such an index.
    virtual void* GetItem(qint32 Index) const;
    virtual void SetItem(qint32 Index, void* Value);
    virtual void SetPointeurs(const KQZR::Utils::ArrayOfPointer& Value);
    virtual qint32 Add(void* p);
    virtual void Insert(qint32 pos, void* p);
    virtual void RemoveAt(qint32 i);
    virtual void Remove(void* p);
    virtual void OterAP(const KQZR::Utils::ArrayOfPointer& elts);
    virtual void AjouterAP(const KQZR::Utils::ArrayOfPointer& elts, bool fusionner);
    virtual void Clear();
    virtual void SetSize(qint32 nbelts);
    // Frees every entry and empties the array. recordsize 0: the entries are objects, freed by
    // libererObjet (C++ cannot free an object through an untyped pointer); otherwise raw blocks
    // of that size, allocated with std::malloc, freed with std::free. The array object itself
    // stays with its owner.
    virtual void FreeAndClear(qint32 recordsize, const TProcPtr& libererObjet = nullptr);
    virtual qint32 IndexOf(void* p) const;
    virtual qint32 Count() const;
    virtual qint32 Push(void* p);
    // The last entry, removed; raises an Exception on an empty array.
    virtual void* Pop();
    virtual void* Actif() const;

protected:
    KQZR::Utils::ArrayOfPointer Fpointeurs;
};

// A pointer array kept in ascending order of its comparison.
class TCustomPtrArrayTrie : public TCustomPtrArray
{
public:
    explicit TCustomPtrArrayTrie(TPATrieCompare CompareFunc);

    const TPATrieCompare& CompareFunc() const { return FCompareFunc; }
    // Does not re-sort (see ReTrier).
    void SetCompareFunc(TPATrieCompare Value) { FCompareFunc = std::move(Value); }

    // Inserts at the place found by bisection (before the equal entry met); -1 for nil.
    qint32 Add(void* p) override;
    qint32 AddNoDbl(void* p, bool& dbl);
    // An entry that compares equal to p (not necessarily p), -1 when none.
    qint32 IndexOf(void* p) const override;
    qint32 Find(const TPATrieFind& FF, const void* prm) const;
    qint32 FindOptim(const TPATrieFindCompare& FFC, const void* prm) const;
    void ReTrier(const TPATrieCompare& functri);

protected:
    TPATrieCompare FCompareFunc;
};

class TPtrArrayTrie : public TCustomPtrArrayTrie
{
public:
    using TCustomPtrArrayTrie::TCustomPtrArrayTrie;
};

// ---------------------------------------------------------------------------------------------
// The sorted pointer table under every global table of model objects. Descendants add typed
// accessors; the fields are protected for them.
class TTableauPtrsTrie2
{
public:
    // Raises an Exception when fonccomp_ is null.
    TTableauPtrsTrie2(qint32 increment_, TPATrieFindPrm foncfind_, TPATrieCompare fonccomp_);
    TTableauPtrsTrie2(const TTableauPtrsTrie2&) = delete;
    TTableauPtrsTrie2& operator=(const TTableauPtrsTrie2&) = delete;
    virtual ~TTableauPtrsTrie2();

    // Growth step in slots (at least 1 is used).
    qint32 Increment;
    // Whether Add accepts an entry equal to an existing one.
    bool AccepteDoublons;

    qint32 Count() const { return nbelts; }
    qint32 High() const { return nbelts - 1; }
    qint32 Capacite() const { return qint32(tbl.size()); }
    bool EnSuppression() const { return Fsuppencours; }

    void Clear();
    void InitData(qint32 nbelts_);

    // An index at or beyond the count first extends the table (new entries nil).
    // A negative index raises EErrTbl. The const form reads nil past the end without extending.
    void* GetItem(qint32 Index0);
    void* GetItem(qint32 Index0) const;
    void SetItem(qint32 Index0, void* pobj);

    qint32 IndexOf(const void* pobj) const;
    bool Contient(const void* pobj) const;
    // 1: every entry of subAP is here; 0: some are; -1: none is, or subAP is empty.
    qint32 Contient(const TTableauPtrsTrie2& subAP) const;
    qint32 Contient(const TTableauPtrsTrie2* subAP) const;

    void CopieDepuis(const TTableauPtrsTrie2& TT);
    std::unique_ptr<TTableauPtrsTrie2> Duplicata() const;

    // Bisection by the compare callback; the first of a run of equal entries. nil when absent,
    // ix0 = insertion index (the count when the table is empty, unsorted or has no comparison).
    void* FindComp(const void* pobj, qint32& ix0) const;
    void* FindVal(const void* val, qint32& ix0) const;
    // By bisection when sorted, else a linear scan; nil and ix0 = -1 when absent.
    void* FindVal2(const void* val, qint32& ix0, const TPATrieFindPrm& foncfind) const;
    // The same with a plain function: no call through std::function per comparison.
    void* FindVal2(const void* val, qint32& ix0, qint32 (*foncfind)(void* p, const void* prm)) const;

    // Inserts at the sorted place (before equal entries); -1 for a refused duplicate.
    qint32 Add(void* pobj);
    // Outside a deletion batch removes the entry; during one, sets its slot to nil.
    void SuppIx0(qint32 ix0);
    bool Supp(const void* pobj);
    void AddMult(const TTableauPtrsTrie2& TT);
    void SuppMult(const TTableauPtrsTrie2& TT);

    void BeginSupp();
    void EndSupp();
    void PackTbl();

    KQZR::Utils::ArrayOfPointer ArrayPtrs() const;
    // Sorts with Compare; the table is then marked unsorted.
    void SortBy(const TPATrieCompare& Compare);
    void AddAP(const KQZR::Utils::ArrayOfPointer& AP);

    bool TableauTrie() const { return FTableauTrie; }
    void SetTableauTrie(bool Value);
    const TPATrieFindPrm& FoncFind() const { return Ffoncfind; }
    void SetFoncFind(TPATrieFindPrm Value);
    const TPATrieCompare& FoncComp() const { return Ffonccomp; }
    void SetFoncComp(TPATrieCompare Value);

    bool MemeContenu(const TTableauPtrsTrie2& TT) const;

    // Entries as 8-digit hexadecimal handles (UHandles), separated by one blank.
    QString DataToStr(bool filtrerNil) const;
    // Clear, then Add of the pointer of every handle read (an unknown handle reads as nil).
    void DataFromStr(const QString& S, bool filtrerNil);

protected:
    void Agrandir();
    void Redimensionner(qint32 n);
    qint32 Pas() const { return Increment < 1 ? 1 : Increment; }

    bool Fsuppencours;
    TPATrieFindPrm Ffoncfind;
    TPATrieCompare Ffonccomp;
    qint32 nbelts;
    KQZR::Utils::ArrayOfPointer tbl;
    bool FTableauTrie;
};

// ---------------------------------------------------------------------------------------------
// Tables of fixed-size records, copied in and out byte for byte. A stored record must not own
// resources: the typed wrappers below accept trivially copyable types only.

class TTableau
{
public:
    TTableau(qint32 sizelt_, qint32 increment_);
    TTableau(const TTableau&) = delete;
    TTableau& operator=(const TTableau&) = delete;
    virtual ~TTableau();

    qint32 Count() const { return nbelts; }
    qint32 Capacite() const { return siztbl; }
    qint32 TailleElt() const { return sizelt; }
    qint32 High() const { return nbelts - 1; }

    void CheckCompat(const TTableau& TT) const;
    // "lecture hors tableau" / "écriture hors tableau" outside 0 .. Count-1.
    void* GetPtr(qint32 ix0);
    const void* GetPtr(qint32 ix0) const;
    void SetVal(qint32 ix0, const void* value);
    qint32 Add(const void* value);
    // Before record ix0, or appended when ix0 >= Count.
    qint32 Insert(qint32 ix0, const void* value);
    virtual void Clear();
    void CopieDepuis(const TTableau& TT);
    void CopyData(const void* data_, qint32 nbelts_);
    std::unique_ptr<TTableau> Duplicata() const;
    void InitData(qint32 nbelts_);
    void SetLength(qint32 nbelts_);

protected:
    void Agrandir();
    void Redimensionner(qint32 n);

    qint32 sizelt;
    qint32 increment;
    qint32 nbelts;
    qint32 siztbl;
    std::vector<quint8> data;
};

class TTableauPtrs
{
public:
    explicit TTableauPtrs(qint32 increment_);
    TTableauPtrs(const TTableauPtrs&) = delete;
    TTableauPtrs& operator=(const TTableauPtrs&) = delete;
    virtual ~TTableauPtrs();

    qint32 Count() const { return nbelts; }
    qint32 Capacite() const { return siztbl; }
    qint32 High() const { return nbelts - 1; }

    qint32 Add(void* value);
    // "lecture hors tableau" outside 0 .. Count-1.
    void* GetValue(qint32 ix0) const;
    void* Items(qint32 ix0) const { return GetValue(ix0); }
    void SuppIx0(qint32 ix0);
    virtual void Clear();
    KQZR::Utils::ArrayOfPointer Table() const;
    void SetData(const KQZR::Utils::ArrayOfPointer& AP);

protected:
    qint32 increment;
    qint32 nbelts;
    qint32 siztbl;
    KQZR::Utils::ArrayOfPointer data;
};

// A set of integers, sorted or not, with or without duplicates.
class TTblInteger
{
public:
    // A growth step of 0 means 32.
    TTblInteger(qint32 increment_, bool acceptedoublons_, bool trie_);
    TTblInteger(const TTblInteger&) = delete;
    TTblInteger& operator=(const TTblInteger&) = delete;
    virtual ~TTblInteger() = default;

    qint32 Increment;
    bool AccepteDoublons;

    qint32 Count() const { return Fnbelts; }
    qint32 Capacite() const { return qint32(tbl.size()); }
    qint32 High() const { return Fnbelts - 1; }
    // "lecture hors tableau" outside 0 .. Count-1.
    qint32 Items(qint32 ix0) const;

    void Add(qint32 val);
    void Supp(qint32 val);
    void AddTbl(const TTblInteger& elts);
    void SuppTbl(const TTblInteger& elts);
    // Sorted: an equal entry or the insertion index (-1 when empty). Unsorted: the first equal
    // entry, or the count when absent.
    qint32 FindIndex(qint32 val) const;
    void Clear();
    KQZR::Utils::ArrayOfInteger Table() const;
    std::unique_ptr<TTblInteger> Duplicata() const;

    bool Trie() const { return Ftrie; }
    void SetTrie(bool Value);

protected:
    void InsererA(qint32 pos, qint32 val);
    void SupprimerA(qint32 pos);
    qint32 Pas() const { return Increment < 1 ? 32 : Increment; }

    qint32 Fnbelts;
    KQZR::Utils::ArrayOfInteger tbl;
    bool Ftrie;
};

// Records kept sorted by a find-compare: it receives the address of a variable holding the
// stored record's address, then the searched reference (Add passes the same form for the
// record being added, so one function serves both).
class TTableauTrie
{
public:
    TTableauTrie(qint32 sizelt_, qint32 increment_, TPATrieFindCompare foncfind_);
    TTableauTrie(const TTableauTrie&) = delete;
    TTableauTrie& operator=(const TTableauTrie&) = delete;
    virtual ~TTableauTrie();

    qint32 Count() const { return nbelts; }
    qint32 Capacite() const { return siztbl; }
    qint32 TailleElt() const { return sizelt; }
    qint32 High() const { return nbelts - 1; }
    const TPATrieFindCompare& FoncFindComp() const { return foncfind; }
    void SetFoncFindComp(TPATrieFindCompare Value) { foncfind = std::move(Value); }
    bool AccepteDoublons() const { return FAccepteDoublons; }
    void SetAccepteDoublons(bool Value) { FAccepteDoublons = Value; }

    void CheckCompat(const TTableauTrie& TT) const;
    // "lecture hors tableau" outside 0 .. Count-1.
    void* GetPtr(qint32 ix0);
    const void* GetPtr(qint32 ix0) const;
    // Writes by position (the order is not kept); beyond the count the table is extended.
    void SetVal(qint32 ix0, const void* value);

    // Bisection; the first of a run of equal records. ix0: that record, else the insertion
    // index. A null foncfind_ uses the table's own.
    virtual bool Find(const void* prm, qint32& ix0, const TPATrieFindCompare& foncfind_ = nullptr) const;
    // Find with a reference to the pointer prm (what Add passes).
    virtual bool Find2(const void* prm, qint32& ix0, const TPATrieFindCompare& foncfind_ = nullptr) const;
    virtual qint32 FindIndex(const void* prm, const TPATrieFindCompare& foncfind_ = nullptr) const;
    virtual qint32 FindIndex2(const void* prm, const TPATrieFindCompare& foncfind_ = nullptr) const;
    qint32 IndexOfObject(const void* prm) const;

    // value: the address of a record. Its index, or -1 for a refused duplicate.
    qint32 Add(const void* value);
    void SuppIx0(qint32 ix0);
    virtual void Clear();
    void CopieDepuis(const TTableauTrie& TT);
    std::unique_ptr<TTableauTrie> Duplicata() const;
    void InitData(qint32 nbelts_);
    void SetLength(qint32 nbelts_);

protected:
    bool Chercher(const void* prm, qint32& ix0, const TPATrieFindCompare& f, bool sauterNil) const;
    qint32 InsererA(qint32 pos, const void* value);
    void Agrandir();
    void Redimensionner(qint32 n);
    qint32 Pas() const { return increment < 1 ? 1 : increment; }
    quint8* Rec(qint32 ix0) { return data.data() + qsizetype(ix0) * sizelt; }
    const quint8* Rec(qint32 ix0) const { return data.data() + qsizetype(ix0) * sizelt; }

    TPATrieFindCompare foncfind;
    qint32 sizelt;
    qint32 increment;
    qint32 nbelts;
    qint32 siztbl;
    std::vector<quint8> data; // the block of records
    bool FAccepteDoublons;
};

// A TTableauTrie of pointers, with deletion batches and a text form. Its find-compare receives,
// on each side, the address of a variable holding the address of a slot (UPtrArray::PtrDe); to
// search for the entry equal to a pointer p, pass FindIndex2(&p).
class TTableauPtrsTrie : public TTableauTrie
{
public:
    // A null foncfind_ makes an unsorted table.
    TTableauPtrsTrie(qint32 increment_, TPATrieFindCompare foncfind_);
    // An unsorted table (growth step 128) over a copy of AP.
    static std::unique_ptr<TTableauPtrsTrie> CreateFromAP(const KQZR::Utils::ArrayOfPointer& AP);

    bool EnSuppression() const { return Fsuppencours; }

    void* GetItem(qint32 Index0) const;
    void SetItem(qint32 Index0, void* Value);
    qint32 IndexOf(const void* p) const;
    bool Contient(const void* p) const;
    qint32 Contient(const TTableauPtrsTrie& subAP) const;
    qint32 Contient(const TTableauPtrsTrie* subAP) const;

    bool Find(const void* prm, qint32& ix0, const TPATrieFindCompare& foncfind_ = nullptr) const override;

    qint32 Add(void* value);
    // -1 on a table with a find-compare, or for a refused duplicate; else pos0.
    qint32 Insert(qint32 pos0, void* value);
    void SuppIx0(qint32 ix0);
    bool Supp(const void* p);
    void AddMult(const TTableauPtrsTrie& TT);
    void SuppMult(const TTableauPtrsTrie& TT);

    void BeginSupp();
    void EndSupp();
    void PackTbl();
    KQZR::Utils::ArrayOfPointer ArrayPtrs() const;
    bool MemeContenu(const TTableauPtrsTrie& TT) const;
    QString DataToStr(bool filtrerNil) const;
    void DataFromStr(const QString& S, bool filtrerNil);
    void Sort(const TPATrieCompare& Compare);

    void Clear() override;
    std::unique_ptr<TTableauPtrsTrie> Duplicata() const;

protected:
    void* Slot(qint32 ix0) const;
    void EcrireSlot(qint32 ix0, void* p);

    bool Fsuppencours;
};

// Records that never move once added, with a separate index kept in ascending order.
class TTableauTrieStable
{
public:
    TTableauTrieStable(qint32 sizelt_, qint32 increment_, TPATrieFindCompare foncfind_);
    TTableauTrieStable(const TTableauTrieStable&) = delete;
    TTableauTrieStable& operator=(const TTableauTrieStable&) = delete;
    virtual ~TTableauTrieStable();

    qint32 Count() const { return nbelts; }
    qint32 Capacite() const { return siztbl; }
    qint32 High() const { return nbelts - 1; }
    const TPATrieFindCompare& FoncFindComp() const { return foncfind; }
    void SetFoncFindComp(TPATrieFindCompare Value) { foncfind = std::move(Value); }

    void CheckCompat(const TTableauTrieStable& TT) const;
    // Record number ix0 in insertion order; nil for a negative number, "lecture hors tableau"
    // at or beyond the count.
    void* GetPtr(qint32 ix0);
    const void* GetPtr(qint32 ix0) const;
    // The record at sorted position ixix0.
    void* GetPtrIndirect(qint32 ixix0);
    const void* GetPtrIndirect(qint32 ixix0) const;
    // Never accepts duplicates: false with ix0 = the number of the first equal record.
    bool Add(const void* value, qint32& ix0);
    qint32 FindIndex(const void* prm, const TPATrieFindCompare& foncfind_ = nullptr) const;
    // Rebuilds the index; foncsort_ receives two record addresses.
    void ReTrier(const TPATrieCompare& foncsort_);
    virtual void Clear();
    void CopieDepuis(const TTableauTrieStable& TT);
    std::unique_ptr<TTableauTrieStable> Duplicata() const;

protected:
    bool Chercher(const void* prm, qint32& ixix0, const TPATrieFindCompare& f) const;
    void Agrandir();
    const quint8* Rec(qint32 ix0) const { return data.data() + qsizetype(ix0) * sizelt; }

    TPATrieFindCompare foncfind;
    qint32 sizelt;
    qint32 increment;
    qint32 nbelts;
    qint32 siztbl;
    std::vector<quint8> data;
    std::vector<qint32> index;
};

// ---------------------------------------------------------------------------------------------
// Typed views over the record tables, for trivially copyable records.

template <typename T> class TTableauDe : public TTableau
{
    static_assert(std::is_trivially_copyable_v<T>, "records are copied byte for byte");

public:
    explicit TTableauDe(qint32 increment_) : TTableau(qint32(sizeof(T)), increment_) {}
    qint32 Add(const T& v) { return TTableau::Add(&v); }
    qint32 Insert(qint32 ix0, const T& v) { return TTableau::Insert(ix0, &v); }
    void SetVal(qint32 ix0, const T& v) { TTableau::SetVal(ix0, &v); }
    T& operator[](qint32 ix0) { return *static_cast<T*>(GetPtr(ix0)); }
    const T& operator[](qint32 ix0) const { return *static_cast<const T*>(GetPtr(ix0)); }
};

template <typename T> class TTableauTrieDe : public TTableauTrie
{
    static_assert(std::is_trivially_copyable_v<T>, "records are copied byte for byte");

public:
    using TCompare = std::function<qint32(const T& stocke, const T& cherche)>;

    TTableauTrieDe(qint32 increment_, TCompare compare)
        : TTableauTrie(qint32(sizeof(T)), increment_, Envelopper(std::move(compare)))
    {
    }
    qint32 Add(const T& v) { return TTableauTrie::Add(&v); }
    void SetVal(qint32 ix0, const T& v) { TTableauTrie::SetVal(ix0, &v); }
    bool Find(const T& v, qint32& ix0) const { return TTableauTrie::Find2(&v, ix0); }
    qint32 FindIndex(const T& v) const { return TTableauTrie::FindIndex2(&v); }
    // Search by another key: compare receives the stored record and the key.
    template <typename K>
    bool FindCle(const K& cle, qint32& ix0, std::function<qint32(const T&, const K&)> compare) const
    {
        return TTableauTrie::Find(&cle, ix0, [&compare](const void* r, const void* k) {
            return compare(UPtrArray::RecDe<T>(r), *static_cast<const K*>(k));
        });
    }
    T& operator[](qint32 ix0) { return *static_cast<T*>(GetPtr(ix0)); }
    const T& operator[](qint32 ix0) const { return *static_cast<const T*>(GetPtr(ix0)); }

    static TPATrieFindCompare Envelopper(TCompare compare)
    {
        if (!compare)
            return nullptr;
        return [compare = std::move(compare)](const void* r1, const void* r2) {
            return compare(UPtrArray::RecDe<T>(r1), UPtrArray::RecDe<T>(r2));
        };
    }
};

template <typename T> class TTableauTrieStableDe : public TTableauTrieStable
{
    static_assert(std::is_trivially_copyable_v<T>, "records are copied byte for byte");

public:
    using TCompare = std::function<qint32(const T& stocke, const T& cherche)>;

    TTableauTrieStableDe(qint32 increment_, TCompare compare)
        : TTableauTrieStable(qint32(sizeof(T)), increment_, TTableauTrieDe<T>::Envelopper(std::move(compare)))
    {
    }
    bool Add(const T& v, qint32& ix0) { return TTableauTrieStable::Add(&v, ix0); }
    qint32 FindIndex(const T& v) const
    {
        const void* adr = &v;
        return TTableauTrieStable::FindIndex(&adr);
    }
    // Record number ix0, in insertion order.
    const T& operator[](qint32 ix0) const { return *static_cast<const T*>(Verifie(GetPtr(ix0))); }
    T& operator[](qint32 ix0) { return *static_cast<T*>(Verifie(GetPtr(ix0))); }
    const T& Indirect(qint32 ixix0) const { return *static_cast<const T*>(GetPtrIndirect(ixix0)); }

private:
    template <typename P> static P* Verifie(P* p)
    {
        if (p == nullptr)
            throw EErrTbl(QString::fromUtf8("lecture hors tableau"));
        return p;
    }
};

// ---------------------------------------------------------------------------------------------
// A stack of fixed-size records, the top first.
class TLIFO
{
public:
    explicit TLIFO(qint32 sizelt_);
    TLIFO(const TLIFO&) = delete;
    TLIFO& operator=(const TLIFO&) = delete;
    virtual ~TLIFO();

    qint32 Count() const { return nbr; }
    void Clear();
    void Push(const void* elt);
    // On an empty stack elt is zero-filled.
    void Pop(void* elt);
    void Pop();
    // Depth 0 is the top; zero-filled beyond the stack.
    void Peek(qint32 index0, void* elt) const;
    void Top(void* elt) const { Peek(0, elt); }

protected:
    std::vector<quint8> pile;
    qint32 sizelt;
    qint32 nbr;
};

template <typename T> class TLIFODe : public TLIFO
{
    static_assert(std::is_trivially_copyable_v<T>, "records are copied byte for byte");

public:
    TLIFODe() : TLIFO(qint32(sizeof(T))) {}
    void Push(const T& v) { TLIFO::Push(&v); }
    T Pop()
    {
        T v;
        TLIFO::Pop(&v);
        return v;
    }
    T Peek(qint32 index0) const
    {
        T v;
        TLIFO::Peek(index0, &v);
        return v;
    }
    T Top() const { return Peek(0); }
};

// A singly linked chain of records with a current position. A record is a block of the record
// size whose first field is the pointer to the next record; records are allocated with
// std::malloc or std::calloc (NouvelElt), and once handed to the chain it frees them.
class TChaine
{
public:
    TChaine(qint32 sizelt, TProcPtr ProcFree);
    TChaine(const TChaine&) = delete;
    TChaine& operator=(const TChaine&) = delete;
    virtual ~TChaine();

    // A zero-filled record of the chain's size, for Add and Insert.
    void* NouvelElt() const;

    void Clear();
    void* First();
    void* Last();
    void* Next();
    void* Prec();
    void* Actif() const { return Factuel; }
    void* Find(void* p);
    void* FindRec(const TPATrieFind& ProcFind, const void* prm);
    void Add(void* p);
    void Insert(void* p);
    // Removes and frees the current record (FProcFree is not called).
    void Supp();
    void SuppElt(void* p);
    qint32 Count() const;

protected:
    static void*& Suivant(void* p) { return *static_cast<void**>(p); }

    qint32 Fsizelt;
    void* Fpremier;
    void* Factuel;
    TProcPtr FProcFree;
};

// Header of a record of TChaineQ; the payload follows it.
struct TChaineQElt
{
    TChaineQElt* chav;  // next record
    TChaineQElt* charr; // previous record
};
using PChaineQElt = TChaineQElt*;

// A doubly linked chain of records (allocated as for TChaine) with head, tail and current one.
class TChaineQ
{
public:
    explicit TChaineQ(qint32 sizelt);
    TChaineQ(const TChaineQ&) = delete;
    TChaineQ& operator=(const TChaineQ&) = delete;
    virtual ~TChaineQ();

    void* NouvelElt() const;

    void Clear();
    PChaineQElt First();
    PChaineQElt Last();
    PChaineQElt Next();
    PChaineQElt Prec();
    PChaineQElt Actif() const { return Factuel; }
    bool EnFin() const { return Factuel == Fdernier; }
    PChaineQElt Find(void* p);
    PChaineQElt FindRec(const TPATrieFind& ProcFind, const void* prm);
    void Add(void* p);
    void Insert(void* p);
    void Supp();
    void SuppElt(void* p);
    qint32 Count() const;

protected:
    qint32 Fsizelt;
    PChaineQElt Fpremier;
    PChaineQElt Fdernier;
    PChaineQElt Factuel;
};

// Chains objects end to end from the identifiers of their two ends.
class TApparieur
{
public:
    TApparieur();
    TApparieur(const TApparieur&) = delete;
    TApparieur& operator=(const TApparieur&) = delete;
    virtual ~TApparieur();

    void Clear();
    void AjouterObjet(void* obj, qint32 ex1, qint32 ex2);
    // 1: one open chain; 2: one closed loop; 0: not a single chain (both lists empty).
    qint32 Resultat(KQZR::Utils::ArrayOfPointer& ListeObjs, KQZR::Utils::ArrayOfInteger& ListeEx) const;

    struct TEntree
    {
        void* obj;
        qint32 ex1;
        qint32 ex2;
        qint32 vois1; // neighbour at end 1, -1 while free
        qint32 vois2; // neighbour at end 2, -1 while free
    };

protected:
    TTableauDe<TEntree> tbl;
};

// ---------------------------------------------------------------------------------------------
// Multi-dimensional tables, named in their error messages.

using TDimsTblVar = std::array<qint32, 8>;

// A rectangular array of up to 8 dimensions; element types: 0 records, 1 integers,
// 2 pointers, 3 doubles. Row-major, each dimension's capacity being its multiplier.
class TTableauVar
{
public:
    TTableauVar(const QString& nom, std::span<const qint32> lengths, qint32 typobj, qint32 sizobj,
                qint32 increment);
    TTableauVar(const QString& nom, std::initializer_list<qint32> lengths, qint32 typobj, qint32 sizobj,
                qint32 increment)
        : TTableauVar(nom, std::span<const qint32>(lengths.begin(), lengths.size()), typobj, sizobj,
                      increment)
    {
    }
    TTableauVar(const TTableauVar&) = delete;
    TTableauVar& operator=(const TTableauVar&) = delete;
    virtual ~TTableauVar() = default;

    const QString& Nom() const { return nomobj; }
    qint32 NbDim() const { return nbdim; }
    qint32 TypeObj() const { return typeobj; }
    qint32 SizeObj() const { return sizeobj; }
    qint32 SizTbl() const { return siztbl; }
    qint32 Capacite(qint32 ind0) const;

    qint32 LengthInd(qint32 ind0) const;
    qint32 HighInd(qint32 ind0) const;

    void* GetObj(std::span<const qint32> indices0);
    const void* GetObj(std::span<const qint32> indices0) const;
    void SetObj(std::span<const qint32> indices0, const void* valeur);
    qint32 GetI(std::span<const qint32> indices0) const;
    void SetI(std::span<const qint32> indices0, qint32 v);
    void* GetP(std::span<const qint32> indices0) const;
    void SetP(std::span<const qint32> indices0, void* v);
    double GetD(std::span<const qint32> indices0) const;
    void SetD(std::span<const qint32> indices0, double v);

    void* GetObj(std::initializer_list<qint32> i) { return GetObj(Span(i)); }
    const void* GetObj(std::initializer_list<qint32> i) const { return GetObj(Span(i)); }
    void SetObj(std::initializer_list<qint32> i, const void* valeur) { SetObj(Span(i), valeur); }
    qint32 GetI(std::initializer_list<qint32> i) const { return GetI(Span(i)); }
    void SetI(std::initializer_list<qint32> i, qint32 v) { SetI(Span(i), v); }
    void* GetP(std::initializer_list<qint32> i) const { return GetP(Span(i)); }
    void SetP(std::initializer_list<qint32> i, void* v) { SetP(Span(i), v); }
    double GetD(std::initializer_list<qint32> i) const { return GetD(Span(i)); }
    void SetD(std::initializer_list<qint32> i, double v) { SetD(Span(i), v); }

    void SetLength(qint32 dim0, qint32 NewLength);

protected:
    static std::span<const qint32> Span(std::initializer_list<qint32> i) { return {i.begin(), i.size()}; }
    [[noreturn]] void Erreur(const QString& detail = QString()) const;
    qsizetype Offset(std::span<const qint32> indices0) const;
    void VerifierType(qint32 type) const;
    static qint64 Capa(qint32 length, qint32 incr);

    QString nomobj;
    TDimsTblVar Fsizes{};
    TDimsTblVar Fhighdims{};
    std::vector<quint8> Fbuf;
    qint32 typeobj;
    qint32 sizeobj;
    qint32 nbdim;
    qint32 incr;
    qint32 siztbl;
};

// One level of a TTableMult: its entries are elements (data true) or sub-levels.
struct TTmNiv
{
    void* mem;     // the block of entries
    qint32 nbelts; // length
    qint32 siztbl; // capacity in entries
    bool data;
};

// A ragged table: every sub-array has its own length.
class TTableMult
{
public:
    // nbdim < 2 raises EErrTbl "TTableauMult : nbdim < 2 ".
    TTableMult(const QString& nom, qint32 nbdim, qint32 sizobj, qint32 incrementtbl);
    TTableMult(const TTableMult&) = delete;
    TTableMult& operator=(const TTableMult&) = delete;
    virtual ~TTableMult();

    const QString& Nom() const { return nomobj; }
    qint32 NbrDim() const { return nbrdim; }

    TTmNiv* GetPV(std::span<const qint32> indices0);
    const TTmNiv* GetPV(std::span<const qint32> indices0) const;
    qint32 GetLength(std::span<const qint32> indices0) const;
    qint32 GetHigh(std::span<const qint32> indices0) const;
    qint32 GetCapacite(std::span<const qint32> indices0) const;
    void SetLength(std::span<const qint32> indices0, qint32 NewLength);
    void* GetPtrObj(std::span<const qint32> indices0);
    void SetObj(std::span<const qint32> indices0, const void* valeur);

    TTmNiv* GetPV(std::initializer_list<qint32> i) { return GetPV(Span(i)); }
    qint32 GetLength(std::initializer_list<qint32> i) const { return GetLength(Span(i)); }
    qint32 GetHigh(std::initializer_list<qint32> i) const { return GetHigh(Span(i)); }
    qint32 GetCapacite(std::initializer_list<qint32> i) const { return GetCapacite(Span(i)); }
    void SetLength(std::initializer_list<qint32> i, qint32 NewLength) { SetLength(Span(i), NewLength); }
    void* GetPtrObj(std::initializer_list<qint32> i) { return GetPtrObj(Span(i)); }
    void SetObj(std::initializer_list<qint32> i, const void* valeur) { SetObj(Span(i), valeur); }

protected:
    static std::span<const qint32> Span(std::initializer_list<qint32> i) { return {i.begin(), i.size()}; }
    [[noreturn]] void Erreur(const QString& detail) const;
    static void LibererNiveau(TTmNiv& niv);

    QString nomobj;
    TTmNiv elts;
    qint32 sizeobj;
    qint32 nbrdim;
    qint32 increment;
};

// ---------------------------------------------------------------------------------------------
// Template bodies.

namespace UPtrArray {

// The bounds on i and j are never reached with a consistent comparison; they keep a faulty
// callback from running off the array.
template <typename E, typename Cmp> void TriRapide(E* a, qint32 lo, qint32 hi, Cmp& cmp)
{
    if (hi < lo)
        return;
    do {
        qint32 i = lo;
        qint32 j = hi;
        qint32 c = lo + (hi - lo) / 2;
        do {
            while (i != c && i < hi && cmp(a[i], a[c]) < 0)
                ++i;
            while (j != c && j > lo && cmp(a[j], a[c]) > 0)
                --j;
            if (i <= j) {
                std::swap(a[i], a[j]);
                if (c == i)
                    c = j;
                else if (c == j)
                    c = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (lo < j)
            TriRapide(a, lo, j, cmp);
        lo = i;
    } while (lo < hi);
}

} // namespace UPtrArray
