// TMatSky's kernels in two-lane vectors: SSE2, which every x86-64 processor has (NEON elsewhere).
#include "numeric/UMatSkyNoyaux.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using vd = double __attribute__((vector_size(16)));
constexpr int NL = 2;
// Rows of a register tile: the tiles of R rows by 3 columns fit in the 16 vector registers.
constexpr int R = 3;
// The register tiles' loop not unrolled (unrolled twice it was slower on band 500).
constexpr int PasParTour = 1;

inline vd Zero()
{
    return vd{0, 0};
}

inline vd Charger(const double* p)
{
    vd x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

inline vd ChargerPartiel(const double* p, int)
{
    return vd{p[0], 0};
}

inline void Ranger(double* p, vd x)
{
    std::memcpy(p, &x, sizeof x);
}

inline vd Diffuser(double x)
{
    return vd{x, x};
}

inline vd Fma(vd a, vd b, vd c)
{
    return a * b + c;
}

inline vd Fnma(vd a, vd b, vd c)
{
    return c - a * b;
}

inline double Somme(vd v)
{
    return v[0] + v[1];
}

inline void Sommes4(vd a, vd b, vd c, vd d, double* out)
{
    out[0] = Somme(a);
    out[1] = Somme(b);
    out[2] = Somme(c);
    out[3] = Somme(d);
}

} // namespace

#include "numeric/UMatSkyNoyauxCorps.h"

namespace UMatSkyNoyaux {

extern const TNoyaux NoyauxSse2 = {"SSE2",    R,         &LignesAuDessus, &MiseAJourBloc, &FinirPanneau,
                                   &Descente, &Remontee, &DescenteK,      &RemonteeK};

} // namespace UMatSkyNoyaux
