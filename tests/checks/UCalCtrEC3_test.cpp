/*
 * Compares the steel section and member checks with closed formulas worked out again inside the
 * tests, so an expected value rarely comes from the code under test. Poutre() builds a one-beam
 * study and must succeed before a test reads Cm, B or Mat. Calc() then prepares a working record
 * for direct calls to the classification functions, while Verifier() runs the whole check and
 * returns the record from which Taux() picks a criterion's ratio by its name. Compression is
 * positive and tension negative, forces are in newtons and lengths in metres.
 */
#include "checks/VerifTest.h"

#include <gtest/gtest.h>

using namespace UCalCtrEC3;

namespace {

// Adds nothing of its own: it gives these tests their suite name and lets them use the inherited
// members directly.
class EC3Test : public VerifTest
{
};

// Only the compression ratio of ResistancesIPE300S235 divides by this factor. The other
// yield-based ratios leave it out and therefore hold only while the factor is 1.
const double g1 = 1.0; // the default γM0 and γM1

} // namespace

// A slenderness equal to a limit already belongs to the next class: against 33, 38 and 42, the
// value 32.9 gives class 1, 33 gives 2 and 42 gives 4.
TEST_F(EC3Test, ClassesSelonLimitesEtFormesFermees)
{
    EXPECT_EQ(ClasseSelonLimites(33, 38, 42, 33.0), 2);
    EXPECT_EQ(ClasseSelonLimites(33, 38, 42, 42.0), 4);
    // A third limit of 0 means that class 4 is not decided here: 50 is far past 10 but stays in
    // class 3.
    EXPECT_EQ(ClasseSelonLimites(9, 10, 0, 50), 3);
    EXPECT_EQ(ClasseSelonLimites(33, 38, 42, 32.9), 1);
    double l1, l2, l3;
    // Above α = 0.5 the divisor is 13 α - 1 = 8.75, so the limits are about 45.3 and 52.1. The
    // third limit comes back as 0, the value that ClasseSelonLimites reads as "no class 4".
    LimitesPalpha(0.75, l1, l2, l3);
    EXPECT_DOUBLE_EQ(l1, 396 / (13 * 0.75 - 1));
    EXPECT_DOUBLE_EQ(l2, 456 / (13 * 0.75 - 1));
    EXPECT_EQ(l3, 0);
    // Below 0.5 the limits are 36 / α = 90 and 41.5 / α = 103.75. The first formula of both
    // branches gives 72 at α = 0.5, so that limit has no jump there.
    LimitesPalpha(0.4, l1, l2, l3);
    EXPECT_DOUBLE_EQ(l1, 36 / 0.4);
    EXPECT_DOUBLE_EQ(l2, 41.5 / 0.4);
    EXPECT_DOUBLE_EQ(Limite3(1), 42);
    // At ψ = -1 the formula 62 (1 - ψ) √(-ψ) already applies and gives 124; 42 / (0.67 + 0.33 ψ)
    // would give about 123.5.
    EXPECT_DOUBLE_EQ(Limite3(-1), 124);
    EXPECT_DOUBLE_EQ(Limite3(-2), 62 * 3 * std::sqrt(2.0));
    // The root holds 0.57 - 0.21 ψ + 0.07 ψ². Testing ψ = 0 isolates the constant, and ψ = 1
    // brings in both other terms.
    EXPECT_DOUBLE_EQ(LimiteO(0), 21 * std::sqrt(0.57));
    EXPECT_DOUBLE_EQ(LimiteO(1), 21 * std::sqrt(0.57 - 0.21 + 0.07));
}

TEST_F(EC3Test, ClassesIPE300S235)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    // The clear widths stop at the root fillets, hence the radius taken once from the flange
    // outstand and twice from the web.
    const double cf = (Cm->bsem - Cm->tweb) / 2 - Cm->rayapo, cw = Cm->hweb - 2 * Cm->rayapo;
    EXPECT_NEAR(cf / Cm->tsem, 5.28, 0.005);
    EXPECT_NEAR(cw / Cm->tweb, 35.0, 0.05);
    // With S235, ε is 1. In pure compression the web at 35.0 lies between 33 and 38 and sets class
    // 2, although the flange at 5.28 is class 1. Bending alone raises the web limit to 72, and
    // tension leaves nothing to buckle.
    const struct
    {
        const char* cas;
        double N, My;
        qint32 classe;
    } cas[] = {{"compression", 100e3, 0, 2}, {"My", 0, 50e3, 1}, {"traction", -100e3, 0, 1}};
    for (const auto& c : cas) {
        TCalculNT k = Calc(c.N, 0, 0, 0, c.My, 0);
        EXPECT_EQ(ClasseProfilIEC3(k, *Cm, 0, c.My, c.N), c.classe) << c.cas;
    }
}

TEST_F(EC3Test, ClasseQuatreIPE300S355SectionEfficace)
{
    ASSERT_TRUE(Poutre("S355")) << Messages.join("\n").toStdString();
    TCalculNT k = Calc(100e3, 0, 0, 0, 0, 0);
    // The caller puts the gross area in Aeff4 before classifying; the value expected afterwards is
    // that area less the ineffective part of the web.
    k.EC3.Aeff4 = Cm->ASec.x;
    // The same web that is class 2 in S235 becomes class 4 here: ε is about 0.814, so the last
    // limit drops to 42 ε = 34.2, below 35.0.
    ASSERT_EQ(ClasseProfilIEC3(k, *Cm, 0, 0, 100e3), 4);
    const double eps = std::sqrt(235.0 / 355.0);
    EXPECT_NEAR(k.EC3.epsilon, eps, 1e-12);
    const double cw = Cm->hweb - 2 * Cm->rayapo;
    const double lp = (cw / Cm->tweb) / (56.8 * eps);
    // The 4 stands for 3 + ψ with ψ = 1. A plate slenderness of about 0.758 gives ρ of about
    // 0.937, which takes some 1.12 cm² off the 53.81 cm² and leaves 52.69.
    const double rho = (lp - 0.055 * 4) / (lp * lp);
    const double attendu = Cm->ASec.x - (1 - rho) * cw * Cm->tweb;
    EXPECT_TRUE(ProcheRel(k.EC3.Aeff4, attendu, 1e-9));
    EXPECT_NEAR(k.EC3.Aeff4 * 1e4, 52.69, 0.01);
    // The check then compresses the effective area.
    TCalculNT v = Verifier(100e3, 0, 0, 0, 0, 0);
    EXPECT_TRUE(ProcheRel(Taux(v, QStringLiteral("6.2.4 (compression)")), 100e3 / (attendu * 355e6), 1e-9));
}

TEST_F(EC3Test, TubeEtCaisson)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    // A tube of d / (t ε²) = 95 (S235: ε = 1).
    TCarMeca tube;
    tube.HtSec = 0.19;
    tube.tsem = 0.002;
    tube.ASec.x = Pi * (0.19 - 0.002) * 0.002;
    tube.Wel = TV3R(1e-5, 1e-5, 1e-5);
    TCalculNT k = Calc(0, 0, 0, 0, 0, 0);
    // Although 95 is past the class 3 limit of 90, the tube becomes class 4 only when compressed:
    // N = 0 leaves it in class 3, and 1000 N is enough for class 4.
    EXPECT_EQ(ClasseTubeEC3(*Mat, k, tube, 0, 0, 0), 3);
    EXPECT_EQ(ClasseTubeEC3(*Mat, k, tube, 0, 0, 1000), 4);
    EXPECT_GT(k.EC3.Aeff4, 0);
    EXPECT_LT(k.EC3.Aeff4, tube.ASec.x);
    // A box 300 × 200, flanges 8 mm, webs 5 mm, under My: the webs take N / 2 each.
    TCarMeca bx;
    bx.htot = 0.3;
    bx.bsem = 0.2;
    bx.tsem = 0.008;
    bx.tweb = 0.005;
    bx.hweb = 0.3 - 2 * 0.008;
    bx.ASec.x = 2 * 0.2 * 0.008 + 2 * bx.hweb * 0.005;
    const double cw = 0.3 - 2 * 0.008, lw = cw / 0.005;
    TCalculNT b0 = Calc(0, 0, 0, 0, 20e3, 0);
    // Under bending alone ψ is -1 and half the web is compressed, so the limits are 72, 83 and
    // 124. The web slenderness 0.284 / 0.005 = 56.8 gives class 1.
    EXPECT_EQ(ClasseCaissonEC3(b0, bx, 0, 20e3, 0), ClasseSelonLimites(72, 83, 124, lw));
    // Half of N on a web that can carry 333.7 kN makes α = (0.2997 + 1) / 2 = 0.65. The limits
    // become about 53.2 and 61.2, and 56.8 falls between them.
    const double N = 200e3, F = N / 2, Npart = cw * 0.005 * 235e6;
    double l1, l2, l3;
    LimitesPalpha((F / Npart + 1) / 2, l1, l2, l3);
    TCalculNT b1 = Calc(N, 0, 0, 0, 20e3, 0);
    EXPECT_EQ(ClasseCaissonEC3(b1, bx, 0, 20e3, N), ClasseSelonLimites(l1, l2, l3, lw));
    // The literal class is needed because the line above gets its expected value from the helper
    // functions of the same unit.
    EXPECT_EQ(ClasseCaissonEC3(b1, bx, 0, 20e3, N), 2);
}

TEST_F(EC3Test, ResistancesIPE300S235)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    const double A = Cm->ASec.x, fy = 235e6, Wpl = Cm->Wpl.y;
    EXPECT_NEAR(A * fy * 1e-3, 1264.5, 0.1);
    EXPECT_NEAR(Wpl * fy * 1e-3, 147.67, 0.01);
    // Compression, then bending alone.
    TCalculNT c = Verifier(300e3, 0, 0, 0, 0, 0);
    EXPECT_EQ(Resultat, 0);
    EXPECT_EQ(c.EC3.classec14, 2);
    EXPECT_TRUE(ProcheRel(Taux(c, QStringLiteral("6.2.4 (compression)")), 300e3 / (A * fy / g1), 1e-9));
    c = Verifier(0, 0, 0, 0, 80e3, 0);
    EXPECT_TRUE(
        ProcheRel(Taux(c, QStringLiteral("6.2.9 - 6.2.10 (moment)")), std::pow(80e3 / (Wpl * fy), 2), 1e-9));
    // Shear Z; above half of Vpl,z,Rd the moment resistance is reduced (6.30).
    const double Vpl = Cm->SecTrPlas.y * fy / 1.732;
    const double V = 0.8 * Vpl;
    c = Verifier(0, 0, V, 0, 50e3, 0);
    // Vpl divides by 1.732 and not by √3. The two differ by about 3e-5, far more than the 1e-9
    // tolerance, so the rounded constant has to stay on both sides.
    EXPECT_TRUE(ProcheRel(Taux(c, QStringLiteral("6.2.6 (tranchant Z)")), V / Vpl, 1e-9));
    // With V = 0.8 Vpl, ρ = (1.6 - 1)² = 0.36. Only the web's plastic modulus, hweb² tweb / 4,
    // loses that share; the flanges keep theirs.
    const double rho = std::pow(2 * V / Vpl - 1, 2);
    const double MyV = (Wpl - rho * Cm->hweb * Cm->hweb * Cm->tweb / 4) * fy;
    EXPECT_TRUE(ProcheRel(Taux(c, QStringLiteral("6.2.9 - 6.2.10 (moment)")), std::pow(50e3 / MyV, 2), 1e-9));
    // Axial force and bending (6.36).
    const double N = 400e3, n = N / (A * fy);
    c = Verifier(N, 0, 0, 0, 50e3, 0);
    const double a = std::min(0.5, 1 - 2 * Cm->bsem * Cm->tsem / A);
    // Here n is about 0.316 and a about 0.40, so the moment resistance falls to about 0.86 of the
    // plastic one. The cap at 1 matters for a small n, where the quotient would exceed 1.
    const double MN = Wpl * fy * std::min(1.0, (1 - n) / (1 - 0.5 * a));
    EXPECT_TRUE(ProcheRel(Taux(c, QStringLiteral("6.2.9 - 6.2.10 (moment)")), std::pow(50e3 / MN, 2), 1e-9));
    // Tension: the larger of the plastic and the net-section ratios.
    c = Verifier(-300e3, 0, 0, 0, 0, 0);
    // The net section carries 0.9 × 360 / 1.25 = 259.2 MPa against 235 MPa for yielding, so the
    // plastic ratio governs as long as SecNsSecB stays above about 0.907.
    const double Nu = 0.9 * A * B->TypeB()->SecNsSecB * 360e6 / 1.25;
    EXPECT_TRUE(
        ProcheRel(Taux(c, QStringLiteral("6.2.3 (traction)")), std::max(300e3 / (A * fy), 300e3 / Nu), 1e-9));
}

TEST_F(EC3Test, FlambementCourbesAetB)
{
    ASSERT_TRUE(Poutre("S235", "IPE300", "LFD 5 5 6")) << Messages.join("\n").toStdString();
    // The imperfection factors 0.21 and 0.34 used below belong to curves a and b, so the curves
    // are asserted before the ratios.
    ASSERT_EQ(B->CourbeFlbGiPiCalc.x, TBarre::CourbeA);
    ASSERT_EQ(B->CourbeFlbGiPiCalc.y, TBarre::CourbeB);
    const double A = Cm->ASec.x, fy = 235e6, E = Mat->ModuleE;
    const auto chi = [&](double I, double alpha) {
        // The 25 is the square of the 5 m buckling length. About y the slenderness is near 0.43,
        // about z near 1.59.
        const double l = std::sqrt(A * fy / (Pi * Pi * E * I / 25));
        const double phi = 0.5 * (1 + alpha * (l - 0.2) + l * l);
        return 1 / (phi + std::sqrt(phi * phi - l * l));
    };
    const double chiy = chi(Cm->ISec.y, 0.21), chiz = chi(Cm->ISec.z, 0.34);
    EXPECT_NEAR(chiy, 0.945, 0.0015);
    EXPECT_NEAR(chiz, 0.311, 0.0015);
    const double N = 200e3;
    TCalculNT c = Verifier(N, 0, 0, 0, 0, 0);
    // With N alone the moment terms of both interaction formulas vanish, which leaves N / (χ A fy)
    // and isolates each reduction factor.
    EXPECT_TRUE(ProcheRel(Taux(c, QStringLiteral("6.3.3-6.61 (instab My)")), N / (chiy * A * fy), 1e-9));
    EXPECT_TRUE(ProcheRel(Taux(c, QStringLiteral("6.3.3-6.62 (instab Mz)")), N / (chiz * A * fy), 1e-9));
    // ECNbVerifs counts the criteria recorded, so the last one sits at that index less 1.
    EXPECT_EQ(c.ECListeVerifs[size_t(c.ECNbVerifs - 1)].Groupe, 2);
}

TEST_F(EC3Test, DeversementOptionsEurocodeEtAnnexe)
{
    const struct
    {
        const char* lfd;
        double chiLT;
        // A negative alpha tells the loop to derive the factor from the section and its
        // slenderness instead of taking a fixed value.
        double alpha, lambda0, beta;
    } cas[] = {{"LFD 6 6 6", 0.536, 0.34, 0.4, 0.75}, {"LFD 6 6 6 ALTAN", 0.477, -1, 0.25, 1}};
    for (const auto& k : cas) {
        SCOPED_TRACE(k.lfd);
        ASSERT_TRUE(Poutre("S235", "IPE300", k.lfd)) << Messages.join("\n").toStdString();
        const double E = Mat->ModuleE, G = Mat->ModuleG, fy = 235e6, Wpl = Cm->Wpl.y;
        const double Iz = Cm->ISec.z, It = Cm->ISec.x, Iw = Cm->InerSector, L = 6;
        // Elastic critical moment for a uniform moment over 6 m, with no moment-shape coefficient
        // and no term for the height of the load.
        const double Mcr =
            Pi * Pi * E * Iz / (L * L) * std::sqrt(Iw / Iz + L * L * G * It / (Pi * Pi * E * Iz));
        EXPECT_TRUE(ProcheRel(MomentCritiqueDeversement(false, *B, *Cm, false, G, E), Mcr, 1e-9));
        EXPECT_NEAR(Mcr * 1e-3, 90.47, 0.05);
        const double l2 = Wpl * fy / Mcr, l = std::sqrt(l2);
        const double r = Cm->bsem / Cm->htot;
        // In the second case λ² = 147.67 / 90.47 = 1.63 and b / h = 0.5, so alpha is 0.4 - 0.1 ×
        // 1.63 = 0.237. The floor at 0 takes over for very slender beams.
        const double alpha = k.alpha > 0 ? k.alpha : std::max(0.0, 0.4 - 0.2 * r * l2);
        const double phi = 0.5 * (1 + alpha * (l - k.lambda0) + k.beta * l2);
        // Two caps apply, 1 and 1 / λ². Here 1 / λ² is about 0.61, above both expected factors, so
        // neither cap governs.
        const double chi = std::min(1 / (phi + std::sqrt(phi * phi - k.beta * l2)), std::min(1.0, 1 / l2));
        EXPECT_NEAR(chi, k.chiLT, 0.0006);
        const double My = 40e3;
        TCalculNT c = Verifier(0, 0, 0, 0, My, 0);
        EXPECT_TRUE(
            ProcheRel(Taux(c, QStringLiteral("6.3.3-6.61 (instab My)")), My / (chi * Wpl * fy), 1e-9));
    }
}

// Rebuilds the interaction factors kyy, kyz, kzy and kzz step by step, then both member criteria
// under N, My and Mz together.
TEST_F(EC3Test, FlexionCompressionAnnexeA)
{
    // No lateral-torsional buckling (Ldev 0): aLT = 0, CmLT = 1.
    ASSERT_TRUE(Poutre("S235", "IPE300", "LFD 5 5 0")) << Messages.join("\n").toStdString();
    const double A = Cm->ASec.x, fy = 235e6, E = Mat->ModuleE;
    const double N = 150e3, My = 40e3, Mz = 5e3;
    // Fills χ, the slenderness and N / Ncr for one axis through its reference arguments. It
    // captures N, which must be set first.
    const auto flb = [&](double I, double alpha, double& chi, double& lambda, double& NsNcr) {
        const double Ncr = Pi * Pi * E * I / 25;
        lambda = std::sqrt(A * fy / Ncr);
        const double phi = 0.5 * (1 + alpha * (lambda - 0.2) + lambda * lambda);
        chi = 1 / (phi + std::sqrt(phi * phi - lambda * lambda));
        NsNcr = N / Ncr;
    };
    double chiy, ly, ry, chiz, lz, rz;
    flb(Cm->ISec.y, 0.21, chiy, ly, ry);
    flb(Cm->ISec.z, 0.34, chiz, lz, rz);
    const double muy = (1 - ry) / (1 - chiy * ry), muz = (1 - rz) / (1 - chiz * rz);
    const double wy = std::min(1.5, Cm->Wpl.y / Cm->Wel.y), wz = std::min(1.5, Cm->Wpl.z / Cm->Wel.z);
    // The Cij terms take the larger slenderness of the two axes, whichever axis they are for.
    const double npl = N / (A * fy), lmax = std::max(ly, lz);
    // With equal end moments, 0.79 + 0.21 ψ + 0.36 (ψ - 0.33) N / Ncr becomes 1 + 0.2412 N / Ncr.
    const double Cmy = 1 + 0.2412 * ry, Cmz = 1 + 0.2412 * rz; // ψ = 1
    double Cyy =
        1 + (wy - 1) * ((2 - 1.6 / wy * Cmy * Cmy * lmax - 1.6 / wy * Cmy * Cmy * lmax * lmax) * npl);
    // The lower bound keeps the plastic gain from falling below the elastic resistance, Wel / Wpl.
    Cyy = std::max(Cyy, Cm->Wel.y / Cm->Wpl.y);
    double Czy = 1 + (wy - 1) * ((2 - 14 * Cmy * Cmy * lmax * lmax / std::pow(wy, 5)) * npl);
    Czy = std::max(Czy, 0.6 * std::sqrt(wy / wz) * Cm->Wel.y / Cm->Wpl.y);
    double Cyz = 1 + (wz - 1) * ((2 - 14 * Cmz * Cmz * lmax * lmax / std::pow(wz, 5)) * npl);
    Cyz = std::max(Cyz, 0.6 * std::sqrt(wz / wy) * Cm->Wel.z / Cm->Wpl.z);
    double Czz =
        1 + (wz - 1) * ((2 - 1.6 / wz * Cmz * Cmz * lmax - 1.6 / wz * Cmz * Cmz * lmax * lmax) * npl);
    Czz = std::max(Czz, Cm->Wel.z / Cm->Wpl.z);
    const double kyy = Cmy * muy / (1 - ry) / Cyy;
    // The mixed factors cross the axes: kzy amplifies with N / Ncr,y but takes μ from the z axis.
    const double kzy = Cmy * muz / (1 - ry) * 0.6 * std::sqrt(wy / wz) / Czy;
    const double kyz = Cmz * muy / (1 - rz) * 0.6 * std::sqrt(wz / wy) / Cyz;
    const double kzz = Cmz * muz / (1 - rz) / Czz;
    const double Mby = Cm->Wpl.y * fy, Mbz = Cm->Wpl.z * fy;
    const double t61 = N / (chiy * A * fy) + kyy * My / Mby + kyz * Mz / Mbz;
    const double t62 = N / (chiz * A * fy) + kzy * My / Mby + kzz * Mz / Mbz;
    TCalculNT c = Verifier(N, 0, 0, 0, My, Mz);
    // The plastic moduli and the Cij terms used above suit class 1 or 2 only, so another class
    // would void the expected ratios.
    ASSERT_EQ(c.EC3.classec14, 1);
    EXPECT_TRUE(ProcheRel(Taux(c, QStringLiteral("6.3.3-6.61 (instab My)")), t61, 1e-9));
    EXPECT_TRUE(ProcheRel(Taux(c, QStringLiteral("6.3.3-6.62 (instab Mz)")), t62, 1e-9));
    EXPECT_TRUE(c.ECdetailscal.contains(QString::asprintf("\tk&&-yy&\tT A1\t%.2f\r\n", kyy)));
    EXPECT_TRUE(c.ECdetailscal.contains(QString::asprintf("\tk&&-zy&\tT A1\t%.2f\r\n", kzy)));
}

TEST_F(EC3Test, AcierTropEpaisEtClasseImposee)
{
    ASSERT_TRUE(Poutre()) << Messages.join("\n").toStdString();
    TCalculNT c = Calc(100e3, 0, 0, 0, 0, 0);
    c.EC3.fy = 1; // beyond the thickness table
    TResulCtMax r = Rctm();
    // A strength that cannot be determined ends the check early: the code 2 is returned and kept
    // in ErrCal, and no criterion is recorded.
    EXPECT_EQ(VerifSectionEC3(FamilleIH, true, r, c, *Mat, *B), 2);
    EXPECT_EQ(c.ErrCal, 2);
    EXPECT_EQ(c.ECNbVerifs, 0);
    B->TypeB()->CLtype = 255;
    B->TypeB()->ClasseForcee14 = 4;
    // In compression this beam computes as class 2. Once class 4 is imposed, the check uses the
    // elastic modulus but keeps the gross area, with no effective-width reduction.
    c = Verifier(100e3, 0, 0, 0, 0, 0);
    EXPECT_EQ(c.EC3.classec14, 4);
    EXPECT_DOUBLE_EQ(c.Acal.x, Cm->ASec.x);
    EXPECT_DOUBLE_EQ(c.Wcal.y, Cm->Wel.y);
    EXPECT_DOUBLE_EQ(c.EC3.fycis, 235e6 / 1.732);
}
