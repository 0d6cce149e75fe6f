// Modal and buckling studies read with the real readers and solved by the driver: frequencies,
// critical multipliers and damping ratios against closed forms and against small eigenproblems
// solved here. Units of the texts: m, daN, MPa, kg/m³. Shear is left out (shear areas 0).
#include "ChaineCondensee.h"
#include "EtudeTexteTest.h"

#include "engine/MVOCAGL.h"
#include "engine/UFlbGen.h"
#include "engine/UResolVP.h"
#include "language/UA_MASSES.h"
#include "model/UO_MASSES.h"
#include "study/UCalculsTest.h"
#include "study/UOptionsEtude.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The options lines, the title after the first one.
QStringList AvecTitre(QStringList options)
{
    // Inserting at index 1 needs at least one options line. With exactly one, the title goes last;
    // with more, the rest of the options follow it.
    options.insert(1, QStringLiteral("TITRE essai"));
    return options;
}

// SI values for the closed forms. E is the 210000 MPa of the CARMAT lines in Pa, so forces in the
// formulas are in N while the texts carry daN, hence the factors of 10 below.
constexpr double E = 2.1e11, Rho = 7850, g = 9.81;
constexpr double Pi = std::numbers::pi;

// Fixture that assembles the study texts and reads the result matrices back. A result matrix has
// one column per mode; the rows of the eigenvalue and of the damping ratio are given by MVOCAGL.
class EtudesModales : public EtudeTexteTest
{
protected:
    // Assembles the blocks in the order of a study text, with the material line ahead of the bar
    // lines. An empty masses list leaves out the whole MASSES block, not just its lines.
    static QStringList Etude(const QStringList& options, const QStringList& noeuds, const QStringList& barres,
                             const QStringList& liaisons, const QStringList& masses,
                             const QStringList& charges)
    {
        QStringList l = AvecTitre(options);
        l << QStringLiteral("NOEUDS") << noeuds << QStringLiteral("BARRES")
          << QStringLiteral("CARMAT ACIER 210000 81000 7850") << barres << QStringLiteral("LIAISONS")
          << liaisons;
        if (!masses.isEmpty())
            l << QStringLiteral("MASSES") << masses;
        l << QStringLiteral("CHARGES") << charges;
        return l;
    }
    static TMatMasses* Masses(qint32 i = 1) { return UA_MASSES::MatMassesNum(i); }
    // ω of mode j of mass definition i.
    static double Omega(qint32 j, qint32 i = 1)
    {
        // A function that returns a value cannot use ASSERT, so a missing definition is recorded
        // as a failure and 0 is returned instead of going through a null pointer.
        if (!Masses(i)) {
            ADD_FAILURE() << "no mass definition " << i;
            return 0.0;
        }
        const TFMatrix& M = Masses(i)->MMMatResulVP;
        // EXPECT does not stop the function, so the column count is tested again below: a missing
        // mode gives a failure and 0.0, not a read past the last column.
        EXPECT_GE(M.nco, j);
        return M.nco >= j ? *UMatriceFortran2::PCellMatD(M, MVOCAGL::LigneValeurPropre(), j) : 0.0;
    }
    // The multiplier applies to the reference loading of the study, so the critical load is Lambda
    // times the load written in the text. The matrix is shared by all studies and holds the last
    // one solved.
    static double Lambda(qint32 j)
    {
        const TFMatrix& M = MVOCAGL::MatResulVPFlambement;
        EXPECT_GE(M.nco, j);
        return M.nco >= j ? *UMatriceFortran2::PCellMatD(M, MVOCAGL::LigneValeurPropre(), j) : 0.0;
    }
    // Counts whole messages, not fragments: the text passed must include the leading type
    // character, such as "_" or "V".
    qsizetype Compter(const QString& message) const { return Messages.count(message); }
};

// A beam of length 4 on two supports, in two bars, the node load P = 100 daN at mid-span its only
// mass: f = √(48EI/(M L³)) / 2π with M = 10 P / 9.81 kg.
QStringList PoutreMasseCentrale(const QStringList& options, const QString& reglagesBarre2 = QString())
{
    // The bar lines are built in reading order because a setting applies to the bars that follow
    // it. With a setting for bar 2, AMORT 0.02 comes before bar 1 and the new setting between the
    // two bars; without one, no damping line is written.
    QStringList barres{QStringLiteral("NBTRON 1"), QStringLiteral("TYPE 5E-3 0 8E-6")};
    if (!reglagesBarre2.isEmpty())
        barres << QStringLiteral("AMORT 0.02");
    barres << QStringLiteral("1 1 2");
    if (!reglagesBarre2.isEmpty())
        barres << reglagesBarre2;
    barres << QStringLiteral("2 2 3");
    QStringList l = AvecTitre(options);
    l << QStringLiteral("NOEUDS") << QStringLiteral("1 0 0") << QStringLiteral("2 2 0")
      << QStringLiteral("3 4 0") << QStringLiteral("BARRES")
      << QStringLiteral("CARMAT ACIER 210000 81000 7850") << barres << QStringLiteral("LIAISONS")
      << QStringLiteral("A 1 *BB---L") << QStringLiteral("A 3 *LB---L") << QStringLiteral("MASSES")
      << QStringLiteral("MATMASSES 1 Y 1 1.0") << QStringLiteral("CHARGES") << QStringLiteral("CAS 1 = masse")
      << QStringLiteral("N 2 0 -100 0");
    return l;
}

double FrequenceMasseCentrale()
{
    // The load of 100 daN is 1000 N, so M = 101.9 kg. The stiffness 48EI/L³ is 1.26e6 N/m, which
    // gives ω = 111.2 rad/s and a frequency of 17.69 Hz.
    const double L = 4, I = 8e-6, M = 10 * 100 / g;
    return std::sqrt(48 * E * I / (M * L * L * L)) / (2 * Pi);
}

// A pinned strut of length 4 in nbtron segments under the end load P (daN) toward -X, FLB case.
QStringList Etai(int nbtron, double P, int nev = 1)
{
    // The first line is the options line and the case title holds nev, two things
    // CalflbWithoutReferenceLoadingStops relies on when it edits the list. The load is written
    // with 17 digits so that it reads back as the same double.
    return {QStringLiteral("OPTIONS PP Y"),
            QStringLiteral("TITRE etai"),
            QStringLiteral("NOEUDS"),
            QStringLiteral("1 0 0"),
            QStringLiteral("2 4 0"),
            QStringLiteral("BARRES"),
            QStringLiteral("CARMAT ACIER 210000 81000 7850"),
            QStringLiteral("NBTRON %1").arg(nbtron),
            QStringLiteral("TYPE 5E-3 0 8E-6"),
            QStringLiteral("1 1 2"),
            QStringLiteral("LIAISONS"),
            QStringLiteral("A 1 *BB---L"),
            QStringLiteral("A 2 *LB---L"),
            QStringLiteral("CHARGES"),
            QStringLiteral("CAS 1 FLB %1 = compression").arg(nev),
            QStringLiteral("N 2 %1 0 0").arg(-P, 0, 'g', 17)};
}

} // namespace

TEST_F(EtudesModales, MidSpanMassGivesTheSingleDegreeOfFreedomFrequency)
{
    ResoudreSansErreur(
        PoutreMasseCentrale({QStringLiteral("OPTIONS PP Y"), QStringLiteral("CALDYN NBMODES 1")}));
    // An ASSERT that fails inside a helper leaves only the helper. Without this test the body
    // would go on with results that do not exist.
    if (HasFatalFailure())
        return;
    ASSERT_NE(Masses(), nullptr);
    EXPECT_TRUE(ProcheRel(Masses()->MasseTotale, 2 * 10 * 100 / g, 1e-12)); // X and Y of node 2
    EXPECT_TRUE(ProcheRel(Omega(1) / (2 * Pi), FrequenceMasseCentrale(), 1e-6));
    // The mode's largest component is exactly +1 (the mid-span deflection).
    const TFMatrix& M = Masses()->MMMatResulVP;
    double maxi = 0;
    // Rows count from 1 and the scan stops at the last unknown. The same column also holds ω,
    // about 111 here, which would hide the largest component.
    for (qint32 r = 1; r <= MVOCAGL::NbInconnues; ++r)
        maxi = std::max(maxi, std::abs(*UMatriceFortran2::PCellMatD(M, r, 1)));
    EXPECT_EQ(maxi, 1.0);
    EXPECT_EQ(Compter(QStringLiteral("_*** fin normale du processus d'extraction mode 3 ***")), 1);
    // The static solution reused the extraction's factor.
    EXPECT_EQ(Compter(QStringLiteral("_triangulation de l'opérateur")), 1);
    // A static solution with its own factorisation would announce it with this message, so zero
    // occurrences together with the single one above show that the factor was shared.
    EXPECT_EQ(Compter(QStringLiteral("_calcul de la factorisation de Cholesky")), 0);
    EXPECT_TRUE(UGlobAnalyse::ResultatsDisponibles);
}

// Twenty segments under their self weight: the condensed chain of the same lumped masses to 1e-6,
// the continuum's first three frequencies to 0.2, 0.5 and 1 %.
TEST_F(EtudesModales, SlenderCantileverMatchesItsLumpedChainAndTheContinuum)
{
    constexpr double L = 10, A = 1e-2, I = 1e-7;
    constexpr int ns = 20;
    ResoudreSansErreur(Etude({QStringLiteral("OPTIONS PP Y"), QStringLiteral("CALDYN NBMODES 3")},
                             {QStringLiteral("1 0 0"), QStringLiteral("2 5 0"), QStringLiteral("3 10 0")},
                             // NBTRON stops at 10: two bars of ten segments make the twenty of the chain.
                             {QStringLiteral("NBTRON 10"), QStringLiteral("TYPE 1E-2 0 1E-7"),
                              QStringLiteral("1 1 2"), QStringLiteral("2 2 3")},
                             {QStringLiteral("A 1 *BB---B")}, {QStringLiteral("MATMASSES 1 Y 1 1")},
                             {QStringLiteral("CAS 1 = poids"), QStringLiteral("G 1,2")}));
    if (HasFatalFailure())
        return;
    const std::vector<double> chaine = ChaineCondensee(E * I, L, Rho * A, ns);
    // Roots of cos β · cosh β = −1, the clamped-free beam. Each gives ω = β² √(EI/(ρ A L⁴)); the
    // first is 3.516 × 0.1636 = 0.575 rad/s.
    const double beta[3] = {1.875104068711961, 4.694091132974175, 7.854757438237613};
    // The gap allowed grows with the mode: the higher the mode, the shorter its waves and the
    // fewer lumped masses describe each of them.
    const double ecart[3] = {0.002, 0.005, 0.01};
    for (int j = 1; j <= 3; ++j) {
        SCOPED_TRACE(j);
        // The chain returns ω² in ascending order from index 0, while modes count from 1, hence
        // the square root and the shift by one.
        EXPECT_TRUE(ProcheRel(Omega(j), std::sqrt(chaine[size_t(j - 1)]), 1e-6));
        const double continu = beta[j - 1] * beta[j - 1] * std::sqrt(E * I / (Rho * A * std::pow(L, 4)));
        EXPECT_TRUE(ProcheRel(Omega(j), continu, ecart[j - 1])) << Omega(j) / continu - 1;
    }
}

TEST_F(EtudesModales, PinnedStrutCriticalMultipliers)
{
    constexpr double L = 4, I = 8e-6, P = 1e4; // 10 kN
    // Values of Pcr L²/(EI) for 1, 2 and 4 segments: 12, 9.944 and 9.8747. They come down toward
    // π² = 9.8696 as the mesh is refined, so the targets are those of the discrete strut, not
    // Euler's.
    const double attendu[] = {12, 16.0 / 3 * (13 - 2 * std::sqrt(31.0)), 9.874659};
    const double tol[] = {1e-6, 1e-6, 1e-6};
    const int segments[] = {1, 2, 4};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(segments[k]);
        // The text takes daN, the check below N. With one segment the multiplier expected is 12 ×
        // 1.68e6 / 16 / 1e4 = 126.
        ResoudreSansErreur(Etai(segments[k], P / 10));
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(ProcheRel(Lambda(1) * P * L * L / (E * I), attendu[k], k == 2 ? 1e-6 : tol[k]));
    }
}

TEST_F(EtudesModales, OverloadedStrutFailsTheFirstShiftAndSucceedsAtTheSecond)
{
    constexpr double L = 4, I = 8e-6;
    // The critical load of the one-segment model, 1.26e6 N, not Euler's: with it the multiplier
    // expected under five times that load is exactly 1/5.
    const double Pcr = 12 * E * I / (L * L); // one segment
    ResoudreSansErreur(Etai(1, 5 * Pcr / 10));
    if (HasFatalFailure())
        return;
    // Each shift tried needs its own factorisation, so two messages mean one failed attempt and
    // one that succeeded.
    EXPECT_EQ(Compter(QStringLiteral("_triangulation de l'opérateur")), 2);
    EXPECT_TRUE(ProcheRel(Lambda(1), 0.2, 1e-6));
}

TEST_F(EtudesModales, ElementDampingOfASymmetricModeIsTheMeanRatio)
{
    ResoudreSansErreur(
        PoutreMasseCentrale({QStringLiteral("OPTIONS PP Y"), QStringLiteral("CALDYN NBMODES 1 AMORT ELT")},
                            QStringLiteral("AMORT 0.04")));
    if (HasFatalFailure())
        return;
    ASSERT_NE(Masses(), nullptr);
    const TFMatrix& M = Masses()->MMMatResulVP;
    ASSERT_EQ(M.nco, 1);
    // Bars 1 and 2 carry 0.02 and 0.04. The mode deforms both halves alike, so they weigh the same
    // and the result is (0.02 + 0.04) / 2 = 0.03.
    EXPECT_NEAR(*UMatriceFortran2::PCellMatD(M, MVOCAGL::LigneAmortissement(), 1), 0.03, 1e-12);
    EXPECT_TRUE(UResolVP::TexteAmortissements.contains(QStringLiteral("taux moyen 0.0300")))
        << UResolVP::TexteAmortissements.toStdString();
    EXPECT_TRUE(MVOCAGL::MatricesRigidite.empty()); // freed after the search
}

TEST_F(EtudesModales, FrequencyDampingTakesThePairAtOrBelowTheFrequency)
{
    const double f = FrequenceMasseCentrale();
    struct TCas
    {
        QString table;
        double xi;
    };
    // The first ratio holds below the first frequency of the table. With f near 17.7 Hz, a pair at
    // 26.5 Hz is not reached and 0.02 stays; one at 8.8 Hz gives 0.05; with pairs at 8.8 and 15.9
    // Hz the later one wins and gives 0.07.
    const TCas cas[] = {{QStringLiteral("AMORT 0.02 %1 0.05").arg(f * 1.5), 0.02},
                        {QStringLiteral("AMORT 0.02 %1 0.05").arg(f * 0.5), 0.05},
                        {QStringLiteral("AMORT 0.02 %1 0.05 %2 0.07").arg(f * 0.5).arg(f * 0.9), 0.07}};
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.table.toStdString());
        ResoudreSansErreur(PoutreMasseCentrale(
            {QStringLiteral("OPTIONS PP Y"), QStringLiteral("CALDYN NBMODES 1 AMORT FREQ"), c.table}));
        if (HasFatalFailure())
            return;
        ASSERT_NE(Masses(), nullptr);
        ASSERT_GE(Masses()->MMMatResulVP.nco, 1);
        // The ratio must be that of the pair itself: an interpolation between pairs would give
        // another value in the third case.
        EXPECT_DOUBLE_EQ(
            *UMatriceFortran2::PCellMatD(Masses()->MMMatResulVP, MVOCAGL::LigneAmortissement(), 1), c.xi);
    }
}

TEST_F(EtudesModales, ConstantDampingAndNoneFillTheDampingRow)
{
    for (const auto& [option, xi] : {std::pair{QStringLiteral("CALDYN NBMODES 1 AMORT VAL 0.05"), 0.05},
                                     std::pair{QStringLiteral("CALDYN NBMODES 1"), 0.0}}) {
        SCOPED_TRACE(option.toStdString());
        ResoudreSansErreur(PoutreMasseCentrale({QStringLiteral("OPTIONS PP Y"), option}));
        if (HasFatalFailure())
            return;
        ASSERT_NE(Masses(), nullptr);
        ASSERT_GE(Masses()->MMMatResulVP.nco, 1);
        EXPECT_EQ(*UMatriceFortran2::PCellMatD(Masses()->MMMatResulVP, MVOCAGL::LigneAmortissement(), 1), xi);
        // The text gives the ratio as a percentage with two decimals: 0.05 appears as "5.00 %" and
        // no damping as "0.00 %".
        EXPECT_TRUE(UResolVP::TexteAmortissements.contains(QString::asprintf("%.2f %%", xi * 100)));
    }
}

TEST_F(EtudesModales, ModesAreBoundByTheEquationsThatCarryAMass)
{
    // The mid-span node's two masses: bending ω² = 48EI/(M L³), axial ω² = EA/(L₁ M) (the roller's
    // bar carries no axial force); IGNORE X keeps the bending one alone.
    constexpr double L = 4, A = 5e-3, I = 8e-6, M = 10 * 100 / g;
    // The bending mode is at 111 rad/s and the axial one at 2269 rad/s, so bending is mode 1
    // whenever both are extracted.
    const double flexion = std::sqrt(48 * E * I / (M * L * L * L)), axial = std::sqrt(E * A / (2 * M));
    const struct
    {
        int modes;
        bool sansX;
        std::vector<double> omegas;
    } cas[] = {
        {1, false, {flexion}}, {2, false, {flexion, axial}}, {6, false, {flexion, axial}},
        {1, true, {flexion}},  {3, true, {flexion}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.modes << (c.sansX ? " IGNORE X" : ""));
        QStringList l = PoutreMasseCentrale(
            {QStringLiteral("OPTIONS PP Y"), QStringLiteral("CALDYN NBMODES %1").arg(c.modes)});
        // IGNORE X has to follow the mass definition it modifies, so it is inserted right after
        // that line.
        if (c.sansX)
            l.insert(l.indexOf(QStringLiteral("MATMASSES 1 Y 1 1.0")) + 1, QStringLiteral("IGNORE X"));
        ResoudreSansErreur(l);
        if (HasFatalFailure())
            return;
        // The number of free equations with a mass, which limits the number of modes: node 2 has X
        // and Y, or Y alone under IGNORE X. Asking for 6 modes gives 2, asking for 3 without X
        // gives 1.
        const qint32 rang = c.sansX ? 1 : 2;
        ASSERT_EQ(Masses()->MMMatResulVP.nco, qint32(c.omegas.size()));
        for (size_t j = 0; j < c.omegas.size(); ++j)
            EXPECT_TRUE(ProcheRel(Omega(qint32(j) + 1), c.omegas[j], 1e-9)) << j;
        // The bending mode: mid-span deflection +1, the supports' rotations 3/L of it.
        const TFMatrix& R = Masses()->MMMatResulVP;
        // Equations are numbered from the node's index in the calculation, not from its number in
        // the text, so the index is looked up before NumeroDdl is called.
        const qint32 n1 = Noeud(1)->IxNdCal0;
        const qint32 n2 = Noeud(2)->IxNdCal0;
        EXPECT_EQ(*UMatriceFortran2::PCellMatD(R, MVOCAGL::NumeroDdl(n2, 2), 1), 1.0);
        // Under a mid-span load the end slope is PL²/16EI and the deflection PL³/48EI; their ratio
        // is 3/L = 0.75. Only the size is compared, since the sign depends on the rotation
        // convention.
        EXPECT_NEAR(std::abs(*UMatriceFortran2::PCellMatD(R, MVOCAGL::NumeroDdl(n1, 3), 1)), 3 / L, 1e-9);
        const QString moins =
            QStringLiteral(
                "Vseulement %1 modes propres pour %2 demandés : %3 degrés de liberté libres portent "
                "une masse")
                .arg(c.omegas.size())
                .arg(c.modes)
                .arg(rang);
        // The warning is expected only when more modes are asked for than there are equations with
        // a mass, and then once.
        EXPECT_EQ(Compter(moins), c.modes > rang ? 1 : 0) << Messages.join('\n').toStdString();
        // The direct extraction takes over as soon as the modes asked for reach that number. Only
        // the first case, one mode out of two, goes through the iterative process.
        EXPECT_EQ(Compter(QStringLiteral("_*** extraction directe sur les %1 degrés de liberté portant une "
                                         "masse ***")
                              .arg(rang)),
                  c.modes >= rang ? 1 : 0);
    }
}

TEST_F(EtudesModales, BucklingIgnoredEverywhereHasNoGeometricMatrix)
{
    // Reading and solving are separate here so that the elements can be changed in between. With
    // the flag set on every bar, none adds to the geometric matrix.
    ASSERT_TRUE(Lire(Etai(2, 1000)));
    for (qint32 i = 0; i < UO_Elts::ElementsCourants->Count(); ++i)
        UO_Elts::ElementsCourants->GetItem(i)->IgnorerFlb = true;
    EXPECT_FALSE(UCalcul::LancerResolution());
    EXPECT_TRUE(Messages.contains(
        QStringLiteral("E>>> flambement : matrice géométrique nulle sous le chargement de référence")))
        << Messages.join('\n').toStdString();
}

TEST_F(EtudesModales, CalflbWithoutReferenceLoadingStops)
{
    QStringList l = Etai(1, 1000);
    l[0] = QStringLiteral("OPTIONS PP Y");
    l.insert(1, QStringLiteral("CALFLB"));
    // CALFLB still asks for buckling, but the case loses its FLB mark, so no loading is left to
    // multiply. The line searched for must match the one Etai writes for nev = 1.
    l[l.indexOf(QStringLiteral("CAS 1 FLB 1 = compression"))] = QStringLiteral("CAS 1 = compression");
    EXPECT_FALSE(Resoudre(l));
    EXPECT_TRUE(Messages.contains(
        QStringLiteral("E>>> flambement : aucun chargement de référence (cas FLB ou combinaison)")))
        << Messages.join('\n').toStdString();
}

TEST_F(EtudesModales, TheQuestionOfTheNumberOfValuesAsksAgainUntilANumber)
{
    QStringList reponses{QStringLiteral("0"), QStringLiteral("abc"), QStringLiteral("2")};
    qint32 questions = 0;
    // The handler replaced is kept so that it can be put back. Each call hands out the next
    // answer: "0" and "abc" must be refused and "2" accepted, which makes three questions.
    const auto ancienne = KQZR::Utils::FixerProcSaisie([&](const KQZR::Utils::TDemandeSaisie& s, QString& v) {
        EXPECT_EQ(s.Titre, QStringLiteral("Calcul du flambement"));
        EXPECT_EQ(s.Invite, QStringLiteral("nb de valeurs propres à extraire"));
        ++questions;
        // takeFirst needs a list that is not empty; returning false also gives a solver that keeps
        // asking a way to stop.
        if (reponses.isEmpty())
            return false;
        v = reponses.takeFirst();
        return true;
    });
    ASSERT_TRUE(Lire(Etai(4, 1000)));
    // Set after the reading, since the text itself asks for one value; it is the zero that makes
    // the solver put the question.
    UOptionsEtude::NbValeursPropresFlambement = 0;
    EXPECT_TRUE(UCalcul::LancerResolution()) << Messages.join('\n').toStdString();
    // The lambda refers to local variables of this test, so it must not stay installed after them.
    KQZR::Utils::FixerProcSaisie(ancienne);
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(MVOCAGL::MatResulVPFlambement.nco, 2);

    // Without a question window the empty answer stands for Cancel: no extraction, no error.
    ASSERT_TRUE(Lire(Etai(4, 1000)));
    UOptionsEtude::NbValeursPropresFlambement = 0;
    EXPECT_TRUE(UCalcul::LancerResolution());
    // The two columns of the previous run must be gone too: a cancelled question leaves no old
    // multipliers behind.
    EXPECT_EQ(MVOCAGL::MatResulVPFlambement.mat, nullptr);
    EXPECT_TRUE(MessagesDe('E').isEmpty());
}

TEST_F(EtudesModales, TwoMassDefinitionsShareOneFactorisationWithConsecutiveModes)
{
    QStringList l = PoutreMasseCentrale(
        {QStringLiteral("OPTIONS PP Y"), QStringLiteral("CALSIS NBMODES 1 AMORT VAL 0.05 ZS 2 AN 1.5 TAU 1 "
                                                        "GEOL S1 AXEG Y COMBIREP SRSS TYPESPECTRE DSGN")});
    // Inserted just before CHARGES, the line closes the MASSES block. Its factor of 2.0 against
    // 1.0 makes the second set of masses twice the first.
    l.insert(l.indexOf(QStringLiteral("CHARGES")), QStringLiteral("MATMASSES 2 X 1 2.0"));
    // Seismic cases cannot be read yet: the study read as a seismic one (two sets) is solved as a
    // dynamic one, the modes then the static solution.
    ASSERT_TRUE(Lire(l)) << Messages.join('\n').toStdString();
    ASSERT_EQ(UA_MASSES::NbMatricesMasses, 2);
    UOptionsEtude::EtatEtude = 1;
    ASSERT_TRUE(UCalcul::LancerResolution()) << Messages.join('\n').toStdString();
    // The offset is the number of modes extracted for the definitions before: 0 for the first,
    // then 1, since each definition gives one mode.
    EXPECT_EQ(Masses(1)->MMIndexVPextrait0, 0);
    EXPECT_EQ(Masses(2)->MMIndexVPextrait0, 1);
    // The stiffness does not depend on the masses, so one factor serves both extractions.
    EXPECT_EQ(Compter(QStringLiteral("_triangulation de l'opérateur")), 1);
    EXPECT_EQ(Compter(QStringLiteral("_lancement de l'extraction des valeurs propres")), 2);
    // Masses twice as large: the frequency over √2.
    EXPECT_TRUE(ProcheRel(Omega(1, 2), Omega(1, 1) / std::sqrt(2.0), 1e-6));
}

TEST_F(EtudesModales, StoredResultsAreReadInsteadOfExtracted)
{
    QTemporaryDir cache;
    // The trailing slash is needed because the directory and the file prefix are separate strings;
    // the temporary directory disappears with the test.
    UGlobAnalyse::RepertoireResultats = cache.path() + QLatin1Char('/');
    UGlobAnalyse::PrefixeResultats = QStringLiteral("etude_1.res");
    const QStringList l =
        PoutreMasseCentrale({QStringLiteral("OPTIONS PP Y"), QStringLiteral("CALDYN NBMODES 1")});
    // The first run, in mode 1, stores its results; the second, in mode 2, must find them, so the
    // order of the two runs matters.
    UGlobAnalyse::ModeResultats = 1;
    ResoudreSansErreur(l);
    if (HasFatalFailure())
        return;
    const double w = Omega(1);
    UGlobAnalyse::ModeResultats = 2;
    ResoudreSansErreur(l);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Compter(QStringLiteral("_lancement de l'extraction des valeurs propres")), 0);
    // Strict equality: the stored value must come back to the last bit, not merely close.
    EXPECT_EQ(Omega(1), w);
    // A corrupt file: the read message, no results.
    QFile f(cache.filePath(QStringLiteral("etude_1.res21")));
    // Opening for writing only empties the file first, so nothing of the stored results remains
    // behind the new text.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("corrompu");
    f.close();
    // Clears the boxes recorded so far, so that the one looked for below can only come from this
    // run.
    KQZR::Utils::EffacerMessagesEnregistres();
    EXPECT_FALSE(Resoudre(l));
    QStringList boites;
    for (const KQZR::Utils::TDemandeMessage& m : KQZR::Utils::MessagesEnregistres())
        boites << m.Texte;
    EXPECT_TRUE(boites.contains(QStringLiteral("erreur à la lecture des résultats dans ") + f.fileName()))
        << boites.join('\n').toStdString();
    // These settings are static and outlive the test; left as they are, the next studies would
    // look for results in a directory that has been removed.
    UGlobAnalyse::ModeResultats = 0;
    UGlobAnalyse::RepertoireResultats.clear();
    UGlobAnalyse::PrefixeResultats.clear();
}

TEST_F(EtudesModales, TheEigenTraceListsFrequenciesDampingAndModes)
{
    // The trace is set up before the solution that fills it: automatic mode, then the start of the
    // tests, then that of file 1.
    UCalculsTest::Liens().ModeTestsAuto = [] { return true; };
    UCalculsTest::DebuterTests();
    UCalculsTest::DebuterTestFichier(1);
    QStringList l = PoutreMasseCentrale({QStringLiteral("OPTIONS PP Y"), QStringLiteral("TEST VP"),
                                         QStringLiteral("CALDYN NBMODES 1 AMORT VAL 0.02")});
    ResoudreSansErreur(l);
    if (HasFatalFailure())
        return;
    const QString t = UCalculsTest::ResultatTest();
    // The trace opens with the frequency in Hz, not ω, to four significant digits: 17.69 here. Its
    // lines end with CR LF.
    EXPECT_TRUE(t.startsWith(QStringLiteral("VALEURS PROPRES\r\n") +
                             QString::asprintf("%.4g", FrequenceMasseCentrale()) + QStringLiteral("\r\n")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("VECTEURS PROPRES\r\nappui\r\nappui\r\n"))) << t.toStdString();
    // The links are shared by all tests, so the automatic mode set above must not remain.
    UCalculsTest::RetablirLiensParDefaut();
}
