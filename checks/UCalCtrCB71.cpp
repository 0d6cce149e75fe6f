/*
 * Rates one timber section as percentages of its allowable stresses and keeps the worst results.
 * The lateral buckling factor, slendernesses and shear come first; the sign of the axial stress
 * then selects a compression path, with buckling coefficients, or a tension path on the reduced
 * section. Both paths add the bending terms to tauxSig while writing the matching text into the
 * remark, and the helpers of UCalCtrCM66 merge the record into env0 and env1. The engine reaches
 * the check through its registered rule code, so DemarrerModule must have run first.
 */
#include "checks/UCalCtrCB71.h"

#include "checks/UCalCtrCM66.h"
#include "checks/UCalCtrECglb.h"
#include "checks/Uversec.h"
#include "model/UCarMeca.h"
#include "model/UCombinaisonsEC.h"
#include "model/UO_Materiau.h"
#include "model/UO_Type.h"

#include <algorithm>
#include <cmath>

using namespace UCalCtrECglb;
using UCalCtrCM66::DivFR;

namespace UCalCtrCB71 {

// The branches nearly meet at their bounds: λ = 37.5 gives 1 on both sides, λ = 75 gives 0.55 and
// 0.551. For example λ = 50 gives 0.85 and λ = 100 gives 0.31.
double CoefFlambementCB71(bool lamelle, double lambda)
{
    if (lambda < 37.5)
        return 1;
    if (lambda <= 75)
        return 1.45 - 1.2 * lambda / 100;
    if (lambda <= 120 || lamelle)
        return 3100 / (lambda * lambda);
    // Reaches 0 at λ = 200 and is negative beyond, which the caller reports as not computable. The
    // glued laminated formula above stays positive at any finite slenderness.
    return (1 - lambda / 200) * 0.523;
}

qint32 VerifBarreCB71(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1)
{
    TBarre* barre = rctm.BarSec;
    const TTypeBarre* type = barre ? barre->TypeB() : nullptr;
    auto* mat = barre ? dynamic_cast<TMateriauFR*>(barre->matE) : nullptr;
    // This exit leaves calc, env0 and env1 untouched, unlike the not-computable exits below, which
    // overwrite env0.
    if (!type || !mat || !rctm.CarMeca)
        return 1;
    const TCarMeca& cm = *rctm.CarMeca;
    TCalculNTfr& fr = calc.FR;
    const bool ameZ = rctm.AmeSurZ, circulaire = type->SectionCirculaire();
    const double FX = calc.ValMax(1), FY = std::abs(calc.ValMax(2)), FZ = std::abs(calc.ValMax(3));
    const double MY = std::abs(calc.ValMax(5)), MZ = std::abs(calc.ValMax(6));

    // 1. KD (3.1415 as the rule writes it), whatever SectionDeversante.
    fr.KD = 1;
    // A zero Ldev means no lateral buckling and would otherwise divide by zero. KD exceeds 1 only
    // when a third of sd falls below the service bending stress: 12 MPa allowed against sd = 27
    // MPa gives 12 / 9 = 1.33.
    if (barre->Ldev != 0) {
        const double sd = std::sqrt(mat->ModuleE * mat->ModuleG) * 3.1415 * barre->CoefC * cm.RatioDevRect1 /
                          barre->Ldev * std::sqrt(1 - 0.63 * cm.RatioDevRect2);
        if (!(sd / 3 > mat->SigmaELS[0]))
            fr.KD = mat->SigmaELS[0] / (sd / 3);
    }
    // 2 to 5.
    fr.ampliMy = 1;
    fr.ampliMz = 1;
    // Without a governing combination the service stresses apply. Below, index 0 serves bending, 1
    // compression and 2 tension.
    const auto& adm = calc.PCmbMax && calc.PCmbMax->CombiMaxiUlt ? mat->SigmaELU : mat->SigmaELS;
    // Buckling in the Y plane bends the section about z, so each length is paired with the other
    // axis' radius of gyration.
    rctm.LambdaY = DivFR(rctm.lfcalY, cm.Rgir.z);
    rctm.LambdaZ = DivFR(rctm.lfcalZ, cm.Rgir.y);
    const double sN = FX / cm.ASec.x, sz = DivFR(MZ, cm.Wel.z), sy = DivFR(MY, cm.Wel.y);
    const double tau = std::max(DivFR(FY, cm.SecTy), DivFR(FZ, cm.SecTz));
    fr.tauxTau = DivFR(100 * tau, mat->SigmaELU[3]);
    // A zero axial force takes the tension path, where no buckling coefficient is needed.
    calc.SecComp = sN > 0;

    if (calc.SecComp) {
        // 6.
        const double kY = CoefFlambementCB71(rctm.MatLC, rctm.LambdaY);
        // Written as a negation so that a NaN coefficient is refused too. The return skips the
        // merge, so env1 does not receive this combination's shear.
        if (!(kY > 0)) {
            UCalCtrCM66::NonCalculableFR(calc, env0, QStringLiteral("non calculable : Ky <= 0"));
            return 1;
        }
        const double kZ = CoefFlambementCB71(rctm.MatLC, rctm.LambdaZ);
        if (!(kZ > 0)) {
            UCalCtrCM66::NonCalculableFR(calc, env0, QStringLiteral("non calculable : Kz <= 0"));
            return 1;
        }
        // The weaker plane governs: coefficients 0.85 and 0.31 give 1 / 0.31 = 3.23.
        fr.K1 = 1 / std::min(kY, kZ);
        fr.tauxN = DivFR(100 * sN, adm[1]);
        // At 1000 Pa or less the axial term is left out and tauxSig is not assigned; the bending
        // is then added to whatever calc held on entry, so it must arrive at zero.
        if (sN > 1000) {
            fr.tauxSigDev = QString::asprintf("%.0f x %.2f", fr.tauxN, fr.K1);
            calc.tauxSig = fr.tauxN * fr.K1;
        }
        double a1 = 0, a2 = 0;
        QString t1, t2;
        // The ratios are named after the bending plane: tauxMy comes from MZ and tauxMz from MY.
        // KD multiplies only the one about the strong axis, and a ratio under 1 % is dropped from
        // both sum and remark.
        fr.tauxMy = DivFR(100 * sz, adm[0]);
        if (fr.tauxMy >= 1) {
            t1 = QString::asprintf("%.0f", fr.tauxMy);
            if (fr.KD > 1 && !ameZ) {
                t1 += QString::asprintf(" x %.2f", fr.KD);
                a1 = fr.tauxMy * fr.KD;
                fr.ampliMy = fr.KD;
            } else {
                a1 = fr.tauxMy;
            }
        }
        fr.tauxMz = DivFR(100 * sy, adm[0]);
        if (fr.tauxMz >= 1) {
            t2 = QString::asprintf("%.0f", fr.tauxMz);
            if (fr.KD > 1 && ameZ) {
                t2 += QString::asprintf(" x %.2f", fr.KD);
                a2 = fr.tauxMz * fr.KD;
                fr.ampliMz = fr.KD;
            } else {
                a2 = fr.tauxMz;
            }
        }
        // A round section has no corner where both bendings peak together, so they combine as a
        // resultant: 30 and 40 give 50, not 70.
        if (circulaire) {
            t1 = t1.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + t1 + QLatin1Char(')');
            t2 = t2.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + t2 + QLatin1Char(')');
            AjouterRemarqueFR(
                u'+', QStringLiteral("rac( ") + t1 + QStringLiteral("² + ") + t2 + QStringLiteral("² )"),
                calc);
            calc.tauxSig += std::sqrt(a1 * a1 + a2 * a2);
        } else {
            if (!t1.isEmpty())
                AjouterRemarqueFR(u'+', t1, calc);
            if (!t2.isEmpty())
                AjouterRemarqueFR(u'+', t2, calc);
            calc.tauxSig += a1 + a2;
        }
    } else {
        // 7.
        const double s = DivFR(sN, type->SecNsSecB);
        // Tension is taken on the reduced section: a ratio SecNsSecB of 0.9 turns -9 MPa into -10
        // MPa. The minus sign below makes tauxN positive in tension.
        fr.K1 = 1;
        fr.tauxN = -DivFR(100 * s, adm[2]);
        if (s < -1000) {
            fr.tauxSigDev = QString::asprintf("%.0f", fr.tauxN);
            calc.tauxSig = fr.tauxN;
        }
        fr.tauxMy = DivFR(100 * sz, adm[0]);
        fr.tauxMz = DivFR(100 * sy, adm[0]);
        if (circulaire) {
            AjouterRemarqueFR(u'+', QString::asprintf("rac(%.0f² + %.0f²)", fr.tauxMy, fr.tauxMz), calc);
            calc.tauxSig += std::sqrt(fr.tauxMy * fr.tauxMy + fr.tauxMz * fr.tauxMz);
        } else {
            // sm is the plain bending sum and v the same sum with KD on the strong axis: ratios 30
            // and 10 with KD = 1.5 on the first give 40 and 55.
            const double sm = fr.tauxMy + fr.tauxMz;
            const double v = ameZ ? fr.KD * fr.tauxMz + fr.tauxMy : fr.KD * fr.tauxMy + fr.tauxMz;
            if (std::abs(fr.tauxN + sm) > std::abs(fr.tauxN - v)) {
                if (sm >= 1) {
                    calc.tauxSig += sm;
                    AjouterRemarqueFR(u'+', QString::asprintf("(%.0f + %.0f)", fr.tauxMy, fr.tauxMz), calc);
                }
            } else if (v >= 1) {
                UCalCtrCM66::AjouterFlexionDeverseeFR(calc, ameZ, v);
            }
        }
    }
    // 8, 9.
    calc.TxTrtMaxi = fr.tauxTau;
    // Both tauxSig and TxTrtMaxi must be final here, since the merge compares each one and copies
    // the whole record.
    UCalCtrCM66::FusionnerFR(calc, env0, env1);
    return 0;
}

void DemarrerModule()
{
    Uversec::EnregistrerVerification(4161, {}, VerifBarreCB71);
}

void ArreterModule()
{
    Uversec::RetirerVerification(4161);
}

} // namespace UCalCtrCB71
