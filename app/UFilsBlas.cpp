// OpenBLAS makes its thread pool while it loads, from OPENBLAS_NUM_THREADS (else OMP_NUM_THREADS,
// else every core), and its idle threads spin on sched_yield for a while: about 0.7 s of processor
// time on eight cores, though the program holds its BLAS calls to one thread. This small library
// of the program, needed after OpenBLAS and named by no file, is initialised before it (the loader
// initialises the libraries needed last first) and sets the variable to 1, so the pool is the
// calling thread alone; the program's start puts the caller's value back through
// TramvikRendreFilsBlas, for the programs it runs.
//
// Before that, a run given a large study puts the C library's heap on transparent huge pages: on
// this kind of machine the first touch of each fresh 4 KB page costs 10 to 20 µs, a large study
// touches a few hundred thousand of them, and the whole run of a 50,000-unknown frame takes about a
// quarter less. The allocator's own switch for that (GLIBC_TUNABLES glibc.malloc.hugetlb=1) is read
// only when a program starts, and starting again cost 50 to 70 ms; so the heap is grown here once
// by a large reserve of address space (nothing of it is touched, so nothing of it is memory yet),
// that range is given the kernel's advice, blocks up to 32 MB are taken from the heap, and the top
// is never given back (a batch run's peak is touched once, not reallocated). A heap that outgrows
// the reserve goes on in small pages. A caller's own hugetlb tunable stands, and then nothing is
// done here. Only a run given a study of 64 KB or more (some thousand bars) does it: a small study
// gains nothing from it.
//
// In a batch run, the first touches of the reserve's first pages are then made ahead by a few
// threads of their own while the study is read (a huge page's first touch is its zeroing by the
// kernel, most of a large study's system time): as many bytes as 320 times the study's size, about
// what a frame's run takes from the heap (340 times its study at 50,000 unknowns, 300 at 100,000,
// whose 47 MB factor is mapped apart; short of it, the factorisation made the rest of the first
// touches itself). The contents stay the allocator's; the results do not depend on it.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* Variable = "OPENBLAS_NUM_THREADS";
bool Donnee = false;
bool Fixee = false;
char* Avant = nullptr;

constexpr const char* PagesEnormes = "glibc.malloc.hugetlb";
constexpr size_t PageGrande = size_t(1) << 21;
bool TasConseille = false;

// What the arguments give: the size of the first study of 64 KB or more named among them (not the
// page of -o / --sortie, which a run writes over), 0 when none; whether the run is a batch one.
struct TArguments
{
    size_t etude = 0;
    bool lot = false;
};
TArguments LireArguments(char** argv)
{
    TArguments r;
    for (char** a = argv + 1; *a; ++a) {
        if (!std::strcmp(*a, "-o") || !std::strcmp(*a, "--sortie")) {
            if (!*++a)
                break;
            continue;
        }
        r.lot = r.lot || !std::strcmp(*a, "-b") || !std::strcmp(*a, "--batch");
        struct stat f;
        if (r.etude == 0 && **a != '-' && ::stat(*a, &f) == 0 && S_ISREG(f.st_mode) &&
            f.st_size >= (64 << 10))
            r.etude = size_t(f.st_size);
    }
    return r;
}

// Each of the threads touches every nombre-th huge page from its rank on, from the bottom up, as
// the heap is used; the kernel's populate leaves any contents as they are.
struct TPeuplement
{
    char* debut;
    size_t octets;
    long nombre;
};
TPeuplement Peuplement;

void* PeuplerTranche(void* rang)
{
#ifdef MADV_POPULATE_WRITE
    const TPeuplement& p = Peuplement;
    for (size_t o = size_t(reinterpret_cast<uintptr_t>(rang)) * PageGrande; o < p.octets;
         o += size_t(p.nombre) * PageGrande)
        if (::madvise(p.debut + o, PageGrande, MADV_POPULATE_WRITE) != 0)
            break;
#else
    (void)rang;
#endif
    return nullptr;
}

void PeuplerTas(char* debut, size_t octets)
{
    const long coeurs = ::sysconf(_SC_NPROCESSORS_ONLN);
    Peuplement = {debut, octets & ~(PageGrande - 1), std::min<long>(3, coeurs - 1)};
    for (long i = 0; i < Peuplement.nombre; ++i) {
        pthread_t fil;
        if (::pthread_create(&fil, nullptr, PeuplerTranche, reinterpret_cast<void*>(uintptr_t(i))) != 0)
            break;
        ::pthread_setname_np(fil, "tramvik-tas");
        ::pthread_detach(fil);
    }
}

// The heap grown by a reserve on huge pages; nothing changes when the heap cannot grow.
void TasSurPagesEnormes(char** argv)
{
    const TArguments arguments = argv && argv[0] ? LireArguments(argv) : TArguments{};
    if (arguments.etude == 0)
        return;
    if (const char* reglages = std::getenv("GLIBC_TUNABLES"); reglages && std::strstr(reglages, PagesEnormes))
        return;
    // A gigabyte of addresses, at most half the memory (so the kernel's overcommit check agrees).
    const long pages = ::sysconf(_SC_PHYS_PAGES), taille = ::sysconf(_SC_PAGESIZE);
    size_t reserve = size_t(1) << 30;
    if (pages > 0 && taille > 0)
        reserve = std::min(reserve, size_t(pages) * size_t(taille) / 2);
    reserve &= ~(PageGrande - 1);
    if (reserve < 16 * PageGrande)
        return;
    if (!::mallopt(M_MMAP_THRESHOLD, 32 << 20) || !::mallopt(M_TRIM_THRESHOLD, INT_MAX) ||
        !::mallopt(M_TOP_PAD, int(reserve)))
        return;
    auto* avant = static_cast<char*>(::sbrk(0));
    void* bloc = std::malloc(2 * PageGrande);
    auto* apres = static_cast<char*>(::sbrk(0));
    ::mallopt(M_TOP_PAD, 128 << 10);
    // Only when the heap grew for the block (the allocator maps elsewhere when it cannot grow);
    // the block begins in the top of the heap as it was.
    auto* debut =
        reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(bloc) + PageGrande - 1) & ~(PageGrande - 1));
    if (bloc && avant != reinterpret_cast<char*>(-1) && apres > avant && debut < apres)
        TasConseille = ::madvise(debut, size_t(apres - debut), MADV_HUGEPAGE) == 0;
    std::free(bloc);
    // Only a batch run is sure to calculate the study it was given.
    if (TasConseille && arguments.lot)
        PeuplerTas(debut, std::min(320 * arguments.etude, size_t(apres - debut)));
}

// The C library hands an initialiser the program's arguments.
[[gnu::constructor]] void UnFilAuChargement(int, char** argv, char**)
{
    TasSurPagesEnormes(argv);
    if (const char* v = std::getenv(Variable)) {
        Donnee = true;
        Avant = ::strdup(v);
    }
    Fixee = ::setenv(Variable, "1", 1) == 0;
}

} // namespace

extern "C" [[gnu::visibility("default")]] void TramvikRendreFilsBlas()
{
    if (!Fixee)
        return;
    if (Donnee && Avant)
        ::setenv(Variable, Avant, 1);
    else
        ::unsetenv(Variable);
    std::free(Avant);
    Avant = nullptr;
    Fixee = false;
}

// Whether the heap went on huge pages (looked up by name, by the blocks of the sparse solution).
extern "C" [[gnu::visibility("default")]] bool TramvikTasSurPagesEnormes()
{
    return TasConseille;
}
