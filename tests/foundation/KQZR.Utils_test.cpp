/*
 * Exercises the general helpers of the foundation library: number and date texts, paths, file
 * operations, message boxes, clipboard, cursors and start-up. Many tests run one function over a
 * table of cases, with input and expected result side by side. Sleeping, messages, text input,
 * clipboard and cursor display go through replaceable procedures, and a test installs its own to
 * see the calls. Those procedures, the message journal and the cursor stack belong to the whole
 * process, so the tests and the Messages fixture put them back. The Dossier fixture gives each
 * file test a fresh temporary tree.
 */
#include "foundation/KQZR.Utils.h"

#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using namespace KQZR::Utils;

TEST(FloatToStr, SpellingsOfTheShortestGeneralForm)
{
    struct Cas
    {
        double x;
        const char* texte;
    };
    // Fifteen significant digits, with trailing zeros dropped: 0.1 + 0.2 prints as 0.3, and
    // 1234567890123456 loses its sixteenth digit and rounds to 1.23456789012346E15. Plain notation
    // holds from 1e-5 up to just below 1e15; the values on either side take an exponent, written
    // without a plus sign or padding zeros.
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
        // Rounding to fifteen digits shifts a value by at most 5e-15 of its size, the worst case
        // being a leading digit of 1, so 1e-14 leaves room for the conversion back.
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
    // Only the dot is a decimal point, and one sign is allowed. Blanks, tabs and line ends around
    // the number are skipped, but a no-break space isn't; its literal is split in two because
    // \xA03 would be read as a single hexadecimal escape. A number too large is still accepted and
    // reads as infinity, one too small as 0.
    const Cas cas[] = {
        {"1.5", true, 1.5},
        {" -2 ", true, -2},
        {"1E20", true, 1e20},
        {"1e+020", true, 1e20},
        {"1.5E-007", true, 1.5e-7},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"+3", true, 3},
        {"", false, 0},
        {"1,5", false, 0},
        {"abc", false, 0},
        {"1.5x", false, 0},
        {"--1", false, 0},
        {"\t2.5\r\n", true, 2.5},
        {"\xC2\xA0"
         "3",
         false, 0},
        {"+-1", false, 0},
        {"-+1", false, 0},
        {"+", false, 0},
        {"1e999", true, HUGE_VAL},
        {"-1.5e999", true, -HUGE_VAL},
        {"1.5e-999", true, 0},
    };
    for (const Cas& c : cas) {
        // Starting from -1 shows that a rejected text sets the result to 0 instead of leaving the
        // caller's old value.
        double v = -1;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.texte), v), c.ok) << c.texte;
        if (c.ok)
            EXPECT_EQ(v, c.valeur) << c.texte;
        else
            EXPECT_EQ(v, 0) << c.texte;
    }
    // NaN differs even from itself, so it can't go through the EXPECT_EQ of the table.
    double v = 0;
    ASSERT_TRUE(TryStrToFloat("nan", v));
    EXPECT_TRUE(std::isnan(v));
}

TEST(TryStrToFloat, OutOfRangeValuesWhateverTheCLocale)
{
    // A system locale whose decimal point is "," (the Qt application object installs the
    // system's) must not change what an overflowing or underflowing text reads as.
    const std::string ancienne = std::setlocale(LC_NUMERIC, nullptr);
    const char* virgule = nullptr;
    // Locale names differ between systems. setlocale changes nothing when it fails, so the first
    // name it accepts is the one left installed.
    for (const char* nom : {"fr_FR.UTF-8", "fr_FR.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR", "de_DE"})
        if (std::setlocale(LC_NUMERIC, nom)) {
            virgule = nom;
            break;
        }
    if (!virgule)
        GTEST_SKIP() << "no locale with a decimal comma on this system";
    double v = -1;
    const bool surLu = TryStrToFloat("1.5e999", v);
    const double sur = v;
    const bool sousLu = TryStrToFloat("-2.5e-999", v);
    const double sous = v;
    // Put back before the checks, so they and their output don't run under the decimal comma.
    // ancienne is a string copy because later setlocale calls may overwrite the buffer that the
    // first one returned.
    std::setlocale(LC_NUMERIC, ancienne.c_str());
    EXPECT_TRUE(surLu);
    EXPECT_EQ(sur, HUGE_VAL) << virgule;
    EXPECT_TRUE(sousLu);
    EXPECT_EQ(sous, 0) << virgule;
}

TEST(FormatExposant, FixedExponentSpelling)
{
    // The first argument is the number of decimals of the mantissa, and zeros are kept: 1234.56
    // with 6 gives 1.234560. The exponent has a sign and two digits, even for zero.
    EXPECT_EQ(FormatExposant(6, 1234.56), "1.234560E+03");
    EXPECT_EQ(FormatExposant(3, -0.000125), "-1.250E-04");
    EXPECT_EQ(FormatExposant(3, 0), "0.000E+00");
}

TEST(Arrondi, HalfToEven)
{
    // A tie goes to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2.
    EXPECT_EQ(ArrondiEntier(0.5), 0);
    EXPECT_EQ(ArrondiEntier(1.5), 2);
    EXPECT_EQ(ArrondiEntier(2.5), 2);
    EXPECT_EQ(ArrondiEntier(-2.5), -2);
    EXPECT_EQ(ArrondiEntier(2.6), 3);
    EXPECT_EQ(ArrondiEntier(-9223372036854775808.0), std::numeric_limits<qint64>::min());
    EXPECT_EQ(ArrondiEntier(9007199254740993.0), 9007199254740992); // 2^53 + 1 is no double
}

TEST(Arrondi, NoIntegerForNaNOrBeyondSixtyFourBits)
{
    // The last value is 2^63, one more than the largest qint64. All of these answer with the
    // smallest qint64, which is also the correct result for -2^63 in the test above, so a caller
    // can't tell the two apart by the result.
    const double cas[] = {
        std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 1e300, -1e19, 9223372036854775808.0};
    for (double x : cas)
        EXPECT_EQ(ArrondiEntier(x), std::numeric_limits<qint64>::min()) << x;
}

TEST(Dormir, GoesThroughTheInstalledProcedure)
{
    std::vector<int> attentes;
    TProcDormir ancien = FixerProcDormir([&](int ms) { attentes.push_back(ms); });
    Dormir(250);
    // A negative duration still reaches the procedure, as 0; Patienter, tested further down, makes
    // no call at all in that case.
    Dormir(-3);
    // The lambda refers to the local vector, so it has to be removed before the test returns.
    FixerProcDormir(ancien);
    EXPECT_EQ(attentes, (std::vector<int>{250, 0}));
}

// ===========================================================================
// Small value routines.

TEST(Bornes, MaxFirstThenMinSoMinWins)
{
    struct Cas
    {
        qint32 min, x, max, attendu;
    };
    // The first row has its bounds crossed: 3 is cut to the maximum 1, then raised to the minimum
    // 5. The opposite order would answer 1.
    const Cas cas[] = {{5, 3, 1, 5}, {1, 3, 5, 3}, {1, 0, 5, 1}, {1, 9, 5, 5}, {-2, -2, -2, -2}};
    for (const Cas& c : cas) {
        EXPECT_EQ(BornerEntier(c.min, c.x, c.max), c.attendu) << c.min << " " << c.x << " " << c.max;
        EXPECT_EQ(BornerReel(c.min, c.x, c.max), c.attendu);
    }
}

TEST(ValeursSimples, SignsBitsAndRemainders)
{
    // A negative first argument flips the sign of the second; zero or a positive one returns it as
    // it is, so the result can differ in sign from the first argument.
    EXPECT_EQ(AvecSigneDe(-1, -3), 3); // negated, not made negative
    EXPECT_EQ(AvecSigneDe(2, -3), -3);
    EXPECT_EQ(AvecSigneDe(0, 4), 4);

    // The remainder follows the sign of the dividend, whatever the divisor's: -7.5 = -3 x 2 - 1.5
    // and 7.5 = -3 x -2 + 1.5.
    EXPECT_DOUBLE_EQ(ModuloReel(7.5, 2), 1.5);
    EXPECT_DOUBLE_EQ(ModuloReel(-7.5, 2), -1.5);
    EXPECT_DOUBLE_EQ(ModuloReel(7.5, -2), 1.5);

    EXPECT_TRUE(BitActif(33, 2u)); // bit 33 mod 32 = 1
    EXPECT_FALSE(BitActif(0, 2u));
    EXPECT_TRUE(BitActif(31, 0x80000000u));

    qint64 d = 0x10;
    // Bit 40 lies beyond 32 bits, so a mask built from a plain 32-bit 1 would fail here. Bit 63,
    // set last, is the sign bit and makes the number negative.
    FixerBit64(d, 40, true);
    EXPECT_EQ(d, 0x10 | (qint64(1) << 40));
    FixerBit64(d, 4, false);
    EXPECT_EQ(d, qint64(1) << 40);
    FixerBit64(d, 63, true);
    EXPECT_LT(d, 0);

    quint8 o = 0x0F;
    // The second argument is a mask, not a bit number: 0F with F0 set gives FF, then clearing 3C
    // leaves C3.
    FixerBitsOctet(o, 0xF0, true);
    EXPECT_EQ(o, 0xFF);
    FixerBitsOctet(o, 0x3C, false);
    EXPECT_EQ(o, 0xC3);

    // In binary 110 and 011 share the middle bit, while 100 and 011 share none.
    EXPECT_TRUE(BitsCommuns(6, 3));
    EXPECT_FALSE(BitsCommuns(4, 3));

    quint8 r = 10, v = 20, b = 31;
    // All three components take the plain mean rounded down: (10 + 20 + 31) / 3 = 61 / 3 = 20.
    GriserRGB(r, v, b);
    EXPECT_EQ(r, 20);
    EXPECT_EQ(v, 20);
    EXPECT_EQ(b, 20);
}

TEST(ValeursSimples, SwapsAndMemory)
{
    qint32 a = 1, b = 2;
    EchangerEntier(a, b);
    EXPECT_EQ(a, 2);
    EchangerLong(a, b);
    EXPECT_EQ(a, 1);
    double x = 1.5, y = -2;
    EchangerReel(x, y);
    EXPECT_EQ(x, -2);
    bool p = true, q = false;
    EchangerBool(p, q);
    EXPECT_FALSE(p);
    quint8 u = 1, w = 9;
    EchangerOctet(u, w);
    EXPECT_EQ(u, 9);

    char m1[] = "abcd", m2[] = "wxyz";
    // The count is in bytes: three are exchanged, so the final d and z stay where they are, and so
    // do the terminators.
    EchangerMem(m1, m2, 3);
    EXPECT_STREQ(m1, "wxyd");
    EXPECT_STREQ(m2, "abcz");

    const char* s1 = "same";
    const char* s2 = "same";
    char s3[] = "diff";
    const char* nul = nullptr;
    EXPECT_TRUE(MemEgales(s1, s2, 4, false));
    EXPECT_FALSE(MemEgales(s1, s3, 4, false));
    EXPECT_TRUE(MemEgales(&s1, &s2, 4, true)); // blocks pointed to are compared
    // Two null pointers count as equal and a null against a block as different, so neither case
    // may read through the null.
    EXPECT_TRUE(MemEgales(&nul, &nul, 4, true));
    EXPECT_FALSE(MemEgales(&s1, &nul, 4, true));
    const char* s3p = s3;
    EXPECT_FALSE(MemEgales(&s1, &s3p, 4, true));

    char tampon[8] = {};
    EXPECT_EQ(DecalerPtr(static_cast<void*>(tampon), 5), static_cast<void*>(tampon + 5));

    QString t = "0012ab", prefixe;
    ExtrairePrefixe(t, prefixe, "0123456789");
    EXPECT_EQ(prefixe, "0012");
    EXPECT_EQ(t, "ab");
    // With no matching character the prefix is emptied, so the "0012" of the call before doesn't
    // linger, and the text stays whole.
    ExtrairePrefixe(t, prefixe, "xyz");
    EXPECT_EQ(prefixe, "");
    EXPECT_EQ(t, "ab");
}

// ===========================================================================
// Numbers off the start of a text.

TEST(LireEntierDebut, ReadsAndCutsOrLeavesTheTextUnchanged)
{
    struct Cas
    {
        const char* texte;
        bool ok;
        qint32 valeur;
        const char* reste;
    };
    // Leading blanks, one sign and the digits are consumed, and the rest stays in the text, its
    // own blanks included. On failure even the leading blanks are kept and the value becomes 0. A
    // number beyond 32 bits fails as a whole; it isn't cut to the digits that would fit.
    const Cas cas[] = {
        {"abc", false, 0, "abc"},
        {"12", true, 12, ""},
        {"  -7 x", true, -7, " x"},
        {" x", false, 0, " x"},
        {"+3;", true, 3, ";"},
        {"-", false, 0, "-"},
        {"", false, 0, ""},
        {"2147483647", true, 2147483647, ""},
        {"99999999999 a", false, 0, "99999999999 a"},
        {"\t5 6", true, 5, " 6"},
        {"12.5", true, 12, ".5"},
    };
    for (const Cas& c : cas) {
        QString t = QString::fromLatin1(c.texte);
        qint32 v = -1;
        EXPECT_EQ(LireEntierDebut(t, v), c.ok) << c.texte;
        EXPECT_EQ(v, c.valeur) << c.texte;
        EXPECT_EQ(t, QString::fromLatin1(c.reste)) << c.texte;
        QString t2 = QString::fromLatin1(c.texte);
        qint32 v2 = -1;
        // LireLongDebut is held to the same results, on a fresh copy because the call above has
        // already cut its text.
        EXPECT_EQ(LireLongDebut(t2, v2), c.ok);
        EXPECT_EQ(v2, c.valeur);
    }
}

TEST(LireReelDebut, CommaIsTheDecimalPoint)
{
    struct Cas
    {
        const char* texte;
        bool ok;
        double valeur;
        const char* reste;
    };
    // Comma and dot are both accepted, but only once: "1,2,3" reads 1.2 and leaves ",3". An
    // exponent is taken only when digits follow it, so "2E+x" gives 2 and leaves "E+x". A lone
    // sign or a lone point is no number and leaves the text untouched.
    const Cas cas[] = {
        {"3,5", true, 3.5, ""},
        {"3,5;x", true, 3.5, ";x"},
        {" 1.5e3 m", true, 1500, " m"},
        {"2e", true, 2, "e"},
        {"2E+x", true, 2, "E+x"},
        {"x1", false, 0, "x1"},
        {".5", true, 0.5, ""},
        {"-2,25E-1x", true, -0.225, "x"},
        {"5.", true, 5, ""},
        {"1,2,3", true, 1.2, ",3"},
        {".", false, 0, "."},
        {"-", false, 0, "-"},
        {"12", true, 12, ""},
        {"-.5 1", true, -0.5, " 1"},
        {"7 8", true, 7, " 8"},
    };
    for (const Cas& c : cas) {
        QString t = QString::fromLatin1(c.texte);
        double v = -1;
        EXPECT_EQ(LireReelDebut(t, v), c.ok) << c.texte;
        EXPECT_DOUBLE_EQ(v, c.valeur) << c.texte;
        EXPECT_EQ(t, QString::fromLatin1(c.reste)) << c.texte;
    }
}

// ===========================================================================
// Formatting.

TEST(FormatIngenieurLargeur, EngineeringNotationOfTheListings)
{
    struct Cas
    {
        int largeur, decimales;
        bool petits;
        double x;
        const char* texte;
    };
    // The exponent is a multiple of three: 12340 gives 12.34E+03. Zero and values from 1 up to
    // just below 10000 stay plain, and the third field, when true, keeps 0.05 plain too. With
    // width 10 the mantissa gets six characters, " 12.34", and the exponent the other four; a
    // plain number such as 5.00 is padded over the full ten.
    const Cas cas[] = {
        {0, 2, false, 12340, "12.34E+03"},
        {0, 2, false, 500000, "0.50E+06"},
        {0, 2, false, 0.5, "0.50E+00"},
        {0, 2, false, 0.05, "50.00E-03"},
        {0, 2, false, 0.0003, "300.00E-06"},
        {0, 2, false, 0, "0.00"},
        {0, 2, true, 0, "0.00"},
        {0, 2, false, 9999.9, "9999.90"},
        {0, 2, false, 10000, "10.00E+03"},
        {0, 2, false, -12340, "-12.34E+03"},
        {0, 2, true, 0.05, "0.05"},
        {0, 2, false, 1, "1.00"},
        {0, 3, false, 2.5e-10, "250.000E-12"},
        {0, 1, false, 1.5e120, "1.5E+120"},
        {0, 2, false, 4.9406564584124654e-324, "4.94E-324"}, // the smallest real: 1E-324 is 0
        {0, 2, false, -1e-310, "-100.00E-312"},
        {10, 2, false, 12340, " 12.34E+03"}, // mantissa in width - 4
        {10, 2, false, 5, "      5.00"},
        {3, 2, false, 12340, "12.34E+03"}, // width - 4 < 0 counts as 0
    };
    for (const Cas& c : cas)
        EXPECT_EQ(FormatIngenieurLargeur(c.largeur, c.decimales, c.petits, c.x), QString::fromLatin1(c.texte))
            << c.x;
}

TEST(FormatIngenieurLargeur, NonFiniteValuesAreWrittenPlain)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected text comes from the same C formatting, because the spelling of NaN and infinity
    // is left to the platform's library.
    EXPECT_EQ(FormatIngenieurLargeur(0, 2, false, nan), QString::asprintf("%.2f", nan));
    EXPECT_EQ(FormatIngenieurLargeur(0, 2, false, -HUGE_VAL), QString::asprintf("%.2f", -HUGE_VAL));
}

TEST(Formats, DecimalsDigitsThousandsDatesAndGuids)
{
    EXPECT_EQ(FormatDecimales(2, 3.14159), "3.14");
    // Exact ties round away from zero in Qt's formatting (glibc's printf would give "2").
    EXPECT_EQ(FormatDecimales(0, 2.5), "3");
    // 0.125 is exact in binary, so this is a genuine tie and not a value lying slightly below one.
    EXPECT_EQ(FormatDecimales(2, 0.125), "0.13");
    // A negative number of decimals counts as none.
    EXPECT_EQ(FormatDecimales(-1, 7.25), "7");
    // Counts significant digits, not decimals, and drops trailing zeros: 0.5 with four digits
    // stays 0.5, while 1234.5 with three needs an exponent.
    EXPECT_EQ(FormatChiffres(3, 1234.5), "1.23e+03");
    EXPECT_EQ(FormatChiffres(4, 0.5), "0.5");

    struct Cas
    {
        qint64 n;
        const char* texte;
    };
    // Groups are counted from the right and the sign isn't a digit, so -123 must not come out as
    // "- 123".
    const Cas cas[] = {{0, "0"},
                       {123, "123"},
                       {1234, "1 234"},
                       {123456, "123 456"},
                       {1234567, "1 234 567"},
                       {1000000000, "1 000 000 000"},
                       {-1234567, "-1 234 567"},
                       {-123, "-123"}};
    for (const Cas& c : cas)
        EXPECT_EQ(EntierSepMilliers(c.n), QString::fromLatin1(c.texte)) << c.n;

    // Day, month, then the last two digits of the year, each padded to two, so the century is
    // lost.
    EXPECT_EQ(DateCourte(QDate(2024, 3, 7)), "07/03/24");
    EXPECT_EQ(DateCourte(QDate(1999, 12, 31)), "31/12/99");

    // Braces and hyphens go and the letters become capitals, which leaves 32 hexadecimal digits in
    // the order of the usual spelling.
    EXPECT_EQ(GuidVersTexte(QUuid(QStringLiteral("{01234567-89ab-cdef-0f1e-2d3c4b5a6978}"))),
              "0123456789ABCDEF0F1E2D3C4B5A6978");
    const QString g1 = NouveauGuidTexte();
    const QString g2 = NouveauGuidTexte();
    EXPECT_EQ(g1.size(), 32);
    EXPECT_NE(g1, g2);
    for (QChar c : g1)
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << g1.toStdString();
}

// ===========================================================================
// System names, folders and error texts.

namespace {

// Sets an environment variable for the life of the object.
class VariableTemporaire
{
public:
    VariableTemporaire(const char* nom, const char* valeur)
        : FNom(nom), FAvait(qEnvironmentVariableIsSet(nom))
    {
        // Saved before anything is changed. A null valeur removes the variable, which differs from
        // setting it to an empty text.
        FAncienne = qgetenv(nom);
        if (valeur)
            qputenv(nom, valeur);
        else
            qunsetenv(nom);
    }
    ~VariableTemporaire()
    {
        // FAvait is needed because qgetenv returns an empty array both for an unset variable and
        // for an empty one; without it an unset variable would come back as a set one.
        if (FAvait)
            qputenv(FNom, FAncienne);
        else
            qunsetenv(FNom);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used
    // below do.
    const char* FNom;
    bool FAvait;
    QByteArray FAncienne;
};

} // namespace

TEST(Systeme, UserAndComputerNamesInCapitals)
{
    {
        VariableTemporaire u("USER", "jean.dupont");
        EXPECT_EQ(NomUtilisateur(), "JEAN.DUPONT");
    }
    {
        // Without the variables the account database answers.
        VariableTemporaire u("USER", nullptr), l("LOGNAME", nullptr), n("USERNAME", nullptr);
        EXPECT_FALSE(NomUtilisateur().isEmpty());
    }
    EXPECT_EQ(NomOrdinateur(), QSysInfo::machineHostName().toUpper());
}

TEST(Systeme, Folders)
{
    // RepertoireTemp and its numbered form come without a final separator, whereas
    // RepertoireProgramme ends with one, so callers join file names differently. Numbers outside 0
    // to 2 give an empty text.
    EXPECT_EQ(RepertoireTemp(), SansBarreFinale(QDir::tempPath()));
    EXPECT_FALSE(RepertoireTemp().endsWith('/'));
    EXPECT_EQ(RepertoireSysteme(2), RepertoireTemp());
    EXPECT_EQ(RepertoireSysteme(0), "/usr");
    EXPECT_EQ(RepertoireSysteme(1), "/usr/lib");
    EXPECT_EQ(RepertoireSysteme(3), "");
    EXPECT_EQ(RepertoireSysteme(-1), "");
    EXPECT_EQ(RepertoireProgramme(), QCoreApplication::applicationDirPath() + "/");
    {
        // XDG_CONFIG_HOME points to a folder that isn't expected to exist, so the personal folder
        // settings of whoever runs the test can't redirect the downloads folder.
        VariableTemporaire h("HOME", "/home/essai"), x("XDG_CONFIG_HOME", "/nulle/part");
        EXPECT_EQ(RepertoireTelechargements(), "/home/essai/Downloads");
    }
    {
        VariableTemporaire h("HOME", nullptr);
        // Without HOME the answer is empty, not a "/Downloads" at the root.
        EXPECT_EQ(RepertoireTelechargements(), "");
    }
}

TEST(Systeme, ShellErrorTextsKeepTheirApostrophes)
{
    // The texts are compared character by character and mix two apostrophes, the straight one and
    // U+2019, sometimes in the same sentence. Making them uniform on one side only would break
    // these checks.
    EXPECT_EQ(MessageErreurShell(0), "");
    EXPECT_EQ(MessageErreurShell(2), QString::fromUtf8("pas trouvé le fichier spécifié"));
    EXPECT_EQ(MessageErreurShell(8), QString::fromUtf8("pas assez de mémoire pour effectuer l'opération"));
    EXPECT_EQ(
        MessageErreurShell(114),
        QString::fromUtf8("Plusieurs chemins d\u2019accès aux fichiers ont été spécifiés dans la mémoire "
                          "tampon source, mais un seul chemin d\u2019accès au fichier de destination."));
    EXPECT_EQ(
        MessageErreurShell(115),
        QString::fromUtf8("L'opération renommer a été spécifiée, mais le chemin d\u2019accès de destination "
                          "est un répertoire différent. Utilisez plutôt l'opération de déplacement."));
    EXPECT_EQ(
        MessageErreurShell(124),
        QString::fromUtf8("Le chemin d\u2019accès dans la source ou la destination ou les deux n'était pas "
                          "valide."));
    EXPECT_EQ(MessageErreurShell(65652),
              QString::fromUtf8("Destination est un répertoire racine et ne peut pas être renommé."));
    // Other codes: the system's text and the code.
    EXPECT_EQ(MessageErreurShell(1), MessageErreurSysteme(1));
    EXPECT_TRUE(MessageErreurSysteme(1).endsWith(" (1)"));
    // The system's text is trimmed before the code is added, so no line end or blank can come
    // between them.
    EXPECT_EQ(MessageErreurSysteme(1), qt_error_string(1).trimmed() + " (1)");
}

// ===========================================================================
// Paths.

TEST(Chemins, TrailingSeparators)
{
    struct Cas
    {
        const char* chemin;
        const char* avec;
        const char* sans;
    };
    // The separator added matches the path's own style: "C:\etudes" and "C:" get a backslash, the
    // others a slash. Repeated final slashes are removed together. When stripping, "/" is kept
    // because it names the root, but "C:\" is reduced to "C:" and "\" to nothing.
    const Cas cas[] = {
        {"", "/", ""},
        {"/tmp", "/tmp/", "/tmp"},
        {"/tmp/", "/tmp/", "/tmp"},
        {"/tmp//", "/tmp/", "/tmp"},
        {"/", "/", "/"},
        {"C:\\etudes", "C:\\etudes\\", "C:\\etudes"},
        {"C:\\etudes\\", "C:\\etudes\\", "C:\\etudes"},
        {"C:", "C:\\", "C:"},
        {"C:\\", "C:\\", "C:"},
        {"\\", "\\", ""},
        {"rel/dir", "rel/dir/", "rel/dir"},
        {"nom", "nom/", "nom"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(AvecBarreFinale(QString::fromLatin1(c.chemin)), QString::fromLatin1(c.avec)) << c.chemin;
        EXPECT_EQ(SansBarreFinale(QString::fromLatin1(c.chemin)), QString::fromLatin1(c.sans)) << c.chemin;
    }
}

TEST(Chemins, SplittingWindowsAndLocalPaths)
{
    struct Cas
    {
        const char* chemin;
        const char* disque;
        const char* rep;
        const char* ext;
        const char* nom;
        const char* disqueRep;
    };
    // A drive is given without its colon, and a network path counts server and share together as
    // its drive. The extension starts at the last dot of the file name alone, so the dot in u.v is
    // ignored and .bashrc is all extension with an empty name. The last column is drive and folder
    // joined again, with the colon or backslash put back.
    const Cas cas[] = {
        {"C:\\etudes\\pont.tvk", "C", "\\etudes\\", ".tvk", "pont", "C:\\etudes\\"},
        {"\\\\serveur\\partage\\dir\\a.b.txt", "\\\\serveur\\partage", "\\dir\\", ".txt", "a.b",
         "\\\\serveur\\partage\\dir\\"},
        {"\\\\serveur\\partage", "\\\\serveur\\partage", "", "", "", "\\\\serveur\\partage\\"},
        {"/home/u/pont.tvk", "", "/home/u/", ".tvk", "pont", "/home/u/"},
        {"/home/u.v/fichier", "", "/home/u.v/", "", "fichier", "/home/u.v/"},
        {"pont", "", "", "", "pont", ""},
        {"dir/.bashrc", "", "dir/", ".bashrc", "", "dir/"},
        {"C:pont.tvk", "C", "", ".tvk", "pont", "C:"},
        {"///x", "", "///", "", "x", "///"},
        {"", "", "", "", "", ""},
    };
    for (const Cas& c : cas) {
        QString d, r, e, n;
        DecomposerChemin(QString::fromLatin1(c.chemin), d, r, e, n);
        EXPECT_EQ(d, QString::fromLatin1(c.disque)) << c.chemin;
        EXPECT_EQ(r, QString::fromLatin1(c.rep)) << c.chemin;
        EXPECT_EQ(e, QString::fromLatin1(c.ext)) << c.chemin;
        EXPECT_EQ(n, QString::fromLatin1(c.nom)) << c.chemin;
        const QString p = QString::fromLatin1(c.chemin);
        // Selectors 0 to 3 are checked against the four parts just split, 4 against name plus
        // extension and 5 against the joined drive and folder. An unknown selector gives an empty
        // text.
        EXPECT_EQ(PartieChemin(p, 0), d);
        EXPECT_EQ(PartieChemin(p, 1), r);
        EXPECT_EQ(PartieChemin(p, 2), n);
        EXPECT_EQ(PartieChemin(p, 3), e);
        EXPECT_EQ(PartieChemin(p, 4), n + e);
        EXPECT_EQ(PartieChemin(p, 5), QString::fromLatin1(c.disqueRep)) << c.chemin;
        EXPECT_EQ(PartieChemin(p, 6), "");
    }
    // A drive letter gets its colon back, a share gets the separator that "dir\" lacks, and an
    // empty drive adds nothing in front.
    EXPECT_EQ(JoindreDisqueRep("C", "\\etudes\\"), "C:\\etudes\\");
    EXPECT_EQ(JoindreDisqueRep("\\\\srv\\part", "dir\\"), "\\\\srv\\part\\dir\\");
    EXPECT_EQ(JoindreDisqueRep("", "/home/"), "/home/");
}

// ===========================================================================
// Files.

namespace {

void Ecrire(const QString& chemin, const QByteArray& contenu = "x")
{
    // Parent folders are created on the way, which lets tests write straight into deep paths such
    // as sub/x/y/z.txt.
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << chemin.toStdString();
    f.write(contenu);
}

// Keeps the order of the list, so comparing names also checks the sorting.
QStringList Noms(const TListeFichiers& l)
{
    QStringList n;
    for (const TFichierListe& f : l)
        n << f.Nom;
    return n;
}

// a.txt b.TXT c.dat .cache sub/ sub/d.txt sansext
class Dossier : public ::testing::Test
{
protected:
    // Runs before each test on a new fixture object, so a test may move or delete these files
    // without affecting the next. The sizes matter: a.txt has 4 bytes, b.TXT none and c.dat one,
    // and later checks rely on them.
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        D = FTemp.path();
        Ecrire(D + "/a.txt", "aaaa");
        Ecrire(D + "/b.TXT", "");
        Ecrire(D + "/c.dat");
        Ecrire(D + "/.cache");
        Ecrire(D + "/sub/d.txt");
        Ecrire(D + "/sansext");
    }
    QTemporaryDir FTemp;
    QString D;
};

} // namespace

TEST_F(Dossier, ScansByMaskAndAttributes)
{
    struct Cas
    {
        const char* masque;
        quint32 attributs, requis;
        QStringList noms;
    };
    // Case is ignored, and "*.*" also matches names without a dot such as sansext. Ordinary files
    // are found with attributes 0; hidden ones and folders appear only when asked for. The third
    // field then keeps only entries that have that attribute, here sub alone. A path ending in "/"
    // has no mask and finds nothing.
    const Cas cas[] = {
        {"/*.txt", faTousFichiers, 0, {"a.txt", "b.TXT"}},
        {"/*.*", 0, 0, {"a.txt", "b.TXT", "c.dat", "sansext"}},
        {"/*", 0, 0, {"a.txt", "b.TXT", "c.dat", "sansext"}},
        {"/*.*", faRepertoire, 0, {"a.txt", "b.TXT", "c.dat", "sansext", "sub"}},
        {"/*.*", faCache, 0, {".cache", "a.txt", "b.TXT", "c.dat", "sansext"}},
        {"/*.*", faTousFichiers, faRepertoire, {"sub"}},
        {"/?.TXT", 0, 0, {"a.txt", "b.TXT"}},
        {"/*.tx", 0, 0, {}},
        {"/c.dat", 0, 0, {"c.dat"}},
        {"/sub/*.txt", 0, 0, {"d.txt"}},
        {"/absent/*.*", 0, 0, {}},
        {"/", faTousFichiers, 0, {}},
    };
    for (const Cas& c : cas) {
        TListeFichiers l;
        const qint32 n = ListerFichiers(D + c.masque, c.attributs, c.requis, {}, false, false, l);
        EXPECT_EQ(Noms(l), c.noms) << c.masque;
        EXPECT_EQ(n, qint32(l.size()));
    }
    // The hourglass was pushed and popped.
    EXPECT_EQ(PileCurseurs(), "");
}

TEST_F(Dossier, FullPathsDataFilterAndBackslashes)
{
    TListeFichiers l;
    ListerFichiers(D + "/*.txt", 0, 0, {}, true, true, l);
    ASSERT_EQ(Noms(l), (QStringList{D + "/a.txt", D + "/b.TXT"}));
    ASSERT_TRUE(l[0].Donnees.has_value());
    EXPECT_EQ(l[0].Donnees->Size, 4);
    EXPECT_EQ(l[0].Donnees->nFileSize, 4);
    EXPECT_EQ(l[0].Donnees->Attr, faNormal);
    EXPECT_EQ(l[0].Donnees->ftLastWriteTime, QFileInfo(D + "/a.txt").lastModified().toUTC());
    const QDateTime m = QFileInfo(D + "/a.txt").lastModified();
    // Time is the packed DOS form: the years since 1980 start at bit 25 and the day takes the five
    // bits from bit 16, so 2024 is stored as 44. The comparison uses local time, unlike
    // ftLastWriteTime above, which is in UTC.
    EXPECT_EQ(l[0].Donnees->Time >> 25, m.date().year() - 1980);
    EXPECT_EQ((l[0].Donnees->Time >> 16) & 31, m.date().day());

    // Without data, no data objects.
    ListerFichiers(D + "/*.txt", 0, 0, {}, false, false, l);
    // l still held entries with data from the call before, so this also shows that a scan replaces
    // the list instead of adding to it.
    EXPECT_FALSE(l[0].Donnees.has_value());

    // The filter sees the entry's data.
    ListerFichiers(
        D + "/*.txt", 0, 0, [](const QString&, const TFileData& d) { return d.Size > 0; }, false, false, l);
    // b.TXT matches the mask but is empty, so the filter drops it.
    EXPECT_EQ(Noms(l), QStringList{"a.txt"});

    // A mask written with backslashes is read on this system, and its prefix kept as written.
    QString windows = D;
    windows.replace('/', '\\');
    ListerFichiers(windows + "\\sub\\*.txt", 0, 0, {}, true, false, l);
    EXPECT_EQ(Noms(l), QStringList{windows + "\\sub\\d.txt"});

    // With data, ListerFichiersAttr requires the searched attributes.
    ListerFichiersAttr(D + "/*.*", faRepertoire, false, true, l);
    EXPECT_EQ(Noms(l), QStringList{"sub"});
    ListerFichiersAttr(D + "/*.*", faRepertoire, false, false, l);
    // Without data the folder is merely added to the ordinary files: a.txt, b.TXT, c.dat, sansext
    // and sub. The hidden .cache wasn't asked for.
    EXPECT_EQ(l.size(), 5u);

    QString texte;
    EXPECT_EQ(ListerFichiersTexte(D + "/*.txt", 0, false, texte), 2);
    // CRLF stands between the names only, with none after the last.
    EXPECT_EQ(texte, "a.txt\r\nb.TXT");
    EXPECT_EQ(ListerFichiersTexte(D + "/*.none", 0, false, texte), 0);
    // No match clears the text; the names from the previous call must not remain.
    EXPECT_EQ(texte, "");
}

TEST(ListerFichiersTexte, OnlyTheWholeTextIsTrimmed)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    for (const char* nom : {"a", "b ", " c", "d"}) {
        QFile f(d.path() + "/" + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString texte;
    // The joined text starts with the blank of " c", which the trimming removes; the blank after b
    // sits before a CRLF inside the text and survives.
    EXPECT_EQ(ListerFichiersTexte(d.path() + "/*", 0, false, texte), 4);
    // Names sort without regard to case, the blank first; the blanks inside the text stay.
    EXPECT_EQ(texte, "c\r\na\r\nb \r\nd");
}

TEST_F(Dossier, AttributesAndDates)
{
    EXPECT_EQ(AttributsFichier(D + "/absent"), AttributsInvalides);
    EXPECT_EQ(AttributsFichier(""), AttributsInvalides);
    EXPECT_TRUE(AttributsFichier(D + "/sub") & faRepertoire);
    EXPECT_TRUE(AttributsFichier(D + "/.cache") & faCache);
    // Equality, not a bit test: an ordinary writable file must carry no other attribute.
    EXPECT_EQ(AttributsFichier(D + "/a.txt"), faNormal);
    EXPECT_TRUE(EstRepertoire(D + "/sub"));
    EXPECT_FALSE(EstRepertoire(D + "/a.txt"));
    // The yes-or-no helpers turn a missing path into a plain false, so callers need not look for
    // AttributsInvalides themselves.
    EXPECT_FALSE(EstRepertoire(D + "/absent"));
    EXPECT_FALSE(EstLectureSeule(D + "/a.txt"));
    EXPECT_FALSE(EstLectureSeule(D + "/absent"));
    QFile::setPermissions(D + "/c.dat", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_TRUE(EstLectureSeule(D + "/c.dat"));

    // Whole seconds, so the equality below doesn't depend on how finely the file system stores
    // times.
    const QDateTime date(QDate(2011, 5, 17), QTime(10, 20, 30));
    DaterFichier(D + "/a.txt", date);
    EXPECT_EQ(QFileInfo(D + "/a.txt").lastModified(), date);
    DaterFichier(D + "/absent", date); // ignored
    EXPECT_FALSE(QFileInfo::exists(D + "/absent"));
}

TEST_F(Dossier, ViderRepertoireEmptiesRecursivelyAndRemovesOnRequest)
{
    EXPECT_TRUE(ViderRepertoire(D + "/sub", false));
    EXPECT_TRUE(QFileInfo(D + "/sub").isDir());
    EXPECT_TRUE(QDir(D + "/sub").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    Ecrire(D + "/sub/x/y/z.txt");
    // The tree now holds nested folders and the hidden .cache, and all of it must go while D
    // itself stays.
    EXPECT_TRUE(ViderRepertoire(D, false));
    EXPECT_TRUE(QFileInfo(D).isDir());
    EXPECT_TRUE(QDir(D).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));

    Ecrire(D + "/t/u.txt");
    EXPECT_TRUE(ViderRepertoire(D + "/t", true));
    EXPECT_FALSE(QFileInfo::exists(D + "/t"));

    // A folder that does not exist: nothing to empty, nothing to remove.
    EXPECT_TRUE(ViderRepertoire(D + "/absent", false));
    EXPECT_FALSE(ViderRepertoire(D + "/absent", true));
}

TEST_F(Dossier, ViderRepertoireRemovesLinksWithoutFollowingThem)
{
    QTemporaryDir dehors;
    Ecrire(dehors.path() + "/garde.txt");
    ASSERT_TRUE(QFile::link(dehors.path(), D + "/sub/lien"));
    // The target of this link doesn't exist, so an ordinary existence test reports the link as
    // absent. If it were skipped for that reason, the folder wouldn't be empty and couldn't be
    // removed.
    ASSERT_TRUE(QFile::link(D + "/nulle_part", D + "/sub/casse"));
    EXPECT_TRUE(ViderRepertoire(D + "/sub", true));
    EXPECT_FALSE(QFileInfo::exists(D + "/sub"));
    EXPECT_TRUE(QFileInfo::exists(dehors.path() + "/garde.txt"));
}

TEST_F(Dossier, ViderRepertoireRefusesEmptyAndRootPaths)
{
    // Run from inside the folder: an empty path must not empty the current folder.
    const QString courant = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(D));
    struct Cas
    {
        const char* chemin;
        const char* message;
    };
    // Blank names and every spelling of a root are refused, including "/tmp/..", which becomes a
    // root only once it is resolved. The message quotes the path as it was given, not in its
    // resolved form.
    const Cas cas[] = {
        {"", "ViderRepertoire : refus de vider un répertoire de nom vide"},
        {"   ", "ViderRepertoire : refus de vider un répertoire de nom vide"},
        {"/", "ViderRepertoire : refus de vider la racine \"/\""},
        {"//", "ViderRepertoire : refus de vider la racine \"//\""},
        {"\\", "ViderRepertoire : refus de vider la racine \"\\\""},
        {"C:\\", "ViderRepertoire : refus de vider la racine \"C:\\\""},
        {"/tmp/..", "ViderRepertoire : refus de vider la racine \"/tmp/..\""},
    };
    for (const Cas& c : cas) {
        for (bool supprimer : {false, true}) {
            try {
                ViderRepertoire(QString::fromLatin1(c.chemin), supprimer);
                // Reached only when the call returned without throwing; the failure is noted and
                // the remaining cases still run.
                ADD_FAILURE() << "accepted: " << c.chemin;
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
            }
        }
    }
    // A link to the root is a root too.
    ASSERT_TRUE(QFile::link("/", D + "/racine"));
    EXPECT_THROW(ViderRepertoire(D + "/racine", false), Exception);
    QFile::remove(D + "/racine");
    // The current folder goes back before the fixture deletes D, so the process isn't left
    // standing in a folder that no longer exists.
    QDir::setCurrent(courant);
    EXPECT_TRUE(QFileInfo::exists(D + "/a.txt"));
    EXPECT_TRUE(QFileInfo::exists(D + "/sub/d.txt"));
}

// The steps form a chain, each working on the files the previous one left, so they can't be
// reordered. a.txt becomes a2.txt, is replaced by c.dat and ends up in sub; b.TXT and sansext
// later become m1 and m2. A result of 0 means success.
TEST_F(Dossier, ShellOperationsOnQtFiles)
{
    // Rename (move) a file, replacing nothing.
    EXPECT_EQ(RenommerShell(D + "/a.txt", D + "/a2.txt"), 0);
    EXPECT_FALSE(QFileInfo::exists(D + "/a.txt"));
    EXPECT_TRUE(QFileInfo::exists(D + "/a2.txt"));
    // RenommerShell replaces an existing target file.
    EXPECT_EQ(RenommerShell(D + "/c.dat", D + "/a2.txt"), 0);
    // One byte is the content of c.dat; the former a.txt had four.
    EXPECT_EQ(QFileInfo(D + "/a2.txt").size(), 1);
    // A target that is an existing folder receives the source.
    EXPECT_EQ(RenommerShell(D + "/a2.txt", D + "/sub"), 0);
    EXPECT_TRUE(QFileInfo::exists(D + "/sub/a2.txt"));
    // Into a new folder, created on the way; backslashes read as separators.
    QString w = D;
    w.replace('/', '\\');
    EXPECT_EQ(OperationFichiersShell({w + "\\b.TXT", w + "\\sansext"}, {w + "\\neuf"}, 0, foCopier), 0);
    EXPECT_TRUE(QFileInfo::exists(D + "/neuf/b.TXT"));
    EXPECT_TRUE(QFileInfo::exists(D + "/b.TXT"));
    // Copy of a folder.
    EXPECT_EQ(OperationFichiersShell({D + "/sub"}, {D + "/sub2"}, 0, foCopier), 0);
    // sub2 didn't exist, so it becomes the copy itself and the file is at sub2/d.txt, not at
    // sub2/sub/d.txt.
    EXPECT_TRUE(QFileInfo::exists(D + "/sub2/d.txt"));
    // Several targets, one per source.
    EXPECT_EQ(OperationFichiersShell({D + "/b.TXT", D + "/sansext"}, {D + "/m1", D + "/m2"},
                                     fofDestinationsMultiples, foDeplacer),
              0);
    EXPECT_TRUE(QFileInfo::exists(D + "/m1"));
    EXPECT_TRUE(QFileInfo::exists(D + "/m2"));
    // Deletion of a file and of a folder.
    EXPECT_EQ(OperationFichiersShell({D + "/m1", D + "/sub2"}, {}, 0, foSupprimer), 0);
    EXPECT_FALSE(QFileInfo::exists(D + "/m1"));
    EXPECT_FALSE(QFileInfo::exists(D + "/sub2"));

    struct Cas
    {
        QStringList source, cible;
        quint32 drapeaux;
        int operation, code;
    };
    // At this point m2, .cache and sub exist. The cases pin one code per mistake: 113 for a source
    // that is its own target, 114 for several sources with one target, 118 for a target inside the
    // source, 126 for an existing target file, 124 for no source or an unknown operation.
    // foRenommer into sub gives 115, although RenommerShell could move a file there above.
    const Cas erreurs[] = {
        {{D + "/absent"}, {D + "/x"}, 0, foDeplacer, 2},
        {{D + "/absent"}, {}, 0, foSupprimer, 2},
        {{D + "/m2"}, {D + "/m2"}, fofSansConfirmation, foCopier, 113},
        {{D + "/m2", D + "/.cache"}, {D + "/x"}, 0, foRenommer, 114},
        {{D + "/m2", D + "/.cache"}, {D + "/x"}, fofDestinationsMultiples, foCopier, 114},
        {{D + "/m2"}, {D + "/x", D + "/y"}, 0, foCopier, 122},
        {{D + "/m2"}, {D + "/sub/m2"}, 0, foRenommer, 115},
        {{"/"}, {D + "/x"}, 0, foCopier, 116},
        {{D + "/sub"}, {D + "/sub/inner/copie"}, fofDestinationsMultiples, foCopier, 118},
        {{D + "/m2"}, {D + "/.cache"}, 0, foCopier, 126}, // no silent replacement without the flag
        {{D + "/m2"}, {D + "/sub"}, fofDestinationsMultiples, foCopier, 128},
        {{}, {D + "/x"}, 0, foCopier, 124},
        {{D + "/m2"}, {D + "/x"}, 0, 9, 124},
    };
    for (const Cas& c : erreurs)
        EXPECT_EQ(OperationFichiersShell(c.source, c.cible, c.drapeaux, c.operation), c.code)
            << c.source.join(',').toStdString() << " -> " << c.cible.join(',').toStdString();
    // The refused operations must have had no effect: both sources are still there and no x was
    // made.
    EXPECT_TRUE(QFileInfo::exists(D + "/m2"));
    EXPECT_TRUE(QFileInfo::exists(D + "/.cache"));
    EXPECT_FALSE(QFileInfo::exists(D + "/x"));
}

// ===========================================================================
// Message boxes through the headless handler.

namespace {

class Messages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from an empty journal and cursor stack, because both outlive the tests that
        // filled them.
        EffacerMessagesEnregistres();
        ReinitCurseur(crDefaut);
    }
    void TearDown() override
    {
        // Done here and not at the end of each test, so a handler doesn't stay installed when an
        // ASSERT leaves a test early.
        FixerProcMessage({});
        FixerProcSaisie({});
        EffacerMessagesEnregistres();
    }
};

} // namespace

TEST_F(Messages, HeadlessDefaultRecordsAndAnswersTheDefaultButton)
{
    MessageSouris("bonjour");
    EXPECT_TRUE(ConfirmerSouris("supprimer ?"));
    MessageInfoSysteme("info");
    EXPECT_EQ(DialogueSouris("d1", TGenreMessage::Avertissement, bmOui | bmNon | bmAnnuler), mrOui);
    // With no Oui on offer, Non is chosen before Annuler. In the next call Reessayer wins over
    // Abandonner and Ignorer.
    EXPECT_EQ(DialogueSouris("d2", TGenreMessage::Erreur, bmNon | bmAnnuler), mrNon);
    EXPECT_EQ(DialogueSouris("d3", TGenreMessage::Erreur, bmAbandonner | bmReessayer | bmIgnorer),
              mrReessayer);
    EXPECT_EQ(DialogueSouris("d4", TGenreMessage::Aucun, 0), mrOK);

    const std::vector<TDemandeMessage>& j = MessagesEnregistres();
    ASSERT_EQ(j.size(), 7u);
    EXPECT_EQ(j[0].Texte, "bonjour");
    EXPECT_EQ(j[0].Genre, TGenreMessage::Aucun);
    EXPECT_EQ(j[0].Boutons, bmOK);
    EXPECT_EQ(j[0].Position, TPositionMessage::Souris);
    EXPECT_EQ(j[1].Texte, "supprimer ?");
    EXPECT_EQ(j[1].Genre, TGenreMessage::Confirmation);
    EXPECT_EQ(j[1].Boutons, bmOui | bmNon);
    EXPECT_EQ(j[2].Genre, TGenreMessage::Information);
    EXPECT_EQ(j[2].Position, TPositionMessage::Systeme);
    EXPECT_EQ(j[2].Titre, ""); // the application's title
    // The seventh dialogue was opened with no button at all; it is recorded with OK, which matches
    // its answer mrOK.
    EXPECT_EQ(j[6].Boutons, bmOK);

    EffacerMessagesEnregistres();
    EXPECT_TRUE(MessagesEnregistres().empty());
}

TEST_F(Messages, DefaultAndEscapeAnswers)
{
    struct Cas
    {
        quint32 boutons;
        int defaut, attenduDefaut, attenduEchappement;
    };
    // A default given in the request wins, but has no say in Escape. Escape takes Annuler if
    // offered, else Non: Oui and Non answer mrOui by default and mrNon on Escape. With Fermer and
    // Aide the default is Aide but Escape gives Fermer. Abandonner, Reessayer and Ignorer have
    // neither, and Escape then gives the same answer as the default.
    const Cas cas[] = {
        {bmOK, mrAucune, mrOK, mrOK},
        {bmOui | bmNon, mrAucune, mrOui, mrNon},
        {bmOui | bmNon, mrNon, mrNon, mrNon},
        {bmOui | bmNon | bmAnnuler, mrAucune, mrOui, mrAnnuler},
        {bmOK | bmAnnuler, mrAucune, mrOK, mrAnnuler},
        {bmAbandonner | bmReessayer | bmIgnorer, mrAucune, mrReessayer, mrReessayer},
        {bmIgnorer | bmTous, mrAucune, mrIgnorer, mrIgnorer},
        {bmFermer | bmAide, mrAucune, mrAide, mrFermer},
        {0, mrAucune, mrOK, mrOK},
    };
    for (const Cas& c : cas) {
        TDemandeMessage m;
        m.Boutons = c.boutons;
        m.Defaut = c.defaut;
        EXPECT_EQ(ReponseParDefaut(m), c.attenduDefaut) << c.boutons;
        EXPECT_EQ(ReponseEchappement(m), c.attenduEchappement) << c.boutons;
    }
    EXPECT_EQ(mrOui, 6);
    // The buttons come out in a fixed order that doesn't follow the order of the expression: OK is
    // written first but listed third.
    EXPECT_EQ(BoutonsDe(bmOK | bmOui | bmNon | bmAide), (std::vector<quint32>{bmOui, bmNon, bmOK, bmAide}));
}

TEST_F(Messages, InstalledHandlerAnswersWithTheArrowCursorShown)
{
    EmpilerCurseur(crSablier);
    std::vector<int> curseurs;
    TProcMessage ancien = FixerProcMessage([&](const TDemandeMessage& m) {
        // Reads the cursor while the box is open: the handler must see the arrow even though the
        // hourglass was set before the call.
        curseurs.push_back(CurseurEcran());
        return m.Texte == "non" ? mrNon : mrOui;
    });
    EXPECT_FALSE(ConfirmerSouris("non"));
    EXPECT_TRUE(ConfirmerSouris("oui"));
    EXPECT_EQ(curseurs, (std::vector<int>{crFleche, crFleche}));
    EXPECT_EQ(CurseurEcran(), crSablier);
    // Only the cursor covered by the hourglass is left, so the arrow shown for each box was taken
    // off again.
    EXPECT_EQ(PileCurseurs(), QString::number(crDefaut));
    EXPECT_TRUE(MessagesEnregistres().empty()); // recording is the headless default's

    // A handler that throws still gives the cursor back.
    FixerProcMessage([](const TDemandeMessage&) -> int { throw Exception("panne"); });
    EXPECT_THROW(MessageSouris("x"), Exception);
    EXPECT_EQ(CurseurEcran(), crSablier);

    // An empty function restores the headless default.
    FixerProcMessage({});
    MessageSouris("enregistré");
    ASSERT_EQ(MessagesEnregistres().size(), 1u);
    (void)ancien;
}

TEST_F(Messages, InputBox)
{
    QString valeur = "initiale";
    // The headless default accepts the value as it stands and records the request in the same
    // journal as the messages.
    EXPECT_TRUE(SaisieTexte("Titre", "nom ?", valeur));
    EXPECT_EQ(valeur, "initiale");
    ASSERT_EQ(MessagesEnregistres().size(), 1u);
    EXPECT_EQ(MessagesEnregistres()[0].Titre, "Titre");
    EXPECT_EQ(MessagesEnregistres()[0].Texte, "nom ?");
    EXPECT_EQ(MessagesEnregistres()[0].Boutons, bmOK | bmAnnuler);

    // The handler edits the value through its reference and returns whether the user accepted; "p"
    // therefore comes back as "p!".
    FixerProcSaisie([](const TDemandeSaisie& s, QString& v) {
        v = s.Invite + "!";
        return true;
    });
    EXPECT_TRUE(SaisieTexte("T", "p", valeur));
    EXPECT_EQ(valeur, "p!");
    FixerProcSaisie([](const TDemandeSaisie&, QString&) { return false; });
    EXPECT_FALSE(SaisieTexte("T", "p", valeur));
    EXPECT_EQ(valeur, "p!");
}

TEST_F(Messages, JournalKeepsTheLastThousand)
{
    for (int i = 0; i < 1005; ++i)
        MessageSouris(QString::number(i));
    ASSERT_EQ(MessagesEnregistres().size(), 1000u);
    // 1005 messages are numbered 0 to 1004. With a limit of 1000 the five oldest, 0 to 4, are
    // dropped, so the first one left is 5.
    EXPECT_EQ(MessagesEnregistres().front().Texte, "5");
    EXPECT_EQ(MessagesEnregistres().back().Texte, "1004");
}

TEST_F(Messages, SystemErrorsAndMissingNamesAreShown)
{
    // Set right before the call, because library calls in between may overwrite errno. The two
    // calls together must leave one message only.
    errno = ENOENT;
    SignalerErreurSysteme(false);
    SignalerErreurSysteme(true);
    ASSERT_EQ(MessagesEnregistres().size(), 1u);
    EXPECT_EQ(MessagesEnregistres()[0].Texte, MessageErreurSysteme(ENOENT));
    EXPECT_EQ(MessagesEnregistres()[0].Genre, TGenreMessage::Erreur);
}

// ===========================================================================
// Clipboard through the headless store.

TEST(PressePapiers, KeepsOtherFormatsUnlessCleared)
{
    const QString f1 = FormatPressePapiers("ColorEditV2");
    const QString f2 = FormatPressePapiersHtml();
    // Qt uses this MIME form for a native Windows clipboard format, with the registered name in
    // quotes.
    EXPECT_EQ(f2, "application/x-qt-windows-mime;value=\"HTML Format\"");
    EXPECT_EQ(FormatPressePapiersEffetDepot(),
              "application/x-qt-windows-mime;value=\"Preferred DropEffect\"");

    std::vector<std::pair<QString, QByteArray>> ecrits;
    EcrirePressePapiers(f1, "lignes", true);
    EcrirePressePapiers(f2, "<b>x</b>", false);
    EXPECT_EQ(LirePressePapiers(f1), "lignes");
    EXPECT_EQ(LirePressePapiers(f2), "<b>x</b>");
    // The last argument clears the store first, so f1 is gone and reads as empty, just like a
    // format that was never written.
    EcrirePressePapiers(f2, "seul", true);
    EXPECT_EQ(LirePressePapiers(f1), "");
    EXPECT_EQ(LirePressePapiers(f2), "seul");
    EXPECT_EQ(LirePressePapiers("text/absent"), "");

    // The data carry a NUL, and reading stops at the first one.
    TPressePapiers ancien =
        FixerPressePapiers({[](const QString&) { return QByteArray("ab\0cd", 5); },
                            [&](const QString& f, const QByteArray& d, bool) { ecrits.emplace_back(f, d); }});
    EXPECT_EQ(LirePressePapiers(f1), "ab");
    EcrirePressePapiers(f1, "xy", false);
    ASSERT_EQ(ecrits.size(), 1u);
    // Two characters are handed to the store as three bytes, the last being the closing NUL. The
    // explicit sizes here and above are needed because QByteArray would otherwise stop at the
    // first NUL.
    EXPECT_EQ(ecrits[0].second, QByteArray("xy\0", 3));
    FixerPressePapiers(ancien);
    // The headless store wasn't touched while the other one was installed, and its content is
    // back.
    EXPECT_EQ(LirePressePapiers(f2), "seul");
}

// ===========================================================================
// Cursor stack.

TEST(Curseurs, StackOfNumbers)
{
    std::vector<int> montres;
    TProcCurseur ancien = FixerProcCurseur([&](int c) { montres.push_back(c); });
    ReinitCurseur(crDefaut);
    // Resetting may itself show a cursor, so the record is cleared to hold only what follows.
    montres.clear();

    // Popping an empty stack changes nothing and shows nothing.
    DepilerCurseur();
    RestaurerCurseur();
    EXPECT_EQ(CurseurEcran(), crDefaut);
    EXPECT_TRUE(montres.empty());

    CurseurSablier();
    EmpilerCurseur(crMain);
    CurseurFleche();
    EXPECT_EQ(CurseurEcran(), crFleche);
    // The stack holds the covered cursors, newest first, and not the one on screen. Starting from
    // 0, the hourglass (-11) covers it, then the hand (-21) covers the hourglass, and the arrow
    // covers the hand.
    EXPECT_EQ(PileCurseurs(), "-21 -11 0");
    RestaurerCurseur();
    EXPECT_EQ(CurseurEcran(), crMain);
    DepilerCurseur();
    EXPECT_EQ(CurseurEcran(), crSablier);
    RestaurerCurseur();
    EXPECT_EQ(CurseurEcran(), crDefaut);
    EXPECT_EQ(PileCurseurs(), "");
    // Three pushes and three pops show six cursors; the two pops on the empty stack at the start
    // add none.
    EXPECT_EQ(montres, (std::vector<int>{crSablier, crMain, crFleche, crMain, crSablier, crDefaut}));

    CurseurSablier();
    CurseurSablier();
    // A reset drops all levels at once, here two, and shows the cursor it is given.
    ReinitCurseur(crCroix);
    EXPECT_EQ(PileCurseurs(), "");
    EXPECT_EQ(CurseurEcran(), crCroix);
    ReinitCurseur(crDefaut);
    FixerProcCurseur(ancien);
}

TEST(Curseurs, ProgressCursorPerTenth)
{
    struct Cas
    {
        double fraction;
        int curseur;
    };
    // The cursor is 100 plus the number of whole tenths, limited to 0 to 9: 0.55 has five tenths
    // and gives 105. A finished 1 must stay at 109, because its tenth tenth would give 110, and
    // NaN counts as no progress.
    const Cas cas[] = {{-1, 100},  {0, 100},    {0.05, 100},
                       {0.1, 101}, {0.55, 105}, {0.99, 109},
                       {1, 109},   {5, 109},    {std::numeric_limits<double>::quiet_NaN(), 100}};
    for (const Cas& c : cas) {
        CurseurProgression(c.fraction);
        EXPECT_EQ(CurseurEcran(), c.curseur) << c.fraction;
    }
    EXPECT_EQ(PileCurseurs(), ""); // shown, not pushed
    ReinitCurseur(crDefaut);
}

// ===========================================================================
// Waiting and start-up.

TEST(Patienter, SlicesOfAtMostFiftyMillisecondsThroughDormir)
{
    struct Cas
    {
        int ms;
        std::vector<int> tranches;
    };
    // Full slices come first, then the remainder: 120 = 50 + 50 + 20. An exact multiple such as
    // 100 must not end with an empty slice, and zero or negative times make no call.
    const Cas cas[] = {{120, {50, 50, 20}}, {50, {50}}, {7, {7}}, {0, {}}, {-5, {}}, {100, {50, 50}}};
    for (const Cas& c : cas) {
        std::vector<int> attentes;
        TProcDormir ancien = FixerProcDormir([&](int ms) { attentes.push_back(ms); });
        Patienter(c.ms);
        FixerProcDormir(ancien);
        EXPECT_EQ(attentes, c.tranches) << c.ms;
    }
}

TEST(Initialiser, LocaleDeveloperFlagAndCursorStack)
{
    // Pushed on purpose, so that there is something for Initialiser to clear from the stack.
    CurseurSablier();
    // Any name other than "C" will do here: it makes the reset visible. If the system doesn't have
    // this locale, the call changes nothing.
    std::setlocale(LC_NUMERIC, "C.UTF-8");
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString projet = exe.absolutePath() + "/" + exe.completeBaseName() + ".pro";
    // A project file left by an interrupted run would switch developer mode on before the test has
    // created its own.
    QFile::remove(projet);
    Initialiser();
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_FALSE(ModeDeveloppeur());
    EXPECT_EQ(PileCurseurs(), "");

    Ecrire(projet);
    Initialiser();
    // The flag depends on a .pro file with the program's name in the program's folder, and it is
    // looked up when Initialiser runs.
    EXPECT_TRUE(ModeDeveloppeur());
    QFile::remove(projet);
    FixerModeDeveloppeur(false);
    EXPECT_FALSE(ModeDeveloppeur());
    Finaliser();
    ReinitCurseur(crDefaut);
}

TEST(FichiersDonnees, UserCopyWinsAndWritesGoToTheUserFolder)
{
    QTemporaryDir programme;
    QTemporaryDir config;
    ASSERT_TRUE(programme.isValid() && config.isValid());
    // Both folders are replaced for the whole process, which keeps the test away from the real
    // program and user folders.
    FixerRepertoireProgramme(programme.path());
    FixerRepertoireConfigUtilisateur(config.path() + "/sous/");
    // The final slash given above is removed, so joining a file name doesn't produce a double one.
    EXPECT_EQ(RepertoireConfigUtilisateur(), config.path() + "/sous");
    // Only the shipped file: it is read from the program folder.
    EXPECT_EQ(CheminFichierDonnees("aide_ctx.txt"), programme.path() + "/aide_ctx.txt");
    // Writing creates the user folder; once the user's copy exists it wins.
    const QString ecrit = CheminFichierDonneesEcriture("aide_ctx.txt");
    EXPECT_EQ(ecrit, config.path() + "/sous/aide_ctx.txt");
    // Asking for the writing path creates the folder but not the file; the test has to create that
    // itself, and an empty one is enough for the user's copy to win.
    EXPECT_TRUE(QDir(config.path() + "/sous").exists());
    QFile f(ecrit);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(CheminFichierDonnees("aide_ctx.txt"), ecrit);
    // The two temporary folders are deleted when the test ends, so these settings must not outlive
    // it, or later tests would be sent to missing folders.
    FixerRepertoireProgramme(QString());
    FixerRepertoireConfigUtilisateur(QString());
}
