#pragma once

#include "model/UO_Barre.h"

#include <QtGlobal>

class TMateriau;
class TMateriauEC5;
struct TCarMeca;

// The Eurocode 5 check of a timber section under one combination (EN 1995-1-1): the size
// factors kh, k_mod of Table 3.1, the cross-section criteria of 6.1.2 to 6.1.8, the combined
// criteria of 6.2.3 and 6.2.4, buckling 6.3.2 and lateral-torsional buckling 6.3.3, written as
// criteria and detail lines into the working record.
//
// Units SI (m, N, N·m, Pa); FX is positive in compression. Failures: none raise; a zero modulus,
// area or radius of gyration gives an infinite or NaN ratio, which the record shows as not
// computable.
namespace UCalCtrEC5 {

// Design strengths without k_mod, γM of the combination (1 under an accidental rule), k_m, kh.
void ConstantesMateriauEC5(TMateriau* materiau, const TCarMeca& cm, TCalculNT& calc);
// The check contract of the verification engine; always 0.
qint32 VerifBarreEC5(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1);
// k_mod, the section criteria, then buckling and lateral-torsional buckling.
void VerifStabiliteEC5(TResulCtMax& rctm, TCalculNT& calc, const TBarre& barre, const TMateriauEC5& mat);
// The criteria of 6.1 and 6.2.
void VerifSectionEC5(const TCarMeca& cm, const TMateriauEC5& mat, TCalculNT& calc, const TBarre& barre);
// The size factor kh of depth h (m) of the section's timber; 1 unless a solid rectangle (code 1).
// flexion: the width of a glued laminated section, sized with the solid-timber rule.
double CoefKh(const TMateriauEC5& mat, const TCarMeca& cm, bool flexion, double h);
// Table 3.1: service class 1 to 3, load-duration class 1 (permanent) to 5 (instantaneous); out
// of range values are taken at the nearest bound.
double CoefKmod(qint32 classeService, qint32 classeDuree);
// The partial factor of a timber type (0 and 1 solid timber, 2 glued laminated, 3 LVL).
double GammaMBois(qint32 typeBois);

// Module start: the rule code 69698 registered with the verification engine.
void DemarrerModule();
void ArreterModule();

} // namespace UCalCtrEC5
