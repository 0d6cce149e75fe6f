#include "engine/UArpack.h"

#include <cmath>
#include <cstddef>
#include <limits>

extern "C" {
void dsaupd_(int* ido, const char* bmat, int* n, const char* which, int* nev, double* tol, double* resid,
             int* ncv, double* v, int* ldv, int* iparam, int* ipntr, double* workd, double* workl,
             int* lworkl, int* info, std::size_t lbmat, std::size_t lwhich);
void dseupd_(int* rvec, const char* howmny, int* select, double* d, double* z, int* ldz, double* sigma,
             const char* bmat, int* n, const char* which, int* nev, double* tol, double* resid, int* ncv,
             double* v, int* ldv, int* iparam, int* ipntr, double* workd, double* workl, int* lworkl,
             int* info, std::size_t lhowmny, std::size_t lbmat, std::size_t lwhich);
void dscal_(int* n, double* alpha, double* x, int* incx);
}

static_assert(sizeof(int) == sizeof(qint32), "ARPACK's integers are 32-bit");

namespace UArpack {

namespace {

// The OP x products asked since the last start (ido 0); the extraction runs on one thread.
qint64 ProduitsOP = 0;

// The wanted Ritz values (the last nev of the ncv that workl holds at ipntr(6), with their
// bounds at ipntr(7)) that pass dsconv's test: bound <= tol x max(eps^(2/3), |value|).
qint32 RitzConvergees(qint32 nev, qint32 ncv, double tol, const qint32* ipntr, const double* workl,
                      qint32 lworkl)
{
    const qint32 ritz = ipntr[5], bornes = ipntr[6];
    if (nev <= 0 || ncv < nev || ritz < 1 || bornes < 1 || ritz + ncv - 1 > lworkl ||
        bornes + ncv - 1 > lworkl)
        return 0;
    // LAPACK's dlamch('E'): the relative machine precision with rounding.
    const double eps = std::numeric_limits<double>::epsilon() / 2;
    const double eps23 = std::pow(eps, 2.0 / 3.0);
    const double seuil = tol > 0 ? tol : eps;
    qint32 n = 0;
    for (qint32 k = ncv - nev; k < ncv; ++k) {
        const double valeur = workl[ritz - 1 + k], borne = workl[bornes - 1 + k];
        // A value still 0 is a slot ARPACK has not filled yet.
        if (valeur != 0 && std::abs(borne) <= seuil * std::max(eps23, std::abs(valeur)))
            ++n;
    }
    return n;
}

} // namespace

void DSAUPD(qint32& ido, const char* bmat, qint32& n, const char* which, qint32& nev, double& tol,
            double* resid, qint32& ncv, double* v, qint32& ldv, qint32* iparam, qint32* ipntr, double* workd,
            double* workl, qint32& lworkl, qint32& info, qint32& status)
{
    if (ido == 0)
        ProduitsOP = 0;
    dsaupd_(&ido, bmat, &n, which, &nev, &tol, resid, &ncv, v, &ldv, iparam, ipntr, workd, workl, &lworkl,
            &info, 1, 2);
    if (ido == -1 || ido == 1)
        ++ProduitsOP;
    const qint64 pas = ncv > 0 ? ProduitsOP % ncv : 0;
    qint32 convergees = 0;
    if (ido == 99)
        convergees = info == 0 ? nev : std::max(iparam[4], 0);
    else if (info >= 0)
        convergees = RitzConvergees(nev, ncv, tol, ipntr, workl, lworkl);
    status = qint32(1000 * pas + std::min(convergees, 999));
}

void DSEUPD(TLogique& rvec, const char* howmny, TLogique* select, double* d, double* z, qint32& ldz,
            double& sigma, const char* bmat, qint32& n, const char* which, qint32& nev, double& tol,
            double* resid, qint32& ncv, double* v, qint32& ldv, qint32* iparam, qint32* ipntr, double* workd,
            double* workl, qint32& lworkl, qint32& info)
{
    dseupd_(&rvec, howmny, select, d, z, &ldz, &sigma, bmat, &n, which, &nev, &tol, resid, &ncv, v, &ldv,
            iparam, ipntr, workd, workl, &lworkl, &info, 1, 1, 2);
}

void DSCAL(qint32& n, double& alpha, double* x, qint32& incx)
{
    dscal_(&n, &alpha, x, &incx);
}

} // namespace UArpack
