// OpenBLAS makes its thread pool while it loads, from OPENBLAS_NUM_THREADS (else OMP_NUM_THREADS,
// else every core), and its idle threads spin on sched_yield for a while: about 0.7 s of processor
// time on eight cores, though the program holds its BLAS calls to one thread. This small library
// of the program, needed after OpenBLAS and named by no file, is initialised before it (the loader
// initialises the libraries needed last first) and sets the variable to 1, so the pool is the
// calling thread alone; the program's start puts the caller's value back through
// TramvikRendreFilsBlas, for the programs it runs.
//
// Before that, the process is started again once with the C library's allocator asked to put its
// heap on transparent huge pages (GLIBC_TUNABLES glibc.malloc.hugetlb=1, read only when a program
// starts): on this kind of machine the first touch of each fresh 4 KB page costs 10 to 20 µs, a
// large study touches a few hundred thousand of them, and the whole run of a 50,000-unknown frame
// takes about a quarter less. A caller's own setting of that tunable is kept as it is; its other
// tunables are kept; the caller's value is put back for the programs it runs. Only a run given a
// study of 64 KB or more (some thousand bars) is started again: a small study would lose more to
// the second start (about 30 ms) than it gains.
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* Variable = "OPENBLAS_NUM_THREADS";
bool Donnee = false;
bool Fixee = false;
char* Avant = nullptr;

constexpr const char* Reglages = "GLIBC_TUNABLES";
constexpr const char* Appelant = "TRAMVIK_GLIBC_TUNABLES_APPELANT";
constexpr const char* PagesEnormes = "glibc.malloc.hugetlb";

// A study named among the arguments (not the page of -o / --sortie, which a run writes over) of
// 64 KB or more.
bool GrandFichierDonne(char** argv)
{
    for (char** a = argv + 1; *a; ++a) {
        if (!std::strcmp(*a, "-o") || !std::strcmp(*a, "--sortie")) {
            if (!*++a)
                break;
            continue;
        }
        struct stat f;
        if (**a != '-' && ::stat(*a, &f) == 0 && S_ISREG(f.st_mode) && f.st_size >= (64 << 10))
            return true;
    }
    return false;
}

// Runs the program again with the tunable; returns only when it cannot (then nothing changed).
void RelancerAvecPagesEnormes(char** argv)
{
    if (std::getenv(Appelant) || !argv || !argv[0] || !GrandFichierDonne(argv))
        return;
    const char* avant = std::getenv(Reglages);
    if (avant && std::strstr(avant, PagesEnormes))
        return;
    // "-" when the caller had none, else "=" and its value.
    const std::string memoire = avant ? std::string("=") + avant : std::string("-");
    const std::string reglages =
        (avant && *avant ? std::string(avant) + ":" : std::string()) + PagesEnormes + "=1";
    if (::setenv(Appelant, memoire.c_str(), 1) != 0)
        return;
    if (::setenv(Reglages, reglages.c_str(), 1) == 0)
        ::execv("/proc/self/exe", argv);
    // Not started again: the environment as it was.
    if (avant)
        ::setenv(Reglages, avant, 1);
    else
        ::unsetenv(Reglages);
    ::unsetenv(Appelant);
}

void RendreReglages()
{
    const char* memoire = std::getenv(Appelant);
    if (!memoire)
        return;
    if (*memoire == '=')
        ::setenv(Reglages, memoire + 1, 1);
    else
        ::unsetenv(Reglages);
    ::unsetenv(Appelant);
}

// The C library hands an initialiser the program's arguments.
[[gnu::constructor]] void UnFilAuChargement(int, char** argv, char**)
{
    RelancerAvecPagesEnormes(argv);
    if (const char* v = std::getenv(Variable)) {
        Donnee = true;
        Avant = ::strdup(v);
    }
    Fixee = ::setenv(Variable, "1", 1) == 0;
}

} // namespace

extern "C" [[gnu::visibility("default")]] void TramvikRendreFilsBlas()
{
    RendreReglages();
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
