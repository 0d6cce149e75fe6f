// Seismic response-spectrum and time-history studies read with the real readers and solved by
// the driver, against closed forms: the spectra at their corners, a two-storey shear frame
// (floors' rotations held) under the French and Eurocode spectra with the three modal rules, and
// a cantilever with a tip mass under a step, a ramp and a harmonic force. Units of the texts: m,
// daN, MPa; internal N, kg, s.
#include "EtudeTexteTest.h"

#include "engine/MVOCAGL.h"
#include "engine/UEtudeDynamique.h"
#include "engine/UEtudeSismique.h"
#include "engine/U_Bibli_Seisme.h"
#include "language/UA_MASSES.h"
#include "language/mvoANA_Dynamique.h"
#include "model/UO_MASSES.h"
#include "study/UOptionsEtude.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// E and g are in SI, so E must stay equal to the 210000 MPa written in the study texts, and a
// weight W in daN becomes the mass 10 W / g in kg. Changing either constant moves the closed forms
// but not the solver's results.
constexpr double E = 2.1e11, g = 9.81, Pi = std::numbers::pi;
using namespace U_Bibli_Seisme;

// Each row pairs one call with a value worked out by hand at or near a point where the spectrum
// changes branch. The tolerance of 1e-12 is tight because both sides are short arithmetic
// expressions.
TEST(Spectres, ValuesAtTheirCorners)
{
    // The elastic Eurocode plateau is 2 × 1.35 × 2.5 = 6.75. At T = 2.5 it has fallen to 6.75 ×
    // 0.25 / 2.5 = 0.675. In the design rows ending in 2 the plateau is halved: at T = 1 that
    // gives 3.375 × 0.25 = 0.84375, while at T = 2.5 the result 0.3375 is below the floor 0.2 × 2
    // and is raised to 0.4.
    struct
    {
        double valeur, attendu;
    } cas[] = {
        {SpectreNormalise(1, 2, 0.3, false), 2.25},
        {SpectreNormalise(1, 2, 3.85, false), 2.25 * 0.6 / 3.85},
        {SpectreNormalise(0, 1, 3.2, false), 0.625},
        {SpectreNormalise(0, 1, 6.4, false), 0.625 * std::pow(0.5, 5.0 / 3)},
        {ValeurSpectreEC8(2, true, false, 2, 0.05, 1, 5, 1), 6.75},
        {ValeurSpectreEC8(2, true, false, 2, 2.5, 1, 5, 1), 0.675},
        {ValeurSpectreEC8(2, false, false, 2, 1.0, 1, 5, 2), 0.84375},
        {ValeurSpectreEC8(2, false, false, 2, 2.5, 1, 5, 2), 0.4},
        {ValeurSpectreEC8(2, true, true, 2, 0.03, 1, 5, 1), 5.4},
        // A design normalised spectrum is the plateau from 0 to TC; T <= 0 gives R0 and d.
        {SpectreNormalise(0, 3, 0.01, false), 2.0},
        {SpectreNormalise(1, 2, 0, false), 0.9},
        {ValeurSpectreEC8(5, true, false, 2, 0, 0, 5, 1), 2.0},
        {SpectreNormaliseDirection(1, true, 3, false, 0.3), 0.7 * SpectreNormalise(1, 1, 0.3, false)},
        {CorrectionAmortissement(5), 1.0},
        {CorrectionAmortissement(2), std::pow(2.5, 0.4)},
        // With 30 % the elastic eta stays at 0.55.
        {ValeurSpectreEC8(2, true, false, 2, 0.1, 1, 30, 1), 2.5 * 0.55 * 2.7},
    };
    for (const auto& c : cas)
        EXPECT_NEAR(c.valeur, c.attendu, 1e-12);
    // With the last argument at 4 the descending branch lies well below 0.4 at these periods, so
    // this holds only if the floor still applies far out on the curve.
    for (double T : {2.6, 5.0, 20.0})
        EXPECT_GE(ValeurSpectreEC8(2, false, false, 2, T, 1, 5, 4), 0.4);
}

// The pair sqrt(0.8), sqrt(1.25) has the frequency ratio 0.8 of the tuned frame in
// EurocodeSpectrumAndATunedTop, so the coefficient which that test relies on is checked here apart
// from the solver.
TEST(Spectres, CorrelationCoefficients)
{
    EXPECT_NEAR(UEtudeSismique::CoefficientCorrelation(std::sqrt(0.8), 0.05, std::sqrt(1.25), 0.05), 0.165634,
                1e-6);
    // A mode is fully correlated with itself whatever its frequency, so the diagonal terms of the
    // CQC sum are plain squares.
    for (double w : {0.5, 3.0, 40.0})
        EXPECT_NEAR(UEtudeSismique::CoefficientCorrelation(w, 0.03, w, 0.03), 1.0, 1e-14);
    // Without damping and at equal frequencies the usual formula becomes 0 / 0. The expected
    // result is exactly 1, hence the exact comparison.
    EXPECT_EQ(UEtudeSismique::CoefficientCorrelation(2, 0, 2, 0), 1.0);
    // Undamped modes at different frequencies do not correlate at all, which reduces CQC to SRSS.
    EXPECT_EQ(UEtudeSismique::CoefficientCorrelation(2, 0, 3, 0), 0.0);
}

// The two-storey shear frame: storey height 3, floor weights W1, W2 (daN), inertias I1, I2; each
// column in two bars, the mid-height nodes without mass; the floors' vertical translations keep
// their masses, their modes far above.
struct TPortique
{
    // The defaults give two equal storeys with m = 10000 / 9.81 ≈ 1019.4 kg and k = 12 × 2.1e11 ×
    // 8e-6 / 27 ≈ 746667 N/m. For equal storeys ω² is (3 ∓ √5) / 2 times k / m, which makes the
    // modes easy to check by hand.
    double W1 = 1000, W2 = 1000, I1 = 8e-6, I2 = 8e-6;
    double m1() const { return 10 * W1 / g; }
    double m2() const { return 10 * W2 / g; }
    // This is the side stiffness 12 E I / h³ of a column held against rotation at both ends, with
    // h = 3 and h³ = 27. It is valid only while the supports of the text hold the floors'
    // rotations and the storey height stays 3.
    double k1() const { return 12 * E * I1 / 27; }
    double k2() const { return 12 * E * I2 / 27; }
    // ω² of mode j (1 low, 2 high) and the top-to-bottom ratio of its vector.
    double Omega2(int j) const
    {
        // These are the coefficients of a λ² + b λ + c = 0, the determinant of K − λM for the two
        // floors, with λ = ω². As b is negative, −b is positive and both roots are positive.
        const double a = m1() * m2(), b = -(m1() * k2() + m2() * (k1() + k2())), c = k1() * k2();
        const double d = std::sqrt(b * b - 4 * a * c);
        // Taking −d gives the smaller root, so mode 1 is the slow one. The tests depend on this
        // order when they compare with the solver's columns.
        return (-b + (j == 1 ? -d : d)) / (2 * a);
    }
    // This is the first floor's equation, (k1 + k2 − m1 ω²) × 1 = k2 × φ2, with the lower floor's
    // amplitude set to 1. Equal storeys give 1.618 for mode 1 and −0.618 for mode 2, where the
    // floors move in opposition.
    double Phi2(int j) const { return (k1() + k2() - m1() * Omega2(j)) / k2(); }
    // The participation factor for the same scaling, in which the lower floor is 1. Equal storeys
    // give 0.7236 and 0.2764, whose sum is 1 because the two modes together must reproduce a rigid
    // shift of the frame.
    double Gamma(int j) const { return (m1() + m2() * Phi2(j)) / (m1() + m2() * Phi2(j) * Phi2(j)); }
    // The share of the total mass that mode j carries along X. The scale of the vector cancels
    // out, and the two shares add up to 1, as in 0.947214 + 0.052786 for equal storeys.
    double Ratio(int j) const
    {
        const double L = m1() + m2() * Phi2(j);
        return L * L / (m1() + m2() * Phi2(j) * Phi2(j)) / (m1() + m2());
    }
};

// Builds the full text of the study. Other tests edit the returned list: one replaces or repeats
// its last line, so the seismic case's parameters must stay last, and another looks up the
// MATMASSES line by its exact wording.
QStringList TextePortique(const TPortique& p, const QString& options, const QString& calsis)
{
    // The word is searched with a space on both sides, so EC must be followed by another word in
    // the options line, as RGL does here, or the French variant of the text is built.
    const bool ec = options.contains(QStringLiteral(" EC "));
    // Bars 1 and 2 form the lower column through node 4, and bars 3 and 4 the upper one through
    // node 5. Numbers are written with 17 significant digits so that a double such as I1 / 20
    // comes back from the reader unchanged and the 1e-6 comparisons are not spoiled by the text.
    return {options, QStringLiteral("TITRE portique"), calsis, QStringLiteral("NOEUDS"),
            QStringLiteral("1 0 0"), QStringLiteral("2 0 3"), QStringLiteral("3 0 6"),
            QStringLiteral("4 0 1.5"), QStringLiteral("5 0 4.5"), QStringLiteral("BARRES"),
            // The Eurocodes take their steel from the catalogue (E 210000 MPa).
            ec ? QStringLiteral("MAT S235") : QStringLiteral("CARMAT ACIER 210000 81000 7850"),
            QStringLiteral("NBTRON 1"), QStringLiteral("TYPE 5E-3 0 %1").arg(p.I1, 0, 'g', 17),
            QStringLiteral("1 1 4"), QStringLiteral("2 4 2"),
            QStringLiteral("TYPE 5E-3 0 %1").arg(p.I2, 0, 'g', 17), QStringLiteral("3 2 5"),
            QStringLiteral("4 5 3"), QStringLiteral("LIAISONS"),
            // The Eurocodes' plane is XZ, Z up: TX, TZ, RY.
            ec ? QStringLiteral("A 1 *B-B-B-") : QStringLiteral("A 1 *BB---B"),
            ec ? QStringLiteral("A 2 *L-L-B-") : QStringLiteral("A 2 *LL---B"),
            ec ? QStringLiteral("A 3 *L-L-B-") : QStringLiteral("A 3 *LL---B"), QStringLiteral("MASSES"),
            ec ? QStringLiteral("MATMASSES 1 Z 1 1.0") : QStringLiteral("MATMASSES 1 Y 1 1.0"),
            QStringLiteral("CHARGES"), QStringLiteral("CAS 1 = masses"),
            QStringLiteral("N 2 0 %1 0").arg(-p.W1, 0, 'g', 17),
            QStringLiteral("N 3 0 %1 0").arg(-p.W2, 0, 'g', 17), QStringLiteral("CAS 2 SISMIQUE = séisme X"),
            QStringLiteral("MATMASSES 1 DIR X Q 1 MASSEMODMIN 0")};
}

// Fixture for the shear-frame studies. Modal turns the frame and an acceleration spectrum into
// signed values per mode, and each test then combines them by the rule it asks of the solver.
class EtudesSismiques : public EtudeTexteTest
{
protected:
    // The closed-form modal displacement of floor i (1, 2) and base shear of mode j.
    struct TModal
    {
        // One entry per mode, index 0 being mode 1. The signs are kept because CQC and the
        // algebraic sum need them.
        double u1[2], u2[2], V[2];
    };
    // The function sa takes a period in seconds and must return an acceleration in m/s², already
    // multiplied by the ground acceleration.
    static TModal Modal(const TPortique& p, const std::function<double(double T)>& sa)
    {
        TModal r{};
        for (int j = 1; j <= 2; ++j) {
            const double w2 = p.Omega2(j), T = 2 * Pi / std::sqrt(w2);
            // The spectral displacement is Sa / ω², scaled by the participation factor. As the
            // lower floor is 1 in the mode vector, this is directly its displacement.
            const double a = p.Gamma(j) * sa(T) / w2;
            r.u1[j - 1] = a;
            r.u2[j - 1] = a * p.Phi2(j);
            // The lower storey deforms by the first floor's displacement alone, so its shear is k1
            // times that displacement, and this is also the total base shear of the mode.
            r.V[j - 1] = p.k1() * a;
        }
        return r;
    }
    // Squaring drops the signs of the modal values, so the opposed top displacement of mode 2 adds
    // to the result instead of reducing it.
    static double Srss(const double v[2]) { return std::hypot(v[0], v[1]); }
    // The base column's shear in the seismic case (local y in the plane XY, local z in XZ).
    static double Cisaillement() { return std::hypot(Eff(1, 0, 2, 2), Eff(1, 0, 3, 2)); }
};

// French class 1 elastic spectrum, from its table.
double SpectreS1(double T)
{
    // Rises in a straight line from 1 at T = 0 to 2.5 at T = 0.2, so T = 0.1 gives 1.75.
    if (T <= 0.2)
        return 1 + T / 0.2 * 1.5;
    if (T <= 0.4)
        return 2.5;
    // The 1 / T and 1 / T² branches meet at T = 3.2, where both give 0.3125.
    return T <= 3.2 ? 2.5 * 0.4 / T : 2.5 * 0.4 * 3.2 / (T * T);
}

// The rule is expected to act on the bar forces alone: displacements and the support reaction are
// compared with SRSS under all three rules, and only the column's shear is compared with the
// rule's own value.
TEST_F(EtudesSismiques, FrenchSpectrumShearFrameUnderTheThreeRules)
{
    const TPortique p;
    // The closed form is checked first against known numbers, so a later mismatch points to the
    // solver and not to TPortique.
    EXPECT_NEAR(p.Ratio(1), 0.947214, 1e-6);
    EXPECT_NEAR(p.Ratio(2), 0.052786, 1e-6);
    // Must equal the AN value of the CALSIS line below, where TAU 1 leaves it unscaled.
    const double an = 2.5;
    const TModal m = Modal(p, [&](double T) { return SpectreS1(T) * an; });
    // Expected base shear under each rule. Both participation factors are positive, so the two
    // modal shears have the same sign and the CQC cross term increases the result.
    struct
    {
        const char* regle;
        double V;
    } regles[] = {
        {"SRSS", Srss(m.V)},
        {"CQC", std::sqrt(m.V[0] * m.V[0] + m.V[1] * m.V[1] +
                          2 *
                              UEtudeSismique::CoefficientCorrelation(std::sqrt(p.Omega2(1)), 0.05,
                                                                     std::sqrt(p.Omega2(2)), 0.05) *
                              m.V[0] * m.V[1])},
        {"ADD", std::abs(m.V[0] + m.V[1])},
    };
    for (const auto& r : regles) {
        SCOPED_TRACE(r.regle);
        ResoudreSansErreur(
            TextePortique(p, QStringLiteral("OPTIONS PP Y"),
                          QStringLiteral("CALSIS NBMODES 2 AMORT VAL 0.05 ZS 2 AN 2.5 TAU 1 GEOL S1 "
                                         "AXEG Y COMBIREP %1 TYPESPECTRE ELAS")
                              .arg(QLatin1String(r.regle))));
        // A fatal assertion inside a called function leaves only that function. Without this
        // return the checks below would read the results of a study that did not finish.
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(ProcheRel(Dep(2, 1, 2), Srss(m.u1), 1e-6));
        EXPECT_TRUE(ProcheRel(Dep(3, 1, 2), Srss(m.u2), 1e-6));
        EXPECT_TRUE(ProcheRel(std::abs(Reac(1, 1, 2)), Srss(m.V), 1e-6));
        EXPECT_TRUE(ProcheRel(Cisaillement(), r.V, 1e-6));
        const TChrgt* s = Cas(2);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->SisNbVecModaux, 2);
        // The correlation matrix is expected to be allocated under CQC and absent under the other
        // two rules.
        EXPECT_EQ(s->SisMatCoefCorel.MxD != nullptr, QLatin1String(r.regle) == QLatin1String("CQC"));
        // The line is compared as text, with its widths and decimals. For this frame the frequency
        // is about 2.662 Hz and the modal mass 94.721 %, so a change of layout in the report
        // breaks the test even when the numbers are right.
        EXPECT_TRUE(
            s->SisInfo.contains(QString::asprintf("   VP n°   1 f= %8.3f Hz  masse modale = %6.3f %%",
                                                  std::sqrt(p.Omega2(1)) / (2 * Pi), p.Ratio(1) * 100)))
            << s->SisInfo.toStdString();
    }
}

// Taking the masses out of Y leaves one massed translation per floor, hence two modes at most.
// Asking for three must still succeed and give the same results as asking for two.
TEST_F(EtudesSismiques, FloorsMassedInXAloneGiveBothShearModes)
{
    // Two massed equations: two modes asked, or three with a warning.
    const TPortique p;
    for (int modes : {2, 3}) {
        SCOPED_TRACE(modes);
        QStringList l =
            TextePortique(p, QStringLiteral("OPTIONS PP Y"),
                          QStringLiteral("CALSIS NBMODES %1 AMORT VAL 0.05 ZS 2 AN 2.5 TAU 1 GEOL S1 "
                                         "AXEG Y COMBIREP SRSS TYPESPECTRE ELAS")
                              .arg(modes));
        // The line goes directly after the MATMASSES line it modifies. The search needs that exact
        // text: if it were not found, indexOf would return −1 and the new line would land at the
        // top of the study.
        l.insert(l.indexOf(QStringLiteral("MATMASSES 1 Y 1 1.0")) + 1, QStringLiteral("IGNORE Y"));
        ResoudreSansErreur(l);
        if (HasFatalFailure())
            return;
        const TMatMasses* mm = UA_MASSES::MatMassesNum(1);
        ASSERT_NE(mm, nullptr);
        // Two columns are expected for both requests, so the count follows the massed equations
        // and not NBMODES.
        ASSERT_EQ(mm->MMMatResulVP.nco, 2);
        for (int j = 1; j <= 2; ++j) {
            // The matrix holds ω and not ω², hence the square below. Its columns are counted from
            // 1, like the modes of TPortique.
            const double w = *UMatriceFortran2::PCellMatD(mm->MMMatResulVP, MVOCAGL::LigneValeurPropre(), j);
            EXPECT_TRUE(ProcheRel(w * w, p.Omega2(j), 1e-9)) << j;
        }
        // The warning must appear exactly once when three modes are asked, and not at all when two
        // are.
        EXPECT_EQ(Messages.count(QStringLiteral("Vseulement 2 modes propres pour 3 demandés : 2 degrés de "
                                                "liberté libres portent une masse")),
                  modes == 3 ? 1 : 0);
        const TModal m = Modal(p, [](double T) { return SpectreS1(T) * 2.5; });
        EXPECT_TRUE(ProcheRel(Dep(2, 1, 2), Srss(m.u1), 1e-6));
        EXPECT_TRUE(ProcheRel(Dep(3, 1, 2), Srss(m.u2), 1e-6));
        const TChrgt* s = Cas(2);
        ASSERT_NE(s, nullptr);
        for (int j = 1; j <= 2; ++j)
            EXPECT_TRUE(
                s->SisInfo.contains(QString::asprintf("   VP n° %3d f= %8.3f Hz  masse modale = %6.3f %%", j,
                                                      std::sqrt(p.Omega2(j)) / (2 * Pi), p.Ratio(j) * 100)))
                << s->SisInfo.toStdString();
    }
}

// Here both floors keep their masses in X and in Y, which makes the four equations. The closed
// forms cover the two shear modes and the first vertical one.
TEST_F(EtudesSismiques, TheLanczosBasisStaysWithinTheMassedEquations)
{
    // Four massed equations, three modes: twice three Lanczos vectors would outgrow them. The
    // third mode is the low vertical one, the columns' axial stiffness EA/3 per storey.
    const TPortique p;
    ResoudreSansErreur(
        TextePortique(p, QStringLiteral("OPTIONS PP Y"),
                      QStringLiteral("CALSIS NBMODES 3 AMORT VAL 0.05 ZS 2 AN 2.5 TAU 1 GEOL S1 "
                                     "AXEG Y COMBIREP SRSS TYPESPECTRE ELAS")));
    if (HasFatalFailure())
        return;
    // Twice three modes would make 6 vectors, but four massed equations limit the basis to 4.
    EXPECT_TRUE(Messages.contains(QStringLiteral("_- nombre de vecteurs d'Arnoldi générés (NCV) : 4")))
        << Messages.join('\n').toStdString();
    const TMatMasses* mm = UA_MASSES::MatMassesNum(1);
    ASSERT_NE(mm, nullptr);
    ASSERT_EQ(mm->MMMatResulVP.nco, 3);
    // EA / 3 = 2.1e11 × 5e-3 / 3 = 3.5e8 N/m, far stiffer than the columns in bending.
    const double ka = E * 5e-3 / 3;
    // Vertically the frame is again two equal masses on two equal springs, so the factor (3 − √5)
    // / 2 returns with ka in place of k. This gives ω² ≈ 131000, against about 1918 for the second
    // shear mode, so the vertical mode does come third.
    const double attendus[3] = {p.Omega2(1), p.Omega2(2), (3 - std::sqrt(5.0)) / 2 * ka / p.m1()};
    for (int j = 1; j <= 3; ++j) {
        const double w = *UMatriceFortran2::PCellMatD(mm->MMMatResulVP, MVOCAGL::LigneValeurPropre(), j);
        EXPECT_TRUE(ProcheRel(w * w, attendus[j - 1], 1e-8)) << j;
    }
}

// Runs two frames: one whose close modes make CQC and SRSS clearly different, then the equal-floor
// one under both rules.
TEST_F(EtudesSismiques, EurocodeSpectrumAndATunedTop)
{
    // Must be set before the text is read, because the Eurocode variant names its steel S235 and
    // takes it from this catalogue.
    UGlobAnalyse::CheminCatalogueMateriaux = QStringLiteral(TRAMVIK_DATA_DIR "/MATERIAUX.CATMAT");
    TPortique p;
    // Dividing both the mass and the stiffness of the top by 20 gives it, taken alone, the same
    // frequency as the lower storey. Coupling then splits ω² into 0.8 and 1.25 times k1 / m1, the
    // roots of λ² − 2.05 λ + 1 = 0, and the top moves 5 and −4 times as much as the lower floor.
    p.W2 = p.W1 / 20;
    p.I2 = p.I1 / 20;
    EXPECT_NEAR(p.Omega2(1) * p.m1() / p.k1(), 0.8, 1e-12);
    EXPECT_NEAR(p.Omega2(2) * p.m1() / p.k1(), 1.25, 1e-12);
    const double rho =
        UEtudeSismique::CoefficientCorrelation(std::sqrt(p.Omega2(1)), 0.05, std::sqrt(p.Omega2(2)), 0.05);
    EXPECT_NEAR(rho, 0.165634, 1e-6);
    // Ground B of another zone, ag 2, elastic, 5 %.
    const TModal m = Modal(p, [](double T) { return ValeurSpectreEC8(2, true, false, 2, T, 1, 5, 1); });
    ResoudreSansErreur(
        TextePortique(p, QStringLiteral("OPTIONS PP Y EC RGL DEFAUT_EC.RGC"),
                      QStringLiteral("CALSIS NBMODES 2 AMORT VAL 0.05 ZS 2 AN 2 TAU 1 GEOL B AXEG Y "
                                     "COMBIREP CQC TYPESPECTRE ELAS")));
    if (HasFatalFailure())
        return;
    // Confirms that the options line really switched the rules; otherwise the study would be
    // judged against the wrong spectrum.
    ASSERT_TRUE(UOptionsEtude::ModeEC);
    EXPECT_TRUE(ProcheRel(Dep(2, 1, 2), Srss(m.u1), 1e-6));
    EXPECT_TRUE(ProcheRel(Dep(3, 1, 2), Srss(m.u2), 1e-6));
    const double cqc = std::sqrt(m.V[0] * m.V[0] + m.V[1] * m.V[1] + 2 * rho * m.V[0] * m.V[1]);
    EXPECT_TRUE(ProcheRel(Cisaillement(), cqc, 1e-6));
    // Requires the two rules to differ by over a thousandth, far more than the 1e-6 tolerance
    // above, so a solver that applied SRSS here could not pass as CQC.
    EXPECT_GT(std::abs(cqc - Srss(m.V)), 1e-3 * cqc);

    // The equal-floor frame of the French case under the same spectrum, SRSS and CQC.
    const TPortique q;
    const TModal mq = Modal(q, [](double T) { return ValeurSpectreEC8(2, true, false, 2, T, 1, 5, 1); });
    const double rq =
        UEtudeSismique::CoefficientCorrelation(std::sqrt(q.Omega2(1)), 0.05, std::sqrt(q.Omega2(2)), 0.05);
    const struct
    {
        const char* regle;
        double V;
    } regles[] = {{"SRSS", Srss(mq.V)},
                  {"CQC", std::sqrt(mq.V[0] * mq.V[0] + mq.V[1] * mq.V[1] + 2 * rq * mq.V[0] * mq.V[1])}};
    for (const auto& r : regles) {
        SCOPED_TRACE(r.regle);
        // Z, not Y: with the Eurocode rules still loaded from the study above, Y would read the text
        // as written Y up.
        ResoudreSansErreur(
            TextePortique(q, QStringLiteral("OPTIONS PP Z EC RGL DEFAUT_EC.RGC"),
                          QStringLiteral("CALSIS NBMODES 2 AMORT VAL 0.05 ZS 2 AN 2 TAU 1 GEOL B "
                                         "AXEG Y COMBIREP %1 TYPESPECTRE ELAS")
                              .arg(QLatin1String(r.regle))));
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(ProcheRel(Dep(2, 1, 2), Srss(mq.u1), 1e-6));
        EXPECT_TRUE(ProcheRel(Dep(3, 1, 2), Srss(mq.u2), 1e-6));
        EXPECT_TRUE(ProcheRel(std::abs(Reac(1, 1, 2)), Srss(mq.V), 1e-6));
        EXPECT_TRUE(ProcheRel(Cisaillement(), r.V, 1e-6));
    }
    UGlobAnalyse::CheminCatalogueMateriaux.clear();
}

// A cantilever of length 2 along X in two bars with the tip weight 1000 daN its only mass; the
// tip is free, its axial mode far above the bending one, the mid node massless.
struct TConsole
{
    // With these values k = 630000 N/m, M ≈ 1019.4 kg, ω ≈ 24.86 rad/s and T ≈ 0.253 s.
    double L = 2, I = 8e-6, W = 1000;
    double M() const { return 10 * W / g; }
    // The tip stiffness 3 E I / L³ of a cantilever. The mid node splits the bar but carries no
    // mass, so it does not change this value.
    double k() const { return 3 * E * I / (L * L * L); }
    double w() const { return std::sqrt(k() / M()); }
    double T() const { return 2 * Pi / w(); }
};

// Builds the text of a study with one mode. The excitateur line refers to case 2, a force of 100
// daN or 1000 N at the tip, and its COEF multiplies that force. The lines of case 3 come last, so
// a test can cut them off and put its own in their place.
QStringList TexteConsole(const TConsole& c, const QString& amort, double dt, double fin,
                         const QString& excitateur)
{
    return {QStringLiteral("OPTIONS PP Y"),
            QStringLiteral("TITRE console"),
            QStringLiteral("CALDYN NBMODES 1 ") + amort,
            QStringLiteral("NOEUDS"),
            QStringLiteral("1 0 0"),
            QStringLiteral("2 %1 0").arg(c.L),
            QStringLiteral("3 %1 0").arg(c.L / 2),
            QStringLiteral("BARRES"),
            QStringLiteral("CARMAT ACIER 210000 81000 7850"),
            QStringLiteral("NBTRON 1"),
            QStringLiteral("TYPE 5E-3 0 %1").arg(c.I, 0, 'g', 17),
            QStringLiteral("1 1 3"),
            QStringLiteral("2 3 2"),
            QStringLiteral("LIAISONS"),
            QStringLiteral("A 1 *BB---B"),
            QStringLiteral("MASSES"),
            QStringLiteral("MATMASSES 1 Y 1 1.0"),
            QStringLiteral("CHARGES"),
            QStringLiteral("CAS 1 = masse"),
            QStringLiteral("N 2 0 %1 0").arg(-c.W, 0, 'g', 17),
            QStringLiteral("CAS 2 = force"),
            QStringLiteral("N 2 0 100 0"),
            QStringLiteral("CAS 3 DYNAMIQUE = histoire"),
            QStringLiteral("TEMPSCAL %1 0 %2").arg(dt, 0, 'g', 17).arg(fin, 0, 'g', 17),
            QStringLiteral("TEMPSCOMBI 0 %1").arg(fin, 0, 'g', 17),
            excitateur};
}

// Fixture for the time-history studies: read the tip's motion, measure its gap to a closed form,
// or run the integration again with another damping.
class EtudesTemporelles : public EtudeTexteTest
{
protected:
    // The tip's TY history, column t at time (t - 1) dt.
    static std::vector<double> Histoire()
    {
        std::vector<double> h;
        const TNoeud* n = Noeud(2);
        // Gives the matrix row of the tip's second degree of freedom, which is TY.
        const qint32 r = MVOCAGL::NumeroDdl(n->IxNdCal0, 2);
        const TFMatrix& D = MVOCAGL::MatDynVecD;
        // The matrix is indexed from 1 while the vector starts at 0, so h[0] is the state at time
        // 0. If no matrix is allocated the loop does not run and the history is empty.
        for (qint32 t = 1; D.MxD && t <= D.nco; ++t)
            h.push_back(*UMatriceFortran2::PCellMatD(D, r, t));
        return h;
    }
    // The largest gap to the closed form over the history.
    static double Ecart(const std::vector<double>& h, double dt, const std::function<double(double)>& u)
    {
        // Keeps the worst gap over all instants, so a slow drift in phase shows up as well as an
        // error in amplitude. An empty history gives 0.
        double e = 0;
        for (size_t t = 0; t < h.size(); ++t)
            e = std::max(e, std::abs(h[t] - u(double(t) * dt)));
        return e;
    }
    // The history again with every damping ratio set to xi.
    static std::vector<double> Refaire(double xi)
    {
        // Needs a study already solved: the stored modes are reused and just the damping cell
        // changes. Writing column 1 is enough because the texts ask for a single mode. The new
        // value stays in the matrix until another study is solved.
        TMatMasses* mm = UA_MASSES::MatMassesNum(1);
        *UMatriceFortran2::PCellMatD(mm->MMMatResulVP, MVOCAGL::LigneAmortissement(), 1) = xi;
        UEtudeDynamique::Calculer();
        // The history is read after this call, so freeing the working data must leave MatDynVecD
        // in place.
        UEtudeDynamique::Liberer();
        return Histoire();
    }
};

// The same step force is solved with two time steps and two dampings, which checks both the size
// of the error and the rate at which it falls.
TEST_F(EtudesTemporelles, StepForceFromRestMatchesTheDampedOscillator)
{
    const TConsole c;
    // F is the 100 daN of case 2 in newtons, times COEF 1. The static deflection is 1000 / 630000
    // ≈ 1.587 mm and serves as the scale of the tolerance.
    const double F = 1000, statique = F / c.k();
    double erreurs[2] = {};
    for (int raffinement = 0; raffinement < 2; ++raffinement) {
        // 200 steps per period, then 400. Over two periods this gives 401 and 801 stored instants,
        // the starting one included.
        const double dt = c.T() / (200 << raffinement), fin = 2 * c.T();
        ResoudreSansErreur(TexteConsole(
            c, QStringLiteral("AMORT VAL 0.05"), dt, fin,
            QStringLiteral("FORCE 2 COEF 1 PULSATION 0 PHASE 0 TEMPS 0 %1").arg(fin, 0, 'g', 17)));
        if (HasFatalFailure())
            return;
        // The order matters: 0.05 is the damping of the text just solved, so its history is read
        // directly, and only then does Refaire overwrite the damping with 0.
        for (double xi : {0.05, 0.0}) {
            SCOPED_TRACE(xi);
            const std::vector<double> h = xi == 0.05 ? Histoire() : Refaire(0.0);
            // Checked before the gap, since Ecart returns 0 for an empty history and would satisfy
            // the bound. The quotient is rounded because fin / dt may miss the whole number
            // slightly.
            ASSERT_EQ(h.size(), size_t(std::lround(fin / dt)) + 1);
            const double wd = c.w() * std::sqrt(1 - xi * xi);
            const double e = Ecart(h, dt, [&](double t) {
                return statique *
                       (1 - std::exp(-xi * c.w() * t) *
                                (std::cos(wd * t) + xi / std::sqrt(1 - xi * xi) * std::sin(wd * t)));
            });
            EXPECT_LT(e, 2e-4 * statique);
            // Only the damped error is kept, so the ratio below compares like with like.
            if (xi == 0.05)
                erreurs[raffinement] = e;
        }
    }
    // Second order: the error falls by 4 as the step halves.
    EXPECT_NEAR(erreurs[0] / erreurs[1], 4.0, 0.4);
}

TEST_F(EtudesTemporelles, RampAndHarmonicForces)
{
    const TConsole c;
    const double dt = c.T() / 200, fin = 2 * c.T(), w = c.w();
    // A ramp from F0 to F1 over the whole window, undamped.
    const double F0 = 1000 * 0.5, F1 = 1000 * 2.0;
    ResoudreSansErreur(TexteConsole(
        c, QStringLiteral("AMORT VAL 0.05"), dt, fin,
        QStringLiteral("FORCE 2 COEF 0.5 2 PULSATION 0 PHASE 0 TEMPS 0 %1").arg(fin, 0, 'g', 17)));
    if (HasFatalFailure())
        return;
    // The length of the ramp is taken as a whole number of steps, so that the closed form reaches
    // F1 exactly at the last instant.
    const double tr = dt * std::lround(fin / dt);
    // The text carries 5 % damping, so the undamped history has to come from a second run.
    std::vector<double> h = Refaire(0.0);
    // The closed form is the sum of a step of F0 and a ramp of F1 − F0, both starting from rest.
    EXPECT_LT(Ecart(h, dt,
                    [&](double t) {
                        return F0 / c.k() * (1 - std::cos(w * t)) +
                               (F1 - F0) / c.k() * (t / tr - std::sin(w * t) / (w * tr));
                    }),
              2e-4 * F1 / c.k());
    // A rotating force of frequency f = ω/4π (Ω = ω/2) from rest, ξ 0.02.
    const double xi = 0.02, Om = w / 2, F = 1000;
    ResoudreSansErreur(TexteConsole(c, QStringLiteral("AMORT VAL 0.02"), dt, fin,
                                    QStringLiteral("ROTOR 2 COEF 1 PULSATION HZ %1 PHASE 0 TEMPS 0 %2")
                                        .arg(Om / (2 * Pi), 0, 'g', 17)
                                        .arg(fin, 0, 'g', 17)));
    if (HasFatalFailure())
        return;
    // No Refaire is needed here, because the new text already carries the damping of 0.02.
    h = Histoire();
    // u'' + 2ξωu' + ω²u = (F/M) sin Ωt, u(0) = u'(0) = 0.
    const double r = Om / w, den = (1 - r * r) * (1 - r * r) + (2 * xi * r) * (2 * xi * r);
    const double A = F / c.k() * (1 - r * r) / den, B = -F / c.k() * 2 * xi * r / den;
    const double wd = w * std::sqrt(1 - xi * xi);
    // The free motion cancels the steady one at t = 0: C1 = −B gives u(0) = 0, and A Ω − ξω C1 +
    // wd C2 = 0 gives u'(0) = 0.
    const double C1 = -B, C2 = (xi * w * C1 - A * Om) / wd;
    EXPECT_LT(Ecart(h, dt,
                    [&](double t) {
                        return A * std::sin(Om * t) + B * std::cos(Om * t) +
                               std::exp(-xi * w * t) * (C1 * std::cos(wd * t) + C2 * std::sin(wd * t));
                    }),
              2e-4 * F / c.k());
}

// Reading errors of the dynamic and seismic cases: the code and a part of the message.
TEST_F(EtudesTemporelles, CaseLinesAreCheckedAtTheirLine)
{
    const TConsole c;
    const QString force = QStringLiteral("FORCE 2 COEF 1 PULSATION 0 PHASE 0 TEMPS 0 1");
    // Each row breaks one thing. For instance, TEMPSCAL 0.01 1 1 has no duration, and TEMPSCOMBI 0
    // 2 ends after the computed time 1. The fourth TEMPSCAL number, 0.5, lets an exciter line
    // follow at once; without it the same line gives 109.
    struct
    {
        QString amort;
        QStringList lignes; // replace the lines of case 3
        qint32 code;
        const char* texte;
    } cas[] = {
        {"AMORT VAL 0.05", {"CAS 3 DYNAMIQUE", "TEMPSCOMBI 0 1"}, 109, ""},
        {"AMORT VAL 0.05", {"CAS 3 DYNAMIQUE", "TEMPSCAL 0 0 1"}, 110, "TEMPSCAL 0 0 1"},
        {"AMORT VAL 0.05", {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 1 1"}, 110, ""},
        {"AMORT VAL 0.05", {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1 2"}, 110, ""},
        {"AMORT VAL 0.05", {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1", "TEMPSCOMBI 0 2"}, 110, ""},
        {"AMORT VAL 0.05", {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1", force}, 109, ""},
        {"AMORT VAL 0.05",
         {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1 0.5", "FORCE 9 COEF 1 PULSATION 0 PHASE 0 TEMPS 0 1"},
         110,
         "chargement inconnu : 9)"},
        {"AMORT VAL 0.05",
         {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1 0.5", "FORCE 2 PULSATION 0 PHASE 0 TEMPS 0 1"},
         110,
         "(manque cde COEF)"},
        {"AMORT VAL 0.05",
         {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1 0.5", "FORCE 2 COEF 1 PHASE 0 TEMPS 0 1"},
         110,
         "(manque cde PULSATION)"},
        {"AMORT VAL 0.05",
         {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1 0.5", "FORCE 2 COEF 1 PULSATION 0 TEMPS 0 1"},
         110,
         "(manque cde PHASE)"},
        {"AMORT VAL 0.05",
         {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1 0.5",
          "FORCE 2 COEF 1 PULSATION 0 PHASE 0 VARCH XX TEMPS 0 1"},
         110,
         "(paramètre VARCH inconnu)"},
        {"AMORT VAL 0.05",
         {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1 0.5", "FORCE 2 COEF 1 PULSATION 0 PHASE 0"},
         110,
         "(manque TEMPS)"},
        {"AMORT VAL 0.05",
         {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1 0.5", "FORCE 2 COEF 1 PULSATION 0 PHASE 0 TEMPS 1 1"},
         110,
         "durée <= 0 sur excitateur"},
        {"AMORT VAL 0.05",
         {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1 0.5",
          "ROTOR 2 COEF 1 PULSATION HZ 5 0 PHASE 0 VARCH LIN TEMPS 0 1"},
         110,
         "(PULSATION finale nulle)"},
        {"AMORT VAL 0.05", {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1 0.5", "SEISME 2 ACCEL 1 TEMPS 0"}, 177, ""},
        {"AMORT VAL 0.05", {"CAS 3 DYNAMIQUE"}, 128, ""},
        {"AMORT VAL 0.05", {"CAS 3 DYNAMIQUE", "TEMPSCAL 0.01 0 1 0.5", "CAS 4 DYNAMIQUE"}, 112, ""},
        {"", {"CAS 3 DYNAMIQUE"}, 116, ""},
        {"AMORT VAL 0.05", {"CAS 3 SISMIQUE"}, 116, ""},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.lignes.join(" | ").toStdString());
        QStringList l = TexteConsole(c, k.amort, 0.01, 1, QString());
        // Cuts the text back to its third case, and the next removal takes the CAS 3 line itself,
        // so the rows must bring their own. This relies on TexteConsole writing a line that starts
        // with CAS 3.
        while (!l.isEmpty() && !l.last().startsWith(QStringLiteral("CAS 3")))
            l.removeLast();
        l.removeLast();
        l << k.lignes;
        // The study is read but not solved: these errors must be found while reading.
        EXPECT_FALSE(Lire(l));
        EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, k.code) << Messages.join('\n').toStdString();
        EXPECT_TRUE(Messages.join('\n').contains(QString::fromUtf8(k.texte)))
            << Messages.join('\n').toStdString();
    }
}

TEST_F(EtudesSismiques, SeismicCaseLineIsCheckedPartByPart)
{
    const TPortique p;
    // The rows follow the order of the line's parts, and the parts before the broken one are
    // valid, so the reader has to get as far as the part named in the message.
    struct
    {
        const char* ligne;
        qint32 code;
        const char* texte;
    } cas[] = {
        {"DIR X Q 1 MASSEMODMIN 0", 107, "prm MATMASSES"},
        {"MATMASSES DIR X", 107, "n° MATMASSES"},
        {"MATMASSES 4 DIR X", 107, "4 : n° MATMASSES inconnu"},
        {"MATMASSES 1 Q 1", 107, "prm DIR"},
        {"MATMASSES 1 DIR Z Q 1 MASSEMODMIN 0", 107, "axe DIR"},
        {"MATMASSES 1 DIR X MASSEMODMIN 0", 107, "prm Q"},
        {"MATMASSES 1 DIR X Q 0.005 MASSEMODMIN 0", 107, "valeur prm Q"},
        {"MATMASSES 1 DIR X Q 1", 107, "prm MASSEMODMIN"},
        {"MATMASSES 1 DIR X Q 1 MASSEMODMIN 5", 107, "valeur prm MASSEMODMIN"},
    };
    const QString calsis = QStringLiteral(
        "CALSIS NBMODES 2 AMORT VAL 0.05 ZS 2 AN 2.5 TAU 1 GEOL S1 AXEG Y COMBIREP SRSS TYPESPECTRE ELAS");
    for (const auto& k : cas) {
        SCOPED_TRACE(k.ligne);
        QStringList l = TextePortique(p, QStringLiteral("OPTIONS PP Y"), calsis);
        // Replaces the parameters of the seismic case, which TextePortique writes last.
        l.last() = QString::fromUtf8(k.ligne);
        EXPECT_FALSE(Lire(l));
        EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, k.code);
        EXPECT_TRUE(Messages.join('\n').contains(QString::fromUtf8(k.texte)))
            << Messages.join('\n').toStdString();
    }
    QStringList l = TextePortique(p, QStringLiteral("OPTIONS PP Y"), calsis);
    // A second parameter line in the same seismic case is refused with its own code, even when it
    // is identical to the first.
    l << l.last();
    EXPECT_FALSE(Lire(l));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 108);
    // A seismic case under CALDYN.
    EXPECT_FALSE(Lire(
        TextePortique(p, QStringLiteral("OPTIONS PP Y"), QStringLiteral("CALDYN NBMODES 2 AMORT VAL 0.05"))));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 116);
}

// The exciter is built by hand, without a text, to check its window and its interpolation step by
// step.
TEST(Excitateurs, ValuesOnlyInsideTheirSteps)
{
    TChrgt dyn;
    dyn.DynPasDeTemps = 0.01;
    TExcit e;
    e.TypeExcit = 1;
    e.PasTempsDeb = 5;
    e.PasTempsFin = 10;
    e.CoefForceDeb = 1;
    e.CoefForceFin = 3;
    // Steps 5 and 10 belong to the window, so 4 and 11 are the first ones outside it.
    EXPECT_EQ(UEtudeDynamique::ValeurExcitateur(e, dyn, 4), 0.0);
    EXPECT_EQ(UEtudeDynamique::ValeurExcitateur(e, dyn, 11), 0.0);
    EXPECT_DOUBLE_EQ(UEtudeDynamique::ValeurExcitateur(e, dyn, 5), 1.0);
    // The coefficient varies linearly with the step: 1 + (3 − 1) × (8 − 5) / (10 − 5) = 2.2.
    EXPECT_DOUBLE_EQ(UEtudeDynamique::ValeurExcitateur(e, dyn, 8), 2.2);
    EXPECT_DOUBLE_EQ(UEtudeDynamique::ValeurExcitateur(e, dyn, 10), 3.0);
    e.TypeExcit = 2;
    // The values are counted from the starting step: step 5 takes 0.5 and step 6 takes −0.25. Step
    // 7 is still inside the window but past the end of the list, so it gives 0.
    e.AccelSeisme = {0.5, -0.25};
    EXPECT_EQ(UEtudeDynamique::ValeurExcitateur(e, dyn, 6), -0.25);
    EXPECT_EQ(UEtudeDynamique::ValeurExcitateur(e, dyn, 7), 0.0);
    // An unknown type gives 0, even at a step inside the window.
    e.TypeExcit = 7;
    EXPECT_EQ(UEtudeDynamique::ValeurExcitateur(e, dyn, 6), 0.0);
}

// The text is only read, and the coefficients the reader derived are checked under both laws of
// variation.
TEST_F(EtudesTemporelles, SweptRotorStartsAtItsPhaseAndEndsAtItsFrequency)
{
    const TConsole c;
    for (const char* loi : {"LIN", "ACC"}) {
        SCOPED_TRACE(loi);
        ASSERT_TRUE(Lire(
            TexteConsole(c, QStringLiteral("AMORT VAL 0.05"), 0.01, 2,
                         QStringLiteral("ROTOR 2 COEF 1 PULSATION HZ 2 6 PHASE 30 VARCH %1 TEMPS 0.5 1.5")
                             .arg(QLatin1String(loi)))))
            << Messages.join('\n').toStdString();
        const TChrgt* dyn = UO_Chrgt::ChrgtDynamique;
        ASSERT_NE(dyn, nullptr);
        ASSERT_EQ(dyn->DynExcitateurs.size(), 1u);
        const TExcit& e = dyn->DynExcitateurs[0];
        EXPECT_TRUE(e.PulsVar);
        const double t0 = 0.5, t1 = 1.5;
        // The angle is the integral of the pulsation below, with PulsGamma setting its value at
        // the start. From 2 Hz at 0.5 s to 6 Hz at 1.5 s, PulsAlpha comes to 8π and PulsBeta to
        // about 0.
        auto angle = [&](double t) { return t * (t * e.PulsAlpha / 2 + e.PulsBeta) + e.PulsGamma; };
        auto pulsation = [&](double t) { return t * e.PulsAlpha + e.PulsBeta; };
        EXPECT_NEAR(angle(t0), e.PulsationPhase, 1e-12);
        EXPECT_GT(e.PulsationPhase, 0.0);
        EXPECT_NEAR(pulsation(t0), 2 * Pi * 2, 1e-9);
        EXPECT_NEAR(pulsation(t1), 2 * Pi * 6, 1e-9);
        // The ratio that drives the variation of the force must reach 1 at the end of the sweep.
        EXPECT_NEAR((t1 - e.PulsTz) / e.PulsDenT1Tz, 1.0, 1e-12);
        // The law at t1 is 1: the value is sin of the angle.
        EXPECT_NEAR(UEtudeDynamique::ValeurExcitateur(e, *dyn, 150), std::sin(angle(t1)), 1e-12);
    }
}

// The accepted text mixes a comment line, a comment after a value, an empty line and a tab between
// the numbers, and must still give three values.
TEST(Accelerogrammes, TimeValuePairsAtAConstantStep)
{
    const auto a = mvoANA_Dynamique::LireAccelerogramme(
        QStringLiteral("; séisme\r\n0 0\r\n0.01 1.5 ; pic\r\n\r\n0.02\t-1\r\n"));
    // 0 means that no line was refused, since lines are counted from 1.
    EXPECT_EQ(a.LigneIllisible, 0);
    EXPECT_NEAR(a.Pas, 0.01, 1e-15);
    EXPECT_EQ(a.Valeurs, (std::vector<double>{0, 1.5, -1}));
    struct
    {
        const char* texte;
        qint32 ligne;
    } mauvais[] = {
        {"0 0\r\n0.01 1\r\n0.03 2\r\n", 3}, // the step changes
        {"0 0\r\n0.01 x\r\n", 2},
        {"0 0\r\n0.01 1 2\r\n", 2},
        {"0 0\r\n0 1\r\n", 2}, // time not increasing
    };
    for (const auto& m : mauvais)
        EXPECT_EQ(mvoANA_Dynamique::LireAccelerogramme(QString::fromUtf8(m.texte)).LigneIllisible, m.ligne)
            << m.texte;
}

} // namespace
