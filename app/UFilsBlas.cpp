// OpenBLAS makes its thread pool while it loads, from OPENBLAS_NUM_THREADS (else OMP_NUM_THREADS,
// else every core), and its idle threads spin on sched_yield for a while: about 0.7 s of processor
// time on eight cores, though the program holds its BLAS calls to one thread. This small library
// of the program, needed after OpenBLAS and named by no file, is initialised before it (the loader
// initialises the libraries needed last first) and sets the variable to 1, so the pool is the
// calling thread alone; the program's start puts the caller's value back through
// TramvikRendreFilsBlas, for the programs it runs.
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* Variable = "OPENBLAS_NUM_THREADS";
bool Donnee = false;
bool Fixee = false;
char* Avant = nullptr;

[[gnu::constructor]] void UnFilAuChargement()
{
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
