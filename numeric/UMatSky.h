#pragma once

#include "numeric/UMatCreuse.h"
#include "numeric/UMatriceFortran2.h"

#include <QString>
#include <QtGlobal>

class QFile;

#include <functional>
#include <memory>
#include <vector>

// Progress of a long matrix operation: stop comes in false; the procedure sets it to true to stop.
using TProcMatSkyProgress = std::function<void(bool& stop)>;

// Symmetric matrix in skyline (profile) storage: the triangle above the diagonal, column by column.
// Column j holds its height of values, the diagonal first, going up: value p (p = 1 the diagonal)
// is the entry of row j - p + 1. Everything above a column's top is zero and never stored.
// Factorises itself in place by Cholesky (A = Ut.U) and solves with the factor.
// All indices are 1-based. Faults of use raise Exception with a plain French text.
//
// A large matrix may hold its values in compressed columns instead (RendreCreuse before
// InitCiel): the same profile and interface, only the entries of the pattern stored (writing
// elsewhere in the profile raises "position hors de la colonne", reading there gives 0), the
// factor kept beside the values by a sparse Cholesky with a fill-reducing ordering (TMatCreuse).
class TMatSky
{
public:
    // Create: dim = ncol, all heights 0, no storage.
    TMatSky(const QString& nom, qint32 ncol);
    // CreateCopy: the dimension and heights of SRC with storage of its own; values zero with
    // struconly, else copied. The copy is never marked factorised.
    TMatSky(const QString& nom, const TMatSky& SRC, bool struconly);
    static TMatSky* CreateCopy(const QString& nom, const TMatSky& SRC, bool struconly);
    ~TMatSky();

    TMatSky(const TMatSky&) = delete;
    TMatSky& operator=(const TMatSky&) = delete;

    const TNomMV& Nom() const { return nomM; }
    qint32 NbCols() const { return dim; }
    bool Triangulee() const { return Ftri; }
    // Height of column col.
    qint32 HtCol(qint32 col) const;

    // Shape, before InitCiel only.
    void MinHtCol(qint32 col, qint32 hmin);
    // Compressed-column storage, before InitCiel: the pattern is the pairs of each list of
    // equation numbers given by AjouterListeCreuse (the heights still come from MinHtCol).
    void RendreCreuse();
    void AjouterListeCreuse(const qint32* numeros, qint32 n);
    bool Creuse() const { return bool(creux); }
    const TMatCreuse* StockageCreux() const { return creux.get(); }
    TMatCreuse* StockageCreux() { return creux.get(); }
    // Allocates every column with its height, all values 0 (or the compressed columns).
    void InitCiel();
    // The values of the profile (the layout of the values file and of the dumps).
    qint64 NbElts() const;
    // The values actually stored: NbElts, or the pattern's entries when compressed.
    qint64 NbValeursStockees() const;
    // Memory the factorisation of the leading n block adds (0 in place), after the analysis.
    qint64 OctetsFactorisation(qint32 n);
    // Every stored value of column col, rows ascending: f(row, value). The profile's values
    // (zeros included), or the pattern's entries.
    template <typename F> void PourEntreesColonne(qint32 col, F&& f) const
    {
        VerifierCol(col);
        VerifierCiel();
        if (creux) {
            const qint32 ne = creux->NbEntreesColonne(col);
            const qint32* l = creux->LignesColonne(col);
            const double* v = creux->ValeursColonne(col);
            for (qint32 k = 0; k < ne; ++k)
                f(l[k] + 1, v[k]);
            return;
        }
        const double* a = cols[size_t(col - 1)].get();
        const qint32 h = hcols[size_t(col - 1)];
        for (qint32 p = h; p >= 1; --p)
            f(col - p + 1, a[p - 1]);
    }
    void ClearData();

    // Access by column and position.
    double GetCellSky(qint32 col, qint32 pos) const;
    void SetCellSky(qint32 col, qint32 pos, double Value);
    double* PCellSky(qint32 col, qint32 pos);
    double& CellSky(qint32 col, qint32 pos) { return *PCellSky(col, pos); }
    double CellSky(qint32 col, qint32 pos) const { return GetCellSky(col, pos); }

    // Access by row and column, either triangle.
    double GetCellStd(qint32 lig, qint32 col) const;
    void SetCellStd(qint32 lig, qint32 col, double Value);
    double* PCellStd(qint32 lig, qint32 col);
    double& CellStd(qint32 lig, qint32 col) { return *PCellStd(lig, col); }
    double CellStd(qint32 lig, qint32 col) const { return GetCellStd(lig, col); }
    // 0 outside the matrix or its profile, never an exception.
    double GetCellStd0(qint32 lig, qint32 col) const;
    double CellStd0(qint32 lig, qint32 col) const { return GetCellStd0(lig, col); }
    bool InMat(qint32 lig, qint32 col) const;
    // First stored row of column col.
    qint32 DebutColStd(qint32 col) const;

    bool CheckCompat(const TMatSky& mat, bool raiseerr) const;
    void CopyData(const TMatSky& SRC);
    // Every stored value v := v + coef * mat's value.
    void Add(double coef, const TMatSky& mat);
    // Vres(l) := sum over c = 1..n of CellStd0[l, c] * V(c), l = 1..n (V(1) is V[0]).
    void MxV(double* Vres, const double* V, qint32 n) const;

    // In-place factorisation of the leading n x n block. 0 done, -1 stopped by the progress
    // procedure (called every TestTousLes columns), k > 0 failure at column k: a diagonal that is
    // not positive, or a pivot that is zero, negative or at most 1e-13 times the column's diagonal
    // (a mechanism). Columns above n are never touched; exceptions of the procedure propagate.
    // Large profiles are factorised on several threads (UMatSky::FixerNbThreads); the factor is
    // the same to the bit whatever their count, and the procedure is called from the calling
    // thread only.
    qint32 Cholesky_tri(qint32 n, const TProcMatSkyProgress& progress, qint32 TestTousLes);
    // Solution in place on BX (n values, BX(1) is BX[0]) with the factor; progress every
    // 2 * TestTousLes rows in both sweeps. 0 done, -1 stopped (BX as it was).
    qint32 Cholesky_solve(double* BX, qint32 n, const TProcMatSkyProgress& progress, qint32 TestTousLes);
    // The same on nbvec vectors at once, vector v (from 0) at BX + v * ldBX (ldBX >= n): the
    // factor is read once for up to 32 vectors instead of once per vector. Each vector's result
    // equals Cholesky_solve's to rounding. The procedure is called nbvec times at each point where
    // Cholesky_solve calls it once, so that the count is that of nbvec solutions.
    qint32 Cholesky_solve_plusieurs(double* BX, qint64 ldBX, qint32 nbvec, qint32 n,
                                    const TProcMatSkyProgress& progress, qint32 TestTousLes);

    // Raw values file: one byte Ftri, then each column diagonal first as little-endian doubles.
    // Both return an empty text on success and the message of the failure otherwise.
    QString SaveData(const QString& PF) const;
    QString LoadData(const QString& PF);

    // The matrix as text for inspection, one line per row.
    QString TexteMat(bool unecol) const;
    QString TexteMat2(bool unecol) const;

private:
    void VerifierCol(qint32 col) const;
    void VerifierCiel() const;
    // lecture: a read of the compressed form, a zero outside its pattern.
    double* Emplacement(qint32 lig, qint32 col, bool lecture) const;
    void VerifierNonTriangulee() const;
    qint32 SolutionCreuse(double* BX, qint64 ldBX, qint32 nbvec, qint32 n,
                          const TProcMatSkyProgress& progress, qint32 TestTousLes);
    QString ChargerCreuse(QFile& f, char etat, const QString& PF);
    // The arrays of the leading n columns.
    std::vector<double*> Colonnes(qint32 n) const;
    // Faults of use of a solution.
    void VerifierSolution(qint32 n) const;

    TNomMV nomM;
    qint32 dim = 0;
    std::vector<std::unique_ptr<double[]>> cols;
    std::vector<qint32> hcols;
    bool Ftri = false;
    bool FCiel = false;                // columns allocated
    std::unique_ptr<TMatCreuse> creux; // compressed columns instead of cols
};

// The module's kernels and threads. The factorisation and the solution run on one of two kernel
// sets, chosen at start from what the processor reports; the factorisation of large profiles runs
// on every core (OpenMP).
namespace UMatSky {

enum class TJeuNoyaux {
    Sse2,   // two-lane vectors, every x86-64 processor
    Avx2Fma // four-lane vectors with fused multiply-adds
};

// Whether this processor runs the set.
bool JeuDisponible(TJeuNoyaux jeu);
// AVX2+FMA when the processor reports both, else SSE2.
TJeuNoyaux MeilleurJeu();
// The set of every later factorisation and solution; raises Exception for a set this processor
// cannot run.
void ChoisirJeu(TJeuNoyaux jeu);
// Raises Exception before InitialiserMatSky.
TJeuNoyaux JeuChoisi();
QString NomJeu(TJeuNoyaux jeu);

// Threads of the factorisation; 0 (the default) follows OpenMP: OMP_NUM_THREADS, else every core.
void FixerNbThreads(qint32 n);
// The count the next factorisation starts with; it uses fewer while its threads keep waiting on
// each other (a machine busy with other work).
qint32 NbThreads();

// Start of the module: the best set for this processor, the default thread count. A
// factorisation or a solution before it raises Exception.
void InitialiserMatSky();
void LibererMatSky();

} // namespace UMatSky
