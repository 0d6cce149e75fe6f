// The eigen listings: golden files pin the layout and the texts of the frequencies, the modes and
// the critical multipliers; three studies of tests/app/etudes solved by the program run as a
// process give on their page the frequencies and the critical multiplier of their closed forms.
// TRAMVIK_REGENERER_GOLDEN=1 rewrites the golden files.
#include "FichiersTexte.h"
#include "engine/ChaineCondensee.h"
#include "engine/EtudeTexteTest.h"

#include "engine/MVOCAGL.h"
#include "engine/UResolVP.h"
#include "listing/UListeurXQ.h"
#include "results/MvoListR.h"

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
