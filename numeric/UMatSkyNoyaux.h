#pragma once

// Inner kernels of TMatSky's factorisation and solution, internal to the engine. They exist once per
// instruction set (UMatSkyNoyauxSse2.cpp, UMatSkyNoyauxAvx2.cpp, both built from
// UMatSkyNoyauxCorps.h); UMatSky chooses a set at start and drives it, threads included.
//
// Only plain records here: the two kernel files are compiled for different processors, and an inline
// function of this header would exist in both with the same name.

#include <cstdint>

namespace UMatSkyNoyaux {

// Column j (0-based) is an array c[j] of h[j] values, c[j][p] the entry of row j - p: along a
// column the rows go down as the index goes up, so the inner products of two columns over the same
// rows are contiguous, in the same direction, in both arrays.
struct TProfil
{
    double* const* c;
    const int32_t* h;
    double* inv; // 1 / U(j, j) of the columns done: a multiply in place of a divide per entry
};

// Columns of a panel that reach above it, grouped by close first rows: the unit of the updates.
struct TGroupe
{
    int32_t col[3];
    int32_t nb;
    int32_t fmin; // lowest and highest first row of the columns
    int32_t fmax;
};

// The panel [j0, j1) being factorised, or a part of one: the rows below the floor are already
// subtracted (rows below the panel, for a part).
struct TPanneau
{
    int32_t j0;
    int32_t j1;
    int32_t plancher;
    const TGroupe* groupes;
    int32_t nbGroupes;
    // Row tiles of the whole matrix: at the first row of a tile its row count, 0 at the others.
    const uint8_t* tuiles;
    // Diagonals of the columns from j0 before any update (the pivot test is relative to them).
    const double* diag0;
};

struct TNoyaux
{
    const char* nom;
    int32_t lignesParTuile; // rows of the register tiles, 4 at most
    // Rows above the panel of the columns of groups [g0, g1), by every column already factorised.
    void (*LignesAuDessus)(const TProfil& P, const TPanneau& pan, int32_t g0, int32_t g1);
    // The part of the panel's own rows and diagonals that comes from the rows above the panel,
    // subtracted in place, for the columns of groups [g0, g1) (after LignesAuDessus for all groups).
    void (*MiseAJourBloc)(const TProfil& P, const TPanneau& pan, int32_t g0, int32_t g1);
    // The rest of the panel, column after column, and its pivots: 0 or the failing column (1-based).
    int32_t (*FinirPanneau)(const TProfil& P, const TPanneau& pan);

    // Sweeps of the solution on z, the n values of the vector in reverse order (z[n - 1 - k] holds
    // row k): the forward one over rows [ia, ib) ascending, the backward one over [ia, ib) descending.
    void (*Descente)(const TProfil& P, double* z, int32_t n, int32_t ia, int32_t ib);
    void (*Remontee)(const TProfil& P, double* z, int32_t n, int32_t ia, int32_t ib);
    // The same on nl vectors at once (nl a multiple of 4; the lanes past the real vectors hold 0):
    // row k of the nl vectors at Z + (n - 1 - k) * ld; the columns go by the row tiles (as in
    // TPanneau).
    void (*DescenteK)(const TProfil& P, const uint8_t* tuiles, double* Z, int64_t ld, int32_t nl, int32_t n,
                      int32_t ia, int32_t ib);
    void (*RemonteeK)(const TProfil& P, const uint8_t* tuiles, double* Z, int64_t ld, int32_t nl, int32_t n,
                      int32_t ia, int32_t ib);
};

// Rows of the tiles of the several-vector sweeps.
constexpr int32_t LignesTuileSolution = 6;

extern const TNoyaux NoyauxSse2;
extern const TNoyaux NoyauxAvx2;

} // namespace UMatSkyNoyaux
