#include "numeric/UMemoireGrande.h"

#include <dlfcn.h>
#include <malloc.h>
#include <suitesparse/SuiteSparse_config.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace UMemoireGrande {

namespace {

constexpr size_t PageGrande = size_t(1) << 21;

// Freed mapped blocks are kept for the next ones, up to this many bytes: a reused block has its
// pages already (CHOLMOD frees its analysis's work arrays just before the factorisation copies
// the matrix, and that copy just before the solution's work arrays).
constexpr size_t ReserveMaxi = size_t(64) << 20;

// A large study's run puts the heap on huge pages (app/UFilsBlas.cpp); blocks under the allocator's
// mapping threshold then come from the heap, where what one phase frees serves the next (the
// factor's memory holds the listings' rows afterwards), instead of each phase touching fresh pages.
constexpr size_t SeuilTas = size_t(32) << 20;
bool TasSurPagesEnormes()
{
    static const bool oui = [] {
        auto f = reinterpret_cast<bool (*)()>(::dlsym(RTLD_DEFAULT, "TramvikTasSurPagesEnormes"));
        return f && f();
    }();
    return oui;
}

// Whether a block of that many bytes comes from malloc.
bool DuTas(size_t octets)
{
    return octets < PageGrande || (octets < SeuilTas && TasSurPagesEnormes());
}

// The mapped blocks by address, with their length; the reserve of freed ones by length.
std::mutex verrou;
struct TBlocs
{
    std::map<void*, size_t> projetes;
    std::multimap<size_t, void*> reserve;
    size_t enReserve = 0;
};
TBlocs& Blocs()
{
    static TBlocs blocs;
    return blocs;
}

// A block of the reserve of at least longueur bytes and at most twice as long, nullptr when none.
void* Reprendre(size_t longueur)
{
    std::lock_guard<std::mutex> garde(verrou);
    TBlocs& b = Blocs();
    const auto i = b.reserve.lower_bound(longueur);
    if (i == b.reserve.end() || i->first > 2 * longueur)
        return nullptr;
    void* p = i->second;
    b.enReserve -= i->first;
    b.reserve.erase(i);
    return p;
}

// A mapped block of at least octets bytes; repris tells whether it held earlier data.
void* Projeter(size_t octets, bool& repris)
{
    const size_t longueur = (octets + PageGrande - 1) & ~(PageGrande - 1);
    repris = false;
    if (void* p = Reprendre(longueur)) {
        repris = true;
        return p;
    }
    // One huge page more, to cut the block on a 2 MB boundary.
    void* brut =
        mmap(nullptr, longueur + PageGrande, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (brut == MAP_FAILED)
        return nullptr;
    const auto debut = reinterpret_cast<uintptr_t>(brut);
    const uintptr_t aligne = (debut + PageGrande - 1) & ~uintptr_t(PageGrande - 1);
    if (aligne > debut)
        munmap(brut, aligne - debut);
    if (const size_t reste = debut + longueur + PageGrande - (aligne + longueur); reste > 0)
        munmap(reinterpret_cast<void*>(aligne + longueur), reste);
    void* p = reinterpret_cast<void*>(aligne);
    madvise(p, longueur, MADV_HUGEPAGE);
    std::lock_guard<std::mutex> garde(verrou);
    Blocs().projetes.emplace(p, longueur);
    return p;
}

// The length of a mapped block, 0 for malloc's.
size_t Longueur(void* p)
{
    std::lock_guard<std::mutex> garde(verrou);
    const auto i = Blocs().projetes.find(p);
    return i == Blocs().projetes.end() ? 0 : i->second;
}

} // namespace

void* Allouer(size_t octets)
{
    bool repris = false;
    return DuTas(octets) ? std::malloc(std::max<size_t>(octets, 1)) : Projeter(octets, repris);
}

void* Calloc(size_t nombre, size_t taille)
{
    if (taille != 0 && nombre > size_t(-1) / taille)
        return nullptr;
    const size_t octets = nombre * taille;
    if (DuTas(octets))
        return std::calloc(std::max<size_t>(nombre, 1), std::max<size_t>(taille, 1));
    // A fresh mapping reads as zeros.
    bool repris = false;
    void* p = Projeter(octets, repris);
    if (p && repris)
        std::memset(p, 0, octets);
    return p;
}

void Liberer(void* p)
{
    if (!p)
        return;
    {
        std::lock_guard<std::mutex> garde(verrou);
        TBlocs& b = Blocs();
        const auto i = b.projetes.find(p);
        if (i != b.projetes.end()) {
            if (b.enReserve + i->second <= ReserveMaxi) {
                b.reserve.emplace(i->second, p);
                b.enReserve += i->second;
            } else {
                munmap(p, i->second);
                b.projetes.erase(i);
            }
            return;
        }
    }
    std::free(p);
}

void* Reallouer(void* p, size_t octets)
{
    if (!p)
        return Allouer(octets);
    const size_t ancienne = Longueur(p);
    if (ancienne == 0 && DuTas(octets))
        return std::realloc(p, std::max<size_t>(octets, 1));
    if (ancienne >= octets)
        return p;
    void* q = Allouer(octets);
    if (!q)
        return nullptr;
    // A mapped block shrinks in place; one from malloc holds at most its usable size.
    std::memcpy(q, p, std::min(ancienne > 0 ? ancienne : malloc_usable_size(p), octets));
    Liberer(p);
    return q;
}

void DemarrerModule()
{
    SuiteSparse_config.malloc_func = Allouer;
    SuiteSparse_config.calloc_func = Calloc;
    SuiteSparse_config.realloc_func = Reallouer;
    SuiteSparse_config.free_func = Liberer;
}

} // namespace UMemoireGrande
