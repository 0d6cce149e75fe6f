#pragma once

#include <QtGlobal>

// The outside eigenvalue routines under the names the extraction calls: ARPACK's symmetric
// reverse-communication Lanczos (dsaupd_, dseupd_ of Debian's libarpack) and BLAS's dscal_. The
// arguments are those of the Fortran routines, every one by address, with the positions of ipntr
// counted from 1; the texts are gfortran characters (their lengths passed after the arguments as
// size_t) and the logicals gfortran's (0 false, 1 true).
//
// Failures are ARPACK's own: info < 0 on return, nothing raised.
namespace UArpack {

using TLogique = qint32;
constexpr TLogique Faux = 0;
constexpr TLogique Vrai = 1;

// dsaupd with a progress word: status := 1000 x (the OP x products asked since ido 0, modulo
// ncv) + the wanted Ritz values that pass ARPACK's convergence test on workl (values at ipntr(6),
// bounds at ipntr(7)); on the last return (ido 99) with info 0 the count is nev. bmat is "I" or
// "G", which two letters.
void DSAUPD(qint32& ido, const char* bmat, qint32& n, const char* which, qint32& nev, double& tol,
            double* resid, qint32& ncv, double* v, qint32& ldv, qint32* iparam, qint32* ipntr, double* workd,
            double* workl, qint32& lworkl, qint32& info, qint32& status);
// dseupd; howmny "A" (all the Ritz vectors) or "S" (those of select).
void DSEUPD(TLogique& rvec, const char* howmny, TLogique* select, double* d, double* z, qint32& ldz,
            double& sigma, const char* bmat, qint32& n, const char* which, qint32& nev, double& tol,
            double* resid, qint32& ncv, double* v, qint32& ldv, qint32* iparam, qint32* ipntr, double* workd,
            double* workl, qint32& lworkl, qint32& info);
// x := alpha x on n values of step incx.
void DSCAL(qint32& n, double& alpha, double* x, qint32& incx);

} // namespace UArpack
