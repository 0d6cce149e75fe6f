/*
 * Checks the aluminium member verification from the wall parts of a section up to the interaction
 * criteria. The first tests call the unit's functions on hand-made sections: the outline is cut
 * into parts, the parts are classified by slenderness, and class 4 parts are thinned by ρ to give
 * effective properties. The later tests build a study with EtudeEC(), run the full check through
 * Verifier() and rebuild the ratios from the returned record. Some of those expectations reuse
 * values from that record, such as Wcal and the shape factors, and so test the later formulas
 * rather than these inputs.
 */
#include "checks/VerifCodesTest.h"

#include "checks/UCalCtrEC9.h"

#include <algorithm>
#include <limits>

using namespace UCalCtrEC9;
using UCalCtrECglb::TexteTaux;

namespace {

class EC9Test : public VerifCodesTest
{
protected:
    // Needs a successful EtudeEC() with an EC9 material, because the cast result is dereferenced
    // directly.
    TMateriauEC9& Mat() const { return *dynamic_cast<TMateriauEC9*>(Materiau); }

    // Runs the constants, then the check, on a fresh record, with both envelopes restarted from
    // zero forces so that earlier calls leave no trace in them.
    TCalculNT Verifier(double N, double Vy, double Vz, double T, double My, double Mz)
    {
        TCalculNT c = Calc(N, Vy, Vz, T, My, Mz);
        ConstantesMateriauEC9(Materiau, *Cm, c);
        TResulCtMax r = Rctm();
        Env0 = Calc(0, 0, 0, 0, 0, 0);
        Env1 = Env0;
        Resultat = VerifBarreEC9(r, c, Env0, Env1);
        return c;
    }

    // Returns -1 for an absent criterion, a value that no expected ratio takes.
    double Taux(const TCalculNT& c, const char* nom) const
    {
        const TCritereVerif* k = Critere(c, QString::fromUtf8(nom));
        return k ? k->Taux : -1;
    }

    // A working record with ε = 1 (fo = 250 MPa).
    static TCalculNT Eps1()
    {
        TCalculNT c;
        UO_Barre::InitCalculNT(c);
        // ε is √(250 / fo) with fo in MPa. At 1 the plain b / t ratios can be held against the
        // limits without scaling.
        c.EC9.epsilon = 1;
        return c;
    }

    // A welded I: flanges 200 × 10, web 300 × 6 (m).
    static TCarMeca SectionI(double tsem = 0.01, double tweb = 0.006)
    {
        TCarMeca cm;
        cm.bsem = 0.2;
        cm.tsem = tsem;
        cm.hweb = 0.3;
        cm.tweb = tweb;
        // The web height is the clear one between the flanges, so nothing is counted twice: 0.0058
        // m² with the default thicknesses.
        cm.ASec.x = 2 * 0.2 * tsem + 0.3 * tweb;
        return cm;
    }

    TCalculNT Env0, Env1;
};

} // namespace

TEST_F(EC9Test, PartiesDuIDuCaissonEtDuTube)
{
    const TCarMeca i = SectionI();
    const TEltsSection p = EltsSectionIEC9(i);
    ASSERT_EQ(p.size(), 5u);
    // The parts follow the wall centre lines: a is half the flange, h = 0.155 the distance to a
    // flange's mid-thickness and w = 0.097 the outstand clear of the web.
    const double a = 0.1, h = (0.3 + 0.01) / 2, w = (0.2 - 0.006) / 2;
    const struct
    {
        // In the expected rows, 1 and 3 are the flange halves on the negative and positive y side,
        // and 2 is a part held at both ends.
        qint32 oce1;
        // Two widths are kept: b, the clear one, sets the slenderness, while bepu, which reaches
        // the web's centre line, serves for the area. For a flange half they are 0.097 and 0.1.
        double y0, z0, y1, z1, b, bepu, t;
    } attendu[] = {{1, -a, -h, 0, -h, w, a, 0.01},
                   {3, 0, -h, a, -h, w, a, 0.01},
                   {2, 0, -h, 0, h, 0.3, 0.3, 0.006},
                   {1, -a, h, 0, h, w, a, 0.01},
                   {3, 0, h, a, h, w, a, 0.01}};
    for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const auto& e = attendu[k];
        EXPECT_EQ(p[k].oce1, e.oce1);
        EXPECT_DOUBLE_EQ(p[k].coO.x, e.y0);
        EXPECT_DOUBLE_EQ(p[k].coO.y, e.z0);
        EXPECT_DOUBLE_EQ(p[k].coE.x, e.y1);
        EXPECT_DOUBLE_EQ(p[k].coE.y, e.z1);
        EXPECT_DOUBLE_EQ(p[k].b, e.b);
        EXPECT_DOUBLE_EQ(p[k].bepu, e.bepu);
        EXPECT_DOUBLE_EQ(p[k].bst, e.b / e.t);
        // Before classification nothing is reduced, so ρ is 1.
        EXPECT_EQ(p[k].rho, 1);
    }
    // A box with overhangs: eight parts, the overhangs of clear width (bsem - eaA - tweb) / 2.
    TCarMeca bx;
    bx.bsem = 0.25;
    bx.eaA = 0.15;
    bx.tweb = 0.008;
    bx.tsem = 0.01;
    bx.hweb = 0.2;
    TEltsSection c = EltsSectionCaissonEC9(bx);
    ASSERT_EQ(c.size(), 8u);
    // Here eaA is the distance between the web centre lines. Between the webs the clear width is
    // one web thickness less, and the width for the area one more.
    EXPECT_DOUBLE_EQ(c[0].b, 0.15 - 0.008);
    EXPECT_DOUBLE_EQ(c[0].bepu, 0.15 + 0.008);
    EXPECT_DOUBLE_EQ(c[0].coE.x, 0.075);
    EXPECT_DOUBLE_EQ(c[3].coO.x, 0.075);
    EXPECT_EQ(c[3].oce1, 2);
    for (size_t k = 4; k < 8; ++k) {
        // Each overhang is (0.25 - 0.15 - 0.008) / 2 = 0.046 m, with the same value for
        // slenderness and area.
        EXPECT_DOUBLE_EQ(c[k].b, (0.25 - 0.15 - 0.008) / 2);
        EXPECT_DOUBLE_EQ(c[k].bepu, c[k].b);
    }
    EXPECT_EQ(c[4].oce1, 1);
    EXPECT_DOUBLE_EQ(c[4].coO.x, -0.125);
    EXPECT_EQ(c[5].oce1, 3);
    EXPECT_DOUBLE_EQ(c[5].coE.x, 0.125);
    // With eaA at 0 the webs stand at the flange edges: the four overhangs disappear, and the web
    // centre lines move to 0.121 m from the axis.
    bx.eaA = 0;
    c = EltsSectionCaissonEC9(bx);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_DOUBLE_EQ(c[0].b, 0.25 - 2 * 0.008);
    EXPECT_DOUBLE_EQ(c[0].bepu, 0.25);
    EXPECT_DOUBLE_EQ(c[2].coO.x, -(0.25 - 0.008) / 2);
    // A tube of D/t = 25: s = 3 √25 / ε = 15, class 3 (internal, class A).
    TCarMeca tube;
    tube.HtSec = 0.1;
    tube.tsem = 0.004;
    TCalculNT k = Eps1();
    ClasserTubeEC9(0, tube, k);
    EXPECT_EQ(k.EC9.classecNMM14.x, 3);
    EXPECT_EQ(k.EC9.classecNMM14.z, 3);
    ClasserTubeEC9(1, tube, k); // class B: 15 ≥ 15
    EXPECT_EQ(k.EC9.classecNMM14.y, 4);
}

// Reaching a limit moves the part to the next class: an internal part of class A material is 1 at
// 8.999, 2 at 9, 3 at 13 and 4 at 18.
TEST_F(EC9Test, ClassesDesPartiesEtRho)
{
    const struct
    {
        qint32 oce1, ab;
        double s;
        qint32 classe;
    } cas[] = {{2, 0, 9, 2},   {2, 0, 8.999, 1}, {2, 0, 13, 3}, {2, 0, 18, 4}, {1, 0, 2.5, 2},  {1, 0, 5, 4},
               {3, 1, 3.5, 3}, {1, 1, 4, 4},     {2, 1, 10, 2}, {2, 1, 15, 4}, {2, 1, 14.99, 3}};
    // Indexed by material class, then by kind of part (0 outstand, 1 internal). The pair holds the
    // two constants of ρ = C1 / s - C2 / s².
    const double C[2][2][2] = {{{9, 20}, {29, 198}}, {{8, 16}, {25, 150}}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.s);
        TEltSection e;
        e.oce1 = c.oce1;
        EXPECT_EQ(ClasserPartieEC9(e, c.ab, c.s), c.classe);
        const double* k = C[c.ab][c.oce1 == 2 ? 1 : 0];
        // The class 4 rows sit exactly on their limit, where the formula still gives 1: 29 / 18 -
        // 198 / 324 = 1.611 - 0.611. The reduction thus starts without a jump.
        EXPECT_DOUBLE_EQ(e.rho, c.classe == 4 ? k[0] / c.s - k[1] / (c.s * c.s) : 1.0);
    }
}

TEST_F(EC9Test, CompressionClasse4EtFlexion)
{
    const TCarMeca i = SectionI();
    TEltsSection p = EltsSectionIEC9(i);
    TCalculNT k = Eps1();
    ClasserCompressionEC9(p, 0, 100e3, k);
    ASSERT_EQ(k.EC9.classecNMM14.x, 4);
    const double sw = 0.3 / 0.006, sf = 0.097 / 0.01;
    // The web at s = 50 keeps about 0.50 of its thickness and the outstands at 9.7 about 0.72.
    const double rw = 29 / sw - 198 / (sw * sw), rf = 9 / sf - 20 / (sf * sf);
    // The area takes the flange halves at their full 0.1 m although their slenderness used 0.097.
    // The result is about 0.00376 m² against 0.0058 gross.
    EXPECT_TRUE(ProcheRel(k.EC9.Aeff4, 4 * 0.1 * 0.01 * rf + 0.3 * 0.006 * rw, 1e-12));
    // In tension: class 1.
    TCalculNT t = Eps1();
    // The parts already classified as 4 are passed again, so this also shows that a new
    // classification replaces the earlier one.
    ClasserCompressionEC9(p, 0, -100e3, t);
    EXPECT_EQ(t.EC9.classecNMM14.x, 1);
    // Bending about y: the web from z = -h to h (ψ = -1, η = 0.4), the top flanges fully
    // compressed (ψ = 1), the bottom ones stretched (class 1).
    TEltsSection q = EltsSectionIEC9(SectionI(0.02, 0.012));
    TCalculNT f = Eps1();
    ClasserFlexionEC9(q, 0, 1, 0, 10e3, f);
    EXPECT_DOUBLE_EQ(q[2].psi, -1);
    // η is 0.7 + 0.3 ψ, hence 0.4 for a web with opposite stresses at its ends; it multiplies the
    // slenderness before the limits are applied.
    EXPECT_DOUBLE_EQ(q[2].eta, 0.4);
    EXPECT_EQ(q[2].clelt, 2); // 25 × 0.4 = 10: 9 ≤ 10 < 13
    EXPECT_DOUBLE_EQ(q[3].eta, 1);
    EXPECT_EQ(q[3].clelt, ClasserPartieEC9(q[3], 0, 0.097 / 0.02));
    EXPECT_EQ(q[0].clelt, 1);
    EXPECT_EQ(q[0].rho, 1);
    const double h = (0.3 + 0.02) / 2;
    // The flange halves count at ±h and the web as a line from -h to h, whose mean z² is h² / 3.
    // With h = 0.16 the modulus is about 0.001472 m³, unreduced because no part is class 4.
    const double W = (4 * 0.1 * 0.02 * h * h + 0.3 * 0.012 * h * h / 3) / h;
    EXPECT_TRUE(ProcheRel(f.EC9.Weff4.y, W, 1e-12));
    // Class 4 in bending: at most three passes, the effective modulus below the gross one.
    TEltsSection m = EltsSectionIEC9(SectionI(0.004, 0.002));
    TCalculNT g = Eps1();
    ClasserFlexionEC9(m, 0, 1, 0, 10e3, g);
    // Thin walls put both kinds of part past their last limit: the web at 150 × 0.4 = 60 against
    // 18, the compressed outstands at about 24.8 against 5.
    EXPECT_EQ(g.EC9.classecNMM14.y, 4);
    const double h4 = (0.3 + 0.004) / 2;
    EXPECT_LT(g.EC9.Weff4.y, (4 * 0.1 * 0.004 * h4 * h4 + 0.3 * 0.002 * h4 * h4 / 3) / h4);
    // No moment about y: nothing is compressed.
    TCalculNT z = Eps1();
    ClasserFlexionEC9(m, 0, 1, 0, 0, z);
    EXPECT_EQ(z.EC9.classecNMM14.y, 1);
    // Solid shapes and other shapes.
    TCalculNT s = Eps1();
    // A full rectangle has no wall that could buckle, so it gets class 1 for the forces while the
    // global class reads 0. The unclassified shape below gets 3 for both.
    ClasserSectionEC9(FormeRectPlein, 0, true, 1, 1, 1, i, s);
    EXPECT_EQ(s.EC9.classecNMM14.x, 1);
    EXPECT_EQ(s.EC9.classecglb14, 0);
    ClasserSectionEC9(FormeAutre, 0, true, 1, 1, 1, i, s);
    EXPECT_EQ(s.EC9.classecNMM14.z, 3);
    EXPECT_EQ(s.EC9.classecglb14, 3);
}

TEST_F(EC9Test, CoefficientsDeFlambement)
{
    const struct
    {
        qint32 ab;
        double l;
    } cas[] = {{0, 0.05}, {0, 0.1}, {0, 1.0}, {0, 2.5}, {1, 0.05}, {1, 1.0}, {1, 0}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.l);
        // Class A material has an imperfection factor of 0.2 and a plateau up to 0.1; class B has
        // 0.32 and no plateau.
        const double a = c.ab ? 0.32 : 0.2, l0 = c.ab ? 0 : 0.1;
        double chi = 1;
        if (c.l >= l0) {
            const double phi = 0.5 * (1 + a * (c.l - l0) + c.l * c.l);
            chi = std::min(1.0, 1 / (phi + std::sqrt(phi * phi - c.l * c.l)));
        }
        EXPECT_NEAR(CoefFlambementEC9(c.ab, c.l), chi, 1e-12);
    }
    EXPECT_EQ(CoefFlambementEC9(0, 0.05), 1);
    // An infinite slenderness means no buckling resistance.
    EXPECT_EQ(CoefFlambementEC9(1, std::numeric_limits<double>::infinity()), 0);
    // An undefined slenderness also gives 0, so a failed calculation cannot pass for an unreduced
    // resistance.
    EXPECT_EQ(CoefFlambementEC9(0, std::numeric_limits<double>::quiet_NaN()), 0);
    // Without a plateau, even a slenderness of 0.05 costs a little: χ is about 0.984.
    EXPECT_LT(CoefFlambementEC9(1, 0.05), 1);
    // The arguments are the critical force, the strength and the area: √(2.5 MN / 4 MN) is about
    // 0.79.
    EXPECT_NEAR(ElancementReduitEC9(4e6, 250e6, 0.01), std::sqrt(0.01 * 250e6 / 4e6), 1e-15);
}

TEST_F(EC9Test, PoutreISoudeeCriteres)
{
    ASSERT_TRUE(EtudeEC(QStringLiteral("AW6082T6_EP15"), QStringLiteral("PRS 0.15 0.012 0.25 0.008"),
                        QStringLiteral("LFD 4 3 3"), 6))
        << Messages.join("\n").toStdString();
    ASSERT_EQ(B->TypeB()->CodeCalP(), 8);
    ASSERT_TRUE(B->TypeB()->SectionBisymASemelles());
    // Both coefficients are fixed before the check so that the critical moment reduces to the
    // expression of Mcr below, with the factor 1.13 and no second term.
    B->CoefC = 1.13;
    B->CoefEC3C2xV = 0;
    const TMateriauEC9& m = Mat();
    const double g1 = UParams::ParamsCalcul.Coefs.EC9_SEC_GAMM1, fo = m.Ffo, foG1 = fo / g1;
    const double N = 60e3, Vz = 20e3, My = 15e3, Mz = 1e3;
    const TCalculNT c = Verifier(N, 0, Vz, 0, My, Mz);
    EXPECT_EQ(Resultat, 0);
    const TCalculNTec9& e = c.EC9;
    EXPECT_NEAR(e.epsilon, std::sqrt(250 / (fo * 1e-6)), 1e-12);
    const double A = Cm->ASec.x, NRd = A * foG1, E = m.ModuleE, G = m.ModuleG;
    // (6.40)-(6.43): the shear Vz is below half the resistance, no reduction.
    ASSERT_LT(Vz, Cm->SecTz * fo / 1.732 / g1 / 2);
    const double n = N / NRd, mY = My / e.My_Rd, mZ = Mz / e.Mz_Rd;
    EXPECT_TRUE(ProcheRel(e.My_Rd, c.Wcal.y * foG1, 1e-12));
    EXPECT_TRUE(ProcheRel(Taux(c, "6.2.4 (compression)"), n, 1e-12));
    const double ay = e.alfaY, az = e.alfaZ;
    // The exponents come from the squared shape factors, held within fixed bounds: a shape factor
    // of 1.25 squares to 1.5625 and is cut to 1.56.
    const double eta0 = std::clamp(ay * ay * az * az, 1.0, 2.0), g0 = std::clamp(az * az, 1.0, 1.56),
                 x0 = std::clamp(ay * ay, 1.0, 1.56);
    EXPECT_TRUE(ProcheRel(Taux(c, "6.2.9.1 (6.40) - (moment)"), std::pow(n, x0) + mY, 1e-9));
    EXPECT_TRUE(ProcheRel(Taux(c, "6.2.9.1 (6.41) - (moment)"),
                          std::pow(n, eta0) + std::pow(mY, g0) + std::pow(mZ, x0), 1e-9));
    // Flexural buckling, lateral-torsional buckling and (6.59), (6.60), (6.63).
    auto chi = [&](double I, double lf) {
        const double l = std::sqrt(A * fo / (Pi * Pi * E * I / (lf * lf)));
        return CoefFlambementEC9(m.FClasseAB01, l);
    };
    // Buckling about y goes with LfZ and about z with LfY; the assertion that follows makes sure a
    // swap would show.
    const double chiY = chi(Cm->ISec.y, B->LfZ), chiZ = chi(Cm->ISec.z, B->LfY);
    ASSERT_NE(B->LfY, B->LfZ);
    const double L = B->Ldev, Iz = Cm->ISec.z, p = Pi * Pi * E * Iz;
    const double Mcr = 1.13 * (p / (L * L)) * std::sqrt(G * Cm->ISec.x * L * L / p + Cm->InerSector / Iz);
    const double lLT = std::sqrt(c.Wcal.y * fo / Mcr);
    // Classes 3 and 4 take the elastic pair, plateau 0.4 and imperfection 0.2; classes 1 and 2
    // take 0.6 and 0.1.
    const bool elastique = e.classecNMM14.y >= 3;
    const double l0 = elastique ? 0.4 : 0.6, aLT = elastique ? 0.2 : 0.1;
    // Two ways to leave out lateral buckling: a slenderness within the plateau, or a moment below
    // λ0² Mcr. One of them is enough.
    const double Bc = lLT / l0, Cc = My / (l0 * l0 * Mcr);
    double chiLT = 1;
    // When it is left out, the smaller quotient is recorded as a criterion and χLT stays 1.
    // Otherwise that criterion is absent and the reduction applies.
    if (Bc <= 1 || Cc <= 1) {
        EXPECT_TRUE(ProcheRel(Taux(c, "6.3.2.2"), std::min(Bc, Cc), 1e-9));
    } else {
        EXPECT_EQ(Critere(c, QStringLiteral("6.3.2.2")), nullptr);
        const double phi = 0.5 * (1 + aLT * (lLT - l0) + lLT * lLT);
        chiLT = std::min(1.0, 1 / (phi + std::sqrt(phi * phi - lLT * lLT)));
    }
    // The detail prints χLT in both cases, so 1.00 is expected when lateral buckling is ignored.
    EXPECT_EQ(Detail(c, QStringLiteral("&nbsp;&nbsp;coef.réduc."), QStringLiteral("&&\\c&&&-LT&")),
              QString::asprintf("%.2f", chiLT));
    EXPECT_EQ(Detail(c, QStringLiteral("&nbsp;&nbsp;mt.crit.dévt.élast.(kN.m)"), QStringLiteral("M&&-cr&")),
              QString::asprintf("%.2f", Mcr * 1e-3));
    // The member exponents are the section ones times χ, with a floor of 0.8 that stops strong
    // buckling from making them too small.
    const double etac = std::max(0.8, eta0 * chiZ), xiy = std::max(0.8, x0 * chiY),
                 xiz = std::max(0.8, x0 * chiZ);
    const double t59 = std::pow(N / (chiY * NRd), xiy) + mY;
    const double t60 = std::pow(N / (chiZ * NRd), etac) + std::pow(mZ, xiz);
    // Unlike t60, this sum includes the y moment, and its resistance is reduced by χLT.
    const double t63 =
        std::pow(N / (chiZ * NRd), etac) + std::pow(My / (chiLT * e.My_Rd), g0) + std::pow(mZ, xiz);
    EXPECT_TRUE(ProcheRel(Taux(c, "6.3.3.1 (6.59)"), t59, 1e-9));
    EXPECT_TRUE(ProcheRel(Taux(c, "6.3.3.1 (6.60)"), t60, 1e-9));
    EXPECT_TRUE(ProcheRel(Taux(c, "6.3.3.2 (6.63)"), t63, 1e-9));
    EXPECT_EQ(Critere(c, QStringLiteral("6.3.3.1 (6.59)"))->Texte,
              QString::asprintf("(%.2f / (%.2f x %.2f ))^%.2f + (%.2f / %.2f) ", N * 1e-3, chiY, NRd * 1e-3,
                                xiy, My * 1e-3, e.My_Rd * 1e-3) +
                  TexteTaux(t59));
    // Web: hw/tw against 39 ε.
    const double lw = Cm->hweb / Cm->tweb;
    const TCritereVerif* v = Critere(c, QStringLiteral("6.5.5 (voilement âme)"));
    ASSERT_NE(v, nullptr);
    if (lw > 39 * e.epsilon) {
        EXPECT_EQ(v->Dimension, 1);
    } else {
        // A stocky web still leaves a line in the list, with a ratio of 0 and the reason as its
        // text.
        EXPECT_EQ(v->Texte, QStringLiteral("h/t < 39 &&\\e& ou section <> IH"));
        EXPECT_EQ(v->Taux, 0);
    }
    // Tension: no flexural-buckling detail, χ = 1.
    const TCalculNT t = Verifier(-N, 0, 0, 0, 0, 0);
    EXPECT_FALSE(t.ECdetailscal.contains(QStringLiteral("flambement plan")));
    const double NuRd = 0.9 * A * B->TypeB()->SecNsSecB * m.Ffu / UParams::ParamsCalcul.Coefs.EC9_SEC_GAMM2;
    // The larger ratio governs: yielding of the gross section or rupture of the net one, the
    // latter with its own partial factor.
    EXPECT_TRUE(ProcheRel(Taux(t, "6.2.3 (traction)"), std::max(N / NRd, N / NuRd), 1e-12));
}

TEST_F(EC9Test, CisaillementReduitEtEpaisseurMaxi)
{
    ASSERT_TRUE(EtudeEC(QStringLiteral("AW6082T6_EP5"), QStringLiteral("PRS 0.15 0.012 0.25 0.008"),
                        QStringLiteral("LFD 0 0 0"), 6))
        << Messages.join("\n").toStdString();
    const TMateriauEC9& m = Mat();
    const double g1 = UParams::ParamsCalcul.Coefs.EC9_SEC_GAMM1, fo = m.Ffo;
    // The plates (12 mm) are thicker than the material's 5 mm: the "base" criterion.
    TCalculNT c = Verifier(0, 0, 0, 0, 1e3, 0);
    // The ratio is the thickest plate over the material's limit, here 12 / 5 = 2.4.
    EXPECT_TRUE(ProcheRel(Taux(c, "base"), Cm->epmax / m.FEpMaxM, 1e-12));
    // Shear at 3/4 of the resistance: ρ = (2 × 0.75 - 1)² reduces My,Rd.
    const double VZ = Cm->SecTz * fo / 1.732 / g1, Vz = 0.75 * VZ;
    // This run without shear supplies the unreduced modulus and the class needed for the expected
    // value below.
    const TCalculNT r0 = Verifier(0, 0, 0, 0, 1e3, 0);
    c = Verifier(0, 0, Vz, 0, 1e3, 0);
    const double rho = 0.25;
    EXPECT_EQ(Detail(c, QStringLiteral("réduction mt.résist.Y due au cist.Z"), QStringLiteral("&&\\r&")),
              QString::asprintf("%.2f", rho));
    // Only the web loses modulus: hweb² tweb / 4 when the section is plastic (class 1 or 2), / 6
    // when it is elastic.
    const double W = r0.Wcal.y - rho * Cm->hweb * Cm->hweb * Cm->tweb / (r0.EC9.classecNMM14.y <= 2 ? 4 : 6);
    EXPECT_TRUE(ProcheRel(c.EC9.My_Rd, W * fo / g1, 1e-12));
    EXPECT_TRUE(ProcheRel(Taux(c, "6.2.6 (tranchant Z)"), 0.75, 1e-12));
    // Fibres instead of the section criteria.
    B->TypeB()->VerifierContraintesSurFibres = true;
    c = Verifier(10e3, 0, 0, 0, 2e3, 0);
    EXPECT_EQ(Critere(c, QStringLiteral("6.2.4 (compression)")), nullptr);
    bool fibre = false;
    // The criterion name ends with the fibre concerned, so the list is searched by prefix, up to
    // the number of criteria recorded.
    for (qint32 k = 0; k < c.ECNbVerifs; ++k)
        fibre |= c.ECListeVerifs[size_t(k)].Critere.startsWith(QStringLiteral("6.2.1 (6.15) sur fibre "));
    EXPECT_TRUE(fibre);
    // The fibre check replaces the section criteria only; the member buckling criteria are still
    // recorded.
    EXPECT_NE(Critere(c, QStringLiteral("6.3.3.1 (6.59)")), nullptr);
}
