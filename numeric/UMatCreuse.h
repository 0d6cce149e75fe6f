#pragma once

#include "numeric/UMemoireGrande.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// Symmetric matrix in compressed columns: the triangle above the diagonal, the rows of each column
// ascending (the diagonal last). The entries are the pairs of the lists of equation numbers given
// before Construire (the DOF of one element couple with each other); every value starts at 0.
// The leading n x n block is factorised by a supernodal Cholesky (CHOLMOD) after a fill-reducing
// ordering (AMD or METIS, as CHOLMOD finds best); the factor is kept beside the values, which stay
// as they were assembled. Indices at the interface count from 1.
//
// Failures: faults of use and a lack of memory raise Exception with a French text; a matrix that
// is not positive definite is a status (the failing equation, in the matrix's own numbering).
class TMatCreuse
{
public:
    // The large arrays on the blocks of UMemoireGrande.
    using TValeurs = std::vector<double, UMemoireGrande::TAllocateur<double>>;
    using TIndices = std::vector<int, UMemoireGrande::TAllocateur<int>>;

    explicit TMatCreuse(qint32 dim);
    // The same pattern, the values copied or zero; never factorised.
    TMatCreuse(const TMatCreuse& src, bool valeurs);
    ~TMatCreuse();
    TMatCreuse& operator=(const TMatCreuse&) = delete;

    // Before Construire: every pair of the list's non-zero numbers is an entry.
    void AjouterListe(const qint32* numeros, qint32 n);
    // The compressed columns from the lists (which are then forgotten), all values 0.
    void Construire();
    bool Construite() const { return FConstruite; }
    qint32 Dim() const { return dim; }
    qint64 NbEntrees() const { return qint64(valeurs.size()); }

    // The entry (lig, col) of either triangle, nullptr outside the pattern or the matrix.
    double* Entree(qint32 lig, qint32 col);
    const double* Entree(qint32 lig, qint32 col) const;
    // The entries (ligs[k], col), k < n, of rows ascending and at most col (1-based): p[k] each,
    // nullptr outside the pattern; one search in the column for them all.
    void EntreesColonne(qint32 col, const qint32* ligs, qint32 n, double** p);
    // The first stored row of column col (col itself when only the diagonal is stored).
    qint32 PremiereLigne(qint32 col) const;
    // Stored entries of column col: NbEntreesColonne of them, rows (1-based) ascending.
    qint32 NbEntreesColonne(qint32 col) const;
    const qint32* LignesColonne(qint32 col) const; // 0-based rows
    const double* ValeursColonne(qint32 col) const;
    double* ValeursColonne(qint32 col);

    TValeurs& Valeurs() { return valeurs; }
    const TValeurs& Valeurs() const { return valeurs; }
    bool MemeMotif(const TMatCreuse& m) const;
    void Zero();
    // Vres := A.V over the leading n rows and columns (V(1) is V[0]).
    void MxV(double* Vres, const double* V, qint32 n) const;

    // Symbolic analysis of the leading n block (kept for the factorisation): the bytes of the
    // factor and its multiply-add count.
    qint64 OctetsFacteur(qint32 n);
    double OperationsFacteur(qint32 n);
    // 0 done; k > 0: equation k is where the matrix is not positive definite (a pivot zero,
    // negative, not finite, or at most 1e-13 times its diagonal: a mechanism).
    qint32 Factoriser(qint32 n);
    bool Factorisee() const;
    // Solution with the factor in place on nbvec vectors of n values, vector v at BX + v * ld.
    void Resoudre(double* BX, qint64 ld, qint32 nbvec, qint32 n) const;
    void OublierFacteur();

private:
    struct TCholmod;
    void Analyser(qint32 n);
    void VerifierConstruite() const;

    qint32 dim = 0;
    bool FConstruite = false;
    std::vector<qint32> listes;       // the lists, one after another
    std::vector<qint64> debutsListes; // start of each list in listes, one more at the end
    std::vector<int> debuts;          // column starts, dim + 1 (int: CHOLMOD's integers)
    TIndices lignes;                  // 0-based rows
    TValeurs valeurs;
    std::unique_ptr<TCholmod> chol;
};

namespace UMatCreuse {

// The memory the system can still give (MemAvailable), in bytes; 0 when unknown.
qint64 MemoireDisponible();
// The text of a size in bytes for a message: "1,5 Go", "320 Mo".
QString TexteTaille(qint64 octets);

} // namespace UMatCreuse
