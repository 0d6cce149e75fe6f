#pragma once

#include "model/UO_Barre.h"

#include <QtGlobal>

// The CB71 check of a timber section under one combination (rule code 4161): the whole section
// (elastic moduli), axial compression amplified by the CB71 buckling coefficient, bending about
// the strong axis by lateral-torsional buckling KD, allowable stresses of service or ultimate
// combinations (shear always ultimate). Percentages go straight into tauxSig and TxTrtMaxi and
// the French part of the record, merged into the section's two governing records by the check.
//
// Units SI (m, N, N·m, Pa); FX is positive in compression. Failures: a buckling coefficient of 0
// or less makes the combination not computable (result 1, ErrCal 1, the remark names the plane);
// ratios that are not finite become TauxInfini. Nothing raises.
namespace UCalCtrCB71 {

// The buckling coefficient k of slenderness λ (lamelle: glued laminated timber).
double CoefFlambementCB71(bool lamelle, double lambda);
// The check contract of the verification engine: 0, or 1 when not computable.
qint32 VerifBarreCB71(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1);

// Module start: the rule code 4161 registered with the verification engine.
void DemarrerModule();
void ArreterModule();

} // namespace UCalCtrCB71
