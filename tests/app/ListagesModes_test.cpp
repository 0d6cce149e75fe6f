// The eigen listings: golden files pin the layout and the texts of the frequencies, the modes and
// the critical multipliers; three studies of tests/app/etudes solved by the program run as a
// process give on their page the frequencies and the critical multiplier of their closed forms.
// TRAMVIK_REGENERER_GOLDEN=1 rewrites the golden files.
#include "FichiersTexte.h"
#include "engine/ChaineCondensee.h"
#include "engine/EtudeTexteTest.h"

#include "engine/MVOCAGL.h"
#include "engine/UEtudeSismique.h"
#include "engine/UResolVP.h"
#include "language/UA_MASSES.h"
#include "listing/UListeurXQ.h"
#include "model/UO_Chrgt.h"
#include "model/UO_MASSES.h"
#include "results/MvoListR.h"
#include "results/USelCh.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double E = 2.1e11, g = 9.81, Pi = std::numbers::pi;

QStringList LignesEtude(const char* nom)
{
    return LignesFichier(QStringLiteral(TRAMVIK_ETUDES_DIR "/") + nom + ".tvk");
}

class ListagesModes : public EtudeTexteTest
{
protected:
    void TearDown() override
    {
        UListeurXQ::ProcTexteAffiche = {};
        EtudeTexteTest::TearDown();
    }

    // The 132-column texts of the listings the routine shows.
    static QStringList Listages(const std::function<void()>& lister)
    {
        QStringList r;
        UListeurXQ::ProcTexteAffiche = [&r](const QString& t) { r << t; };
        lister();
        UListeurXQ::ProcTexteAffiche = {};
        return r;
    }
};

// The value cells of rows "n | value" after the title of a listing of the page.
std::vector<QString> ValeursApres(const QString& page, const QString& titre, int nombre)
{
    std::vector<QString> r;
    qsizetype p = page.indexOf(titre);
    const QRegularExpression ligne(QStringLiteral(">\\s*(\\d+)</TD>\\s*<TD[^>]*>\\s*([-0-9.eE+]+)</TD>"));
    for (int j = 1; p >= 0 && j <= nombre; ++j) {
        const QRegularExpressionMatch m = ligne.match(page, p);
        if (!m.hasMatch() || m.captured(1).toInt() != j)
            break;
        r.push_back(m.captured(2));
        p = m.capturedEnd();
    }
    return r;
}

double FrequencePoutre()
{
    const double L = 4, I = 8e-6, M = 10 * 100 / g;
    return std::sqrt(48 * E * I / (M * L * L * L)) / (2 * Pi);
}

} // namespace

TEST_F(ListagesModes, FrequenciesAndModesOfTheBeam)
{
    ResoudreSansErreur(LignesEtude("poutre-masse"));
    if (HasFatalFailure())
        return;
    const QStringList l = Listages([] { MvoListR::ListerValeursPropres(true); });
    ASSERT_EQ(l.size(), 2);
    ComparerOr(QStringLiteral("modes-poutre.txt"), l.join(QStringLiteral("\r\n")));
    EXPECT_TRUE(l[0].contains(QString::asprintf("%.3f", FrequencePoutre()))) << l[0].toStdString();
    // The supports' blocked directions.
    EXPECT_TRUE(l[1].contains(QStringLiteral("bloqué"))) << l[1].toStdString();
}

TEST_F(ListagesModes, ModesOfPointsInsideABarCarryTheBarLabel)
{
    QStringList etude = LignesEtude("console-poids");
    etude.replaceInStrings(QStringLiteral("NBTRON 10"), QStringLiteral("NBTRON 2"));
    etude.replaceInStrings(QStringLiteral("NBMODES 3"), QStringLiteral("NBMODES 2"));
    ResoudreSansErreur(etude);
    if (HasFatalFailure())
        return;
    const QStringList l = Listages([] { MvoListR::ListerValeursPropres(true); });
    ASSERT_EQ(l.size(), 2);
    ComparerOr(QStringLiteral("modes-console.txt"), l.join(QStringLiteral("\r\n")));
    EXPECT_TRUE(l[1].contains(QStringLiteral("b     1/1"))) << l[1].toStdString();
}

TEST_F(ListagesModes, CriticalMultipliersAndBucklingModes)
{
    QStringList etude = LignesEtude("etai-flb");
    etude.replaceInStrings(QStringLiteral("NBTRON 1"), QStringLiteral("NBTRON 2"));
    etude.replaceInStrings(QStringLiteral("FLB 1"), QStringLiteral("FLB 2"));
    ResoudreSansErreur(etude);
    if (HasFatalFailure())
        return;
    const QStringList l = Listages([] { MvoListR::ListerCoefsCritiques(true); });
    ASSERT_EQ(l.size(), 2);
    ComparerOr(QStringLiteral("flambement-etai.txt"), l.join(QStringLiteral("\r\n")));

    // The closed forms beside the golden file: the pinned strut of 4 m (EI = 210000 MPa x 8E-6 m4)
    // under 10000 daN buckles at Euler's load pi² EI / L², a multiplier of 10.36; two cubic
    // elements overestimate it by less than 1 %. Its half-sine mode, 1 at mid-span, turns its ends
    // by pi / L rad (45 deg).
    constexpr double L = 4, EI = E * 8e-6, P = 10000 * 10;
    const double euler = Pi * Pi * EI / (L * L) / P;
    double alpha = 0, rotation = 0;
    for (const QString& ligne : l[0].split(QStringLiteral("\r\n"))) {
        const QStringList c = ligne.split(u'|');
        if (c.size() == 2 && c[0].trimmed() == QStringLiteral("1"))
            alpha = c[1].trimmed().toDouble();
    }
    for (const QString& ligne : l[1].split(QStringLiteral("\r\n"))) {
        const QStringList c = ligne.split(u'|');
        if (rotation == 0 && c.size() > 6 && c[0].trimmed() == QStringLiteral("1"))
            rotation = c[6].trimmed().toDouble();
    }
    EXPECT_NEAR(alpha, euler, 0.01 * euler) << l[0].toStdString();
    EXPECT_GT(alpha, euler); // a stiffer discrete model
    EXPECT_NEAR(std::abs(rotation), 180 / L, 0.01 * 180 / L) << l[1].toStdString();
}

TEST_F(ListagesModes, WithoutMassDefinitionsOnlyTheTitleUnitsAndDamping)
{
    TFMatrix vide;
    UResolVP::CalculerAmortissementsModaux(vide);
    const QStringList l = Listages([] { MvoListR::ListerValeursPropres(false); });
    ASSERT_EQ(l.size(), 1);
    ComparerOr(QStringLiteral("modes-sans-masses.txt"), l[0]);
}

TEST_F(ListagesModes, TheProgramsPageGivesTheClosedForms)
{
    int code = -1;
    const QString poutre = PageDuProgramme("poutre-masse", code);
    EXPECT_EQ(code, 0);
    std::vector<QString> v = ValeursApres(poutre, QStringLiteral("Valeurs propres"), 1);
    ASSERT_EQ(v.size(), 1u) << poutre.left(4000).toStdString();
    EXPECT_TRUE(AuDernierChiffre(v[0], FrequencePoutre()));

    // The cantilever's lumped chain of ten segments, solved here.
    const QString console = PageDuProgramme("console-poids", code);
    EXPECT_EQ(code, 0);
    v = ValeursApres(console, QStringLiteral("Valeurs propres"), 3);
    ASSERT_EQ(v.size(), 3u);
    const std::vector<double> chaine = ChaineCondensee(E * 1e-7, 10, 7850 * 1e-2, 10);
    for (int j = 0; j < 3; ++j)
        EXPECT_TRUE(AuDernierChiffre(v[size_t(j)], std::sqrt(chaine[size_t(j)]) / (2 * Pi))) << j;

    const QString etai = PageDuProgramme("etai-flb", code);
    EXPECT_EQ(code, 0);
    v = ValeursApres(etai, QStringLiteral("Coefficients critiques de flambement"), 1);
    ASSERT_EQ(v.size(), 1u) << etai.left(4000).toStdString();
    const double P = 10000 * 10, L = 4, I = 8e-6;
    const double lambda = 12 * E * I / (P * L * L);
    // "%4g": six significant digits.
    const double unite = std::pow(10.0, std::floor(std::log10(lambda)) - 5);
    EXPECT_NEAR(v[0].toDouble(), lambda, unite) << v[0].toStdString();
}

namespace {

// The words of the page's text (markup removed), from the first occurrence of the title on.
QStringList MotsApres(const QString& page, const QString& titre)
{
    QString t = page;
    t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    t.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    const qsizetype p = t.indexOf(titre);
    return p < 0 ? QStringList()
                 : t.mid(p).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The word n places after the first occurrence of the word sequence; empty when absent.
QString MotApres(const QStringList& mots, const QStringList& suite, qsizetype n)
{
    for (qsizetype i = 0; i + suite.size() <= mots.size(); ++i)
        if (mots.mid(i, suite.size()) == suite)
            return i + suite.size() - 1 + n < mots.size() ? mots[i + suite.size() - 1 + n] : QString();
    return {};
}

} // namespace

TEST_F(ListagesModes, SeismicAndTimeHistoryPagesGiveTheClosedForms)
{
    int code = -1;
    // The shear frame: k = 12EI/h³ per storey, equal floor masses m = 1000 daN / g.
    const QString portique = PageDuProgramme("portique-sismique", code);
    EXPECT_EQ(code, 0);
    const double k = 12 * E * 8e-6 / 27, m = 10000 / g;
    double w2[2], gamma[2], phi2[2];
    for (int j = 0; j < 2; ++j) {
        w2[j] = (3 + (j == 0 ? -1 : 1) * std::sqrt(5.0)) / 2 * k / m;
        phi2[j] = 2 - w2[j] * m / k;
        gamma[j] = (1 + phi2[j]) / (1 + phi2[j] * phi2[j]);
    }
    std::vector<QString> v = ValeursApres(portique, QStringLiteral("Valeurs propres"), 2);
    ASSERT_EQ(v.size(), 2u) << portique.left(4000).toStdString();
    for (int j = 0; j < 2; ++j)
        EXPECT_TRUE(AuDernierChiffre(v[size_t(j)], std::sqrt(w2[j]) / (2 * Pi))) << j;
    const QStringList mots = MotsApres(portique, QStringLiteral("Cas sismiques"));
    const double r1 = gamma[0] * (1 + phi2[0]) / 2;
    EXPECT_TRUE(
        AuDernierChiffre(MotApres(mots, {QStringLiteral("modale"), QStringLiteral("=")}, 1), r1 * 100));
    // The base shear by SRSS (daN): V = k u1, u1 = Γ Sa / ω², Sa from the class S1 elastic spectrum
    // times AN 2.5 (the first mode on the plateau, the second below TB).
    double carre = 0;
    for (int j = 0; j < 2; ++j) {
        const double T = 2 * Pi / std::sqrt(w2[j]);
        const double sa = 2.5 * (T <= 0.2 ? 1 + T / 0.2 * 1.5 : T <= 0.4 ? 2.5 : 2.5 * 0.4 / T);
        const double V = k * gamma[j] * sa / w2[j] / 10;
        carre += V * V;
    }
    // The page is in the ANSI code page: the words looked for are plain ASCII.
    const QStringList reactions =
        MotsApres(portique.mid(portique.indexOf(QStringLiteral("Cas sismiques"))), QStringLiteral("appui"));
    EXPECT_TRUE(AuDernierChiffre(MotApres(reactions, {QStringLiteral("X")}, 1), std::sqrt(carre)));

    // The cantilever under a step of 100 daN from rest, ξ 0.05, at t = 0.126 s: the support's
    // reaction is −k u(t).
    const QString console = PageDuProgramme("console-echelon", code);
    EXPECT_EQ(code, 0);
    const double kc = 3 * E * 8e-6 / 8, M = 10000 / g, w = std::sqrt(kc / M), xi = 0.05;
    v = ValeursApres(console, QStringLiteral("Valeurs propres"), 1);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(AuDernierChiffre(v[0], w / (2 * Pi)));
    const double t = 0.126, wd = w * std::sqrt(1 - xi * xi);
    const double u =
        1 - std::exp(-xi * w * t) * (std::cos(wd * t) + xi / std::sqrt(1 - xi * xi) * std::sin(wd * t));
    const QStringList r =
        MotsApres(console.mid(console.indexOf(QStringLiteral("Valeurs propres"))), QStringLiteral("appui"));
    EXPECT_TRUE(AuDernierChiffre(MotApres(r, {QStringLiteral("t=0.126s")}, 2), -100 * u));
}

TEST_F(ListagesModes, SeismicStudyListings)
{
    QStringList etude = LignesEtude("portique-sismique");
    ResoudreSansErreur(etude);
    if (HasFatalFailure())
        return;
    const QStringList l = Listages(UEtudeSismique::ListerEtudeSismique);
    ASSERT_EQ(l.size(), 3);
    ComparerOr(QStringLiteral("sismique-portique.txt"), l.join(QStringLiteral("\r\n")));
    // A direction without a seismic case shows a bare cell; both kept modes are marked.
    const QString& masses = UA_MASSES::MatMassesNum(1)->MMTxtMassesMod;
    EXPECT_TRUE(masses.contains(QStringLiteral("&&@G&   94.7&&@g&\t\t\tX\r\n"))) << masses.toStdString();
    EXPECT_TRUE(
        UEtudeSismique::TexteVecteursModaux.contains(QStringLiteral("  2\t  1\tX\t   6.970\t    5.3\t  5.0")))
        << UEtudeSismique::TexteVecteursModaux.toStdString();
}

namespace {

// The two-storey shear frame with its floors' masses in X alone (k = 12EI/h³, m = 1000 daN / g)
// under the step F = 100 daN at the top from rest, ξ 0.05: ω² = (3 ∓ √5)k/2m, the top-to-bottom
// ratio φ₂ = 2 − ω²m/k, and the floors' displacements by modal superposition.
struct TPortiqueEchelon
{
    double k = 12 * E * 8e-6 / 27, m = 10000 / g, F = 1000, xi = 0.05;
    double Omega2(int j) const { return (3 + (j == 1 ? -1 : 1) * std::sqrt(5.0)) / 2 * k / m; }
    double Phi2(int j) const { return 2 - Omega2(j) * m / k; }
    // Floor i (1, 2) at the time t.
    double U(int i, double t) const
    {
        double u = 0;
        for (int j = 1; j <= 2; ++j) {
            const double w = std::sqrt(Omega2(j)), wd = w * std::sqrt(1 - xi * xi), p = Phi2(j);
            const double q = F * p / (m * (1 + p * p) * Omega2(j));
            const double d = 1 - std::exp(-xi * w * t) *
                                     (std::cos(wd * t) + xi / std::sqrt(1 - xi * xi) * std::sin(wd * t));
            u += q * d * (i == 1 ? 1 : p);
        }
        return u;
    }
};

} // namespace

TEST_F(ListagesModes, TimeHistoryModalMassesAndTheReferenceStep)
{
    const TPortiqueEchelon p;
    ResoudreSansErreur(LignesEtude("portique-dynamique"));
    if (HasFatalFailure())
        return;
    const QStringList l = Listages([] { MvoListR::ListerValeursPropres(false); });
    ASSERT_EQ(l.size(), 1);
    const QString& masses = UA_MASSES::MatMassesNum(1)->MMTxtMassesMod;
    ComparerOr(QStringLiteral("modes-portique-dynamique.txt"), l[0] + QStringLiteral("\r\n") + masses);
    for (int j = 1; j <= 2; ++j)
        EXPECT_TRUE(l[0].contains(QString::asprintf("%.3f", std::sqrt(p.Omega2(j)) / (2 * Pi)))) << j;
    // Two modes of two massed equations carry the whole mass.
    EXPECT_TRUE(masses.contains(QStringLiteral("direction X : 2 modes, masse modale cumulée 100.0 %")))
        << masses.toStdString();
    EXPECT_TRUE(masses.contains(QStringLiteral("direction Y : 0 modes, masse modale cumulée 0.0 %")));

    // The reactions of the cases and of the reference step 0.25 s: the base shear −k u₁.
    USelCh::ConstruireListe(false);
    const TChrgt* dyn = UO_Chrgt::ChrgtDynamique;
    ASSERT_NE(dyn, nullptr);
    USelCh::AjouterPasDeTemps(dyn->DynPasTempsDebCombi, dyn->DynPasTempsFinCombi);
    const QStringList r = Listages(MvoListR::ListerReactions);
    ASSERT_EQ(r.size(), 1);
    ComparerOr(QStringLiteral("dynamique-portique.txt"), r[0]);
    // Each floor's rotation held: the columns' end moments V·h/2 (h = 3), V₁ = k u₁, V₂ = k (u₂ − u₁).
    const double v1 = p.k * p.U(1, 0.25) / 10, v2 = p.k * (p.U(2, 0.25) - p.U(1, 0.25)) / 10;
    const double mz[3] = {v1 * 1.5, (v1 + v2) * 1.5, v2 * 1.5};
    qint32 noeud = 0;
    for (const QString& ligne : r[0].split(QStringLiteral("\r\n"))) {
        if (!ligne.contains(QStringLiteral("t=0.250s")))
            continue;
        const QStringList c = ligne.split(u'|');
        ASSERT_GE(c.size(), 9) << ligne.toStdString();
        if (noeud == 0)
            EXPECT_TRUE(AuDernierChiffre(c[3].trimmed(), -v1));
        if (noeud < 3)
            EXPECT_TRUE(AuDernierChiffre(c[8].trimmed(), mz[noeud])) << noeud;
        ++noeud;
    }
    EXPECT_EQ(noeud, 3);

    // The page: the same shear and the floors' displacements at the reference step.
    int code = -1;
    const QString page = PageDuProgramme("portique-dynamique", code);
    EXPECT_EQ(code, 0);
    const QStringList validite = MotsApres(page, QStringLiteral("Validit"));
    EXPECT_TRUE(
        AuDernierChiffre(MotApres(validite, {QStringLiteral("t=0.250s")}, 1), -p.k * p.U(1, 0.25) / 10));
    const QStringList deplacements = MotsApres(page, QStringLiteral("placements des noeuds"));
    ASSERT_FALSE(deplacements.isEmpty());
    EXPECT_TRUE(AuDernierChiffre(MotApres(deplacements, {QStringLiteral("t=0.250s")}, 1), p.U(1, 0.25)));
    // Node 3's row follows node 2's.
    const qsizetype deuxieme = deplacements.indexOf(QStringLiteral("t=0.250s"));
    ASSERT_GE(deuxieme, 0);
    EXPECT_TRUE(AuDernierChiffre(MotApres(deplacements.mid(deuxieme + 1), {QStringLiteral("t=0.250s")}, 1),
                                 p.U(2, 0.25)));
}
