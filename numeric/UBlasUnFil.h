#pragma once

// OpenBLAS on one thread for the life of the guard: CHOLMOD's supernodal updates and ARPACK's
// Lanczos vectors are small or memory-bound, OpenBLAS's waiting threads only take cores from the
// work (on a busy machine they made an eigen extraction several times slower), and a fixed count
// keeps the results the same whatever the machine's cores. Looked up at run time: another BLAS has
// no such control and is left as it is. OpenMP loops (CHOLMOD's scatter of the updates, whose
// result does not depend on their threads) run with OpenMP's dynamic adjustment meanwhile: on a
// busy machine they take only the idle cores instead of waiting on threads that cannot run.
class TBlasUnFil
{
public:
    TBlasUnFil();
    ~TBlasUnFil();
    TBlasUnFil(const TBlasUnFil&) = delete;
    TBlasUnFil& operator=(const TBlasUnFil&) = delete;

private:
    int dynamiqueAvant;
    void (*fixer)(int) = nullptr;
    int avant = 1;
};
