/*
 * Saves the OpenMP and OpenBLAS thread settings, changes them, and puts them back on destruction;
 * a null fixer tells the destructor that OpenBLAS was left alone.
 */
#include "numeric/UBlasUnFil.h"

#include <dlfcn.h>
#include <omp.h>

TBlasUnFil::TBlasUnFil() : dynamiqueAvant(omp_get_dynamic())
{
    omp_set_dynamic(1);
    fixer = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
    auto lire = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "openblas_get_num_threads"));
    if (fixer && lire) {
        avant = lire();
        fixer(1);
    } else {
        fixer = nullptr;
    }
}

TBlasUnFil::~TBlasUnFil()
{
    if (fixer)
        fixer(avant);
    omp_set_dynamic(dynamiqueAvant);
}
