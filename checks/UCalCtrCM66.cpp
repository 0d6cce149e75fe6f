/*
 * Rates one metal section fibre by fibre and keeps the worst normal-stress and shear or
 * web-buckling records. VerifBarreAcierFR first computes what the whole section shares (KD, shear,
 * buckling amplifications), takes a copy of that record, then restarts from the copy for each
 * fibre, adds its bending and merges the result into env0 and env1. A flag switches the
 * multipliers and KD to those of UCalCtrF61T5. Slendernesses and the imposed-multiplier mark are
 * written back to rctm on the way. The small division, failure and merge helpers are exported for
 * the other French checks.
 */
#include "checks/UCalCtrCM66.h"

#include "checks/UCalCtrECglb.h"
#include "checks/UCalCtrF61T5.h"
#include "checks/Uversec.h"
#include "model/UCarMeca.h"
#include "model/UO_Materiau.h"
#include "model/UO_Type.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

using namespace UCalCtrECglb;

namespace UCalCtrCM66 {

namespace {

constexpr double Pi = std::numbers::pi;

// NaN is replaced as well as the infinities: every comparison with NaN is false, so the merge
// would otherwise silently drop such a record.
double FiniOuInfini(double x)
{
    return std::isfinite(x) ? x : Uversec::TauxInfini;
}

} // namespace

// Gives 0 for 0 / 0 instead of NaN, while 5 / 0 stays infinite and is replaced at the merge.
double DivFR(double a, double b)
{
    return a == 0 ? 0 : a / b;
}

// env0 is replaced without comparison, and a later record must exceed TauxInfini to displace it.
// env1 is not touched.
void NonCalculableFR(TCalculNT& calc, TCalculNT& env0, const QString& remarque)
{
    calc.ErrCal = 1;
    calc.tauxSig = Uversec::TauxInfini;
    calc.FR.tauxSigDev = remarque;
    env0 = calc;
}

// The two comparisons are independent, so one record may take both places. On a tie the earlier
// record stays.
void FusionnerFR(TCalculNT& calc, TCalculNT& env0, TCalculNT& env1)
{
    calc.tauxSig = FiniOuInfini(calc.tauxSig);
    calc.TxTrtMaxi = FiniOuInfini(calc.TxTrtMaxi);
    if (calc.tauxSig > env0.tauxSig)
        env0 = calc;
    if (calc.TxTrtMaxi > env1.TxTrtMaxi)
        env1 = calc;
}

// v already contains KD; the ratios are used only for the text. With tauxMy = 20, tauxMz = 40, KD
// = 1.2 and the web along z, v is 68 and the remark reads (20 + 40 x 1.200).
void AjouterFlexionDeverseeFR(TCalculNT& calc, bool ameSurZ, double v)
{
    TCalculNTfr& f = calc.FR;
    calc.tauxSig += v;
    if (ameSurZ) {
        AjouterRemarqueFR(u'+', QString::asprintf("(%.0f + %.0f x %.3f)", f.tauxMy, f.tauxMz, f.KD), calc);
        f.ampliMz = f.KD;
    } else {
        AjouterRemarqueFR(u'+', QString::asprintf("(%.0f x %.3f + %.0f)", f.tauxMy, f.KD, f.tauxMz), calc);
        f.ampliMy = f.KD;
    }
}

void CalculerMuCM66(double sigma, double E, double i, double lf, TResulCtMax& rctm, double& mu,
                    double& lambda)
{
    mu = 0;
    // A length of -2.5 means an imposed multiplier of 2.5. The global coefficient is tested
    // second, so it wins over the bar's own value.
    if (lf < 0)
        mu = -lf;
    if (UO_Barre::CoefMuGlobal > 0)
        mu = UO_Barre::CoefMuGlobal;
    if (mu != 0) {
        // The formula at the end of the function solved for λ, so the slenderness agrees with the
        // imposed multiplier.
        lambda = Pi * std::sqrt(E / (mu * sigma));
        rctm.MuImpose = true;
        return;
    }
    lambda = DivFR(lf, i);
    // No slenderness or almost no stress means no buckling, and 1000 makes the amplification
    // practically 1: 999 / 998.7. Otherwise E = 210 GPa, λ = 100 and σ = 100 MPa give μ = 2.07. A
    // zero radius of gyration makes λ infinite and μ 0, which the caller refuses.
    if (lambda == 0 || sigma < 0.01)
        mu = 1000;
    else
        mu = Pi * Pi * E / (lambda * lambda * sigma);
}

double CalculerKdCM66(const TResulCtMax& rctm, double sigmaE, double E)
{
    const TBarre* barre = rctm.BarSec;
    const TTypeBarre* type = barre ? barre->TypeB() : nullptr;
    // A zero Ldev is caught here because the length is a divisor further down.
    if (!type || !type->SectionDeversante || barre->Ldev == 0 || !rctm.CarMeca)
        return 1;
    const TCarMeca& cm = *rctm.CarMeca;
    // The weak and strong inertias follow the web, as the fibre loop that applies KD does.
    const double Ifaible = rctm.AmeSurZ ? cm.ISec.z : cm.ISec.y;
    const double Ifort = rctm.AmeSurZ ? cm.ISec.y : cm.ISec.z;
    const double h = cm.HtSec, l = barre->Ldev, J = cm.ISec.x;
    const double D = std::sqrt(0.1563 * J * l * l / (Ifaible * h * h) + 1);
    const double sd = 4e11 * (Ifaible / Ifort) * (h * h / (l * l)) * (D - 1);
    // A critical stress at or above sigmaE needs no amplification, and a NaN leaves here too. Past
    // this test 1 - sd / sigmaE is positive, as the square root below requires.
    if (!(sd < sigmaE))
        return 1;
    const double l0 = (l / h) * std::sqrt(4 * Ifort * (1 - sd / sigmaE) / Ifaible);
    // r compares sigmaE with the Euler stress at slenderness l0. With r = 1, a is 1.15 and k0 is
    // 1.718; if sd is half of sigmaE, kd comes to 1.26. The root is always real, because a² - r
    // stays positive for every r.
    const double r = sigmaE / (Pi * Pi * E / (l0 * l0));
    const double a = 0.5 + 0.65 * r;
    const double k0 = a + std::sqrt(a * a - r);
    const double kd = k0 / (1 + (sd / sigmaE) * (k0 - 1));
    const double C = barre->CoefC;
    // With C = 1 the first term vanishes and KD equals kd. The result is raised to 1 so that KD
    // never reduces the bending.
    const double KD = (C - 1) / (5 * kd) + kd / C;
    return KD < 1 ? 1 : KD;
}

qint32 VerifBarreCM66(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1)
{
    return VerifBarreAcierFR(rctm, calc, env0, env1, false);
}

qint32 VerifBarreAcierFR(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1, bool f61)
{
    TBarre* barre = rctm.BarSec;
    const TTypeBarre* type = barre ? barre->TypeB() : nullptr;
    auto* mat = barre ? dynamic_cast<TMateriauFR*>(barre->matE) : nullptr;
    if (!type || !mat || !rctm.CarMeca)
        return 1;
    const TCarMeca& cm = *rctm.CarMeca;
    TCalculNTfr& fr = calc.FR;
    // Ultimate stresses are used whatever the combination, unlike the CB71 check. Index 0 serves
    // bending, 1 compression, 2 tension and 3 shear.
    const auto& S = mat->SigmaELU;
    const double E = mat->ModuleE, se = S[0];
    const double FX = calc.ValMax(1), FY = std::abs(calc.ValMax(2)), FZ = std::abs(calc.ValMax(3));
    // The bending moments keep their signs because each fibre needs to know which side is
    // compressed; shear and torsion only count by magnitude.
    const double MX = std::abs(calc.ValMax(4)), MY = calc.ValMax(5), MZ = calc.ValMax(6);
    const bool ameZ = rctm.AmeSurZ, circulaire = type->SectionCirculaire();

    // 1 to 3: KD, axial and shear stresses.
    fr.ampliMy = 1;
    fr.ampliMz = 1;
    fr.KD = f61 ? UCalCtrF61T5::CalculerKdF61T5(rctm, se) : CalculerKdCM66(rctm, se, E);
    const double sN = FX / cm.ASec.x;
    double t1, t2;
    // Torsion is added only when the section has a torsion modulus for its web, and the shear
    // areas then change to the SecTySimp and SecTzSimp set.
    if (cm.ModTorsAme > 0) {
        t1 = DivFR(FY, cm.SecTySimp) + DivFR(MX, cm.ModTorsAme);
        t2 = DivFR(FZ, cm.SecTzSimp) + DivFR(MX, cm.ModTorsAile);
    } else {
        t1 = DivFR(FY, cm.SecTy);
        t2 = DivFR(FZ, cm.SecTz);
    }
    // The shear stress from FZ without torsion, kept apart for the web-buckling step when the web
    // lies along z.
    const double tz = DivFR(FZ, cm.SecTz);
    fr.tauxTau = DivFR(100 * std::max(t1, t2), S[3]);
    calc.SecComp = sN > 0;

    // 5: amplifications in compression.
    double k1Y = 1, k1Z = 1;
    if (calc.SecComp) {
        // The text form of the limit goes into the remark, so the two must be changed together.
        const double limite = f61 ? 1.01 : 1.3;
        const char* texte = f61 ? "1.01" : "1.3";
        double muY, muZ, rY = 0, rZ = 0;
        if (f61)
            UCalCtrF61T5::CalculerMuF61T5(se, sN, E, cm.Rgir.z, rctm.lfcalY, rctm, muY, rY, rctm.LambdaY);
        else
            CalculerMuCM66(sN, E, cm.Rgir.z, rctm.lfcalY, rctm, muY, rctm.LambdaY);
        // CM66: at 1.3 the amplifications have no finite value; a NaN is never computable.
        if (f61 ? !(muY >= limite) : !(muY > limite)) {
            // Leaves before the fibre loop, so nothing is merged into env1, and the slenderness of
            // the Z plane is not computed.
            NonCalculableFR(calc, env0, QStringLiteral("non calculable : Mu Y < ") + QLatin1String(texte));
            return 1;
        }
        if (f61)
            UCalCtrF61T5::CalculerMuF61T5(se, sN, E, cm.Rgir.y, rctm.lfcalZ, rctm, muZ, rZ, rctm.LambdaZ);
        else
            CalculerMuCM66(sN, E, cm.Rgir.y, rctm.lfcalZ, rctm, muZ, rctm.LambdaZ);
        if (f61 ? !(muZ >= limite) : !(muZ > limite)) {
            NonCalculableFR(calc, env0, QStringLiteral("non calculable : Mu Z < ") + QLatin1String(texte));
            return 1;
        }
        // Fascicule 61: (μ - 1)/(μ - 1.3) is negative or infinite up to 1.3; the web then takes
        // the plane's axial coefficient.
        k1Y = muY > 1.3 ? (muY - 1) / (muY - 1.3) : UCalCtrF61T5::CoefKdF61T5(rY);
        // Under CM66 the test above guarantees more than 1.3, so the first form applies: μ = 2.3
        // gives 1.3 / 1 = 1.3.
        k1Z = muZ > 1.3 ? (muZ - 1) / (muZ - 1.3) : UCalCtrF61T5::CoefKdF61T5(rZ);
        if (f61) {
            // Under Fascicule 61 bending is not amplified by buckling, and K1 comes from the plane
            // coefficients alone; k1Y and k1Z then serve only the web.
            fr.KfY = 1;
            fr.KfZ = 1;
            fr.K1 = std::max(UCalCtrF61T5::CoefKdF61T5(rY), UCalCtrF61T5::CoefKdF61T5(rZ));
        } else {
            // The bending amplification is larger than the axial one: μ = 2.3 gives 2.55 / 1 =
            // 2.55 against 1.3.
            fr.KfY = (muY + 0.25) / (muY - 1.3);
            fr.KfZ = (muZ + 0.25) / (muZ - 1.3);
            fr.K1 = std::max(k1Y, k1Z);
        }
        fr.tauxN = DivFR(100 * sN, S[1]);
        // An axial stress of 0.1 MPa or less is left out of both the sum and the remark, although
        // tauxN is still stored.
        if (sN > 100000) {
            fr.tauxSigDev = QString::asprintf("%.0f x %.2f", fr.tauxN, fr.K1);
            calc.tauxSig = fr.tauxN * fr.K1;
        }
    }

    // 6: the fibres.
    const TCalculNT base = calc;
    for (qint32 k = 1; k <= cm.CMnbfib; ++k) {
        // Each fibre restarts from the shared record, because the remark and tauxSig are built up
        // by addition and would otherwise carry the previous fibre's bending. After the loop calc
        // holds the last fibre, not the worst one.
        calc = base;
        TCalculNTfr& f = calc.FR;
        calc.ixfib = k;
        // Bending stresses are signed like the axial one, positive in compression: MZ = -50 kN·m
        // at y = 0.1 m with an inertia of 5e-5 m4 gives +100 MPa.
        const double y = cm.CMfib(k, 1), z = cm.CMfib(k, 2);
        // + 0.0: no "-0" in the remark for a zero moment.
        const double sMz = -DivFR(MZ * y, cm.ISec.z) + 0.0, sMy = DivFR(MY * z, cm.ISec.y) + 0.0;
        double s = sN;
        double kY = k1Y, kZ = k1Z;
        if (calc.SecComp) {
            double a1 = 0, a2 = 0;
            QString x1, x2;
            f.tauxMy = DivFR(100 * sMz, S[0]);
            // The size is tested without the sign, since a fibre on the tension side has a
            // negative ratio that must still count.
            if (std::abs(f.tauxMy) >= 1) {
                x1 = QString::asprintf("%.0f x %.2f", f.tauxMy, f.KfY);
                if (f.KD > 1 && !ameZ) {
                    x1 += QString::asprintf(" x %.2f", f.KD);
                    a1 = f.tauxMy * f.KfY * f.KD;
                    f.ampliMy = f.KfY * f.KD;
                } else {
                    a1 = f.tauxMy * f.KfY;
                    f.ampliMy = f.KfY;
                }
            }
            f.tauxMz = DivFR(100 * sMy, S[0]);
            if (std::abs(f.tauxMz) >= 1) {
                x2 = QString::asprintf("%.0f x %.2f", f.tauxMz, f.KfZ);
                if (f.KD > 1 && ameZ) {
                    x2 += QString::asprintf(" x %.2f", f.KD);
                    a2 = f.tauxMz * f.KfZ * f.KD;
                    f.ampliMz = f.KfZ * f.KD;
                } else {
                    a2 = f.tauxMz * f.KfZ;
                    f.ampliMz = f.KfZ;
                }
            }
            // The resultant has no sign, so a round section adds its bending to the axial ratio at
            // every fibre.
            if (circulaire) {
                x1 = x1.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + x1 + QLatin1Char(')');
                x2 = x2.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + x2 + QLatin1Char(')');
                AjouterRemarqueFR(
                    u'+', QStringLiteral("rac( ") + x1 + QStringLiteral("² + ") + x2 + QStringLiteral("² )"),
                    calc);
                calc.tauxSig = std::sqrt(a1 * a1 + a2 * a2) + calc.tauxSig;
            } else {
                if (!x1.isEmpty())
                    AjouterRemarqueFR(u'+', x1, calc);
                if (!x2.isEmpty())
                    AjouterRemarqueFR(u'+', x2, calc);
                // The terms are summed with their signs, so bending can relieve a fibre: 40 in
                // compression with -70 of bending gives 30.
                calc.tauxSig = std::abs(calc.tauxSig + a1 + a2);
            }
        } else {
            // In tension the stress is raised by the section ratio, and the amplifications return
            // to 1 because there is no buckling. KD remains, for the strong-axis bending.
            s = DivFR(sN, type->SecNsSecB);
            f.K1 = 1;
            f.KfY = 1;
            f.KfZ = 1;
            kY = 1;
            kZ = 1;
            f.tauxN = DivFR(100 * s, S[2]);
            if (s < -100000) {
                f.tauxSigDev = QString::asprintf("%.0f", f.tauxN);
                calc.tauxSig = f.tauxN;
            }
            f.tauxMy = DivFR(100 * sMz, S[0]);
            f.tauxMz = DivFR(100 * sMy, S[0]);
            if (circulaire) {
                AjouterRemarqueFR(u'+', QString::asprintf("rac(%.0f² + %.0f²)", f.tauxMy, f.tauxMz), calc);
                // The tension ratio is negative here, so subtracting it adds its size: 50 of
                // bending with -60 gives 110.
                calc.tauxSig = std::sqrt(f.tauxMy * f.tauxMy + f.tauxMz * f.tauxMz) - calc.tauxSig;
            } else {
                const double v = ameZ ? f.KD * f.tauxMz + f.tauxMy : f.KD * f.tauxMy + f.tauxMz;
                if (std::abs(v) >= 1)
                    AjouterFlexionDeverseeFR(calc, ameZ, v);
                // Taken after the signed sum: -60 of tension with -40 of bending gives 100, with
                // +40 it gives 20.
                calc.tauxSig = std::abs(calc.tauxSig);
            }
        }

        // d: web buckling.
        if (type->CalVoil) {
            // sb is the part of the stress that changes sign across the web and s0 the part that
            // is uniform, so s0 + sb and s0 - sb are the stresses at its two edges.
            double sb, s0, tau;
            if (ameZ) {
                sb = sMy * f.KfZ;
                s0 = s * kZ;
                tau = tz;
            } else {
                sb = sMz * f.KfY * cm.ModFlexVertAme * DivFR(y, cm.ISec.z);
                s0 = sMy * f.KfZ * cm.ModFlexHorAme * DivFR(z, cm.ISec.y) + s * kY;
                tau = t1;
            }
            double s1 = s0 + sb, s2 = s0 - sb;
            // s1 must be the more compressed edge, so that psi = s2 / s1 never exceeds 1.
            if (s1 < s2)
                std::swap(s1, s2);
            AjouterDetailTexte(calc, QStringLiteral("voilement d'âme"), QString(),
                               QStringLiteral("Fasc.61 T.5"), QString());
            AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;contr.crit.de référence (MPa)"),
                          QStringLiteral("&&\\s&&&-E&"), QString(), 2, cm.CtrRefVoil);
            double R = 0;
            // With no compressed edge the normal-stress term stays 0, and the division by s1 is
            // avoided.
            if (!(s1 < 1e-10)) {
                const double psi = s2 / s1;
                AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;rapport des contr.normales"),
                              QStringLiteral("&&\\y&"), QString(), 0, psi);
                // Uniform compression (psi = 1) gives 1.8, psi = 0 gives 1.4 and psi = -1 gives 1,
                // where the constant takes over without a jump.
                const double Sv = psi < -1 ? 1 : 1.4 + 0.4 * psi;
                AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;coef.sécurité"), QStringLiteral("S&&\\s&"),
                              QString(), 0, Sv);
                // The three forms meet at their bounds: psi = 1 gives 4, psi = 0 gives about 7.64
                // from either side and psi = -1 gives 23.9.
                const double ks =
                    psi > 0 ? 8.4 / (psi + 1.1) : (psi < -1 ? 23.9 : 10 * psi * psi - 6.26 * psi + 7.64);
                const double scr = ks * cm.CtrRefVoil;
                AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;contr.normale crit. (MPa)"),
                              QStringLiteral("&&\\s&*"), QString(), 2, scr);
                R = std::pow(Sv * s1 / scr, 2);
            }
            const double tcr = 5.34 * cm.CtrRefVoil;
            AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;contr.cisaillt crit. (MPa)"),
                          QStringLiteral("&&\\t&*"), QString(), 2, tcr);
            // Both terms are squared ratios. Uniform compression of 100 MPa against a critical 200
            // MPa gives (1.8 x 100 / 200)² = 0.81; a shear term of 0.04 brings the result to 100 x
            // 0.85 / 1.8 = 47 %.
            f.tauxSecuVoil = 100 * (R + std::pow(DivFR(tau, tcr), 2)) / 1.8;
        }
        calc.TxTrtMaxi = std::max(f.tauxTau, f.tauxSecuVoil);
        // Merging inside the loop lets env0 and env1 come from different fibres, and ixfib in each
        // copy tells which.
        FusionnerFR(calc, env0, env1);
    }
    return 0;
}

void DemarrerModule()
{
    // Both rule codes run the same function; the difference lies in the values the material
    // supplies.
    Uversec::EnregistrerVerification(4113, {}, VerifBarreCM66);
    Uversec::EnregistrerVerification(4129, {}, VerifBarreCM66);
}

void ArreterModule()
{
    Uversec::RetirerVerification(4129);
    Uversec::RetirerVerification(4113);
}

} // namespace UCalCtrCM66
