#pragma once

#include <cstddef>
#include <new>

// Large blocks of the sparse solution (the factor, CHOLMOD's work copies, the compressed columns)
// on transparent huge pages: the first write to each 4 KB page of fresh memory is a page fault,
// and on a virtual machine those faults cost more than the factorisation's arithmetic (about 10 µs
// each here, against 1 µs for a 2 MB page's). A block from 2 MB on is mapped apart, 2 MB aligned,
// with the kernel's advice to back it by huge pages (it stays on small pages when the kernel has
// none); a smaller one comes from malloc, and so does one under 32 MB when the program has put its
// heap on huge pages (a large study's run). The contents never depend on the way: a block is zero
// only where the caller zeroes it (Calloc).
namespace UMemoireGrande {

void* Allouer(size_t octets);
void* Calloc(size_t nombre, size_t taille);
void* Reallouer(void* p, size_t octets);
void Liberer(void* p);

// CHOLMOD's allocations (through SuiteSparse_config) go through the four routines above; once
// installed they stay (a block may be freed after the end of the module).
void DemarrerModule();

// The standard allocator over the same blocks, for the large arrays of a compressed matrix.
template <typename T> struct TAllocateur
{
    using value_type = T;
    TAllocateur() noexcept = default;
    template <typename U> TAllocateur(const TAllocateur<U>&) noexcept {}
    T* allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* p = Allouer(n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { Liberer(p); }
    template <typename U> bool operator==(const TAllocateur<U>&) const noexcept { return true; }
};

} // namespace UMemoireGrande
