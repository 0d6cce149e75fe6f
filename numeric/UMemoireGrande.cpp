#include "numeric/UMemoireGrande.h"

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

// The mapped blocks by address, with their length.
std::mutex verrou;
std::map<void*, size_t>& Blocs()
{
    static std::map<void*, size_t> blocs;
    return blocs;
}

void* Projeter(size_t octets)
{
    const size_t longueur = (octets + PageGrande - 1) & ~(PageGrande - 1);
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
    Blocs().emplace(p, longueur);
    return p;
}

// The length of a mapped block, 0 for malloc's.
size_t Longueur(void* p)
{
    std::lock_guard<std::mutex> garde(verrou);
    const auto i = Blocs().find(p);
    return i == Blocs().end() ? 0 : i->second;
}

} // namespace

void* Allouer(size_t octets)
{
    return octets >= PageGrande ? Projeter(octets) : std::malloc(std::max<size_t>(octets, 1));
}

void* Calloc(size_t nombre, size_t taille)
{
    if (taille != 0 && nombre > size_t(-1) / taille)
        return nullptr;
    const size_t octets = nombre * taille;
    if (octets < PageGrande)
        return std::calloc(std::max<size_t>(nombre, 1), std::max<size_t>(taille, 1));
    // A fresh mapping reads as zeros.
    return Projeter(octets);
}

void Liberer(void* p)
{
    if (!p)
        return;
    {
        std::lock_guard<std::mutex> garde(verrou);
        const auto i = Blocs().find(p);
        if (i != Blocs().end()) {
            munmap(p, i->second);
            Blocs().erase(i);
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
    if (ancienne == 0 && octets < PageGrande)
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
