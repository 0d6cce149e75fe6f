// Built-in functions and constants of the evaluator.

#include "UEvalExp_aides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace UEvalExp;

namespace {

// Checks the evaluator's built-in constants and functions by evaluating short expression strings
// and comparing the outcome with tables of expected values. Cases with an exact printed form go
// through Verifier, which calls Evaluer and looks at type, text and end position. Cases that need
// the full double, a tolerance or an exception call EvaluerTexte and read the Tvaleur directly.
// The last test supplies its own variables through a resolver. The version number is state shared
// across calls, so the test that changes it puts it back.
const int I = TypEntier;
const int R = TypReel;
const int B = TypBooleen;

struct CasExact
{
    const char* expr;
    int type;
    const char* texte;
};

// Uses only EXPECT checks, so one bad row is reported with its expression and the remaining rows
// still run.
void Verifier(const CasExact& c)
{
    const TResultatEval r = Evaluer(QString::fromLatin1(c.expr));
    EXPECT_TRUE(r.ok) << c.expr;
    EXPECT_EQ(r.type, c.type) << c.expr;
    EXPECT_EQ(r.texte, QString::fromLatin1(c.texte)) << c.expr << " gave " << r.texte.toStdString();
    // Positions count from 1, so a fully consumed expression ends one past its last character:
    // "PI" must give 3. A parser that stopped early would fail here even with the right value.
    EXPECT_EQ(r.pos, int(strlen(c.expr)) + 1) << c.expr;
}

} // namespace

TEST(FonctionsInternes, ConstantsNeedNoParentheses)
{
    // Names match in any letter case, and the French booleans print in English: FAUX gives
    // "FALSE".
    const CasExact cas[] = {
        {"FALSE", B, "FALSE"},         {"FAUX", B, "FALSE"},          {"TRUE", B, "TRUE"},
        {"VRAI", B, "TRUE"},           {"vrai", B, "TRUE"},           {"PI", R, "3.14159265358979"},
        {"pi", R, "3.14159265358979"}, {"Pi", R, "3.14159265358979"}, {"GRADENDEG", R, "0.9"},
    };
    for (const CasExact& c : cas)
        Verifier(c);

    // The exact reals of the table.
    struct CasReel
    {
        const char* expr;
        double valeur;
    };
    const CasReel reels[] = {
        {"PI", 3.141592653589793},
        {"DEGENRAD", 0.017453292519943295},
        {"RADENDEG", 57.29577951308232},
        {"GRADENRAD", 0.015707963267948967},
        {"RADENGRAD", 63.66197723675813},
        {"DEGENGRAD", 1.1111111111111112},
        {"GRADENDEG", 0.9},
        {"DEG2RAD(180)", 3.141592653589793}, // the value of PI
    };
    for (const CasReel& c : reels) {
        Tvaleur V;
        ASSERT_TRUE(EvaluerTexte(V, QString::fromLatin1(c.expr))) << c.expr;
        EXPECT_EQ(V.TypeVal(), TypReel) << c.expr;
        EXPECT_EQ(V.val_D(), c.valeur) << c.expr;
    }
    // Closed forms of the conversion factors.
    EXPECT_DOUBLE_EQ(0.017453292519943295, M_PI / 180);
    EXPECT_DOUBLE_EQ(57.29577951308232, 180 / M_PI);
    EXPECT_DOUBLE_EQ(63.66197723675813, 200 / M_PI);
}

TEST(FonctionsInternes, ConstantsWithArgumentsFail)
{
    // A constant followed by parentheses is rejected even when they are empty, so PI() is not
    // another spelling of PI.
    const char* cas[] = {"PI()", "PI(1)", "VRAI(1)", "NUMVERSION(1)"};
    for (const char* e : cas)
        EXPECT_FALSE(Evaluer(QString::fromLatin1(e)).ok) << e;
}

TEST(FonctionsInternes, RealFunctionsAgainstClosedForms)
{
    struct Cas
    {
        const char* expr;
        double attendu;
        // Relative for expected values above 1 in magnitude, absolute below: LOG10(1000) may be
        // off by 3e-15, SIN(PI/6) by 1e-15. Zero demands the exact double.
        double tolerance;
    };
    const double e = std::exp(1.0);
    const Cas cas[] = {
        {"SIN(PI/6)", 0.5, 1e-15},
        {"SIN(0)", 0.0, 0.0},
        {"COS(PI/3)", 0.5, 1e-15},
        {"COS(0)", 1.0, 0.0},
        {"TAN(PI/4)", 1.0, 1e-15},
        {"ARCSIN(1)", M_PI / 2, 1e-15},
        {"ARCSIN(0.5)", M_PI / 6, 1e-15},
        {"ARCCOS(0)", M_PI / 2, 1e-15},
        {"ARCCOS(-1)", M_PI, 1e-15},
        {"ARCTAN(1)", M_PI / 4, 1e-15},
        {"SINH(1)", (e - 1 / e) / 2, 1e-15},
        {"COSH(1)", (e + 1 / e) / 2, 1e-15},
        {"TANH(1)", (e * e - 1) / (e * e + 1), 1e-15},
        {"ARCSINH(1)", std::log(1 + std::sqrt(2.0)), 1e-15},
        {"ARCCOSH(2)", std::log(2 + std::sqrt(3.0)), 1e-15},
        {"ARCTANH(0.5)", 0.5 * std::log(3.0), 1e-15},
        {"LOG10(1000)", 3.0, 1e-15},
        {"LOG10(0.01)", -2.0, 1e-15},
        {"LN(EXP(2))", 2.0, 1e-15},
        {"LN(1)", 0.0, 0.0},
        {"EXP(0)", 1.0, 0.0},
        {"EXP(1)", e, 1e-15},
        {"DEG2RAD(90)", M_PI / 2, 1e-15},
        {"DEG2RAD(-45)", -M_PI / 4, 1e-15},
        {"PUISS(2, 10)", 1024.0, 0.0},
        {"PUISS(-2, 2)", 4.0, 0.0},
        {"PUISS(-2, 3)", -8.0, 0.0},
        {"PUISS(2, -2)", 0.25, 0.0},
        {"PUISS(9, 0.5)", 3.0, 1e-15},
        {"PUISS(0, 3)", 0.0, 0.0},
        {"PUISS(0, 0)", 1.0, 0.0},
        {"PUISS(-5, 0)", 1.0, 0.0},
        {"PUI2(3)", 9.0, 0.0},
        {"PUI2(-1.5)", 2.25, 0.0},
        {"PUI3(-2)", -8.0, 0.0},
        {"PUI3(1.5)", 3.375, 0.0},
        {"RAC2(16)", 4.0, 0.0},
        {"RAC2(2)", std::sqrt(2.0), 0.0},
        {"RAC3(27)", 3.0, 1e-15},
        {"RAC3(2)", std::cbrt(2.0), 1e-15},
        {"SIN(VRAI)", std::sin(1.0), 0.0}, // a boolean argument reads as 0.0 or 1.0
        {"2^0.5", std::sqrt(2.0), 1e-15},
    };
    for (const Cas& c : cas) {
        Tvaleur V;
        // ASSERT ends the whole test on a failed evaluation, because V would then hold no result
        // worth comparing.
        ASSERT_TRUE(EvaluerTexte(V, QString::fromLatin1(c.expr))) << c.expr;
        EXPECT_EQ(V.TypeVal(), TypReel) << c.expr;
        EXPECT_NEAR(V.val_D(), c.attendu, c.tolerance * std::max(1.0, std::fabs(c.attendu))) << c.expr;
    }
}

// A negative base with a fractional exponent still evaluates successfully, but to NaN. RAC3
// follows the same rule, so RAC3(-8) is NaN and not -2.
TEST(FonctionsInternes, PowerOfANegativeBaseNeedsAnIntegralExponent)
{
    const char* cas[] = {"PUISS(-8, 1/3)", "RAC3(-8)", "(-8)^(1/3)", "PUISS(-2, 0.5)"};
    for (const char* e : cas) {
        Tvaleur V;
        ASSERT_TRUE(EvaluerTexte(V, QString::fromLatin1(e))) << e;
        EXPECT_TRUE(std::isnan(V.val_D())) << e;
    }
    // Direct calls reach operands that are awkward to write as expressions: an odd power keeps the
    // sign, zero to a negative power is infinite, and an infinite exponent goes to infinity or 0
    // depending on whether the base is above or below 1.
    EXPECT_EQ(double(Puissance(-3, 5)), -243.0);
    EXPECT_EQ(double(Puissance(0, -2)), HUGE_VAL);
    EXPECT_EQ(double(Puissance(2, HUGE_VAL)), HUGE_VAL);
    EXPECT_EQ(double(Puissance(0.5, HUGE_VAL)), 0.0);
}

// MIN, MAX and ABS stay integer only when their arguments are all integers, so MIN(2, 3.5) is the
// real 2. ARRONDIR sends halves to the even neighbour (2.5 to 2, 3.5 to 4), while TRONQUER drops
// the fraction towards zero.
TEST(FonctionsInternes, IntegerResultsAndRounding)
{
    // BVR computes first*65536 + second*256 + third, so BVR(1, 2, 3) is 65536 + 512 + 3 = 66051.
    // Components aren't limited to 255: BVR(256, 0, 0) gives 16777216. For the 32-bit cut,
    // ARRONDIR(1E10) leaves 10000000000 - 2*4294967296 = 1410065408.
    const CasExact cas[] = {
        {"ABS(-3)", I, "3"},
        {"ABS(3)", I, "3"},
        {"ABS(-3.5)", R, "3.5"},
        {"ABS(VRAI)", R, "1"},
        {"MIN(2, 3.5)", R, "2"},
        {"MIN(3, 2)", I, "2"},
        {"MIN(-1, 7)", I, "-1"},
        {"MAX(2, 3)", I, "3"},
        {"MAX(2.5, 1)", R, "2.5"},
        {"MAX(3, 3.0)", R, "3"},
        {"ARRONDIR(2.5)", I, "2"},
        {"ARRONDIR(3.5)", I, "4"},
        {"ARRONDIR(-2.5)", I, "-2"},
        {"ARRONDIR(2.6)", I, "3"},
        {"ARRONDIR(-2.6)", I, "-3"},
        {"ARRONDIR(7)", I, "7"},
        {"TRONQUER(-2.7)", I, "-2"},
        {"TRONQUER(2.7)", I, "2"},
        {"TRONQUER(9)", I, "9"},
        {"PAIR(4)", B, "TRUE"},
        {"PAIR(3)", B, "FALSE"},
        {"PAIR(-2)", B, "TRUE"},
        {"PAIR(0)", B, "TRUE"},
        {"PAIR(-3)", B, "FALSE"},
        {"BVR(255, 0, 0)", I, "16711680"},
        {"BVR(0, 0, 255)", I, "255"},
        {"BVR(1, 2, 3)", I, "66051"},
        {"BVR(128, 128, 128)", I, "8421504"},
        // Integer results keep their low 32 bits, sign-extended, like literals.
        {"ABS(65536*65536)", I, "0"},
        {"ABS(-2147483647-1)", I, "-2147483648"},
        {"ABS(65536*65536+5)", I, "5"},
        {"MAX(65536*65536+5, 1)", I, "5"},
        {"MIN(65536*65536, 1)", I, "1"}, // compared on the full 64 bits
        {"MAX(65536*65536*3, 65536*65536*2)", I, "0"},
        {"ARRONDIR(1E10)", I, "1410065408"},
        {"TRONQUER(-3000000000.5)", I, "1294967296"},
        {"BVR(65536, 0, 0)", I, "0"},
        {"BVR(256, 0, 0)", I, "16777216"},
        {"BVR(-1, 0, 0)", I, "-65536"},
        {"65536*65536 + ABS(1)", I, "4294967297"}, // only the function's own result is cut
    };
    for (const CasExact& c : cas)
        Verifier(c);
}

TEST(FonctionsInternes, MinAndMaxKeepTheSecondOnTies)
{
    // MIN gives the first when it is strictly smaller, otherwise the second.
    Tvaleur V;
    // Any comparison with NaN is false, so the second argument wins whichever side the NaN is on:
    // MIN(0/0, 1) is 1, but MIN(1, 0/0) is NaN.
    ASSERT_TRUE(EvaluerTexte(V, QStringLiteral("MIN(0/0, 1)")));
    EXPECT_EQ(V.val_D(), 1.0);
    ASSERT_TRUE(EvaluerTexte(V, QStringLiteral("MIN(1, 0/0)")));
    EXPECT_TRUE(std::isnan(V.val_D()));
    ASSERT_TRUE(EvaluerTexte(V, QStringLiteral("MAX(0/0, 1)")));
    EXPECT_EQ(V.val_D(), 1.0);
    // The tie selects the integer 2, yet the result is real because the other argument is real.
    ASSERT_TRUE(EvaluerTexte(V, QStringLiteral("MIN(2.0, 2)")));
    EXPECT_EQ(V.TypeVal(), TypReel);
}

TEST(FonctionsInternes, NumVersion)
{
    // Saved so that line order elsewhere doesn't matter: the number outlives this test, and later
    // evaluations of NUMVERSION would see 612 if it weren't restored at the end.
    const qint32 avant = NumVersion();
    EXPECT_EQ(avant, 610); // 6.1.0 until the application reads its own version
    Verifier({"NUMVERSION", I, "610"});
    FixerNumVersion(612);
    Verifier({"NUMVERSION", I, "612"});
    Verifier({"NUMVERSION >= 610", B, "TRUE"});
    FixerNumVersion(avant);
}

TEST(FonctionsInternes, WrongArgumentsFailTheCall)
{
    // Covers wrong argument counts, unclosed or empty argument lists, and wrong types. PAIR and
    // BVR take integers only: 4.0 is refused although its value is whole, and VRAI isn't
    // converted.
    const char* cas[] = {
        "SIN", // no argument: not the function, and no variable either
        "SIN()",      "SIN(1, 2)", "PUISS(2)",       "MIN(1)",         "BVR(1, 2)",       "PAIR(4.0)",
        "PAIR(VRAI)", "PAIR('a')", "BVR(1.0, 0, 0)", "BVR(0, 0, 1.5)", "BVR(0, VRAI, 0)",
        "SIN (1)", // a blank before "(": SIN without arguments
        "ABS(1",      "ABS(1;",    "ABS(,)",
    };
    for (const char* e : cas) {
        const TResultatEval r = Evaluer(QString::fromLatin1(e));
        EXPECT_FALSE(r.ok) << e;
        // A failed call leaves the position at the start of the expression, not at the place where
        // parsing stopped.
        EXPECT_EQ(r.pos, 1) << e;
    }
}

// Text given to a numeric function throws out of EvaluerTexte instead of making it return false.
// Text that looks like a number isn't converted either, as ARRONDIR('1') shows, and the exception
// also escapes from a nested call.
TEST(FonctionsInternes, TextArgumentOfARealFunctionRaises)
{
    const char* cas[] = {"SIN('a')",      "ABS('a')",      "MIN(1, 'b')",
                         "PUISS('a', 2)", "ARRONDIR('1')", "RAC2(2 * SIN('a'))"};
    for (const char* e : cas) {
        Tvaleur V;
        // A try block rather than EXPECT_THROW, since the message has to be read.
        // DerniereErreurEval must hold the same message behind its "erreur d'affectation : "
        // prefix.
        try {
            EvaluerTexte(V, QString::fromLatin1(e));
            ADD_FAILURE() << e;
        } catch (const EErrAffectation& x) {
            EXPECT_EQ(x.Message(), QStringLiteral("impossible d'affecter la valeur à cette variable")) << e;
            EXPECT_EQ(
                DerniereErreurEval(),
                QStringLiteral("erreur d'affectation : impossible d'affecter la valeur à cette variable"))
                << e;
        }
    }
}

TEST(FonctionsInternes, RoundingOfARealNoIntegerHoldsRaises)
{
    // Infinities, NaN and 1E19, which exceeds the 64-bit maximum of about 9.22E18, raise. A value
    // that fits 64 bits but not 32, such as 1E10, is cut instead.
    const char* cas[] = {"ARRONDIR(1/0)", "ARRONDIR(0/0)", "TRONQUER(-1/0)", "TRONQUER(1E19)"};
    for (const char* e : cas) {
        Tvaleur V;
        EXPECT_THROW(EvaluerTexte(V, QString::fromLatin1(e)), EErrAffectation) << e;
    }
}

TEST(FonctionsInternes, VariableNamedLikeABuiltInWithOtherArity)
{
    // Without parentheses MIN is looked up as a variable, while MIN(1, 2) remains the function, so
    // the sum is 9 + 1 + 4 = 14.
    TVariablesTest vars;
    vars.table.insert(QStringLiteral("MIN"), Tvaleur::CreateValI(9));
    vars.table.insert(QStringLiteral("PI2"), Tvaleur::CreateValI(4));
    Tvaleur V;
    qint32 pos = 1;
    ASSERT_TRUE(
        EvaluerExpression(V, QStringLiteral("MIN + MIN(1, 2) + PI2"), pos, false, {}, vars.Resolveur()));
    EXPECT_EQ(V.val_I(), 14); // a name matches only as a whole
    // The resolver was asked once for each variable and not for the function call. PI2 arrives
    // whole, not as PI followed by 2.
    EXPECT_EQ(vars.demandes, (QStringList{"MIN", "PI2"}));
}
