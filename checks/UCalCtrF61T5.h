#pragma once

#include "model/UO_Barre.h"

#include <QtGlobal>

// The Fascicule 61 titre V check of a steel section under one combination (rule code 4114): the
// skeleton of UCalCtrCM66 with the multipliers r = σk/σe, the axial amplification of the
// coefficient below, no buckling amplification of the bending stresses and its own
// lateral-torsional buckling coefficient. Units and failures as UCalCtrCM66 (limit 1.01).
namespace UCalCtrF61T5 {

// μ = σk/σ, r = σk/σe and the slenderness of one plane.
void CalculerMuF61T5(double sigmaE, double sigma, double E, double i, double lf, TResulCtMax& rctm,
                     double& mu, double& r, double& lambda);
// 1/(1 - 0.375/x) above 0.75, else 3/(2x).
double CoefKdF61T5(double x);
// The lateral-torsional buckling coefficient (1 when it does not apply).
double CalculerKdF61T5(const TResulCtMax& rctm, double sigmaE);
// The check contract of the verification engine: 0, or 1 when not computable.
qint32 VerifBarreF61T5(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1);

// Module start: the rule code 4114 registered with the verification engine.
void DemarrerModule();
void ArreterModule();

} // namespace UCalCtrF61T5
