// Body of the kernels of TMatSky, included once by each kernel file after its vector primitives:
// the unrolling of the register tiles' loop PasParTour, the type vd of NL doubles, Zero, Charger,
// ChargerPartiel (the first m < NL lanes, the others 0), Ranger, Diffuser, Fma (a * b + c), Fnma
// (c - a * b), Somme (the sum of the lanes) and Sommes4 (the sums of four vectors into out[0..3]).
// Everything stays in an unnamed namespace: each file compiles it for its own processor.
// No include guard: it is meant to be read twice in one program, never twice in one file.

namespace {

using UMatSkyNoyaux::TGroupe;
using UMatSkyNoyaux::TPanneau;
using UMatSkyNoyaux::TProfil;

// A pivot is negligible, and the column fails, when the updated diagonal is at most this fraction
// of the column's own diagonal: the rounding of the update alone is of the order of the column
// height times 1e-16, so a mechanism leaves a pivot far below it. Loses 13 digits at the limit.
constexpr double SeuilPivotRelatif = 1e-13;
// Smallest pivot that may divide (the factor's own limit).
constexpr double PivotMini = 1e-100;

// Columns of a group (rows of a tile: R, of the including file).
constexpr int W = 3;
// Rows ahead of a target's next entries that are fetched into the cache.
constexpr int32_t DistancePrechargement = 16;

inline int32_t Max(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

inline int32_t Min(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

// The profile seen from a floor: rows below it are left out of every inner product (they were
// already subtracted).
struct TVue
{
    double* const* c;
    const int32_t* h;
    double* inv;
    int32_t plancher;
    int32_t f(int32_t j) const { return Max(j - h[j] + 1, plancher); } // first row used
};

// Sum of a[t] * b[t], t = 0..m-1.
inline double Produit(const double* a, const double* b, int32_t m)
{
    vd s0 = Zero();
    vd s1 = Zero();
    vd s2 = Zero();
    vd s3 = Zero();
    int32_t t = 0;
    for (; t + 4 * NL <= m; t += 4 * NL) {
        s0 = Fma(Charger(a + t), Charger(b + t), s0);
        s1 = Fma(Charger(a + t + NL), Charger(b + t + NL), s1);
        s2 = Fma(Charger(a + t + 2 * NL), Charger(b + t + 2 * NL), s2);
        s3 = Fma(Charger(a + t + 3 * NL), Charger(b + t + 3 * NL), s3);
    }
    for (; t + NL <= m; t += NL)
        s0 = Fma(Charger(a + t), Charger(b + t), s0);
    if (t < m)
        s1 = Fma(ChargerPartiel(a + t, m - t), ChargerPartiel(b + t, m - t), s1);
    return Somme((s0 + s1) + (s2 + s3));
}

// y[t] -= a[t] * x, t = 0..m-1.
inline void SoustraireMultiple(double* y, const double* a, double x, int32_t m)
{
    const vd xx = Diffuser(x);
    int32_t t = 0;
    for (; t + 2 * NL <= m; t += 2 * NL) {
        const vd y0 = Fnma(Charger(a + t), xx, Charger(y + t));
        const vd y1 = Fnma(Charger(a + t + NL), xx, Charger(y + t + NL));
        Ranger(y + t, y0);
        Ranger(y + t + NL, y1);
    }
    for (; t < m; ++t)
        y[t] -= a[t] * x;
}

// The lanes of a whole vector, or the first m of them (the others 0).
struct TChargerEntier
{
    vd operator()(const double* p) const { return Charger(p); }
};

struct TChargerPartiel
{
    int m;
    vd operator()(const double* p) const { return ChargerPartiel(p, m); }
};

// One step of the register tile: acc[r * WW + q] += S[r][t..] * T[q][t..], the lanes read by
// charger. The shorter side stays in registers while the other streams through.
template <int RR, int WW, typename TCharger>
inline void PasTuile(const double* const* S, const double* const* T, int32_t t, vd* acc, TCharger charger)
{
    constexpr int NR = RR <= WW ? RR : WW; // vectors held
    constexpr int NF = RR <= WW ? WW : RR; // vectors streamed
    const double* const* tenus = RR <= WW ? S : T;
    const double* const* flux = RR <= WW ? T : S;
    vd x[NR];
#pragma GCC unroll 8
    for (int a = 0; a < NR; ++a)
        x[a] = charger(tenus[a] + t);
#pragma GCC unroll 8
    for (int b = 0; b < NF; ++b) {
        const vd y = charger(flux[b] + t);
#pragma GCC unroll 8
        for (int a = 0; a < NR; ++a) {
            const int k = RR <= WW ? a * WW + b : b * WW + a;
            acc[k] = Fma(RR <= WW ? x[a] : y, RR <= WW ? y : x[a], acc[k]);
        }
    }
}

// out[r * WW + q] = sum over t < L of S[r][t] * T[q][t]: the register tile.
template <int RR, int WW>
inline void Tuile(const double* const* S, const double* const* T, int32_t L, double* out)
{
    vd acc[RR * WW];
#pragma GCC unroll 16
    for (int k = 0; k < RR * WW; ++k)
        acc[k] = Zero();
    int32_t t = 0;
#pragma GCC unroll PasParTour
    for (; t + NL <= L; t += NL)
        PasTuile<RR, WW>(S, T, t, acc, TChargerEntier{});
    if (t < L)
        PasTuile<RR, WW>(S, T, t, acc, TChargerPartiel{int(L - t)});
    int k = 0;
#pragma GCC unroll 4
    for (; k + 4 <= RR * WW; k += 4)
        Sommes4(acc[k], acc[k + 1], acc[k + 2], acc[k + 3], out + k);
#pragma GCC unroll 4
    for (; k < RR * WW; ++k)
        out[k] = Somme(acc[k]);
}

// U(i, j) for one row i and the columns cols[0..nb) whose profile holds row i.
void LigneSimple(const TVue& V, int32_t i, const int32_t* cols, int nb)
{
    const double* ci = V.c[i];
    const int32_t fi = V.f(i);
    for (int q = 0; q < nb; ++q) {
        const int32_t j = cols[q];
        const int32_t fj = V.f(j);
        if (i < fj)
            continue;
        double* cj = V.c[j];
        const int32_t k0 = Max(fi, fj);
        cj[j - i] = (cj[j - i] - Produit(ci + 1, cj + (j - i) + 1, i - k0)) * V.inv[i];
    }
}

// U(i, j) for the RR rows i0.. and the WW columns cols: every pair lies in the profile (i0 >= fmax,
// the highest first row of the columns) and every row is above the columns.
template <int RR, int WW> void LignesTuile(const TVue& V, int32_t i0, const int32_t* cols, int32_t fmax)
{
    // Rows [K0, i0) common to all pairs: the register tile; the rest pair by pair.
    int32_t K0 = fmax;
    for (int r = 0; r < RR; ++r)
        K0 = Max(K0, V.f(i0 + r));
    K0 = Min(K0, i0);
    double* C[WW];
    for (int q = 0; q < WW; ++q) {
        C[q] = V.c[cols[q]];
        // The rows below are read for the first time a few tiles later, going down the memory.
        __builtin_prefetch(C[q] + Max(0, cols[q] - i0 - DistancePrechargement));
    }
    double acc[RR * WW] = {};
    if (K0 < i0) {
        // Every column reaches row K0 (a short one may end below i0 when there are no common rows).
        const double* S[RR];
        const double* T[WW];
        for (int r = 0; r < RR; ++r)
            S[r] = V.c[i0 + r] + r + 1;
        for (int q = 0; q < WW; ++q)
            T[q] = C[q] + (cols[q] - i0 + 1);
        Tuile<RR, WW>(S, T, i0 - K0, acc);
    }
    int32_t fi[RR];
    int32_t fj[WW];
    bool regulier = true; // no pair beyond the common rows, every row of the tile reaching i0
    for (int r = 0; r < RR; ++r) {
        fi[r] = V.f(i0 + r);
        regulier = regulier && fi[r] <= i0;
    }
    for (int q = 0; q < WW; ++q)
        fj[q] = V.f(cols[q]);
    for (int r = 0; r < RR; ++r)
        for (int q = 0; q < WW; ++q)
            regulier = regulier && Max(fi[r], fj[q]) >= K0;
    // The tile's own rows above i come from u, just computed.
    double u[RR][WW];
    if (regulier) {
#pragma GCC unroll 4
        for (int r = 0; r < RR; ++r) {
            const int32_t i = i0 + r;
            const double* ci = V.c[i];
            const double inv = V.inv[i];
#pragma GCC unroll 4
            for (int q = 0; q < WW; ++q) {
                double s = acc[r * WW + q];
#pragma GCC unroll 4
                for (int k = 0; k < r; ++k)
                    s += ci[r - k] * u[k][q];
                u[r][q] = (C[q][cols[q] - i] - s) * inv;
                C[q][cols[q] - i] = u[r][q];
            }
        }
        return;
    }
    for (int r = 0; r < RR; ++r) {
        const int32_t i = i0 + r;
        const double* ci = V.c[i];
        const int32_t kt = Max(i0, fi[r]);
        const double inv = V.inv[i];
        for (int q = 0; q < WW; ++q) {
            const int32_t j = cols[q];
            double s = acc[r * WW + q];
            const int32_t k0 = Max(fi[r], fj[q]);
            if (k0 < K0)
                s += Produit(ci + (i - K0 + 1), C[q] + (j - K0 + 1), K0 - k0);
            for (int32_t k = kt; k < i; ++k)
                s += ci[i - k] * u[k - i0][q];
            u[r][q] = (C[q][j - i] - s) * inv;
            C[q][j - i] = u[r][q];
        }
    }
}

template <int RR> void LignesTuileN(const TVue& V, int32_t i0, const int32_t* cols, int nb, int32_t fmax)
{
    switch (nb) {
    case 1:
        LignesTuile<RR, 1>(V, i0, cols, fmax);
        break;
    case 2:
        LignesTuile<RR, 2>(V, i0, cols, fmax);
        break;
    default:
        LignesTuile<RR, 3>(V, i0, cols, fmax);
        break;
    }
}

// Rows [ra, rb) of the columns cols, every row already factorised and above the columns, in tiles
// of R rows from ra.
void Lignes(const TVue& V, int32_t ra, int32_t rb, const int32_t* cols, int nb, int32_t fmax)
{
    int32_t i0 = ra;
    for (; i0 + R <= rb; i0 += R) {
        if (i0 >= fmax) {
            LignesTuileN<R>(V, i0, cols, nb, fmax);
        } else {
            for (int r = 0; r < R; ++r)
                LigneSimple(V, i0 + r, cols, nb);
        }
    }
    for (; i0 < rb; ++i0)
        LigneSimple(V, i0, cols, nb);
}

void LignesAuDessus(const TProfil& P, const TPanneau& pan, int32_t g0, int32_t g1)
{
    const TVue V{P.c, P.h, P.inv, pan.plancher};
    // The rows go by the tiles of the whole matrix, so that a column gets the same arithmetic
    // whatever groups share the call.
    int32_t debut = pan.j0;
    for (int32_t g = g0; g < g1; ++g)
        debut = Min(debut, pan.groupes[g].fmin);
    while (debut > 0 && pan.tuiles[debut] == 0)
        --debut;
    for (int32_t i = debut; i < pan.j0;) {
        const int32_t lg = pan.tuiles[i];
        const int32_t fin = Min(i + lg, pan.j0);
        for (int32_t g = g0; g < g1; ++g) {
            const TGroupe& G = pan.groupes[g];
            if (fin <= G.fmin)
                continue;
            if (fin == i + lg && i >= G.fmax && lg > 1) {
                switch (lg) {
                case 2:
                    LignesTuileN<2>(V, i, G.col, G.nb, G.fmax);
                    break;
                case 3:
                    LignesTuileN<3>(V, i, G.col, G.nb, G.fmax);
                    break;
                default:
                    LignesTuileN<R>(V, i, G.col, G.nb, G.fmax);
                    break;
                }
            } else {
                for (int32_t r = i; r < fin; ++r) {
                    if (r >= G.fmax)
                        LignesTuileN<1>(V, r, G.col, G.nb, G.fmax);
                    else
                        LigneSimple(V, r, G.col, G.nb);
                }
            }
        }
        i += lg;
    }
}

template <int RR, int WW> void BlocTuile(const TVue& V, const TGroupe& S, const TGroupe& M, int32_t j0)
{
    // Rows [K0, j0) common to all pairs in the register tile, the rest pair by pair.
    const int32_t K0 = Min(Max(S.fmax, M.fmax), j0);
    double acc[RR * WW];
    const double* Ps[RR];
    const double* Pm[WW];
    for (int r = 0; r < RR; ++r)
        Ps[r] = V.c[S.col[r]] + (S.col[r] - j0 + 1);
    for (int q = 0; q < WW; ++q)
        Pm[q] = V.c[M.col[q]] + (M.col[q] - j0 + 1);
    Tuile<RR, WW>(Ps, Pm, j0 - K0, acc);
    for (int r = 0; r < RR; ++r) {
        const int32_t i = S.col[r];
        for (int q = 0; q < WW; ++q) {
            const int32_t j = M.col[q];
            if (i > j)
                continue;
            double s = acc[r * WW + q];
            const int32_t k0 = Max(V.f(i), V.f(j));
            if (k0 < K0)
                s += Produit(V.c[i] + (i - K0 + 1), V.c[j] + (j - K0 + 1), K0 - k0);
            V.c[j][j - i] -= s;
        }
    }
}

template <int RR> void BlocTuileN(const TVue& V, const TGroupe& S, const TGroupe& M, int32_t j0)
{
    switch (M.nb) {
    case 1:
        BlocTuile<RR, 1>(V, S, M, j0);
        break;
    case 2:
        BlocTuile<RR, 2>(V, S, M, j0);
        break;
    default:
        BlocTuile<RR, 3>(V, S, M, j0);
        break;
    }
}

void MiseAJourBloc(const TProfil& P, const TPanneau& pan, int32_t g0, int32_t g1)
{
    const TVue V{P.c, P.h, P.inv, pan.plancher};
    // Each group of the panel once, its columns kept in cache for all the groups of the call.
    for (int32_t s = 0; s < pan.nbGroupes; ++s) {
        const TGroupe& S = pan.groupes[s];
        int32_t imin = S.col[0];
        for (int r = 1; r < S.nb; ++r)
            imin = Min(imin, S.col[r]);
        for (int32_t m = g0; m < g1; ++m) {
            const TGroupe& M = pan.groupes[m];
            int32_t jmax = M.col[0];
            for (int q = 1; q < M.nb; ++q)
                jmax = Max(jmax, M.col[q]);
            if (imin > jmax)
                continue;
            switch (S.nb) {
            case 1:
                BlocTuileN<1>(V, S, M, pan.j0);
                break;
            case 2:
                BlocTuileN<2>(V, S, M, pan.j0);
                break;
            default:
                BlocTuileN<3>(V, S, M, pan.j0);
                break;
            }
        }
    }
}

// Rows of [ja, jb) inside the group, then the pivots. Returns the failing column (1-based) or 0.
int32_t Diagonale(const TVue& V, int32_t ja, int32_t jb, const double* diag0)
{
    for (int32_t j = ja; j < jb; ++j) {
        double* cj = V.c[j];
        const int32_t fj = V.f(j);
        for (int32_t i = Max(ja, fj); i < j; ++i) {
            const double* ci = V.c[i];
            const int32_t k0 = Max(V.f(i), fj);
            cj[j - i] = (cj[j - i] - Produit(ci + 1, cj + (j - i) + 1, i - k0)) * V.inv[i];
        }
        const double a = diag0[j - V.plancher];
        const double d = cj[0] - Produit(cj + 1, cj + 1, j - fj);
        // Zero, negative, negligible or not a number: the column fails.
        if (!(d > SeuilPivotRelatif * a))
            return j + 1;
        const double u = std::sqrt(d);
        if (!(u >= PivotMini))
            return j + 1;
        cj[0] = u;
        V.inv[j] = 1 / u;
    }
    return 0;
}

int32_t FinirPanneau(const TProfil& P, const TPanneau& pan)
{
    const TVue V{P.c, P.h, P.inv, pan.j0};
    // Left-looking inside the panel, group of W columns after group: the rows of the earlier
    // groups, then the group's own rows and pivots.
    for (int32_t ja = pan.j0; ja < pan.j1; ja += W) {
        const int32_t jb = Min(pan.j1, ja + W);
        int32_t cols[W];
        const int nb = int(jb - ja);
        int32_t fmin = jb;
        int32_t fmax = 0;
        for (int q = 0; q < nb; ++q) {
            cols[q] = ja + q;
            fmin = Min(fmin, V.f(ja + q));
            fmax = Max(fmax, V.f(ja + q));
        }
        Lignes(V, Max(pan.j0, fmin), ja, cols, nb, fmax);
        const int32_t statut = Diagonale(V, ja, jb, pan.diag0);
        if (statut != 0)
            return statut;
    }
    return 0;
}

void Descente(const TProfil& P, double* z, int32_t n, int32_t ia, int32_t ib)
{
    for (int32_t i = ia; i < ib; ++i) {
        const double* ci = P.c[i];
        double* zi = z + (n - 1 - i);
        *zi = (*zi - Produit(ci + 1, zi + 1, P.h[i] - 1)) / ci[0];
    }
}

void Remontee(const TProfil& P, double* z, int32_t n, int32_t ia, int32_t ib)
{
    for (int32_t i = ib - 1; i >= ia; --i) {
        const double* ci = P.c[i];
        double* zi = z + (n - 1 - i);
        const double x = *zi / ci[0];
        *zi = x;
        SoustraireMultiple(zi + 1, ci + 1, x, P.h[i] - 1);
    }
}

// Several vectors: each value of a column multiplies a row of NV vectors of lanes, so that the
// column is read once for all of them, and the RB columns of a tile of rows of close first rows go
// together, so that each row of lanes is read once for all of them. Row k of the lanes is at
// zk = Z + (n - 1 - k) * ld: going up a column goes down the memory of Z.
// The columns of the tile from i0, their first rows, and the first row common to them all.
template <int RB> inline int32_t ColonnesTuileK(const TProfil& P, int32_t i0, const double** cb, int32_t* fb)
{
    int32_t K0 = 0;
    for (int b = 0; b < RB; ++b) {
        cb[b] = P.c[i0 + b];
        fb[b] = i0 + b - P.h[i0 + b] + 1;
        K0 = Max(K0, fb[b]);
    }
    return Min(K0, i0);
}

template <int RB, int NV>
inline void DescenteTuileK(const TProfil& P, int32_t i0, double* zi0, std::ptrdiff_t ld)
{
    const double* cb[RB];
    int32_t fb[RB];
    const int32_t K0 = ColonnesTuileK<RB>(P, i0, cb, fb);
    vd acc[RB][NV];
#pragma GCC unroll 8
    for (int b = 0; b < RB; ++b)
#pragma GCC unroll 8
        for (int v = 0; v < NV; ++v)
            acc[b][v] = Zero();
    // Rows [K0, i0), common to the tile.
    for (int32_t p = 1; p <= i0 - K0; ++p) {
        const double* zp = zi0 + p * ld;
        vd z[NV];
#pragma GCC unroll 8
        for (int v = 0; v < NV; ++v)
            z[v] = Charger(zp + v * NL);
#pragma GCC unroll 8
        for (int b = 0; b < RB; ++b) {
            const vd u = Diffuser(cb[b][b + p]);
#pragma GCC unroll 8
            for (int v = 0; v < NV; ++v)
                acc[b][v] = Fma(u, z[v], acc[b][v]);
        }
    }
    for (int b = 0; b < RB; ++b) {
        // Rows of column i0 + b under the common ones, then those of the tile above it.
        for (int32_t p = i0 - K0 + 1; p <= i0 - fb[b]; ++p) {
            const vd u = Diffuser(cb[b][b + p]);
#pragma GCC unroll 8
            for (int v = 0; v < NV; ++v)
                acc[b][v] = Fma(u, Charger(zi0 + p * ld + v * NL), acc[b][v]);
        }
        for (int m = Max(0, fb[b] - i0); m < b; ++m) {
            const vd u = Diffuser(cb[b][b - m]);
#pragma GCC unroll 8
            for (int v = 0; v < NV; ++v)
                acc[b][v] = Fma(u, Charger(zi0 - m * ld + v * NL), acc[b][v]);
        }
        double* zb = zi0 - b * ld;
        const vd d = Diffuser(cb[b][0]);
#pragma GCC unroll 8
        for (int v = 0; v < NV; ++v)
            Ranger(zb + v * NL, (Charger(zb + v * NL) - acc[b][v]) / d);
    }
}

template <int RB, int NV>
inline void RemonteeTuileK(const TProfil& P, int32_t i0, double* zi0, std::ptrdiff_t ld)
{
    const double* cb[RB];
    int32_t fb[RB];
    const int32_t K0 = ColonnesTuileK<RB>(P, i0, cb, fb);
    // The tile's own rows, its last column first; then every column of the tile at once on the
    // rows below it.
    vd x[RB][NV];
    for (int b = RB - 1; b >= 0; --b) {
        double* zb = zi0 - b * ld;
        const vd d = Diffuser(cb[b][0]);
#pragma GCC unroll 8
        for (int v = 0; v < NV; ++v) {
            x[b][v] = Charger(zb + v * NL) / d;
            Ranger(zb + v * NL, x[b][v]);
        }
        for (int m = Max(0, fb[b] - i0); m < b; ++m) {
            const vd u = Diffuser(cb[b][b - m]);
            double* zm = zi0 - m * ld;
#pragma GCC unroll 8
            for (int v = 0; v < NV; ++v)
                Ranger(zm + v * NL, Fnma(u, x[b][v], Charger(zm + v * NL)));
        }
    }
    for (int32_t p = 1; p <= i0 - K0; ++p) {
        double* zp = zi0 + p * ld;
        vd z[NV];
#pragma GCC unroll 8
        for (int v = 0; v < NV; ++v)
            z[v] = Charger(zp + v * NL);
#pragma GCC unroll 8
        for (int b = 0; b < RB; ++b) {
            const vd u = Diffuser(cb[b][b + p]);
#pragma GCC unroll 8
            for (int v = 0; v < NV; ++v)
                z[v] = Fnma(u, x[b][v], z[v]);
        }
#pragma GCC unroll 8
        for (int v = 0; v < NV; ++v)
            Ranger(zp + v * NL, z[v]);
    }
    for (int b = 0; b < RB; ++b)
        for (int32_t p = i0 - K0 + 1; p <= i0 - fb[b]; ++p) {
            const vd u = Diffuser(cb[b][b + p]);
            double* zp = zi0 + p * ld;
#pragma GCC unroll 8
            for (int v = 0; v < NV; ++v)
                Ranger(zp + v * NL, Fnma(u, x[b][v], Charger(zp + v * NL)));
        }
}

// Vectors of lanes per pass over a tile (of at most UMatSkyNoyaux::LignesTuileSolution rows: the
// sums of the tile fit in the 16 vector registers).
constexpr int BlocVecteurs = 2;

template <bool Descendre, int RB>
inline void TuileK(const TProfil& P, int32_t i0, double* zi0, std::ptrdiff_t ld, int32_t nv)
{
    int32_t v = 0;
    for (; v + BlocVecteurs <= nv; v += BlocVecteurs) {
        if constexpr (Descendre)
            DescenteTuileK<RB, BlocVecteurs>(P, i0, zi0 + v * NL, ld);
        else
            RemonteeTuileK<RB, BlocVecteurs>(P, i0, zi0 + v * NL, ld);
    }
    if (v < nv) {
        if constexpr (Descendre)
            DescenteTuileK<RB, 1>(P, i0, zi0 + v * NL, ld);
        else
            RemonteeTuileK<RB, 1>(P, i0, zi0 + v * NL, ld);
    }
}

template <bool Descendre>
void TuileKN(const TProfil& P, int32_t i0, int32_t lg, double* zi0, std::ptrdiff_t ld, int32_t nv)
{
    switch (lg) {
    case 1:
        TuileK<Descendre, 1>(P, i0, zi0, ld, nv);
        break;
    case 2:
        TuileK<Descendre, 2>(P, i0, zi0, ld, nv);
        break;
    case 3:
        TuileK<Descendre, 3>(P, i0, zi0, ld, nv);
        break;
    case 4:
        TuileK<Descendre, 4>(P, i0, zi0, ld, nv);
        break;
    case 5:
        TuileK<Descendre, 5>(P, i0, zi0, ld, nv);
        break;
    default:
        TuileK<Descendre, 6>(P, i0, zi0, ld, nv);
        break;
    }
}

void DescenteK(const TProfil& P, const uint8_t* tuiles, double* Z, int64_t ld, int32_t nl, int32_t n,
               int32_t ia, int32_t ib)
{
    const int32_t nv = nl / NL;
    for (int32_t i = ia; i < ib;) {
        // A tile cut by the range goes row by row.
        int32_t lg = tuiles[i];
        if (lg == 0 || i + lg > ib)
            lg = 1;
        TuileKN<true>(P, i, lg, Z + std::ptrdiff_t(n - 1 - i) * ld, ld, nv);
        i += lg;
    }
}

void RemonteeK(const TProfil& P, const uint8_t* tuiles, double* Z, int64_t ld, int32_t nl, int32_t n,
               int32_t ia, int32_t ib)
{
    const int32_t nv = nl / NL;
    for (int32_t i = ib - 1; i >= ia;) {
        int32_t debut = i;
        while (debut > 0 && tuiles[debut] == 0)
            --debut;
        int32_t lg = i - debut + 1;
        if (debut < ia || tuiles[debut] != lg)
            lg = 1;
        const int32_t i0 = i - lg + 1;
        TuileKN<false>(P, i0, lg, Z + std::ptrdiff_t(n - 1 - i0) * ld, ld, nv);
        i = i0 - 1;
    }
}

} // namespace
