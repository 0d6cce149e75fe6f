#pragma once

#include "model/UO_Barre.h"

#include <QString>
#include <QtGlobal>

// The French allowable-stress checks of a steel (CM66, rule code 4113) or aluminium (AL, rule
// code 4129, the same check with the alloy's values) section under one combination: the critical
// multipliers of the two buckling planes and their amplifications, lateral-torsional buckling KD,
// the normal-stress sum fibre by fibre, shear, web buckling. The check writes percentages straight
// into tauxSig and TxTrtMaxi and the French part of the record, and merges every fibre into the
// section's two governing records itself. Fascicule 61 titre V (UCalCtrF61T5) runs the same
// skeleton with its own multipliers and KD.
//
// Units SI (m, N, N·m, Pa); FX is positive in compression. Failures: a critical multiplier at or
// below the limit makes the combination not computable (result 1, ErrCal 1, tauxSig TauxInfini,
// the remark names the plane); a ratio that is not finite (a zero allowable stress, modulus or
// radius of gyration) becomes TauxInfini before the merge. Nothing raises.
namespace UCalCtrCM66 {

// The critical multiplier μ = σk/σ and the slenderness of one plane: an imposed multiplier
// (negative buckling length, or the MU command) sets MuImpose and gives λ = π √(E / (μ σ)).
void CalculerMuCM66(double sigma, double E, double i, double lf, TResulCtMax& rctm, double& mu,
                    double& lambda);
// The lateral-torsional buckling coefficient of CM66 (1 when it does not apply).
double CalculerKdCM66(const TResulCtMax& rctm, double sigmaE, double E);
// The check contract of the verification engine: 0, or 1 when not computable.
qint32 VerifBarreCM66(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1);

// The skeleton shared with Fascicule 61 titre V.
qint32 VerifBarreAcierFR(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1,
                         bool fascicule61);

// Helpers of the French checks (CM66, AL, Fascicule 61 titre V, CB71).
// a / b, 0 when a is 0 (no force on a zero modulus is no stress).
double DivFR(double a, double b);
// The not-computable record: ErrCal 1, tauxSig TauxInfini, the remark, env0 replaced.
void NonCalculableFR(TCalculNT& calc, TCalculNT& env0, const QString& remarque);
// Ratios that are not finite become TauxInfini; then env0 takes calc when its tauxSig is strictly
// greater, env1 when its TxTrtMaxi is.
void FusionnerFR(TCalculNT& calc, TCalculNT& env0, TCalculNT& env1);

// The bending term of the compressed side with lateral-torsional buckling, v = KD x the moment's
// ratio about the strong axis + the other one, added to tauxSig with its remark term; the strong
// axis' amplification becomes KD.
void AjouterFlexionDeverseeFR(TCalculNT& calc, bool ameSurZ, double v);

// Module start: the rule codes 4113 and 4129 registered with the verification engine.
void DemarrerModule();
void ArreterModule();

} // namespace UCalCtrCM66
