// Expression analysis: priorities, unary operators, literals, variables and indices, the
// callbacks, blanks, positions and every failure path.

#include "UEvalExp_aides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace UEvalExp;

namespace {

// Short names for the type codes keep the case tables readable. They are int, like
// TResultatEval::type, so they compare without a cast.
const int I = TypEntier;
const int R = TypReel;
const int B = TypBooleen;
const int S = TypTexte;

// One expression with the type and display text expected from it.
struct CasValeur
{
    const char* expr;
    int type;
    const char* texte;
};

// The evaluation is passed in as a function so that the same checks serve plain expressions and
// those that need the variables of a fixture.
void VerifierValeurs(const CasValeur* debut, const CasValeur* fin,
                     const std::function<TResultatEval(const QString&)>& eval)
{
    for (const CasValeur* c = debut; c != fin; ++c) {
        const QString expr = QString::fromUtf8(c->expr);
        const TResultatEval r = eval(expr);
        EXPECT_TRUE(r.ok) << c->expr;
        EXPECT_EQ(r.type, c->type) << c->expr;
        EXPECT_EQ(r.texte, QString::fromUtf8(c->texte)) << c->expr << " gave " << r.texte.toStdString();
        // The whole text was used: the position is past its end.
        EXPECT_EQ(r.pos, expr.size() + 1) << c->expr;
    }
}

// Takes the array length from its type, so a case added to a table is checked without updating a
// count. No callbacks are given to the evaluation.
template <size_t N> void VerifierValeurs(const CasValeur (&cas)[N])
{
    VerifierValeurs(cas, cas + N, [](const QString& e) { return Evaluer(e); });
}

// A failure: false, no value, and the position back at the start of the expression.
void VerifierEchec(const QString& expr, qint32 posAttendue, bool sepesp = false, const TFonctionEval& f = {},
                   const TVariableEval& v = {})
{
    // The expected position is 1 unless the text begins with blanks, since a failure returns to
    // the first character after them.
    const TResultatEval r = Evaluer(expr, sepesp, f, v);
    EXPECT_FALSE(r.ok) << expr.toStdString();
    EXPECT_EQ(r.pos, posAttendue) << expr.toStdString();
}

template <typename E>
void AttendreException(const QString& expr, const QString& message, const QString& derniere,
                       const TFonctionEval& f = {}, const TVariableEval& v = {})
{
    // Calls the evaluator directly and not through Evaluer, whose result, position included, would
    // be lost when the exception passes through it.
    Tvaleur V;
    qint32 pos = 1;
    try {
        UEvalExp::EvaluerExpression(V, expr, pos, false, f, v);
        ADD_FAILURE() << "no exception for " << expr.toStdString();
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), message) << expr.toStdString();
        EXPECT_EQ(DerniereErreurEval(), derniere) << expr.toStdString();
        EXPECT_EQ(pos, 1) << "the caller's position is left as it was";
    }
}

// These must stay the same as the constants of the same names in UEvalExp_Tvaleur_test.cpp; each
// test file has its own set.
const QString Affectation = QStringLiteral("impossible d'affecter la valeur à cette variable");
const QString NbIndices = QStringLiteral("valeur scalaire ou nombre d'indices incorrect sur valeur tableau");
const QString Depassement = QStringLiteral("dépassement d'indice sur valeur tableau");
const QString PrefAff = QStringLiteral("erreur d'affectation : ");
const QString PrefInd = QStringLiteral("erreur d'indiçage : ");

} // namespace

TEST(EvaluerExpression, PrioritiesAndAssociativity)
{
    // Operators of one priority apply from the left, powers included: 2^3^2 is (2^3)^2 = 64, not
    // 2^9 = 512. MOD binds tighter than addition, so 2+7 MOD 4 is 2+3 = 5, and its result takes
    // the sign of the left operand: -7 MOD 2 is -1.
    const CasValeur cas[] = {
        {"2+3*4", I, "14"},
        {"(2+3)*4", I, "20"},
        {"8-2-1", I, "5"},
        {"2*3+4*5", I, "26"},
        {"24/4/2", R, "3"},
        {"2^3^2", R, "64"},
        {"2*3^2", R, "18"},
        {"7 DIV 2", I, "3"},
        {"-7 MOD 2", I, "-1"},
        {"2+7 MOD 4", I, "5"},
        {"2 + 3 = 5", B, "TRUE"},             // arithmetic binds tighter than comparison
        {"1 < 2 = VRAI", B, "TRUE"},          // comparisons of one priority apply from the left
        {"VRAI OU FAUX ET FAUX", B, "FALSE"}, // OU and ET share a priority: (VRAI OU FAUX) ET FAUX
        {"(1 = 1) ET (2 = 2)", B, "TRUE"},
        {"'a' & 'b' = 'ab'", B, "TRUE"},
        {"((((2))))", I, "2"},
        {"( 2 + 3 ) * 2", I, "10"},
    };
    VerifierValeurs(cas);
}

TEST(EvaluerExpression, UnaryOperators)
{
    // A sign directly after a two-operand operator belongs to the next operand: 3--2 is 3-(-2) =
    // 5. A unary operator binds tighter than any two-operand operator, so -2^2 is (-2)^2 = 4 and
    // NON covers only the operand next to it.
    const CasValeur cas[] = {
        {"-2", I, "-2"},
        {"+2.5", R, "2.5"},
        {"-2^2", R, "4"}, // the unary minus applies to 2 first
        {"-(-2)", I, "2"},
        {"3*-2", I, "-6"},
        {"3--2", I, "5"},
        {"2^-1", R, "0.5"},
        {"NON VRAI", B, "FALSE"},
        {"NON VRAI OU VRAI", B, "TRUE"}, // (NON VRAI) OU VRAI
        {"NON FAUX ET FAUX", B, "FALSE"},
        {"VRAI ET NON FAUX", B, "TRUE"},
        {"non faux", B, "TRUE"},
        {"-2.5 DIV 2", R, "-1"},
    };
    VerifierValeurs(cas);
}

TEST(EvaluerExpression, ArithmeticResultTypes)
{
    // Division and power give a real even when the result is whole: 6/3 is the real 2. DIV and MOD
    // give an integer for two integers and a real as soon as one operand is real. DIV cuts towards
    // zero, so -7 DIV 2 is -3 and not -4.
    const CasValeur cas[] = {
        {"7/2", R, "3.5"},     {"6/3", R, "2"},        {"2+0.5", R, "2.5"},   {"2*1.5", R, "3"},
        {"7.5 DIV 2", R, "3"}, {"7 DIV 2", I, "3"},    {"-7 DIV 2", I, "-3"}, {"7 DIV -2", I, "-3"},
        {"7 MOD -2", I, "1"},  {"-7 MOD -2", I, "-1"}, {"7.9 MOD 2", R, "1"}, {"7 mod 2.9", R, "1"},
        {"2^2", R, "4"},       {"(-2)^3", R, "-8"},    {"4^0.5", R, "2"},     {"0^0", R, "1"},
    };
    VerifierValeurs(cas);
}

TEST(EvaluerExpression, IntegerLiteralsAndWrapping)
{
    // A literal is limited to 32 bits, so larger integers are built by products:
    // 65536*65536*65536*32768 is 2^63, which wraps to the smallest 64-bit integer. Dividing that
    // one by -1 has no 64-bit result and would be undefined in plain C++, so the DIV -1 and MOD -1
    // cases need their own handling.
    const CasValeur cas[] = {
        {"2147483647", I, "2147483647"},
        {"0002147483647", I, "2147483647"},
        {"2147483647+1", I, "2147483648"}, // arithmetic is 64-bit
        {"65536*65536", I, "4294967296"},
        {"65536*65536*65536*32768", I, "-9223372036854775808"}, // 2^63 wraps
        {"65536*65536*65536*65536", I, "0"},
        {"-(65536*65536*65536*32768)", I, "-9223372036854775808"},
        {"65536*65536*65536*32768-1", I, "9223372036854775807"},
        {"(65536*65536*65536*32768) DIV -1", I, "-9223372036854775808"},
        {"(65536*65536*65536*32768) MOD -1", I, "0"},
        {"2147483648.0", R, "2147483648"},
        {"1E5", R, "100000"},
        {"1e+2", R, "100"},
        {"1.5E-3", R, "0.0015"},
        {".5", R, "0.5"},
        {"5.", R, "5"},
    };
    VerifierValeurs(cas);
    // A longer integer fails; the same digits as a real do not.
    VerifierEchec(QStringLiteral("2147483648"), 1);
    VerifierEchec(QStringLiteral("2147483648 + 1"), 1);
    VerifierEchec(QStringLiteral("2E"), 1);
    VerifierEchec(QStringLiteral("2ET VRAI"), 1); // 2E is taken as a number, which fails
    VerifierEchec(QStringLiteral("1.2.3"), 1);
    VerifierEchec(QStringLiteral("1E+"), 1);
}

TEST(EvaluerExpression, ComparisonsOfEachKind)
{
    // Comparing through the sign of a difference would break several cases: 2^62 - (-2^62) wraps
    // to a negative number, and one infinity minus the same infinity is NaN, not 0. An integer and
    // a real compare by value, so 1 = 1.0 holds.
    const CasValeur cas[] = {
        {"1 = 1.0", B, "TRUE"},
        {"1 <> 1.0", B, "FALSE"},
        {"2 >= 2", B, "TRUE"},
        {"2 <= 1", B, "FALSE"},
        {"1 < 1.5", B, "TRUE"},
        {"VRAI > FAUX", B, "TRUE"},
        {"FAUX = FAUX", B, "TRUE"},
        {"'a' = 'A'", B, "FALSE"},
        {"'a' < 'b'", B, "TRUE"},
        {"'B' < 'a'", B, "TRUE"}, // ordinal, case-sensitive
        {"'ab' > 'a'", B, "TRUE"},
        {"'' < 'a'", B, "TRUE"},
        {"'é' > 'z'", B, "TRUE"},
        // Two large integers whose 64-bit difference would wrap still compare right.
        {"65536*65536*65536*16384 > -(65536*65536*65536*16384)", B, "TRUE"},
        {"65536*65536*65536*32768 < 65536*65536*65536*32768-1", B, "TRUE"},
        // Equal infinities are equal; NaN equals nothing.
        {"1/0 = 1/0", B, "TRUE"},
        {"1/0 > 1E308", B, "TRUE"},
        {"0/0 = 0/0", B, "FALSE"},
        {"0/0 <> 0/0", B, "TRUE"},
    };
    VerifierValeurs(cas);
}

TEST(EvaluerExpression, TextsAndLogicalOperators)
{
    // Two quotes inside a text stand for one, so '''' is a text of a single quote and '' is the
    // empty text. In the last case the operator word is directly followed by a bracket and must
    // not be taken for a function call.
    const CasValeur cas[] = {
        {"'ab' & 'c'", S, "abc"},
        {"'l''arc'", S, "l'arc"},
        {"''''", S, "'"},
        {"''", S, ""},
        {"'Poutre 1' & ''", S, "Poutre 1"},
        {"'a;b'", S, "a;b"},
        {"VRAI ET FAUX", B, "FALSE"},
        {"VRAI OU FAUX", B, "TRUE"},
        {"VRAI OUEX VRAI", B, "FALSE"},
        {"VRAI OUEX FAUX", B, "TRUE"},
        {"vrai et vrai", B, "TRUE"},
        {"VRAI ET(FAUX)", B, "FALSE"},
    };
    VerifierValeurs(cas);
}

TEST(EvaluerExpression, RealDivisionByZeroAndDomainErrors)
{
    // Real arithmetic never raises on these: a division by zero or an argument outside a
    // function's domain gives an infinity or NaN, and the evaluation still succeeds. Compare DIV
    // and MOD in the next test.
    const CasValeur cas[] = {
        {"1/0", R, "INF"},          {"-1/0", R, "-INF"},        {"1/0.0", R, "INF"},
        {"0/0", R, "NAN"},          {"RAC2(-1)", R, "NAN"},     {"LN(0)", R, "-INF"},
        {"LN(-1)", R, "NAN"},       {"LOG10(0)", R, "-INF"},    {"ARCSIN(2)", R, "NAN"},
        {"ARCCOS(-1.5)", R, "NAN"}, {"ARCCOSH(0.5)", R, "NAN"}, {"ARCTANH(1)", R, "INF"},
        {"0^-1", R, "INF"},         {"EXP(1000)", R, "INF"},
    };
    VerifierValeurs(cas);
    Tvaleur V;
    ASSERT_TRUE(EvaluerTexte(V, QStringLiteral("1/0")));
    // Checks the stored number as well, since the table above only sees its display text.
    EXPECT_TRUE(std::isinf(V.val_D()) && V.val_D() > 0);
    ASSERT_TRUE(EvaluerTexte(V, QStringLiteral("RAC2(-4)")));
    EXPECT_TRUE(std::isnan(V.val_D()));
}

TEST(EvaluerExpression, IntegerDivisionByZeroRaises)
{
    // In 1.5 DIV 0.5 the operands are first cut to integers, so the divisor becomes 0 and the
    // division raises although 0.5 is not zero.
    const char* cas[] = {"1 DIV 0", "1 MOD 0", "1.5 DIV 0.5", "7 MOD (2-2)"};
    for (const char* e : cas)
        AttendreException<EErrDivisionEntiere>(QString::fromLatin1(e),
                                               QStringLiteral("division entière par zéro"),
                                               QStringLiteral("division entière par zéro"));
    // A real that no integer holds cannot be divided as one.
    AttendreException<EErrAffectation>(QStringLiteral("(1/0) DIV 2"), Affectation, PrefAff + Affectation);
    AttendreException<EErrAffectation>(QStringLiteral("1E19 MOD 2"), Affectation, PrefAff + Affectation);
}

TEST(EvaluerExpression, RefusedOperandTypesAreSyntaxFailures)
{
    // Operands of the wrong type make the evaluation return false, like a syntax error, and raise
    // nothing. Booleans are not numbers here: -VRAI and VRAI + 1 are refused, and so is VRAI < 1.
    const char* cas[] = {
        "1 + 'a'", "NON 1",    "'a' & 1", "-VRAI",  "+'a'",          "VRAI + 1", "1 ET VRAI",
        "'a' = 1", "VRAI < 1", "'a' * 2", "2 OU 3", "VRAI NON FAUX", "1 & 2",
    };
    for (const char* e : cas) {
        // The 42 is a marker: finding it afterwards shows that a failure does not write a partial
        // result into the caller's value.
        Tvaleur V = Tvaleur::CreateValI(42);
        qint32 pos = 1;
        EXPECT_FALSE(EvaluerExpression(V, QString::fromLatin1(e), pos, false)) << e;
        EXPECT_EQ(pos, 1) << e;
        EXPECT_EQ(V.val_I(), 42) << e; // V unchanged
        // An empty text is how a caller tells a syntax failure from a value error, which leaves
        // its explanation there.
        EXPECT_TRUE(DerniereErreurEval().isEmpty()) << e;
    }
}

TEST(EvaluerExpression, SyntaxFailuresRestoreThePosition)
{
    struct Cas
    {
        const char* expr;
        qint32 pos;
    };
    // The expected position comes after the leading blanks and not always at the caller's start: "
    // 2+" ends at 3. For a text made only of blanks it is one past the end, 4 for three blanks.
    const Cas cas[] = {
        {"", 1},      {"   ", 4}, // after the leading blanks
        {"- -2", 1},              // one unary operator only before an operand
        {"'abc", 1},  {"2+", 1},       {"  2+", 3}, {"(2", 1}, {"(2 3)", 1}, {"2*(3+", 1},
        {"PI()", 1},  {"*2", 1},       {")", 1},    {"==", 1}, {"%X", 1}, // no variable callback
        {"FOO", 1},                                                       // no callback at all
        {"?F(1)", 1}, {"SIN(1,2)", 1},
    };
    for (const Cas& c : cas)
        VerifierEchec(QString::fromLatin1(c.expr), c.pos);

    // From a position inside a line, failure brings it back there (after blanks).
    const QString ligne = QStringLiteral("X=  2*+");
    Tvaleur V;
    // Position 3 is the first blank after "X=". The failure leaves 5, the position of the 2, so
    // neither the start given by the caller nor the place of the fault is reported.
    qint32 pos = 3;
    EXPECT_FALSE(EvaluerExpression(V, ligne, pos, false));
    EXPECT_EQ(pos, 5);
}

TEST(EvaluerExpression, SyntaxFailureClearsTheLastErrorText)
{
    Tvaleur V;
    // This first evaluation is there to leave an error text behind, so that the next failure has
    // something to clear.
    EXPECT_THROW(EvaluerTexte(V, QStringLiteral("SIN('a')")), EErrAffectation);
    EXPECT_EQ(DerniereErreurEval(), PrefAff + Affectation);
    EXPECT_FALSE(EvaluerTexte(V, QStringLiteral("2+")));
    EXPECT_EQ(DerniereErreurEval(), QString());
}

TEST(EvaluerExpression, ExpressionEndsWhereNothingCanContinueIt)
{
    struct Cas
    {
        const char* expr;
        // With sepesp set, a blank outside brackets ends the expression; otherwise blanks between
        // operands and operators are skipped.
        bool sepesp;
        const char* texte;
        qint32 pos;
    };
    // Stopping early is a success: the value read so far is returned and the position points at
    // the first character not used, with the blanks before it skipped. So "2 3" ends at 3, on the
    // second number, and "2 + 3" with sepesp also ends at 3, on the sign.
    const Cas cas[] = {
        {"2 3", false, "2", 3},    {"2)", false, "2", 2},          {"2 , 4", false, "2", 3},
        {"2]", false, "2", 2},     {"1 == 1", false, "1", 3},      // == is no operator
        {"1 =< 1", false, "1", 3}, {"VRAI ETX", false, "TRUE", 6}, // words are read whole
        {"2X", false, "2", 2},     {"  2  ", false, "2", 6},       {"2 + 3", false, "5", 6},
        {"2 + 3", true, "2", 3},                                // a blank ends the expression
        {"2+3 4", true, "5", 5},   {"(2 + 3) 1", true, "5", 9}, // nested analyses ignore sepesp
        {"  -2 x", true, "-2", 6},
    };
    for (const Cas& c : cas) {
        const TResultatEval r = Evaluer(QString::fromLatin1(c.expr), c.sepesp);
        EXPECT_TRUE(r.ok) << c.expr;
        EXPECT_EQ(r.texte, QString::fromLatin1(c.texte)) << c.expr;
        EXPECT_EQ(r.pos, c.pos) << c.expr;
    }
    // Once an operator has been read an operand must follow at once, so here the blank causes a
    // failure and not an early end with the value 2.
    VerifierEchec(QStringLiteral("2+ 3"), 1, true); // a blank after a two-operand operator
    VerifierEchec(QStringLiteral("- 2"), 1, true);
}

// A number that the rest of the text does not continue is read on its own; every neighbour that
// continues it (an operator word or sign, a comparison, a decimal part or exponent) still reads
// as an expression. Type, value and end position are the evaluation's in both cases.
TEST(EvaluerExpression, APlainNumberEndsLikeAnyExpression)
{
    struct Cas
    {
        const char* expr;
        bool sepesp;
        // The start position given to the evaluator; "1 2 3" is read from 3 to get its second
        // number.
        qint32 debut;
        int type;
        // Expected value for all types, with 1 standing for true.
        double valeur;
        qint32 pos;
    };
    // An operator word counts only when it stands as a whole word: "12 MODULE" stops after 12,
    // while "12DIV5" needs no blank and gives 2. In "1.5E+1+1" the first plus sign belongs to the
    // exponent and the second is an addition, hence 15 + 1 = 16.
    const Cas cas[] = {
        {"12 3", true, 1, I, 12, 4},
        {"12 3", false, 1, I, 12, 4},
        {"12A34", true, 1, I, 12, 3},
        {"1 2 3", true, 3, I, 2, 5},
        {"  7", true, 1, I, 7, 4},
        {"12 ", true, 1, I, 12, 4},
        {"3.25)", true, 1, R, 3.25, 5},
        {"7e-1 x", true, 1, R, 0.7, 6},
        {"2E3", false, 1, R, 2000, 4},
        {"2.", true, 1, R, 2, 3},
        {"2147483647", true, 1, I, 2147483647, 11},
        {"12 MODULE", false, 1, I, 12, 4},
        {"12 OUI", false, 1, I, 12, 4},
        {"12DIV5", true, 1, I, 2, 7},
        {"12 MOD 5", false, 1, I, 2, 9},
        {"12 MOD 5", true, 1, I, 12, 4},
        {"12 ETAGE", false, 1, I, 12, 4},
        {"4*2", true, 1, I, 8, 4},
        {"4 *2", false, 1, I, 8, 5},
        {"4 *2", true, 1, I, 4, 3},
        {"9-2", true, 1, I, 7, 4},
        {"2^3", true, 1, R, 8, 4},
        {"5/2", true, 1, R, 2.5, 4},
        {"3 > 2", false, 1, B, 1, 6},
        {"1.5E+1+1", true, 1, R, 16, 9},
    };
    for (const Cas& c : cas) {
        const QString expr = QString::fromLatin1(c.expr);
        SCOPED_TRACE(c.expr);
        Tvaleur V;
        qint32 pos = c.debut;
        ASSERT_TRUE(EvaluerExpression(V, expr, pos, c.sepesp));
        EXPECT_EQ(V.TypeVal(), c.type);
        // val_D reads integers as well as reals, so one field serves both types. The comparison is
        // exact: the literal 7e-1 must give the very same double as 0.7 in C++.
        if (c.type == B)
            EXPECT_EQ(V.val_B(), c.valeur != 0);
        else
            EXPECT_EQ(V.val_D(), c.valeur);
        EXPECT_EQ(pos, c.pos);
    }
    VerifierEchec(QStringLiteral("2147483648"), 1, true); // past 32 bits: no integer
    VerifierEchec(QStringLiteral("2E"), 1, true);
    VerifierEchec(QStringLiteral("1.2.3"), 1, true);
}

TEST(EvaluerExpression, ListsOfExpressionsFromAPosition)
{
    // The way the command reader reads "1, 2*3 , 'x'" item by item.
    const QString ligne = QStringLiteral("P 1, 2*3 , 'x'");
    // Starts after "P ", on the first item.
    qint32 pos = 3;
    Tvaleur V;
    QStringList valeurs;
    for (;;) {
        // The assertion also ends the loop: a failed evaluation would otherwise leave the position
        // where it was.
        ASSERT_TRUE(EvaluerExpression(V, ligne, pos, false));
        valeurs << V.formattxt();
        // The evaluator has already skipped the blanks after the item, so the comma is found at
        // the position itself, even in "2*3 ,". The position starts at 1 and at() starts at 0,
        // hence the subtraction.
        if (pos > ligne.size() || ligne.at(pos - 1) != QLatin1Char(','))
            break;
        // Only the comma has to be stepped over, as the next evaluation skips its own leading
        // blanks.
        ++pos;
    }
    EXPECT_EQ(valeurs, (QStringList{"1", "6", "x"}));
    EXPECT_EQ(pos, ligne.size() + 1);
}

TEST(EvaluerExpression, ResultReplacesWhatTheValueHeld)
{
    // Starting from an array of texts shows that the result replaces type and shape too, and is
    // not written into the active element.
    Tvaleur V = Tvaleur::CreateTbl(TypTexte, 2, {2, 2, 0});
    ASSERT_TRUE(EvaluerTexte(V, QStringLiteral("2.5")));
    EXPECT_EQ(V.TypeVal(), TypReel);
    EXPECT_EQ(V.NbDimTbl(), 0);
    EXPECT_EQ(V.val_D(), 2.5);
}

TEST(EvaluerExpression, PositionOutsideTheTextIsClamped)
{
    Tvaleur V;
    // Position 0 is brought up to 1. Position 99 is brought down to 2, one past the single
    // character, where there is nothing to read; the failure then leaves 2 and not the caller's
    // 99.
    qint32 pos = 0;
    ASSERT_TRUE(EvaluerExpression(V, QStringLiteral("4"), pos, false));
    EXPECT_EQ(V.val_I(), 4);
    pos = 99;
    EXPECT_FALSE(EvaluerExpression(V, QStringLiteral("4"), pos, false));
    EXPECT_EQ(pos, 2);
}

TEST(EvaluerExpression, DeepNestingFailsWithoutExhaustingTheStack)
{
    // Ordinary nesting has to work, so a depth limit in the evaluator must stay above these 100
    // levels.
    const QString moyen = QString(100, QLatin1Char('(')) + QLatin1Char('1') + QString(100, QLatin1Char(')'));
    Tvaleur V;
    ASSERT_TRUE(EvaluerTexte(V, moyen));
    EXPECT_EQ(V.val_I(), 1);
    // At this depth an analysis that recurses without a limit would run out of stack and end the
    // process, so the evaluator has to give up and return false.
    const QString profond =
        QString(100000, QLatin1Char('(')) + QLatin1Char('1') + QString(100000, QLatin1Char(')'));
    EXPECT_FALSE(EvaluerTexte(V, profond));
}

// ---------------------------------------------------------------------------------------
// Variables

class Variables : public ::testing::Test
{
protected:
    // The keys are written as the evaluator asks for them, in capitals and with their prefix
    // characters. SIN is there because it is also the name of a built-in function.
    void SetUp() override
    {
        vars.table.insert(QStringLiteral("%N"), Tvaleur::CreateValI(5));
        vars.table.insert(QStringLiteral("%%R"), Tvaleur::CreateValD(2.5));
        vars.table.insert(QStringLiteral("%&B"), Tvaleur::CreateVal(true));
        vars.table.insert(QStringLiteral("%:S"), Tvaleur::CreateVal(QStringLiteral("abc")));
        Tvaleur c = Tvaleur::CreateTyp(TypTexteConst);
        c.val_S(QStringLiteral("BETON"));
        vars.table.insert(QStringLiteral("%#C"), c);
        vars.table.insert(QStringLiteral("LONGUEUR"), Tvaleur::CreateValD(6.0));
        vars.table.insert(QStringLiteral("SIN"), Tvaleur::CreateValI(77));
        // The contents are 10, 20, 30 for %T, and for %M and %C3 the indices written as digits, so
        // an expected value shows which element was read.
        vars.table.insert(QStringLiteral("%T"),
                          TableauEntiers(1, {3, 0, 0}, [](int i1, int, int) { return 10 * i1; }));
        vars.table.insert(QStringLiteral("%M"),
                          TableauEntiers(2, {2, 3, 0}, [](int i1, int i2, int) { return 10 * i1 + i2; }));
        vars.table.insert(QStringLiteral("%C3"), TableauEntiers(3, {2, 2, 2}, [](int i1, int i2, int i3) {
                              return 100 * i1 + 10 * i2 + i3;
                          }));
    }

    // No function callback is given, so a name that is not a built-in goes to the variables. Each
    // lookup is recorded in vars.demandes.
    TResultatEval Eval(const QString& e, bool sepesp = false)
    {
        return Evaluer(e, sepesp, {}, vars.Resolveur());
    }

    TVariablesTest vars;
};

TEST_F(Variables, ScalarsAndIndexedElements)
{
    // The "* 1" turns an indexed operand into a scalar. Without it the result is the whole array
    // with one element active, and its display text lists all elements, as the case "%T[ 3 ]"
    // shows. In "%T[%N - 3]" the index is 5 - 3 = 2, which reads 20.
    const CasValeur cas[] = {
        {"%N", I, "5"},
        {"%n + 1", I, "6"}, // names are case-insensitive
        {"%%R * 2", R, "5"},
        {"NON %&B", B, "FALSE"},
        {"%:S & 'd'", S, "abcd"},
        {"%#C & '25'", S, "BETON25"},
        {"%#C = 'BETON'", B, "TRUE"},
        {"LONGUEUR / 2", R, "3"},
        {"longueur", R, "6"},
        {"%T[2] + 1", I, "21"},
        {"%T[ 3 ]", I, "10,20,30"}, // the operand keeps its array shape, element 3 active
        {"%T[1.9] * 1", I, "10"},   // a real index is truncated
        {"%T[%N - 3] * 1", I, "20"},
        {"%M[2,1] * 1", I, "21"},
        {"%M[1, 3] * 1", I, "13"},
        {"%C3[2,1,2] * 1", I, "212"},
        {"%C3[1,2,1] + %C3[2,2,2]", I, "343"},
        {"-%T[2] * 1", I, "-20"},
        {"%T[VRAI] * 1", I, "10"},
        {"SIN", I, "77"}, // no argument: not the function, the variable SIN
    };
    VerifierValeurs(cas, cas + std::size(cas), [this](const QString& e) { return Eval(e); });

    // Comparisons and logical operators share one priority: A = 1 ET B = 2 is
    // ((A = 1) ET B) = 2, which refuses its operands.
    vars.table.insert(QStringLiteral("A"), Tvaleur::CreateValI(1));
    vars.table.insert(QStringLiteral("B"), Tvaleur::CreateValI(2));
    VerifierEchec(QStringLiteral("A = 1 ET B = 2"), 1, false, {}, vars.Resolveur());
    // The brackets are required here: they give ET two booleans.
    const TResultatEval et = Eval(QStringLiteral("(A = 1) ET (B = 2)"));
    EXPECT_TRUE(et.ok);
    EXPECT_EQ(et.texte, QStringLiteral("TRUE"));

    // The indexed operand is a copy with its element active.
    Tvaleur V;
    qint32 pos = 1;
    ASSERT_TRUE(EvaluerExpression(V, QStringLiteral("%M[2,3]"), pos, false, {}, vars.Resolveur()));
    EXPECT_EQ(V.NbDimTbl(), 2);
    EXPECT_EQ(V.val_I(), 23);
    // (2,3) is the last element of a 2 by 3 array, so being at the end confirms that the selection
    // came along with the array.
    EXPECT_TRUE(V.FinDuTableau());
    EXPECT_TRUE(vars.demandes.contains(QStringLiteral("%M")));
}

TEST_F(Variables, NamesHandedToTheCallback)
{
    // The prefixes are part of the name; letters are capitalised.
    const char* noms[] = {"%%r", "%&b2", "%:x_1", "%#k", "%a", "%", "_v", "Var9"};
    const char* attendus[] = {"%%R", "%&B2", "%:X_1", "%#K", "%A", "%", "_V", "VAR9"};
    for (size_t k = 0; k < std::size(noms); ++k) {
        vars.demandes.clear();
        // The result is ignored, since most of these names are not in the table; only the name
        // passed to the callback matters.
        Eval(QString::fromLatin1(noms[k]));
        ASSERT_FALSE(vars.demandes.isEmpty()) << noms[k];
        EXPECT_EQ(vars.demandes.last(), QString::fromLatin1(attendus[k])) << noms[k];
    }
}

TEST_F(Variables, UnknownVariableFails)
{
    // A variable the callback does not know counts as a syntax failure, so nothing is raised and
    // no error text is kept.
    VerifierEchec(QStringLiteral("%X + 1"), 1, false, {}, vars.Resolveur());
    VerifierEchec(QStringLiteral("1 + INCONNUE"), 1, false, {}, vars.Resolveur());
    EXPECT_TRUE(DerniereErreurEval().isEmpty());
}

TEST_F(Variables, IndexErrorsRaiseEErrIndice)
{
    struct Cas
    {
        const char* expr;
        // A reference is enough because the constants it refers to live as long as the program.
        const QString& message;
    };
    // An array used without an index raises as soon as it is read, even when it is the whole
    // expression, and so does an index on a scalar. The index 65536*65536+1 is 4294967297, whose
    // low 32 bits are 1, so the range has to be checked before the number is narrowed.
    const Cas cas[] = {
        {"%T[1,2]", NbIndices},
        {"%T", NbIndices},
        {"%T + 1", NbIndices},
        {"%T [1]", NbIndices}, // a blank before the bracket: no index is read
        {"%M[1]", NbIndices},
        {"%N[1]", NbIndices},
        {"%T[4]", Depassement},
        {"%T[0]", Depassement},
        {"%T[-1]", Depassement},
        {"%T[65536*65536+1]", Depassement}, // not wrapped to 1
        {"%M[1,4]", Depassement},
        {"%C3[1,1,3]", Depassement},
        {"2 * (1 + %T[9])", Depassement},
    };
    for (const Cas& c : cas)
        AttendreException<EErrIndice>(QString::fromLatin1(c.expr), c.message, PrefInd + c.message, {},
                                      vars.Resolveur());
}

TEST_F(Variables, TextIndexRaisesEErrAffectation)
{
    // The index itself is at fault here: a text cannot be read as an integer, so the error is an
    // assignment error and not an index error.
    AttendreException<EErrAffectation>(QStringLiteral("%T['a']"), Affectation, PrefAff + Affectation, {},
                                       vars.Resolveur());
    AttendreException<EErrAffectation>(QStringLiteral("%T[%:S]"), Affectation, PrefAff + Affectation, {},
                                       vars.Resolveur());
}

TEST_F(Variables, MalformedIndexListsFail)
{
    // A list that is badly written returns false and raises nothing. Four indices fall in this
    // group, because no array has more than three dimensions, while two indices on %T are well
    // formed and raise EErrIndice in the test above.
    const char* cas[] = {"%T[1", "%T[", "%T[]", "%T[1;", "%C3[1,1,1,1]", "%T[1+]", "%T[(1]"};
    for (const char* e : cas)
        VerifierEchec(QString::fromLatin1(e), 1, false, {}, vars.Resolveur());
}

TEST_F(Variables, BlanksInsideBracketsWithSepesp)
{
    // Blanks inside the brackets do not end the expression, even with sepesp set; the one after
    // "+1" does. The value is 21 + 1 = 22, and 15 is the position of the "s".
    const TResultatEval r = Eval(QStringLiteral("%M[ 2 , 1 ]+1 suite"), true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.texte, QStringLiteral("22"));
    EXPECT_EQ(r.pos, 15);
    // The same text gives 6 or 5 depending on sepesp alone: in the second reading the blank after
    // %N ends the expression and the position is left on the plus sign.
    EXPECT_EQ(Eval(QStringLiteral("%N +1")).texte, QStringLiteral("6"));
    const TResultatEval s = Eval(QStringLiteral("%N +1"), true);
    EXPECT_EQ(s.texte, QStringLiteral("5"));
    EXPECT_EQ(s.pos, 4);
}

// ---------------------------------------------------------------------------------------
// User functions

namespace {

// One recorded call, with the arguments kept as texts so that a test can compare them with a list
// of strings.
struct TAppel
{
    QString nom;
    QStringList args; // "type:text" of each argument
};

struct TFonctionsTest
{
    QList<TAppel> appels;
    // When no answer is set, each call returns null, which means that the function is not known.
    std::function<std::unique_ptr<Tvaleur>(const QString&, const TValArray&)> reponse;

    TFonctionEval Resolveur()
    {
        // The returned function keeps a pointer to this object, so the object has to outlive each
        // evaluation that uses it.
        return [this](const QString& nom, const TValArray& args) -> std::unique_ptr<Tvaleur> {
            TAppel a{nom, {}};
            for (const Tvaleur& v : args)
                a.args << QString::number(v.TypeVal()) + QLatin1Char(':') + v.formattxt();
            // The call is recorded before it is answered, so refused calls appear in the list too.
            appels << a;
            return reponse ? reponse(nom, args) : nullptr;
        };
    }
};

} // namespace

TEST(FonctionsUtilisateur, QuestionMarkCallsTheCallbackWithTheArguments)
{
    TFonctionsTest f;
    f.reponse = [](const QString&, const TValArray& a) {
        // Without arguments the answer is -1; otherwise two arguments are read, so a call with a
        // single one must not be made here. "?F(1, 2) * 2" is (1 + 2) * 2 = 6.
        return std::make_unique<Tvaleur>(Tvaleur::CreateValD(a.empty() ? -1.0 : a[0].val_D() + a[1].val_D()));
    };
    const TResultatEval r = Evaluer(QStringLiteral("?F(1, 2) * 2"), false, f.Resolveur());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.type, R);
    EXPECT_EQ(r.texte, QStringLiteral("6"));
    ASSERT_EQ(f.appels.size(), 1);
    EXPECT_EQ(f.appels[0].nom, QStringLiteral("F"));
    EXPECT_EQ(f.appels[0].args, (QStringList{"1:1", "1:2"}));

    f.appels.clear();
    // Brackets are optional after "?": without them the callback receives an empty argument list.
    // The name is capitalised, as for variables.
    EXPECT_EQ(Evaluer(QStringLiteral("?f"), false, f.Resolveur()).texte, QStringLiteral("-1"));
    ASSERT_EQ(f.appels.size(), 1);
    EXPECT_EQ(f.appels[0].nom, QStringLiteral("F"));
    EXPECT_TRUE(f.appels[0].args.isEmpty());
}

TEST(FonctionsUtilisateur, QuestionMarkBypassesTheBuiltIns)
{
    TFonctionsTest f;
    f.reponse = [](const QString&, const TValArray&) {
        return std::make_unique<Tvaleur>(Tvaleur::CreateValI(3));
    };
    // The question mark sends even the name of a built-in to the callback, so the answer is its 3
    // and not the constant.
    const TResultatEval r = Evaluer(QStringLiteral("?PI"), false, f.Resolveur());
    EXPECT_EQ(r.texte, QStringLiteral("3"));
    ASSERT_EQ(f.appels.size(), 1);
    EXPECT_EQ(f.appels[0].nom, QStringLiteral("PI"));
    // Without "?" the built-in answers and the callback is not asked.
    f.appels.clear();
    EXPECT_EQ(Evaluer(QStringLiteral("PI"), false, f.Resolveur()).type, R);
    EXPECT_TRUE(f.appels.isEmpty());
}

TEST(FonctionsUtilisateur, OtherNamesGoToTheCallbackThenToTheVariables)
{
    TFonctionsTest f;
    // LB is accepted with exactly one argument only, which is why "?LB" fails further down.
    f.reponse = [](const QString& nom, const TValArray& a) -> std::unique_ptr<Tvaleur> {
        if (nom == QLatin1String("LB") && a.size() == 1)
            return std::make_unique<Tvaleur>(Tvaleur::CreateValD(a[0].val_D() * 1.5));
        return nullptr;
    };
    TVariablesTest v;
    v.table.insert(QStringLiteral("H"), Tvaleur::CreateValI(4));

    // The argument is evaluated before the call, so the callback receives 4 and returns 4 * 1.5 =
    // 6; adding H gives 10.
    TResultatEval r = Evaluer(QStringLiteral("LB(2 + 2) + H"), false, f.Resolveur(), v.Resolveur());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.texte, QStringLiteral("10"));
    ASSERT_EQ(f.appels.size(), 2);
    EXPECT_EQ(f.appels[0].nom, QStringLiteral("LB"));
    EXPECT_EQ(f.appels[0].args, (QStringList{"1:4"}));
    EXPECT_EQ(f.appels[1].nom, QStringLiteral("H")); // refused by the callback, then read as a variable
    EXPECT_EQ(v.demandes, (QStringList{"H"}));

    // A function name that neither the callback nor the variables know.
    VerifierEchec(QStringLiteral("2 * GX(1)"), 1, false, f.Resolveur(), v.Resolveur());
    // H exists as a variable, but "?" asks for a function only, so the variables are not tried
    // once the callback has refused.
    VerifierEchec(QStringLiteral("?H"), 1, false, f.Resolveur(), v.Resolveur());
    VerifierEchec(QStringLiteral("?LB"), 1, false, f.Resolveur(), v.Resolveur());
    EXPECT_TRUE(DerniereErreurEval().isEmpty());
}

TEST(FonctionsUtilisateur, ArgumentListsAndTheirFailures)
{
    TFonctionsTest f;
    // The answer is the number of arguments, which shows directly how the list was divided.
    f.reponse = [](const QString&, const TValArray& a) {
        return std::make_unique<Tvaleur>(Tvaleur::CreateValI(qint32(a.size())));
    };
    const TResultatEval r = Evaluer(QStringLiteral("G( 'a' & 'b' , VRAI, (1), 2.5 )"), false, f.Resolveur());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.texte, QStringLiteral("4"));
    // The number before each colon is the type code, so this also checks that each argument
    // arrives with its own type and not as text.
    EXPECT_EQ(f.appels[0].args, (QStringList{"8:ab", "4:TRUE", "1:1", "2:2.5"}));

    // Empty brackets are a failure even though the callback would accept zero arguments: a call
    // without arguments is written without brackets.
    const char* echecs[] = {"G()", "G(1,)", "G(1", "G(1;2)", "G(,1)", "?(1)", "?", "?1"};
    for (const char* e : echecs)
        VerifierEchec(QString::fromLatin1(e), 1, false, f.Resolveur());
}

TEST(FonctionsUtilisateur, CallbackExceptionsLeaveTheEvaluation)
{
    TFonctionEval f = [](const QString&, const TValArray&) -> std::unique_ptr<Tvaleur> {
        throw Exception(QStringLiteral("erreur du langage"));
    };
    Tvaleur V = Tvaleur::CreateValI(1);
    qint32 pos = 2;
    try {
        // An exception thrown by a callback goes through the evaluator unchanged, and neither the
        // caller's position nor its value is touched, just as on a failure.
        EvaluerExpression(V, QStringLiteral(" 1 + ?F(2)"), pos, false, f);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("erreur du langage"));
    }
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(V.val_I(), 1);
}

TEST(FonctionsUtilisateur, ACallbackMayEvaluateOtherExpressions)
{
    // The command language runs a function body, which evaluates its own expressions.
    TFonctionEval f;
    // Captures f by reference, so that the function can pass itself on to the evaluations it
    // starts. Capturing a copy would store the still empty function.
    f = [&f](const QString& nom, const TValArray& a) -> std::unique_ptr<Tvaleur> {
        if (nom != QLatin1String("FACT"))
            return nullptr;
        const qint64 n = a.at(0).val_I();
        // Ends the recursion; without it each level would start another evaluation.
        if (n <= 1)
            return std::make_unique<Tvaleur>(Tvaleur::CreateValI(1));
        auto r = std::make_unique<Tvaleur>();
        qint32 pos = 1;
        // For n = 10 the body is "10 * ?FACT(9)", so ten calls are active at the deepest point,
        // each inside the evaluation that made it. The evaluator must keep the state of each
        // analysis separate.
        const QString corps = QString::number(n) + QStringLiteral(" * ?FACT(") + QString::number(n - 1) + ')';
        if (!EvaluerExpression(*r, corps, pos, false, f))
            return nullptr;
        return r;
    };
    const TResultatEval r = Evaluer(QStringLiteral("?FACT(10) + 0"), false, f);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.texte, QStringLiteral("3628800"));
}

TEST(FonctionsUtilisateur, CallbackMayChangeTheCallersText)
{
    // A user function's body moves the reader, which replaces its current line meanwhile.
    QString ligne = QStringLiteral("?F(1) + 2");
    TFonctionEval f = [&ligne](const QString&, const TValArray&) {
        // Replaces the text while it is being evaluated. The evaluator must go on with the text it
        // was given, so " + 2" is still read and the final position, 10, refers to the nine
        // characters of the old line.
        ligne = QStringLiteral("FINFONCTION");
        return std::make_unique<Tvaleur>(Tvaleur::CreateValI(5));
    };
    Tvaleur V;
    qint32 pos = 1;
    ASSERT_TRUE(EvaluerExpression(V, ligne, pos, false, f));
    EXPECT_EQ(V.val_I(), 7);
    EXPECT_EQ(pos, 10);
}

TEST(FonctionsUtilisateur, SuccessLeavesNoErrorTextOfACallbackBehind)
{
    // A function body may meet a value error that its reader takes as "no expression" and
    // still return a value: the outer evaluation succeeds and has no error to explain.
    TFonctionEval f = [](const QString&, const TValArray& a) -> std::unique_ptr<Tvaleur> {
        // Reading the integer 1 as a text raises and sets the last error text, and catching the
        // exception here does not clear it. The outer evaluation has to do so when it succeeds.
        try {
            (void)a.at(0).val_S();
        } catch (const EErrAffectation&) {
        }
        return std::make_unique<Tvaleur>(Tvaleur::CreateValI(2));
    };
    Tvaleur V;
    qint32 pos = 1;
    ASSERT_TRUE(EvaluerExpression(V, QStringLiteral("?F(1) * 3"), pos, false, f));
    EXPECT_EQ(V.val_I(), 6);
    EXPECT_EQ(DerniereErreurEval(), QString());
}
