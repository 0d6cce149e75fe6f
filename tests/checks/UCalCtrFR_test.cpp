/*
 * Recomputes French steel and timber checks by hand and compares them with what UCalCtrCM66,
 * UCalCtrF61T5 and UCalCtrCB71 store. A test builds a bar with EtudeFR, adjusts the bar, section
 * or global multiplier, then runs a check that fills the calculation record and the two envelopes.
 * Env0 keeps the normal stress result and Env1 the shear result. The steel tests go through
 * Verifier, which leaves its outcome in R, Env0, Env1 and Resultat; the timber tests call the
 * rules directly. Positive N is compression throughout.
 */
#include "checks/VerifCodesTest.h"

#include "checks/UCalCtrCB71.h"
#include "checks/UCalCtrCM66.h"
#include "checks/UCalCtrF61T5.h"

#include <algorithm>

namespace {

class FRTest : public VerifCodesTest
{
protected:
    void TearDown() override
    {
        // CoefMuGlobal is static and outlives the fixture. Resetting it here also covers a test
        // left early by an ASSERT, which would otherwise impose its multiplier on the next one.
        UO_Barre::CoefMuGlobal = 0;
        VerifCodesTest::TearDown();
    }

    // The cast is dereferenced unchecked, so this may be used only once EtudeFR has set up a
    // French material.
    TMateriauFR& Mat() const { return *dynamic_cast<TMateriauFR*>(Materiau); }

    // One check of the French steel rules on fresh envelopes.
    TCalculNT Verifier(double N, double Vy, double Vz, double T, double My, double Mz, bool f61 = false)
    {
        Env0 = Calc(0, 0, 0, 0, 0, 0);
        Env1 = Env0;
        // Ratios are stored as absolute values, so -1 lies below any result: the first one
        // replaces it, and an envelope still at -1 was not written.
        Env0.tauxSig = -1;
        Env1.TxTrtMaxi = -1;
        R = Rctm();
        // The lengths are read from the bar at each call, so a test changes B->LfY or B->LfZ
        // before calling Verifier.
        R.lfcalY = B->LfY;
        R.lfcalZ = B->LfZ;
        TCalculNT c = Calc(N, Vy, Vz, T, My, Mz);
        Resultat = f61 ? UCalCtrF61T5::VerifBarreF61T5(R, c, Env0, Env1)
                       : UCalCtrCM66::VerifBarreCM66(R, c, Env0, Env1);
        return c;
    }

    // μ and the two amplifications of a plane, from CM66's formulas.
    struct TPlan
    {
        // mu has to stay above 1.3: at 1.3 the denominators of k1 and kf are zero, and below it
        // they change sign.
        double lambda, mu, k1, kf;
    };
    TPlan Plan(double lf, double i, double sigma) const
    {
        TPlan p;
        p.lambda = lf / i;
        // mu is the Euler stress over the acting stress. With mu = 2, k1 = 1 / 0.7 = 1.43 and kf =
        // 2.25 / 0.7 = 3.21.
        p.mu = Pi * Pi * Mat().ModuleE / (p.lambda * p.lambda * sigma);
        p.k1 = (p.mu - 1) / (p.mu - 1.3);
        p.kf = (p.mu + 0.25) / (p.mu - 1.3);
        return p;
    }

    TResulCtMax R;
    TCalculNT Env0, Env1;
};

} // namespace

TEST_F(FRTest, ColonneE24PireFibre)
{
    ASSERT_TRUE(EtudeFR(QStringLiteral("E24"), QStringLiteral("CAT IPE300"), QStringLiteral("LFD 3 4 0")))
        << Messages.join("\n").toStdString();
    // With the web along z, the bar's My is reported under the rules' Mz names, which is why
    // ampliMz and tMz are compared with My stresses below.
    ASSERT_TRUE(Rctm().AmeSurZ);
    // The limits are picked by index: 0 for bending, 1 for compression, and in later tests 2 for
    // tension and 3 for shear.
    const auto& S = Mat().SigmaELU;
    const double N = 250e3, My = 20e3, sN = N / Cm->ASec.x;
    // Lengths and radii are paired crosswise: LfY goes with Rgir.z and LfZ with Rgir.y. Unequal
    // lengths, asserted next, make a swap visible.
    const TPlan y = Plan(B->LfY, Cm->Rgir.z, sN), z = Plan(B->LfZ, Cm->Rgir.y, sN);
    ASSERT_NE(B->LfY, B->LfZ);
    // One K1 serves both planes, the larger of the two, while kf stays separate for each plane.
    const double K1 = std::max(y.k1, z.k1), tauxN = 100 * sN / S[1];
    double pire = -1, tMz = 0;
    qint32 fibre = 0;
    // Fibres count from 1 and column 2 of CMfib is the z coordinate. The strict comparison keeps
    // the first of equal fibres, which ixfib has to match.
    for (qint32 k = 1; k <= Cm->CMnbfib; ++k) {
        const double t = 100 * My * Cm->CMfib(k, 2) / Cm->ISec.y / S[0];
        // t is in percent, so bending below 1 % is left out of the sum, amplification included.
        const double a2 = std::abs(t) >= 1 ? t * z.kf : 0;
        const double taux = std::abs(tauxN * K1 + a2);
        if (taux > pire) {
            pire = taux;
            fibre = k;
            tMz = t;
        }
    }
    const TCalculNT c = Verifier(N, 0, 0, 0, My, 0);
    EXPECT_EQ(Resultat, 0);
    EXPECT_TRUE(ProcheRel(R.LambdaY, y.lambda, 1e-9));
    EXPECT_TRUE(ProcheRel(R.LambdaZ, z.lambda, 1e-9));
    EXPECT_FALSE(R.MuImpose);
    EXPECT_TRUE(ProcheRel(Env0.FR.K1, K1, 1e-9));
    EXPECT_TRUE(ProcheRel(Env0.FR.KfY, y.kf, 1e-9));
    EXPECT_TRUE(ProcheRel(Env0.FR.KfZ, z.kf, 1e-9));
    EXPECT_TRUE(ProcheRel(Env0.FR.tauxN, tauxN, 1e-9));
    EXPECT_TRUE(ProcheRel(Env0.tauxSig, pire, 1e-9));
    EXPECT_EQ(Env0.ixfib, fibre);
    EXPECT_TRUE(ProcheRel(Env0.FR.ampliMz, z.kf, 1e-9));
    EXPECT_EQ(Env0.FR.tauxSigDev, QString::asprintf("%.0f x %.2f + %.0f x %.2f", tauxN, K1, tMz, z.kf));
    EXPECT_TRUE(Env0.SecComp);
    Q_UNUSED(c);
}

TEST_F(FRTest, PoutreIPEDeversementKD)
{
    ASSERT_TRUE(EtudeFR(QStringLiteral("E24"), QStringLiteral("CAT IPE300"), QStringLiteral("LFD 6 6 6"), 6))
        << Messages.join("\n").toStdString();
    B->CoefC = 1.13;
    const TResulCtMax r = Rctm();
    ASSERT_TRUE(r.AmeSurZ);
    const double se = Mat().SigmaELU[0], E = Mat().ModuleE;
    const double Iw = Cm->ISec.z, Is = Cm->ISec.y, h = Cm->HtSec, l = 6, J = Cm->ISec.x, C = 1.13;
    const double D = std::sqrt(0.1563 * J * l * l / (Iw * h * h) + 1);
    const double sd = 4e11 * (Iw / Is) * (h * h / (l * l)) * (D - 1);
    // Needed before l0: with sd above se, the root of 1 - sd / se would be taken of a negative
    // number.
    ASSERT_LT(sd, se);
    const double l0 = (l / h) * std::sqrt(4 * Is * (1 - sd / se) / Iw);
    const double rr = se / (Pi * Pi * E / (l0 * l0));
    const double k0 = (0.5 + 0.65 * rr) + std::sqrt(std::pow(0.5 + 0.65 * rr, 2) - rr);
    const double kd = k0 / (1 + (sd / se) * (k0 - 1));
    // KD never drops below 1, so lateral-torsional buckling cannot reduce the bending ratio.
    const double KD = std::max(1.0, (C - 1) / (5 * kd) + kd / C);
    ASSERT_GT(KD, 1);
    EXPECT_TRUE(ProcheRel(UCalCtrCM66::CalculerKdCM66(r, se, E), KD, 1e-9));
    // Bending alone: the compressed side amplified by KD, web along z.
    const double My = 50e3;
    Verifier(0, 0, 0, 0, My, 0);
    double pire = -1, tMz = 0;
    for (qint32 k = 1; k <= Cm->CMnbfib; ++k) {
        const double t = 100 * My * Cm->CMfib(k, 2) / Cm->ISec.y / se;
        // tMz keeps its sign, since the remark prints it signed while tauxSig is compared with its
        // absolute value.
        if (std::abs(KD * t) > pire) {
            pire = std::abs(KD * t);
            tMz = t;
        }
    }
    EXPECT_TRUE(ProcheRel(Env0.tauxSig, KD * std::abs(tMz), 1e-9));
    // Confirms that the governing fibre is one at the greatest distance from the axis, not just
    // any fibre with a matching product.
    EXPECT_NEAR(std::abs(tMz), 100 * My * Cm->MaxFibYZ.y / Cm->ISec.y / se, 1e-9);
    EXPECT_TRUE(ProcheRel(Env0.FR.ampliMz, KD, 1e-9));
    EXPECT_EQ(Env0.FR.tauxSigDev, QString::asprintf("(%.0f + %.0f x %.3f)", 0.0, tMz, KD));
    // Without lateral-torsional buckling the factor is 1.
    B->Ldev = 0;
    EXPECT_EQ(UCalCtrCM66::CalculerKdCM66(Rctm(), se, E), 1);
}

TEST_F(FRTest, TractionEtNonCalculable)
{
    ASSERT_TRUE(EtudeFR(QStringLiteral("E24"), QStringLiteral("CAT IPE300"), QStringLiteral("LFD 3 3 0")))
        << Messages.join("\n").toStdString();
    const auto& S = Mat().SigmaELU;
    const double A = Cm->ASec.x, nb = B->TypeB()->SecNsSecB;
    // The force is scaled to 45 % of the tension limit on the net section, nb being the net to
    // gross ratio. tauxN stays signed at -45, tauxSig is 45.
    Verifier(-0.45 * S[2] * A * nb, 0, 0, 0, 0, 0);
    EXPECT_EQ(Resultat, 0);
    EXPECT_EQ(Env0.FR.tauxSigDev, QStringLiteral("-45"));
    EXPECT_NEAR(Env0.FR.tauxN, -45, 1e-9);
    EXPECT_NEAR(Env0.tauxSig, 45, 1e-9);
    EXPECT_FALSE(Env0.SecComp);

    // Each case sits at or under the limit of its rule: CM66 refuses at 1.3 itself, where its
    // denominators vanish, and F61T5 refuses 1.0 because it needs 1.01.
    const struct
    {
        const char* cas;
        double mu; // the weak plane's multiplier (0: imposed 1.3 by MU)
        bool f61;
        const char* remarque;
    } cas[] = {{"CM66 1.2", 1.2, false, "non calculable : Mu Y < 1.3"},
               {"CM66 MU 1.3", 0, false, "non calculable : Mu Y < 1.3"},
               {"F61T5 1.0", 1.0, true, "non calculable : Mu Y < 1.01"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const double l = 3 / Cm->Rgir.z;
        double N = 100e3;
        // Solves mu = pi² E / (l² N / A) for N, so that the weak plane gets the wanted multiplier.
        // The imposed case keeps 100 kN, since mu no longer depends on the force.
        if (c.mu > 0)
            N = Pi * Pi * Mat().ModuleE / (l * l * c.mu) * A;
        UO_Barre::CoefMuGlobal = c.mu > 0 ? 0 : 1.3;
        // The 1000 N of shear is there so that Env1 would have something to record; it must still
        // stay at -1 when the check gives up.
        const TCalculNT k = Verifier(N, 0, 1000, 0, 0, 0, c.f61);
        UO_Barre::CoefMuGlobal = 0;
        EXPECT_EQ(Resultat, 1);
        EXPECT_EQ(Env0.ErrCal, 1);
        EXPECT_EQ(Env0.FR.tauxSigDev, QString::fromUtf8(c.remarque));
        EXPECT_EQ(Env0.tauxSig, Uversec::TauxInfini);
        EXPECT_EQ(Env1.TxTrtMaxi, -1); // left alone
        EXPECT_EQ(k.tauxSig, Uversec::TauxInfini);
        if (c.mu == 0) {
            EXPECT_TRUE(R.MuImpose);
            // With mu imposed, the slenderness is derived backwards from it instead of from the
            // length.
            EXPECT_TRUE(ProcheRel(R.LambdaY, Pi * std::sqrt(Mat().ModuleE / (1.3 * N / A)), 1e-9));
        }
    }
}

TEST_F(FRTest, MultiplicateurImposeParLongueurNegative)
{
    ASSERT_TRUE(EtudeFR(QStringLiteral("E24"), QStringLiteral("CAT IPE300"), QStringLiteral("LFD 3 3 0")))
        << Messages.join("\n").toStdString();
    // A negative length is not a length but an imposed multiplier: -2 means mu = 2 in that plane,
    // hence the 2.25 / 0.7 and 1 / 0.7 expected below. The other plane keeps its 3 m.
    B->LfY = -2;
    const double N = 200e3, sN = N / Cm->ASec.x;
    const TPlan z = Plan(3, Cm->Rgir.y, sN);
    Verifier(N, 0, 0, 0, 0, 0);
    EXPECT_EQ(Resultat, 0);
    EXPECT_TRUE(R.MuImpose);
    EXPECT_TRUE(ProcheRel(R.LambdaY, Pi * std::sqrt(Mat().ModuleE / (2 * sN)), 1e-9));
    EXPECT_TRUE(ProcheRel(Env0.FR.KfY, 2.25 / 0.7, 1e-9));
    EXPECT_TRUE(ProcheRel(Env0.FR.K1, std::max(1 / 0.7, z.k1), 1e-9));
}

TEST_F(FRTest, VoilementAme)
{
    ASSERT_TRUE(EtudeFR(QStringLiteral("E24"), QStringLiteral("CAT IPE300"), QStringLiteral("LFD 3 3 0")))
        << Messages.join("\n").toStdString();
    B->TypeB()->CalVoil = true;
    Cm->CtrRefVoil = 60e6;
    // A single fibre at mid-width and half height leaves only the web edges, whose stresses are s0
    // + sb and s0 - sb.
    Cm->CMnbfib = 1;
    const double zf = Cm->HtSec / 2;
    Cm->CMfib(1, 1) = 0;
    Cm->CMfib(1, 2) = zf;
    const double A = Cm->ASec.x, nb = B->TypeB()->SecNsSecB, Vz = 50e3, tau = Vz / Cm->SecTz;
    const auto& S = Mat().SigmaELU;
    const struct
    {
        const char* cas;
        double N, My;
        bool psiNegatif; // ψ < -1, else ψ > 0 (N > 0) or σ1 < 1E-10 (My = 0)
    } cas[] = {
        {"psi < -1", -100e3, 30e3, true}, {"0 < psi", 300e3, 5e3, false}, {"sigma1 nul", -100e3, 0, false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        double s0, sb;
        const double sMy = c.My * zf / Cm->ISec.y;
        // Compression is amplified by k1 and kf of the z plane alone, not by the larger K1.
        // Tension is not amplified but is divided by the net section ratio.
        if (c.N > 0) {
            const TPlan z = Plan(3, Cm->Rgir.y, c.N / A);
            s0 = c.N / A * z.k1;
            sb = sMy * z.kf;
        } else {
            s0 = c.N / A / nb;
            sb = sMy;
        }
        double s1 = std::max(s0 + sb, s0 - sb), s2 = std::min(s0 + sb, s0 - sb);
        double R2 = 0;
        // When even the larger edge stress is not compressive, the normal term disappears. This
        // also avoids dividing by zero in psi.
        const bool normal = !(s1 < 1e-10);
        if (normal) {
            const double psi = s2 / s1;
            EXPECT_EQ(psi < -1, c.psiNegatif);
            // Uniform compression, psi = 1, gives Sv = 1.8 and ks = 8.4 / 2.1 = 4. At psi = -1 the
            // middle formulas give 1 and 23.9, so they join the constants used below -1.
            const double Sv = psi < -1 ? 1 : 1.4 + 0.4 * psi;
            const double ks =
                psi > 0 ? 8.4 / (psi + 1.1) : (psi < -1 ? 23.9 : 10 * psi * psi - 6.26 * psi + 7.64);
            R2 = std::pow(Sv * s1 / (ks * 60e6), 2);
        }
        // Squared normal and shear parts are added, divided by 1.8 and put in percent. The result
        // competes with the plain shear ratio for TxTrtMaxi.
        const double attendu = 100 * (R2 + std::pow(tau / (5.34 * 60e6), 2)) / 1.8;
        Verifier(c.N, 0, Vz, 0, c.My, 0);
        EXPECT_EQ(Resultat, 0);
        EXPECT_TRUE(ProcheRel(Env1.FR.tauxSecuVoil, attendu, 1e-9));
        EXPECT_DOUBLE_EQ(Env1.TxTrtMaxi, std::max(Env1.FR.tauxTau, attendu));
        EXPECT_TRUE(ProcheRel(Env1.FR.tauxTau, 100 * tau / S[3], 1e-9));
        const QString d = Env1.ECdetailscal;
        EXPECT_TRUE(d.startsWith(QStringLiteral("voilement d'âme\t\tFasc.61 T.5\t\r\n")));
        EXPECT_EQ(d.contains(QStringLiteral("coef.sécurité")), normal);
        EXPECT_EQ(d.contains(QStringLiteral("contr.normale crit.")), normal);
        // 320.4 is 5.34 times the 60 MPa reference stress set above, so this line appears in each
        // case, even without a normal term.
        EXPECT_TRUE(
            d.contains(QStringLiteral("&nbsp;&nbsp;contr.cisaillt crit. (MPa)\t&&\\t&*\t\t320.4\r\n")));
    }
    // Without web buckling the shear ratio alone.
    B->TypeB()->CalVoil = false;
    Verifier(100e3, 0, Vz, 0, 0, 0);
    EXPECT_DOUBLE_EQ(Env1.TxTrtMaxi, Env1.FR.tauxTau);
}

TEST_F(FRTest, Fascicule61CoefficientsEtKD)
{
    // The values agree with 1.5 / x below 0.75 and 1 / (1 - 0.375 / x) above it. Both give 2 at
    // 0.75, so the curve has no jump there.
    const struct
    {
        double x, k;
    } cas[] = {{0.75, 2}, {1, 1.6}, {5, 1 / (1 - 0.075)}, {0.5, 3}};
    for (const auto& c : cas)
        EXPECT_NEAR(UCalCtrF61T5::CoefKdF61T5(c.x), c.k, 1e-12) << c.x;

    ASSERT_TRUE(
        EtudeFR(QStringLiteral("E24_F61T5"), QStringLiteral("CAT IPE300"), QStringLiteral("LFD 6 6 6"), 6))
        << Messages.join("\n").toStdString();
    B->CoefC = 1;
    const TResulCtMax r = Rctm();
    const double se = Mat().SigmaELU[0];
    const double W = Cm->ISec.y / Cm->MaxFibYZ.y, l = 6, J = Cm->ISec.x;
    const double e = std::sqrt((25.66 * Cm->InerSector / (l * l * J) + 1) * J * Cm->ISec.z);
    // The argument is the critical moment over the limit moment se W: the smaller it is, the
    // larger KD becomes.
    const double KD = UCalCtrF61T5::CoefKdF61T5(e * 4.09e11 / l / (se * W));
    EXPECT_TRUE(ProcheRel(UCalCtrF61T5::CalculerKdF61T5(r, se), KD, 1e-12));

    // An imposed multiplier of 1.2: computable, K1 from r = μ σ / σe, no bending amplification.
    UO_Barre::CoefMuGlobal = 1.2;
    // CM66 would refuse a multiplier of 1.2; here it passes, being above 1.01.
    const double N = 300e3, sN = N / Cm->ASec.x;
    Verifier(N, 0, 0, 0, 0, 0, true);
    EXPECT_EQ(Resultat, 0);
    const double K1 = UCalCtrF61T5::CoefKdF61T5(1.2 * sN / se);
    EXPECT_TRUE(ProcheRel(Env0.FR.K1, K1, 1e-12));
    EXPECT_EQ(Env0.FR.KfY, 1);
    EXPECT_EQ(Env0.FR.KfZ, 1);
    EXPECT_TRUE(ProcheRel(Env0.tauxSig, 100 * sN / Mat().SigmaELU[1] * K1, 1e-12));
}

// ---------------------------------------------------------------------------------------------
// CB71

TEST_F(FRTest, CB71CoefficientDeFlambement)
{
    // Solid and glued laminated timber part only beyond 120: at 121 the first follows a line that
    // reaches 0 at 200, the second keeps 3100 / lambda².
    const struct
    {
        bool lamelle;
        double lambda, k;
    } cas[] = {{false, 37.5, 1},
               {false, 75, 0.55},
               {false, 120, 3100.0 / 14400},
               {false, 121, 0.523 * (1 - 0.605)},
               {true, 121, 3100.0 / (121 * 121)},
               {false, 200, 0},
               {false, 30, 1}};
    for (const auto& c : cas)
        EXPECT_NEAR(UCalCtrCB71::CoefFlambementCB71(c.lamelle, c.lambda), c.k, 1e-9) << c.lambda;
    EXPECT_NEAR(UCalCtrCB71::CoefFlambementCB71(false, 121), 0.20659, 1e-5);
    EXPECT_NEAR(UCalCtrCB71::CoefFlambementCB71(true, 121), 0.21173, 1e-5);
}

TEST_F(FRTest, CB71PoutreServiceEtUltimeKD)
{
    ASSERT_TRUE(
        EtudeFR(QStringLiteral("RESINEUX_II"), QStringLiteral("REC 0.1 0.2"), QStringLiteral("LFD 3 3 3")))
        << Messages.join("\n").toStdString();
    const TResulCtMax r0 = Rctm();
    const double E = Mat().ModuleE, G = Mat().ModuleG;
    const auto& Su = Mat().SigmaELU;
    const auto& Ss = Mat().SigmaELS;
    B->CoefC = 1;
    const double sd =
        std::sqrt(E * G) * 3.1415 * Cm->RatioDevRect1 / 3 * std::sqrt(1 - 0.63 * Cm->RatioDevRect2);
    // KD is based on the service bending limit in both passes below, so it does not change when
    // the combination is ultimate.
    const double KD = sd / 3 > Ss[0] ? 1 : Ss[0] / (sd / 3);
    const double N = 20e3, Vz = 5e3, My = 2e3, A = Cm->ASec.x;
    const double lY = 3 / Cm->Rgir.z, lZ = 3 / Cm->Rgir.y;
    // K1 is the inverse of the smaller coefficient, so the plane that buckles first decides.
    const double K1 =
        1 / std::min(UCalCtrCB71::CoefFlambementCB71(false, lY), UCalCtrCB71::CoefFlambementCB71(false, lZ));
    for (const bool ultime : {false, true}) {
        SCOPED_TRACE(ultime);
        TCombiMaxi cmb;
        cmb.CombiMaxiUlt = ultime;
        const auto& adm = ultime ? Su : Ss;
        // The check writes its slendernesses into r, so each pass works on a fresh copy of r0.
        TResulCtMax r = r0;
        TCalculNT e0 = Calc(0, 0, 0, 0, 0, 0), e1 = e0;
        e0.tauxSig = -1;
        e1.TxTrtMaxi = -1;
        TCalculNT c = Calc(N, 0, Vz, 0, My, 0, &cmb);
        EXPECT_EQ(UCalCtrCB71::VerifBarreCB71(r, c, e0, e1), 0);
        EXPECT_TRUE(ProcheRel(r.LambdaY, lY, 1e-9));
        EXPECT_TRUE(ProcheRel(c.FR.KD, KD, 1e-9));
        EXPECT_TRUE(ProcheRel(c.FR.K1, K1, 1e-9));
        const double tN = 100 * N / A / adm[1], tMz = 100 * My / Cm->Wel.y / adm[0];
        const double a2 = r.AmeSurZ && KD > 1 ? tMz * KD : tMz;
        EXPECT_TRUE(ProcheRel(c.tauxSig, tN * K1 + a2, 1e-9));
        // Shear is divided by the ultimate limit even for a service combination, unlike the normal
        // force and bending, which follow adm.
        EXPECT_TRUE(ProcheRel(c.TxTrtMaxi, 100 * Vz / Cm->SecTz / Su[3], 1e-9));
        EXPECT_EQ(e0.tauxSig, c.tauxSig);
        EXPECT_EQ(e1.TxTrtMaxi, c.TxTrtMaxi);
    }
    // Slenderness above 200 for solid timber: not computable in the weak plane.
    B->LfY = 201 * Cm->Rgir.z;
    TResulCtMax r = Rctm();
    r.lfcalY = B->LfY;
    TCalculNT e0 = Calc(0, 0, 0, 0, 0, 0), e1 = e0;
    e1.TxTrtMaxi = -1;
    TCalculNT c = Calc(N, 0, 0, 0, 0, 0);
    EXPECT_EQ(UCalCtrCB71::VerifBarreCB71(r, c, e0, e1), 1);
    EXPECT_EQ(e0.FR.tauxSigDev, QStringLiteral("non calculable : Ky <= 0"));
    EXPECT_EQ(e0.ErrCal, 1);
    EXPECT_EQ(e1.TxTrtMaxi, -1);
}
