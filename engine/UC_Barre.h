#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UO_Barre.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

struct TFMatrix;
class TChrgt;

// The results of the bars after the solution: at each result section the displacements and the
// internal forces (local axes) of every load case with a result slot, the seismic cases (modal
// responses combined by the study's rule) and the combinations; for a time-history study also
// every calculated time step; the forces of a non-linear iteration; the sums over structure
// states. They use the sub-bars' global blocks (RigElSsB) and fixed-end forces (TElEREF).
//
// Sign convention: a section torsor is the resultant, about the section, of the forces acting on
// the part of the bar on its start side (K·u + fixed-end forces at a start section, negated at an
// end one); FX > 0 is compression.
namespace UC_Barre {

// The sentence the bar-force listing prints in its header.
extern const char* const TexteConventionSignes;

// The seismic study's rule for the bar forces (COMBIREP): 0 SRSS, 1 CQC, 2 ADD.
constexpr qint32 CombiSRSS = 0;
constexpr qint32 CombiCQC = 1;
constexpr qint32 CombiADD = 2;
extern qint32 RegleCombinaisonSismique;

// The cases of a combination with a non-zero global factor, with that factor (the finite
// elements combine the same way).
std::vector<std::pair<const TChrgt*, double>> TermesCombinaison(const TChrgt& cmb);

// Sub-bar index (from 0), end (1 start, 2 end) and abscissa (m) of each result section.
struct TSectionsBarre
{
    std::vector<qint32> SousBarre;
    std::vector<qint32> Extremite;
    std::vector<double> Position;
};
TSectionsBarre TableSectionsBarre(const TBarre& barre);

// The 12 x 12 global stiffness of a sub-bar from its ten stored blocks (UMatTrans's layout; rows and
// columns: FX..MZ of its start node, then of its end node).
using TMat12 = std::array<std::array<double, 12>, 12>;
void RigiditeGlobaleSousBarre(const TSousBarre& sb, TMat12& K);
// The equation numbers of those 12 DOF (0: none).
std::array<qint32, 12> EquationsSousBarre(const TSousBarre& sb);

// ku += K·u of the bar from its sub-bars (u, ku by equation - 1): UMatTrans::AjouterKuBarre.
void ProduitRigiditeBarre(const TBarre* barre, const double* u, double* ku);

// The displacements of a section's node in the bar's local axes, from column j of M (rows of its
// equation numbers; 0 for none).
TV6R DeplacementSection(const TBarre& barre, qint32 ixSection0, const TFMatrix& M, qint32 j);
// The torsor of a section (local axes) from column j of M, with the fixed-end forces of the case
// when one is given (the start ones at a start section, the end ones at an end section).
TV6R EffortSection(const TBarre& barre, qint32 ixSousBarre0, qint32 extremite, const TFMatrix& M, qint32 j,
                   const TChrgt* cas);

// For every section and every calculated case k = premierCas .. premierCas + nbCas - 1 (IxCal1)
// active in the structure state, from column premiereColonne + k - premierCas of M: the
// displacements, or the forces (with the case's fixed-end forces), added into the work table
// (entry (k - premierCas) x NbSecResul + section).
void DeplacementsSectionsBarre(const TBarre& barre, const TSectionsBarre& sections, const TFMatrix& M,
                               qint32 premierCas, qint32 nbCas, qint32 premiereColonne,
                               std::vector<TEffDep>& travail);
void EffortsSectionsBarre(const TBarre& barre, const TSectionsBarre& sections, const TFMatrix& M,
                          qint32 premierCas, qint32 nbCas, qint32 premiereColonne,
                          std::vector<TEffDep>& travail);

// Every active bar: sections from MatVecCh for every calculated case, the seismic cases, plain
// cases and combinations into their slots, the time steps of a dynamic study.
void CalculerEffortsBarres();
// The time steps of MatDynVecD into the sections' time tables (no fixed-end forces).
void EffortsDynamiquesBarre(TBarre& barre);
// One increment of the non-linear calculation (n increments per phase, the phase's order) from
// column 1 of MatVecChNL: each sub-bar's end forces (stiffness x displacements + NonLinCoef / n x
// the fixed-end forces of the order's cases) added to ResulSsbNL, each section's forces and
// displacements added to slot 1, and half the first and last sections' forces to TorsFlb.
// The load cases of the non-linear phase of that order with their share of one of its n
// increments (NonLinCoef / n); a combination by its cases.
std::vector<std::pair<const TChrgt*, double>> PartsIncrementNL(qint32 n, qint32 ordre);
void EffortsBarresNonLineaire(qint32 n, qint32 ordre);
// Combinations combined by node results: Σ f_c × the results of each component case.
void CumulerEffortsBarresEtats();

// Start of the module: the bars' stiffness product installed, SRSS. End: taken back.
void DemarrerModule();
void ArreterModule();

} // namespace UC_Barre
