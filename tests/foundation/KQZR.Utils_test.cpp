#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace KQZR::Utils;

TEST(FloatToStr, SpellingsOfTheShortestGeneralForm)
{
    struct Cas
    {
        double x;
        const char* texte;
    };
    const Cas cas[] = {
        {0.0, "0"},
        {1.0, "1"},
        {-3.0, "-3"},
        {2.5, "2.5"},
        {0.0001, "0.0001"},
        {1e-5, "0.00001"},
        {9.5e-6, "9.5E-6"},
        {1e20, "1E20"},
        {-1.5e-7, "-1.5E-7"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {210000e6, "210000000000"},
        {1.5e300, "1.5E300"},
        {-7.85e-12, "-7.85E-12"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(FloatToStr(c.x), QString::fromLatin1(c.texte)) << c.texte;
}

TEST(FloatToStr, NonFiniteValues)
{
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FloatToStr(HUGE_VAL), "INF");
    EXPECT_EQ(FloatToStr(-HUGE_VAL), "-INF");
}

TEST(FloatToStr, RoundTripsAtFifteenDigits)
{
    const double valeurs[] = {1.0 / 7.0, 6.02214076e23, -9.80665, 1e-300, 0.125, 12345.6789};
    for (double x : valeurs) {
        double lu = 0;
        ASSERT_TRUE(TryStrToFloat(FloatToStr(x), lu)) << x;
        EXPECT_NEAR(lu, x, std::fabs(x) * 1e-14);
    }
}

TEST(TryStrToFloat, AcceptsCommonSpellingsAndRejectsOthers)
{
    struct Cas
    {
        const char* texte;
        bool ok;
        double valeur;
    };
    const Cas cas[] = {
        {"1.5", true, 1.5},       {" -2 ", true, -2},        {"1E20", true, 1e20},
        {"1e+020", true, 1e20},   {"1.5E-007", true, 1.5e-7}, {".5", true, 0.5},
        {"5.", true, 5},          {"+3", true, 3},           {"", false, 0},
        {"1,5", false, 0},        {"abc", false, 0},         {"1.5x", false, 0},
        {"--1", false, 0},        {"1e999", true, HUGE_VAL},
    };
    for (const Cas& c : cas) {
        double v = -1;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.texte), v), c.ok) << c.texte;
        if (c.ok)
            EXPECT_EQ(v, c.valeur) << c.texte;
        else
            EXPECT_EQ(v, 0) << c.texte;
    }
    double v = 0;
    ASSERT_TRUE(TryStrToFloat("nan", v));
    EXPECT_TRUE(std::isnan(v));
}

TEST(FormatExposant, FixedExponentSpelling)
{
    EXPECT_EQ(FormatExposant(6, 1234.56), "1.234560E+03");
    EXPECT_EQ(FormatExposant(3, -0.000125), "-1.250E-04");
    EXPECT_EQ(FormatExposant(3, 0), "0.000E+00");
}

TEST(Arrondi, HalfToEven)
{
    EXPECT_EQ(ArrondiEntier(0.5), 0);
    EXPECT_EQ(ArrondiEntier(1.5), 2);
    EXPECT_EQ(ArrondiEntier(2.5), 2);
    EXPECT_EQ(ArrondiEntier(-2.5), -2);
    EXPECT_EQ(ArrondiEntier(2.6), 3);
}

TEST(Dormir, GoesThroughTheInstalledProcedure)
{
    std::vector<int> attentes;
    TProcDormir ancien = FixerProcDormir([&](int ms) { attentes.push_back(ms); });
    Dormir(250);
    Dormir(-3);
    FixerProcDormir(ancien);
    EXPECT_EQ(attentes, (std::vector<int>{250, 0}));
}
