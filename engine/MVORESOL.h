#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class TChrgt;
struct TFMatrix;
class TMatSky;

// The static solution of the assembled system: factorisation of the free block of "matrig",
// transfer of the imposed displacements, the sweeps of every calculated load case at once, the
// residual check, the reactions and link forces, the equilibrium check, the results cache and
// the test dumps. A failed factorisation (a mechanism) or an operator's stop ends the calculation
// by the silent abort after its message: nothing is dispatched or cached.
namespace MVORESOL {

// The whole step, in the mode UGlobAnalyse::ModeResultats gives (2: read the cache, and solve as
// mode 1 when it cannot be read).
void ResolutionStatique();
// The time-history case with a reference step adds one column to the static results (once per
// analysis): NbCasCalcules grows, the case takes that column and is registered there; nil
// without such a case.
TChrgt* AjouterColonneDynamique();

// The imposed displacements of a column (its blocked rows) moved to its free rows:
// f(r) -= K(r, c) × f(c) over the blocked c, by the stored entries of the blocked columns only.
void TransfererDeplacementsImposes(const TMatSky& K, double* f);

// Reactions of the blocked DOF and link forces of the m columns of M and, unless sansVerification,
// the equilibrium check per column and component; true when every component balances (or when the
// check is not asked). silencieux: no message at all.
bool CalculerReactions(TFMatrix& M, qint32 m, bool silencieux, bool sansVerification);

// The progress procedure of the factorisation and the sweeps: counts, clears the stop flag and
// reports the count through UGlobAnalyse::ProcAvct; the stop it raises (error 181, or
// EArretCalcul) sets the stop flag and goes through.
void ProgressionCholesky(bool& stop);
// Nothing for 0; otherwise 'E' "calcul interrompu" (stop flag set) or the location of the
// failing equation (MVOCAGL::TexteErreurDdl), then the silent abort.
void VerifierStatutCholesky(qint32 statut);
extern bool ArretCholesky;
extern qint32 CompteurCholesky;

// K·u over every equation 1..NbDdlTotal (u and ku: NbDdlTotal values, entry 0 equation 1; ku is
// added to), summed from the elements' own stiffness (TElt::AjouterProduitRigidite), the elastic
// supports and the penalty coupling of linked nodes (MVOCONS::PenaliteDependances): no copy of the
// matrix.
void ProduitRigidite(const double* u, double* ku);
// The same for m columns at once (u[j], ku[j]): a bar's blocks built once for all of them.
void ProduitRigidite(const double* const* u, double* const* ku, qint32 m);

// The residual check of the m solved columns of MatVecCh against their loads f (rows 1..n of each
// column, column after column, kept before the solution): per case r = f - K·u on the free rows,
// ε = |uᵀr| / |uᵀf| (0 when uᵀf is 0). Reports the worst ε as a progress line and each ε above
// SeuilResidu as a critical warning naming the case, ε and its worst equation; false then.
bool VerifierResidus(const std::vector<double>& charges, qint32 m);
constexpr double SeuilResidu = 1e-6;
// The worst ε of the last check and the case (column) and equation where it was found.
extern double PireResidu;
extern qint32 ColonnePireResidu;
extern qint32 EquationPireResidu;

// The cache files: the results folder, the document's prefix and "mvc" or "mvcdl".
QString FichierCache(const QString& suffixe);

// Start of the module: flags and counters at their initial values.
void DemarrerModule();

// The equation r of a matrix that is not positive definite (a mechanism): its node and component,
// for a node the bars that meet there and the line that defined it.
QString TexteMecanismeDdl(qint32 r);

} // namespace MVORESOL
