#include "listing/MvoListG.h"

#include "listing/UListeurXQ.h"

#include "listing/ListagesTest.h"

#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.UtilsVect.h"
#include "study/UUnites.h"

#include <QTimer>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace MvoListG;

namespace {

class UtilitairesTest : public ListagesTest
{
protected:
    void TearDown() override
    {
        for (auto& r : UUnites::TableUnites)
            r = UUnites::RubriqueParDefaut();
        UUnites::SystemeUnites = 0;
        UUnites::ActiverUnitesRubrique(UUnites::ruDefaut);
        UUnites::InitUnitesDeBase();
        ListagesTest::TearDown();
    }
};

TEST(FormatIngenieur, EngineeringNotation)
{
    const struct
    {
        int decimales;
        double x;
        const char* attendu;
    } cas[] = {
        {2, 123456, "123.46E+3"},  {2, 0.5, "500.00E-3"},    {2, 0.05, "50.00E-3"},
        {2, 0.001, "1000.00E-6"},  {2, 0.00002, "20.00E-6"}, {2, 1e-12, "1000.00E-15"},
        {2, 2.5e6, "2.50E+6"},     {2, 99999.5, "99999.50"}, {2, -0.25, "-250.00E-3"},
        {3, 100000, "100.000E+3"}, {3, 0, "0.000"},          {2, 1, "1.00"},
        {2, -12.345, "-12.35"},    {0, 1.5e9, "2E+9"},       {1, -3.2e7, "-32.0E+6"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(FormatIngenieur(c.decimales, c.x), QString::fromLatin1(c.attendu)) << c.x;
    // Values that are no finite number keep the plain format instead of an undefined exponent.
    EXPECT_EQ(FormatIngenieur(2, std::numeric_limits<double>::infinity()), QStringLiteral("inf"));
    EXPECT_EQ(FormatIngenieur(2, std::nan("")), QStringLiteral("nan"));
}

TEST_F(UtilitairesTest, ValuesInTheCurrentUnits)
{
    // kN and m: a moment of 15000 N.m is 15.000 kN.m.
    UUnites::LireCommandeUnites(QStringLiteral("kN m"));
    ASSERT_EQ(UUnites::UnitesCourantes.Grandeurs[UUnites::guForce].Nom, QStringLiteral("kN"));
    EXPECT_EQ(FormatValeurUnite(true, 1, 3, 15000), QStringLiteral("15.000"));
    EXPECT_EQ(FormatValeurUnite(false, 1, 1, 15000), QStringLiteral("15.0"));
    // Out-of-range decimals count 2; other kinds are not divided.
    EXPECT_EQ(FormatValeurUnite(false, 1, 9, 1500), QStringLiteral("1.50"));
    EXPECT_EQ(FormatValeurUnite(false, 1, -1, 1500), QStringLiteral("1.50"));
    EXPECT_EQ(FormatValeurUnite(false, 7, 1, 1500), QStringLiteral("1500.0"));
    // Base units: lengths in m, rotations in degrees, stresses in MPa.
    UUnites::InitUnitesDeBase();
    EXPECT_EQ(FormatValeurUnite(false, 0, 3, 0.25), QStringLiteral("0.250"));
    EXPECT_EQ(FormatValeurUnite(true, 0, 1, M_PI / 2), QStringLiteral("90.0"));
    EXPECT_EQ(FormatValeurUnite(false, 2, 0, 2.35e8), QStringLiteral("235"));
}

// What is no number is never printed as one; a value past any meaning is short; zero has no sign.
TEST_F(UtilitairesTest, NonFiniteHugeAndNegativeZeroValues)
{
    UUnites::InitUnitesDeBase();
    const struct
    {
        double x;
        const char* attendu;
    } cas[] = {
        {std::numeric_limits<double>::infinity(), "non fini"},
        {-std::numeric_limits<double>::infinity(), "non fini"},
        {std::numeric_limits<double>::quiet_NaN(), "non fini"},
        {1e300, "1.000E+300"},
        {-2.5e15, "-2.500E+15"},
        {9.99e14, "999000000000000.000"},
        {-0.0, "0.000"},
        {-0.0004, "0.000"},
        {-0.0005, "-0.001"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(FormatValeurUnite(false, 0, 3, c.x), QString::fromLatin1(c.attendu)) << c.x;
        QString ligne = QStringLiteral("a\t");
        AjouterValeurUnite(ligne, false, 0, 3, c.x);
        EXPECT_EQ(ligne, QStringLiteral("a\t") + QString::fromLatin1(c.attendu)) << c.x;
    }
    EXPECT_EQ(SansZeroNegatif(QStringLiteral("-0.00")), QStringLiteral("0.00"));
    EXPECT_EQ(SansZeroNegatif(QStringLiteral("-0.01")), QStringLiteral("-0.01"));
}

// The values are written in place, not through Qt's conversion: the digits must stay Qt's (the
// exact binary value, a half away from zero) at every precision, for random values over the whole
// range, exact decimal halves and their neighbours, integers and tiny values of either sign.
TEST_F(UtilitairesTest, ValuesHaveTheDigitsOfQtsConversion)
{
    UUnites::InitUnitesDeBase();
    std::mt19937_64 alea(36);
    std::vector<double> valeurs = {0.0,
                                   -0.0,
                                   1e-320,
                                   -1e-320,
                                   0.5,
                                   -0.5,
                                   2.5,
                                   1.005,
                                   2.675,
                                   1e14 + 0.5,
                                   999999999999999.9,
                                   -999999999999999.9,
                                   4503599627370495.5 / 8};
    for (int i = 0; i < 150000; ++i) {
        // A mantissa of random bits at a random scale from 1E-9 to 1E15.
        const double m = std::ldexp(double(alea() >> 11), -53);
        const double x = m * std::pow(10.0, double(std::int64_t(alea() % 25) - 9));
        valeurs.push_back((alea() & 1) ? -x : x);
    }
    for (int d = 0; d <= 6; ++d) {
        // Exact halves at d decimals: odd multiples of 2^-(d + 1), and their neighbours.
        for (int i = 0; i < 4000; ++i) {
            const double t = std::ldexp(double(2 * (alea() % 100000000) + 1), -(d + 1));
            for (const double x : {t, std::nextafter(t, 0.0), std::nextafter(t, 1e300)}) {
                valeurs.push_back(x);
                valeurs.push_back(-x);
            }
        }
    }
    for (int i = -3000; i <= 3000; ++i)
        valeurs.push_back(double(i) * 0.001);
    qint64 ecarts = 0;
    for (const double x : valeurs)
        for (int d = 0; d <= 6; ++d) {
            const QString attendu = SansZeroNegatif(QString::number(x, 'f', d));
            const QString obtenu = FormatValeurUnite(false, 7, d, x);
            QString ligne = QStringLiteral("\t");
            AjouterValeurUnite(ligne, false, 7, d, x);
            if (ligne != u'\t' + attendu && ++ecarts <= 10)
                ADD_FAILURE() << "appended: " << qPrintable(ligne);
            if (DecimalesSansZeroNegatif(d, x) != attendu && ++ecarts <= 10)
                ADD_FAILURE() << "DecimalesSansZeroNegatif: " << qPrintable(DecimalesSansZeroNegatif(d, x));
            if (obtenu != attendu && ++ecarts <= 10)
                ADD_FAILURE() << qPrintable(QString::number(x, 'g', 17)) << " " << d << ": "
                              << qPrintable(obtenu) << " != " << qPrintable(attendu);
        }
    EXPECT_EQ(ecarts, 0);
    // Past the written range: Qt's own text, without a negative zero.
    for (const double x :
         {1e15, -2.5e20, std::numeric_limits<double>::infinity(), std::nan(""), -0.0, 1.0 / 3})
        for (int d : {-1, 0, 3, 7, 12})
            EXPECT_EQ(DecimalesSansZeroNegatif(d, x), SansZeroNegatif(QString::number(x, 'f', d < 0 ? 0 : d)))
                << x << " " << d;
}

TEST_F(UtilitairesTest, ConfirmationAboveTheLimitOnly)
{
    EXPECT_TRUE(ConfirmerImpression(50, 50));
    EXPECT_TRUE(TextesMessages().isEmpty());
    int reponse = KQZR::Utils::mrNon;
    const auto ancien = KQZR::Utils::FixerProcMessage([&](const KQZR::Utils::TDemandeMessage& m) {
        EXPECT_EQ(m.Texte, QStringLiteral("51 éléments à imprimer ; continuer?"));
        EXPECT_EQ(m.Boutons, KQZR::Utils::bmOui | KQZR::Utils::bmNon);
        return reponse;
    });
    EXPECT_FALSE(ConfirmerImpression(50, 51));
    reponse = KQZR::Utils::mrOui;
    EXPECT_TRUE(ConfirmerImpression(50, 51));
    KQZR::Utils::FixerProcMessage(ancien);
}

TEST(TextesListage, TorsorAndSpacedCommas)
{
    EXPECT_EQ(TexteTorseur(TV6R(1000.4, 0, -2.6, 0, 0, 0)),
              QStringLiteral("Fxyz= 1000 / 0 / -3  -  Mxyz= 0 / 0 / 0"));
    EXPECT_EQ(VirgulesEspacees(QStringLiteral("1,2,3")), QStringLiteral("1, 2, 3"));
    EXPECT_EQ(FormatNbsp("%5.1f|%s", 2.5, "a b"), QStringLiteral("&nbsp;&nbsp;2.5|a&nbsp;b"));
}

TEST_F(UtilitairesTest, StopCheckRaisesOnTheRequestSeenInTheEventLoop)
{
    EXPECT_NO_THROW(TestInterruption());
    // The stop button's click arrives as an event handled inside the check.
    QTimer::singleShot(0, [] { ArretListage = true; });
    EXPECT_THROW(
        {
            for (int i = 0; i < 1000 && !ArretListage; ++i)
                TestInterruption();
            TestInterruption();
        },
        EListageInterrompu);
    // The request stays until a listing clears it: the next check raises again, with its text.
    bool leve = false;
    try {
        TestInterruption();
    } catch (const EListageInterrompu& e) {
        leve = true;
        EXPECT_EQ(e.Message(), QStringLiteral("interrompu"));
    }
    EXPECT_TRUE(leve);
    ArretListage = false;
}

TEST_F(UtilitairesTest, TextShownAsAListingOfItsOwn)
{
    TNavigateurHtml page;
    UListeurXQ::Courant().DefinirWB(&page, true, true);
    ListerTexte(QStringLiteral("  \r\n "));
    EXPECT_TRUE(page.Corps.isEmpty());
    ListerTexte(QStringLiteral("&&@G&page&&@g& du post-processeur"));
    EXPECT_TRUE(page.Corps.startsWith(QStringLiteral("<TABLE class=\"table95\" >")));
    EXPECT_TRUE(page.Corps.contains(QStringLiteral("<b>page</b> du post-processeur")));
}

} // namespace
