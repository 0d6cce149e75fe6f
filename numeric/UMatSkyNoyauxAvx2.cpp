// TMatSky's kernels in four-lane vectors with fused multiply-adds (AVX2 + FMA). Only this file is
// compiled for those processors, and only its unnamed namespace: UMatSky calls it when the
// processor reports both extensions. Every header comes before the target switch, so that no
// inline function shared with the rest of the program is compiled for AVX2 here.
#include "numeric/UMatSkyNoyaux.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#if defined(__clang__)
// clang ignores the GCC pragmas (the fuzz build): the same switch for the functions that follow.
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace {

using vd = __m256d;
constexpr int NL = 4;
// Rows of a register tile: the tiles of R rows by 3 columns fit in the 16 vector registers.
constexpr int R = 4;
// The register tiles' loop unrolled twice: measured faster on four lanes, slower on two.
constexpr int PasParTour = 2;

inline vd Zero()
{
    return _mm256_setzero_pd();
}

inline vd Charger(const double* p)
{
    return _mm256_loadu_pd(p);
}

// Lanes m.. are neither read nor faulted on.
constexpr long long MasquesPartiels[4][4] = {{0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}};

inline vd ChargerPartiel(const double* p, int m)
{
    const __m256i masque = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(MasquesPartiels[m]));
    return _mm256_maskload_pd(p, masque);
}

inline void Ranger(double* p, vd x)
{
    _mm256_storeu_pd(p, x);
}

inline vd Diffuser(double x)
{
    return _mm256_set1_pd(x);
}

inline vd Fma(vd a, vd b, vd c)
{
    return _mm256_fmadd_pd(a, b, c);
}

inline vd Fnma(vd a, vd b, vd c)
{
    return _mm256_fnmadd_pd(a, b, c);
}

inline double Somme(vd v)
{
    const __m128d s = _mm_add_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
    return _mm_cvtsd_f64(_mm_add_sd(s, _mm_unpackhi_pd(s, s)));
}

inline void Sommes4(vd a, vd b, vd c, vd d, double* out)
{
    const vd x = _mm256_hadd_pd(a, b);                  // a01 b01 a23 b23
    const vd y = _mm256_hadd_pd(c, d);                  // c01 d01 c23 d23
    const vd bas = _mm256_blend_pd(x, y, 0xC);          // a01 b01 c23 d23
    const vd haut = _mm256_permute2f128_pd(x, y, 0x21); // a23 b23 c01 d01
    _mm256_storeu_pd(out, bas + haut);
}

} // namespace

#include "numeric/UMatSkyNoyauxCorps.h"

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace UMatSkyNoyaux {

extern const TNoyaux NoyauxAvx2 = {"AVX2+FMA", R,         &LignesAuDessus, &MiseAJourBloc, &FinirPanneau,
                                   &Descente,  &Remontee, &DescenteK,      &RemonteeK};

} // namespace UMatSkyNoyaux
