#pragma once

#include "model/UO_Barre.h"

#include <QtGlobal>

class TMateriau;
struct TCarMeca;

// The Eurocode 6 check of a masonry section under one combination (EN 1996-1-1): the compressive
// resistance of the part of a solid rectangle around the centre of pressure, and shear with its
// increase by the compressive stress. Only compressed solid rectangles are verified; a stretched
// section or another shape is marked not calculated (RCTM.SecNonCalc and the record's own mark).
//
// Units SI (m, N, N·m, Pa); FX ≥ 0 is compression. Failures: a centre of pressure outside the
// section gives the ceiling ratio (not computable); nothing raises.
namespace UCalCtrEC6 {

// f_cd = f_ck / γM, f_vd0 = f_vk0 / γM.
void ConstantesMateriauEC6(TMateriau* materiau, const TCarMeca& cm, TCalculNT& calc);
// The check contract of the verification engine; always 0.
qint32 VerifBarreEC6(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1);

// Module start: the rule code 69890 registered with the verification engine.
void DemarrerModule();
void ArreterModule();

} // namespace UCalCtrEC6
