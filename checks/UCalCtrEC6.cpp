/*
 * Checks a masonry section in compression and shear under one combination, using the stress on the
 * part of a solid rectangle that stays centred on the load. ConstantesMateriauEC6 puts the design
 * strengths into the working record and VerifBarreEC6 divides the stresses by them, so the
 * constants have to be set first. Tension and other shapes leave the check early, before the
 * envelopes are updated. DemarrerModule hands both functions to the verification engine under one
 * rule code.
 */
#include "checks/UCalCtrEC6.h"

#include "checks/UCalCtrECglb.h"
#include "checks/Uversec.h"
#include "model/UCarMeca.h"
#include "model/UO_Materiau.h"
#include "model/UO_Type.h"
#include "model/UParams.h"

#include <cmath>

using namespace UCalCtrECglb;

namespace UCalCtrEC6 {

namespace {

double MPa(double x)
{
    return x * 1e-6;
}

// |M / N|, 0 when there is no moment (no force and no moment: a centred nothing).
double Excentrement(double M, double N)
{
    return M == 0 ? 0 : std::abs(M / N);
}

} // namespace

void ConstantesMateriauEC6(TMateriau* materiau, const TCarMeca& cm, TCalculNT& calc)
{
    Q_UNUSED(cm);
    auto* m = dynamic_cast<TMateriauEC6*>(materiau);
    if (!m)
        return;
    const double g = UParams::ParamsCalcul.Coefs.EC6_SEC_GAMMAM_MACO;
    calc.EC6.f_cd = m->f_ck / g;
    calc.EC6.f_vd0 = m->f_vk0 / g;
}

qint32 VerifBarreEC6(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1)
{
    TCalculNTec6& e = calc.EC6;
    // Without a bar, or with a material of another kind, nothing is written and 1 is returned; a
    // section that is merely not calculable returns 0.
    if (!rctm.BarSec || !dynamic_cast<TMateriauEC6*>(rctm.BarSec->matE))
        return 1;
    const double FX = calc.ValMax(1), FY = calc.ValMax(2), FZ = calc.ValMax(3);
    const double MY = calc.ValMax(5), MZ = calc.ValMax(6);
    calc.SecComp = FX >= 0;
    e.SecNonCalc = FX < 0;
    const TBarre* barre = rctm.BarSec;
    const TTypeBarre* type = barre ? barre->TypeB() : nullptr;
    if (!type || !type->SectionPleineRectangulaire() || !rctm.CarMeca)
        e.SecNonCalc = true;
    if (e.SecNonCalc) {
        // Set until a combination of the section merges: an all-tension section reads "not
        // calculated" rather than its initial ratio.
        if (!env0.PCmbMax && !env1.PCmbMax)
            rctm.SecNonCalc = true;
        return 0;
    }
    // Clears the mark left by an earlier stretched combination: one calculable combination is
    // enough.
    rctm.SecNonCalc = false;
    const TCarMeca& cm = *rctm.CarMeca;
    const double A = cm.ASec.x;
    // A rectangle has Wel.y = B·H²/6, so 6·Wel.y/A gives back H: A = 0.1 and Wel.y = 0.00833 give
    // H = 0.5, then B = 0.2.
    e.H = 6 * cm.Wel.y / A;
    e.B = A / e.H;
    e.excY = Excentrement(MZ, FX);
    e.excZ = Excentrement(MY, FX);
    // Twice the eccentricity is lost, so that the rest is centred on the force: 0.2 m with excY =
    // 0.03 leaves 0.14.
    e.Bsc = e.B - 2 * e.excY;
    e.Hsc = e.H - 2 * e.excZ;
    const double plafond = Uversec::TauxPlafond();
    // A moment without axial force has an infinite eccentricity and ends here too; the negated
    // tests also catch NaN.
    if (!(e.Bsc > 0) || !(e.Hsc > 0)) {
        calc.tauxSig = plafond;
        AjouterCritere(calc, 1, QStringLiteral("compression"),
                       QStringLiteral("le centre de pression sort de la section"), 0, plafond);
    } else {
        const double Ar = e.Bsc * e.Hsc;
        const double s = FX / Ar;
        AjouterDetail(calc, QStringLiteral("excentrement Y (m)"), QString(), QString(), 0, e.excY);
        AjouterDetail(calc, QStringLiteral("excentrement Z (m)"), QString(), QString(), 0, e.excZ);
        const double tc = s / e.f_cd;
        AjouterCritere(calc, 1, QStringLiteral("compression"),
                       QString::asprintf("%.2f  / %.2f ", MPa(s), MPa(e.f_cd)) + TexteTaux(tc), 0, tc);
        const double tau = std::sqrt(FY * FY + FZ * FZ) / Ar;
        e.tauxTau = tau / (e.f_vd0 + 0.4 * s);
        AjouterCritere(calc, 1, QStringLiteral("cisaillement"),
                       QString::asprintf("%.2f / (%.2f  + 0.4 x %.2f) ", MPa(tau), MPa(e.f_vd0), MPa(s)) +
                           TexteTaux(e.tauxTau),
                       1, e.tauxTau);
    }
    GarderEnveloppes(calc, env0, env1);
    return 0;
}

void DemarrerModule()
{
    Uversec::EnregistrerVerification(69890, ConstantesMateriauEC6, VerifBarreEC6);
}

void ArreterModule()
{
    Uversec::RetirerVerification(69890);
}

} // namespace UCalCtrEC6
