#pragma once

#include "numeric/UMatriceFortran2.h"

#include <QString>
#include <QtGlobal>

class TMatMasses;
class TMatSky;

// Eigenpairs of the assembled structure through ARPACK's implicitly restarted Lanczos (UArpack),
// every matrix product supplied by reverse communication: the dynamic study's K φ = ω² M φ once
// per mass definition (mode 3: OP = K⁻¹M, B = M, the lumped masses never assembled) and the
// buckling study's K φ = λ G φ (mode 4: OP = (K − G/q)⁻¹K, B = K); the modal damping ratios, the
// results cache and the eigen trace.
//
// Failures: a solver failure is reported as 'E' messages (UGlobAnalyse::ProcInfoCalcul) and answers
// false, or a non-zero code with its stage; a cache that cannot be read or written is a message box
// at the mouse and false. The operator's stop (error 181) goes through once the work arrays are
// freed.
namespace UResolVP {

// The damping report of the last dynamic extraction (text 303, then one part per mode).
extern QString TexteAmortissements;

// Mode 3 on the mass definition: K factorised in place (once: an earlier pass leaves it
// factorised, and the static solution then skips its own factorisation), the nconv Ritz vectors
// normalised to a largest component of exactly +1 in the columns of resultats ("MatResul",
// LigneAmortissement rows), ω = √d in row LigneValeurPropre (−√|d| for a negative d, reported).
// True also when no value converged (resultats then empty).
bool ExtraireVPMode3(TFMatrix& resultats, qint32 nev, const TMatMasses& masses);
// Mode 4 with the shift 1/q over MatriceGeometrique (the buckling operator G): 0 on success, else
// the failing code; etape: 1 factorisation, 2 Lanczos iterations, 3 post-processing, 4 done.
// λ = d/q in row LigneValeurPropre.
qint32 ExtraireVPMode4(TFMatrix& resultats, qint32 nev, double q, qint32& etape);
// Over every mass definition (MVOCONS::FonctionMatricesMasses), with the cache files "2" + i.
bool RechercheVPDynamique();
// q = 1, 10, .. 100000 until one succeeds, with the cache file "3"; true when results exist.
bool RechercheVPFlambement(TFMatrix& resultats, qint32 nev);
// The damping row of every mode and TexteAmortissements, by MVOCAGL::ModeAmortissement.
void CalculerAmortissementsModaux(TFMatrix& resultats);
// The eigen trace (TEST VP) added to the test result.
void TraceValeursPropres(const TFMatrix& resultats);
// Σ over the NbInconnues equations of xᵢ (A x)ᵢ.
double EnergieModale(const double* x, const TMatSky& A);
// "calcul terminé en " + the time of day of the elapsed fraction of a day ("3 j, " before it from
// one day on), as a progress message; TexteDuree is its text.
void AfficherDureeCalcul(double jours);
QString TexteDuree(double jours);
// One empty copy of the shape of "matrig" per damping ratio (UValeursCalcul::TauxAmortissement),
// "matrigamort" + its 0-based index, for a dynamic study whose damping is given per element.
void CreerMatricesAmortissement();

void DemarrerModule();
void ArreterModule();

} // namespace UResolVP
