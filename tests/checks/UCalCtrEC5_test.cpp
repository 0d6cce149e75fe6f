/*
 * Compares the timber member check with strengths, slendernesses and ratios worked out by hand in
 * the tests. EtudeEC() builds the study and has to succeed first. The fixture's Verifier() then
 * sets the load duration class and rule in Cmb, prepares the material constants, runs the check
 * and returns the working record. The two envelopes stay in the fixture, where tests read the
 * merged percentages: normal stress in Env0, shear in Env1.
 */
#include "checks/VerifCodesTest.h"

#include "checks/UCalCtrEC5.h"
#include "model/UFichierReglesCombi.h"

#include <algorithm>

using namespace UCalCtrEC5;
using UCalCtrECglb::TexteTaux;

namespace {

class EC5Test : public VerifCodesTest
{
protected:
    // Usable only after EtudeEC() has loaded an EC5 material, since the result of the cast is
    // dereferenced at once.
    TMateriauEC5& Mat() const { return *dynamic_cast<TMateriauEC5*>(Materiau); }

    // The whole check under the forces, the combination of that duration class.
    TCalculNT Verifier(double N, double Vy, double Vz, double T, double My, double Mz, qint32 duree = 2,
                       TRegle* regle = nullptr)
    {
        // The combination is filled before Calc receives its address. The rule is kept as a
        // pointer and has to outlive the check; null means no rule. The default duration class 2
        // gives k_mod 0.7 in service classes 1 and 2.
        Cmb.CombiMaxiClasseDuree1 = duree;
        Cmb.CMC.CombiMaxiRegle = regle;
        TCalculNT c = Calc(N, Vy, Vz, T, My, Mz, &Cmb);
        ConstantesMateriauEC5(Materiau, *Cm, c);
        TResulCtMax r = Rctm();
        // Both envelopes restart from a zero-force record, so what a test reads in them comes from
        // this call and not from an earlier one.
        Env0 = Calc(0, 0, 0, 0, 0, 0);
        Env1 = Env0;
        Resultat = VerifBarreEC5(r, c, Env0, Env1);
        return c;
    }

    // A missing criterion reads as -1, which no expected ratio equals, so the comparison fails
    // instead of following a null pointer.
    double Taux(const TCalculNT& c, const char* nom) const
    {
        const TCritereVerif* k = Critere(c, QString::fromUtf8(nom));
        return k ? k->Taux : -1;
    }

    // The size factor of solid timber of density ≤ 700.
    static double KhMassif(double h) { return h < 0.15 ? std::min(std::pow(0.15 / h, 0.2), 1.3) : 1; }

    TCombiMaxi Cmb;
    TCalculNT Env0, Env1;
};

} // namespace

TEST_F(EC5Test, KhEtKmod)
{
    ASSERT_TRUE(EtudeEC(QStringLiteral("GL24h"), QStringLiteral("REC 0.1 0.3"), QStringLiteral("LFD 3 3 0")))
        << Messages.join("\n").toStdString();
    ASSERT_EQ(Cm->typebarre->CodeCalP(), 1);
    TMateriauEC5& m = Mat();
    EXPECT_NEAR(CoefKh(m, *Cm, false, 0.3), 1.072, 1e-3);
    // Glued laminated timber has a reference depth of 0.6 m: (0.6 / 0.3)^0.1 = 1.072.
    EXPECT_NEAR(CoefKh(m, *Cm, false, 0.3), std::pow(2.0, 0.1), 1e-12);
    EXPECT_NEAR(CoefKh(m, *Cm, true, 0.1), 1.084, 1e-3); // the width of glued laminated timber: solid rule
    // Beyond the reference depth the factor stops at 1 and does not reduce the strength.
    EXPECT_EQ(CoefKh(m, *Cm, false, 0.7), 1);
    // The tests below overwrite the wood type of the loaded material, so it is saved here and put
    // back before the strengths are checked.
    const qint32 type = m.TypeBois;
    m.TypeBois = 3;
    // Type 3 has no floor at 1: at a depth of 0.6 m its factor falls to 0.901.
    EXPECT_NEAR(CoefKh(m, *Cm, false, 0.6), 0.901, 1e-3);
    m.TypeBois = 1;
    // Type 1 follows the solid timber rule with its 0.15 m reference: (0.15 / 0.1)^0.2 = 1.084.
    EXPECT_NEAR(CoefKh(m, *Cm, false, 0.1), 1.084, 1e-3);
    m.TypeBois = type;
    // The factor rises as the load gets shorter and drops in service class 3: duration 2 gives 0.7
    // in class 1 but 0.55 in class 3.
    const struct
    {
        qint32 service, duree;
        double k;
    } cas[] = {{3, 1, 0.5}, {1, 5, 1.1}, {2, 3, 0.8}, {3, 4, 0.7}, {1, 2, 0.7}, {3, 2, 0.55}};
    for (const auto& c : cas)
        EXPECT_EQ(CoefKmod(c.service, c.duree), c.k) << c.service << " " << c.duree;
    // Service class 3, permanent: every design strength is half its value at k_mod 1.
    TparamsBarres& pb = UParams::ParamsBarres.at(size_t(B->ixParamsBarres0));
    // These parameters are shared by the whole program. The service class is restored right after
    // the check, and the accidental case below relies on the original value.
    const qint32 classe = pb.PBclasserv13;
    pb.PBclasserv13 = 3;
    const TCalculNT c = Verifier(10e3, 0, 0, 0, 0, 0, 1);
    pb.PBclasserv13 = classe;
    EXPECT_EQ(c.EC5.k_mod, 0.5);
    EXPECT_TRUE(ProcheRel(c.EC5.f_cd, 0.5 * Mat().f_c0k / 1.25, 1e-12));
    EXPECT_EQ(c.ECgeneralites, QStringLiteral("k mod = 0.50"));
    // An accidental rule: γM = 1.
    TRegle accid;
    accid.TypeVerif = typeverifACCgen;
    const TCalculNT a = Verifier(10e3, 0, 0, 0, 0, 0, 5, &accid);
    EXPECT_EQ(a.EC5.gammaM, 1);
    // No partial factor divides here, so the design strength is k_mod times the characteristic
    // one.
    EXPECT_TRUE(ProcheRel(a.EC5.f_cd, CoefKmod(classe, 5) * Mat().f_c0k, 1e-12));
}

TEST_F(EC5Test, PoteauC24Flambement)
{
    ASSERT_TRUE(EtudeEC(QStringLiteral("C24"), QStringLiteral("REC 0.1 0.15"), QStringLiteral("LFD 3 2.5 0")))
        << Messages.join("\n").toStdString();
    const TMateriauEC5& m = Mat();
    const double g = 1.3, kmod = 0.7, km = 0.7; // solid timber, service class 2, long term
    const double N = 30e3, My = 1e3, Mz = 0.2e3, A = Cm->ASec.x;
    // The size factor goes with the side in the bending direction: 0.15 m gives 1 for My, while
    // 0.1 m gives 1.5^0.2 = 1.084 for Mz.
    const double fcd = m.f_c0k / g * kmod, fmyd = m.f_mk * KhMassif(Cm->Bve) / g * kmod,
                 fmzd = m.f_mk * KhMassif(Cm->Bho) / g * kmod;
    const double sc = N / A, ty = My / Cm->Wel.y / fmyd, tz = Mz / Cm->Wel.z / fmzd;
    const double r = std::sqrt(m.f_c0k / m.ModuleE005) / Pi;
    // The axes cross: LfZ, the length for buckling along z, goes with the radius of gyration about
    // y, and LfY with the one about z.
    const double ly = B->LfZ / Cm->Rgir.y * r, lz = B->LfY / Cm->Rgir.z * r;
    // Equal lengths would let a swap of the two planes pass unnoticed.
    ASSERT_NE(B->LfY, B->LfZ);
    auto kc = [](double l, double& k) {
        // The 0.2 is the straightness factor of solid timber, also checked below in the detail
        // text. The lambda hands k back by reference and returns the reduction factor.
        k = 0.5 * (1 + 0.2 * (l - 0.3) + l * l);
        return 1 / (k + std::sqrt(k * k - l * l));
    };
    double ky, kz;
    const double kcy = kc(ly, ky), kcz = kc(lz, kz);
    // Each formula weights the secondary moment by 0.7: the z term for buckling about y, the y
    // term for buckling about z.
    const double t623 = sc / (kcy * fcd) + ty + km * tz, t624 = sc / (kcz * fcd) + km * ty + tz;
    const TCalculNT c = Verifier(N, 0, 0, 0, My, Mz);
    EXPECT_EQ(Resultat, 0);
    EXPECT_TRUE(ProcheRel(c.EC5.Lambda_rel_y, ly, 1e-9));
    EXPECT_TRUE(ProcheRel(c.EC5.Lambda_rel_z, lz, 1e-9));
    EXPECT_TRUE(ProcheRel(c.EC5.k_c_y, kcy, 1e-9));
    EXPECT_TRUE(ProcheRel(c.EC5.k_c_z, kcz, 1e-9));
    EXPECT_TRUE(ProcheRel(Taux(c, "6.3.2(flambement dans plan xOz)"), t623, 1e-9));
    EXPECT_TRUE(ProcheRel(Taux(c, "6.3.2(flambement dans plan xOy)"), t624, 1e-9));
    const TCritereVerif* k = Critere(c, QStringLiteral("6.3.2(flambement dans plan xOz)"));
    ASSERT_NE(k, nullptr);
    // The text gives stresses in MPa and writes the weighted z term before the y term, so the
    // arguments follow that order and not that of t623.
    EXPECT_EQ(k->Texte, QString::asprintf("lfz=%.2fm : (%.1f / (%.2f x %.1f)) + %.2f x %.2f + %.2f ", B->LfZ,
                                          sc * 1e-6, kcy, fcd * 1e-6, km, tz, ty) +
                            TexteTaux(t623));
    EXPECT_EQ(k->Groupe, 1);
    // Section criteria.
    const double rN = sc / fcd, r11 = ty + km * tz, r12 = km * ty + tz;
    EXPECT_TRUE(ProcheRel(Taux(c, "6.1.4(compression)"), rN, 1e-9));
    EXPECT_TRUE(ProcheRel(Taux(c, "6.1.6(flexion, 6.11)"), r11, 1e-9));
    EXPECT_TRUE(ProcheRel(Taux(c, "6.1.6(flexion, 6.12)"), r12, 1e-9));
    // Without buckling the compression ratio enters squared, unlike in t623 and t624, where it is
    // linear.
    EXPECT_TRUE(ProcheRel(Taux(c, "6.2.4(flexion+compression,6.19"), rN * rN + r11, 1e-9));
    EXPECT_TRUE(ProcheRel(Taux(c, "6.2.4(flexion+compression,6.20"), rN * rN + r12, 1e-9));
    const TCritereVerif* d = Critere(c, QStringLiteral("6.3.3(déversement hors plan xOz)"));
    ASSERT_NE(d, nullptr);
    // With no lateral buckling length the criterion is still recorded, with a ratio of 0 and a
    // text saying so.
    EXPECT_EQ(d->Texte, QStringLiteral("néant, Ldev = 0"));
    EXPECT_EQ(d->Taux, 0);
    EXPECT_EQ(c.ECgeneralites, QStringLiteral("k mod = 0.70"));
    EXPECT_EQ(Detail(c, QStringLiteral("facteur de rectitude"), QStringLiteral("&&\\b&&&-c&")),
              QStringLiteral("0.20"));
    // The governing normal ratio is merged.
    EXPECT_TRUE(ProcheRel(Env0.tauxSig, 100 * std::max({t623, t624, rN * rN + r11, rN * rN + r12}), 1e-9));
}

TEST_F(EC5Test, PoutreGL24hDeversement)
{
    ASSERT_TRUE(
        EtudeEC(QStringLiteral("GL24h"), QStringLiteral("REC 0.1 0.3"), QStringLiteral("LFD 0 0 6"), 6))
        << Messages.join("\n").toStdString();
    const TMateriauEC5& m = Mat();
    // The beam must not be a C class timber: those use the simplified critical stress, whereas the
    // formula below needs the stiffness products.
    ASSERT_FALSE(m.BoisClasseCxx());
    const double g = 1.25, kmod = 0.7, My = 10e3;
    // For a depth of 0.3 m the size factor is 1.072, below its cap of 1.1.
    const double fmyd = m.f_mk * std::min(std::pow(0.6 / Cm->Bve, 0.1), 1.1) / g * kmod;
    const double smyd = My / Cm->Wel.y;
    const double scrit =
        Pi * std::sqrt(m.ModuleE005 * Cm->ISec.z * m.ModuleG005 * Cm->ISec.x) / (6 * Cm->Wel.y);
    const double lm = std::sqrt(m.f_mk / scrit);
    // Three ranges: no reduction up to 0.75, a straight line up to 1.4, then 1 / λ². The pieces
    // nearly meet: 0.9975 against 1 at 0.75, and 0.510 on both sides at 1.4.
    const double kcrit = lm <= 0.75 ? 1 : (lm <= 1.4 ? 1.56 - 0.75 * lm : 1 / (lm * lm));
    // Without this the factor could be 1, and the comparisons below would say nothing about the
    // reduction.
    ASSERT_GT(lm, 0.75);
    const double t = smyd / fmyd / kcrit;
    const TCalculNT c = Verifier(0, 0, 0, 0, My, 0);
    EXPECT_TRUE(ProcheRel(c.EC5.sig_m_crit, scrit, 1e-9));
    EXPECT_TRUE(ProcheRel(c.EC5.Lambda_rel_m, lm, 1e-9));
    EXPECT_TRUE(ProcheRel(c.EC5.k_crit, kcrit, 1e-9));
    const TCritereVerif* d = Critere(c, QStringLiteral("6.3.3(déversement hors plan xOz)"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(ProcheRel(d->Taux, t, 1e-9));
    EXPECT_EQ(d->Texte,
              QString::asprintf("%.1f / (%.2f x %.1f) ", smyd * 1e-6, kcrit, fmyd * 1e-6) + TexteTaux(t));
    // Pure bending: no combined criterion, no buckling criterion.
    EXPECT_EQ(Critere(c, QStringLiteral("6.2.3(flexion+traction,6.17&6.18")), nullptr);
    EXPECT_EQ(Critere(c, QStringLiteral("6.2.3(flexion+traction,6.17")), nullptr);
    EXPECT_EQ(Critere(c, QStringLiteral("6.3.2(flambement dans plan xOz)")), nullptr);
    EXPECT_EQ(Detail(c, QStringLiteral("&nbsp;&nbsp;ctr.flex.crit."), QStringLiteral("&&\\s&&&-m,crit&")),
              QString::asprintf("%.1f", scrit * 1e-6));
}

TEST_F(EC5Test, ResineuxDeversementEtTorsion)
{
    ASSERT_TRUE(
        EtudeEC(QStringLiteral("C24"), QStringLiteral("REC 0.02 0.2"), QStringLiteral("LFD 2 2 2"), 2))
        << Messages.join("\n").toStdString();
    // A side ratio of 10 makes the shape factor 1 + 0.15 × 10 = 2.5, which is what lets the
    // torsion ratio below show the cap.
    ASSERT_NEAR(Cm->Bve / Cm->Bho, 10, 1e-9);
    const TMateriauEC5& m = Mat();
    // Softwood class: h the vertical side, b the horizontal one.
    const double scrit = m.ModuleE005 * 0.78 * Cm->Bho * Cm->Bho / (Cm->Bve * 2);
    const double fvd = m.f_vk / 1.3 * 0.7, T = 50;
    const TCalculNT c = Verifier(0, 0, 0, T, 100, 0);
    EXPECT_TRUE(ProcheRel(c.EC5.sig_m_crit, scrit, 1e-9));
    // kshape stops at 2.0 (not 2.5).
    EXPECT_TRUE(ProcheRel(Taux(c, "6.1.8(torsion)"), T / Cm->Wel.x / (2.0 * fvd), 1e-9));
    const TCritereVerif* k = Critere(c, QStringLiteral("6.1.8(torsion)"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Dimension, 1);
    // Shear with the crack factor.
    const TCalculNT v = Verifier(0, 0, 2e3, 0, 0, 0);
    // The crack factor 0.67 narrows the effective width, so the shear stress grows by about one
    // half.
    const double tz = 2e3 / Cm->SecTz / 0.67;
    EXPECT_TRUE(ProcheRel(Taux(v, "6.1.7(cisaillement)"), tz / fvd, 1e-9));
    EXPECT_TRUE(ProcheRel(Env1.TxTrtMaxi, 100 * tz / fvd, 1e-9));
}

TEST_F(EC5Test, TractionFlexionEtCompressionPeuElancee)
{
    ASSERT_TRUE(
        EtudeEC(QStringLiteral("C24"), QStringLiteral("REC 0.2 0.2"), QStringLiteral("LFD 0.5 0.5 0"), 1))
        << Messages.join("\n").toStdString();
    const TMateriauEC5& m = Mat();
    const double g = 1.3, kmod = 0.7, N = 50e3, My = 2e3;
    // The sides of 0.2 m are above the 0.15 m reference, so no size factor enters these strengths.
    const double ftd = m.f_t0k / g * kmod, fmd = m.f_mk / g * kmod;
    const double rN = N / Cm->ASec.x / ftd, ty = My / Cm->Wel.y / fmd;
    const TCalculNT c = Verifier(-N, 0, 0, 0, My, 0);
    EXPECT_TRUE(ProcheRel(Taux(c, "6.1.2(traction)"), rN, 1e-9));
    EXPECT_TRUE(ProcheRel(Taux(c, "6.2.3(flexion+traction,6.17"), rN + ty, 1e-9));
    // In the second formula the y moment is the one weighted by 0.7. In the first it counts fully
    // and the zero z term carries the weight.
    EXPECT_TRUE(ProcheRel(Taux(c, "6.2.3(flexion+traction,6.18"), rN + 0.7 * ty, 1e-9));
    EXPECT_EQ(Critere(c, QStringLiteral("6.2.3(flexion+traction,6.17"))->Texte,
              QString::asprintf("%.2f + %.2f + %.1f * %.2f ", rN, ty, 0.7, 0.0) + TexteTaux(rN + ty));
    // Compression with both relative slendernesses at 0.3 or below: no buckling criterion.
    const TCalculNT k = Verifier(N, 0, 0, 0, 0, 0);
    // A 0.5 m length on a 0.2 m square gives a slenderness of only 0.5 / 0.0577 = 8.7.
    EXPECT_LE(k.EC5.Lambda_rel_y, 0.3);
    EXPECT_EQ(Critere(k, QStringLiteral("6.3.2(flambement dans plan xOz)")), nullptr);
    // Lateral buckling is recorded even where flexural buckling is left out.
    EXPECT_NE(Critere(k, QStringLiteral("6.3.3(déversement hors plan xOz)")), nullptr);
}
