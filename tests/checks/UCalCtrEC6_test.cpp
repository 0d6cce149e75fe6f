/*
 * Checks the masonry pier verification: compression on the reduced rectangle around the centre of
 * pressure, and shear whose strength grows with that compression. EtudeEC() sets up the study,
 * then the fixture's Verifier() computes the constants, runs the check and leaves the section
 * result and both envelopes in members for the test to read. The last test goes through the
 * complete calculation pass to see how "not calculated" reaches the section and the bar.
 */
#include "checks/VerifCodesTest.h"

#include "checks/UCalCtrEC6.h"

using namespace UCalCtrEC6;
using UCalCtrECglb::TexteTaux;

namespace {

class EC6Test : public VerifCodesTest
{
protected:
    TCalculNT Verifier(double N, double Vy, double Vz, double My, double Mz)
    {
        TCalculNT c = Calc(N, Vy, Vz, 0, My, Mz);
        ConstantesMateriauEC6(Materiau, *Cm, c);
        R = Rctm();
        Env0 = Calc(0, 0, 0, 0, 0, 0);
        Env1 = Env0;
        // A ratio of -1 cannot result from a check, so finding it afterwards proves that the
        // envelope was not written; a start at 0 could be mistaken for an unloaded section.
        Env0.tauxSig = -1;
        Env1.TxTrtMaxi = -1;
        Resultat = VerifBarreEC6(R, c, Env0, Env1);
        return c;
    }

    // Kept as a member because tests read SecNonCalc in it after Verifier() returns.
    TResulCtMax R;
    TCalculNT Env0, Env1;
};

} // namespace

TEST_F(EC6Test, PileCentreeExcentreeEtHorsSection)
{
    ASSERT_TRUE(
        EtudeEC(QStringLiteral("TC1_B20_M10"), QStringLiteral("REC 0.3 0.2"), QStringLiteral("LFD 3 3 0")))
        << Messages.join("\n").toStdString();
    const auto& m = *dynamic_cast<TMateriauEC6*>(Materiau);
    const double g = UParams::ParamsCalcul.Coefs.EC6_SEC_GAMMAM_MACO;
    const double fcd = m.f_ck / g, fvd0 = m.f_vk0 / g, A = Cm->ASec.x;
    // For a rectangle W / A = H / 6, which gives back the depth for bending about y; the area then
    // gives the width.
    const double H = 6 * Cm->Wel.y / A, Bl = A / H;
    EXPECT_NEAR(Bl * H, A, 1e-12);
    const double N = 200e3;
    // Centred.
    TCalculNT c = Verifier(N, 0, 0, 0, 0);
    EXPECT_EQ(Resultat, 0);
    EXPECT_TRUE(ProcheRel(c.ECListeVerifs[0].Taux, N / (A * fcd), 1e-9));
    EXPECT_EQ(c.EC6.Bsc, c.EC6.B);
    EXPECT_EQ(c.EC6.Hsc, c.EC6.H);
    // Eccentric both ways, with shear.
    const double My = 5e3, Mz = 3e3, Vy = 10e3, Vz = 5e3;
    c = Verifier(N, Vy, Vz, My, Mz);
    // The compressed rectangle stays centred on the force, so each side loses twice its
    // eccentricity. With ey = 0.015 and ez = 0.025, a 0.3 by 0.2 section keeps 0.27 × 0.15 =
    // 0.0405 m², stressed at 4.94 MPa.
    const double ey = Mz / N, ez = My / N, Ar = (Bl - 2 * ey) * (H - 2 * ez), s = N / Ar;
    // Shear combines both directions on the reduced area, and its strength gains 0.4 times the
    // compressive stress.
    const double t = s / fcd, tv = std::sqrt(Vy * Vy + Vz * Vz) / Ar / (fvd0 + 0.4 * s);
    ASSERT_EQ(c.ECNbVerifs, 2);
    EXPECT_EQ(c.ECListeVerifs[0].Critere, QStringLiteral("compression"));
    EXPECT_TRUE(ProcheRel(c.ECListeVerifs[0].Taux, N / ((Bl - 2 * ey) * (H - 2 * ez) * fcd), 1e-9));
    EXPECT_EQ(c.ECListeVerifs[0].Texte,
              QString::asprintf("%.2f  / %.2f ", s * 1e-6, fcd * 1e-6) + TexteTaux(t));
    EXPECT_EQ(c.ECListeVerifs[1].Critere, QStringLiteral("cisaillement"));
    EXPECT_EQ(c.ECListeVerifs[1].Dimension, 1);
    EXPECT_TRUE(ProcheRel(c.ECListeVerifs[1].Taux, tv, 1e-9));
    EXPECT_EQ(c.ECListeVerifs[1].Texte,
              QString::asprintf("%.2f / (%.2f  + 0.4 x %.2f) ", std::sqrt(Vy * Vy + Vz * Vz) / Ar * 1e-6,
                                fvd0 * 1e-6, s * 1e-6) +
                  TexteTaux(tv));
    EXPECT_EQ(Detail(c, QStringLiteral("excentrement Y (m)"), QString()), QString::asprintf("%.2f", ey));
    EXPECT_TRUE(ProcheRel(Env0.tauxSig, 100 * t, 1e-9));
    EXPECT_TRUE(ProcheRel(Env1.TxTrtMaxi, 100 * tv, 1e-9));
    // A larger compression lowers the shear ratio.
    const TCalculNT plus = Verifier(2 * N, Vy, Vz, My, Mz);
    EXPECT_LT(plus.ECListeVerifs[1].Taux, tv);
    // FX = 0 with a moment: the centre of pressure leaves the section.
    c = Verifier(0, 0, 0, 1e3, 0);
    // No compressed area is left, so no shear criterion follows, and the ratio takes the ceiling
    // value instead of a quotient.
    ASSERT_EQ(c.ECNbVerifs, 1);
    EXPECT_EQ(c.ECListeVerifs[0].Texte, QStringLiteral("le centre de pression sort de la section"));
    EXPECT_EQ(c.ECListeVerifs[0].Taux, Uversec::TauxPlafond());
    EXPECT_GE(c.tauxSig, Uversec::TauxPlafond()); // not computable
    // No force and no moment: eccentricities 0, ratios 0.
    c = Verifier(0, 0, 0, 0, 0);
    // The eccentricities are M / N, so 0 / 0 has to be settled as 0 for the unloaded section to
    // pass.
    EXPECT_EQ(c.EC6.excY, 0);
    EXPECT_EQ(c.EC6.excZ, 0);
    EXPECT_EQ(c.ECListeVerifs[0].Taux, 0);
    // Tension: not calculated, the envelopes untouched.
    c = Verifier(-N, 0, 0, 0, 0);
    // Tension sets the flag in the working record and in the section result, and no criterion is
    // recorded.
    EXPECT_TRUE(c.EC6.SecNonCalc);
    EXPECT_TRUE(R.SecNonCalc);
    EXPECT_EQ(c.ECNbVerifs, 0);
    EXPECT_EQ(Env0.tauxSig, -1);
    EXPECT_EQ(Env1.TxTrtMaxi, -1);
}

TEST_F(EC6Test, AutreFormeEtPasseEnTraction)
{
    ASSERT_TRUE(
        EtudeEC(QStringLiteral("TC1_B20_M10"), QStringLiteral("ROND 0.3"), QStringLiteral("LFD 3 3 0")))
        << Messages.join("\n").toStdString();
    TCalculNT c = Verifier(100e3, 0, 0, 0, 0);
    // Only the rectangle can be reduced around the centre of pressure; a round section is flagged
    // as not calculated even when it is compressed.
    EXPECT_TRUE(c.EC6.SecNonCalc);
    EXPECT_TRUE(R.SecNonCalc);
    EXPECT_EQ(c.ECNbVerifs, 0);
    // Through the pass: a section in tension under every combination reads "not calculated".
    ASSERT_TRUE(Etude(QStringLiteral("OPTIONS PP EC RGL DEFAUT_EC.RGC"), QStringLiteral("TC1_B20_M10"),
                      QStringLiteral("REC 0.3 0.2"), QStringLiteral("LFD 3 3 0"), 3,
                      QStringLiteral("N 2 5000 0 0")))
        << Messages.join("\n").toStdString();
    Uversec::ExecuterPasse(nullptr, nullptr);
    const TResulSection& s = B->ResulSecs[0];
    // The combinations were examined, yet none counts as an error: "not calculated" is a separate
    // state, and it is carried up to the bar.
    EXPECT_GT(s.RCTM.nbchk, 0);
    EXPECT_EQ(s.RCTM.nberr, 0);
    EXPECT_TRUE(s.RCTM.SecNonCalc);
    EXPECT_TRUE(B->NonCalc);
}
