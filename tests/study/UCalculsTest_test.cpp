/*
 * Exercises the machinery that runs the program's own test files: trace options, gathered results,
 * comparison with a control file, report and counters. The fixture links the unit to plain fields,
 * so a test sets the study name or an error and reads the memo back. A run starts with
 * DebuterTests; each file then goes through DebuterTestFichier, LireOptionsTrace, its results and
 * TerminerTestFichier, and TerminerTests writes the report. The unit keeps its state between
 * calls, so that order matters.
 */
#include "foundation/Exception.h"
#include "numeric/UMatSky.h"
#include "numeric/UMatriceFortran2.h"
#include "study/UCalculsTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

using namespace UCalculsTest;

namespace {

// Thrown by the AbandonSilencieux link, a type of its own so that a silent stop cannot be mistaken
// for a reported error.
struct AbandonTest
{
};

// Carries the arguments of SignalerErreur. Throwing it leaves the reader at once, which lets a
// test see how many words were consumed.
struct ErreurSignalee
{
    qint32 code;
    QString prefixe;
    QString suffixe;
};

// The analysis state and the memo of a test run, wired as the program wires them.
class CalculsTest : public ::testing::Test
{
protected:
    // The lambdas read the fields when they are called, so a test can change modeTests or
    // texteErreur midway and the unit sees the new value.
    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        TLiensTests& l = Liens();
        l.ModeTestsAuto = [this] { return modeTests; };
        l.NomFichierEtude = [this] { return nomEtude; };
        l.RepertoireTests = [this] { return dossier.path(); };
        l.DernierTexteErreur = [this] { return texteErreur; };
        l.FixerDernierTexteErreur = [this](const QString& t) { texteErreur = t; };
        l.LigneErreur = [this] { return ligneErreur; };
        l.SignalerErreur = [](qint32 code, const QString& p, const QString& s) {
            throw ErreurSignalee{code, p, s};
        };
        l.AbandonSilencieux = [] { throw AbandonTest(); };
        // MemoTexte replaces the whole memo with one line, while MemoDerniereLigne rewrites the
        // last line and so needs a list that is not empty.
        l.MemoTexte = [this](const QString& t) { memo = QStringList{t}; };
        l.MemoDerniereLigne = [this](const QString& t) { memo.last() = t; };
        l.MemoAjouterLigne = [this](const QString& t) { memo.append(t); };
    }
    // The links capture this fixture, so they must go back to their defaults before it is
    // destroyed.
    void TearDown() override { RetablirLiensParDefaut(); }

    // One file of a run: its options, its result and the end of its line.
    void Fichier(qint32 numero, const QStringList& options, const QString& resultat)
    {
        DebuterTestFichier(numero);
        QStringList mots = options;
        // The source gives an empty string once the words run out, which ends the reading.
        LireOptionsTrace([&] { return mots.isEmpty() ? QString() : mots.takeFirst(); });
        // An empty result stands for a file stopped by an error: nothing is added, not even an
        // empty line.
        if (!resultat.isEmpty())
            AjouterResultatTest(resultat);
        TerminerTestFichier(1e-10);
    }

    // The native separator matters because this path is compared with the one quoted in the
    // summary of TerminerTests.
    QString Chemin(const QString& nom) const { return dossier.path() + QDir::separator() + nom; }

    // Raw bytes, so that line ends and encoding can be checked; a file that cannot be opened reads
    // as empty.
    static QByteArray Octets(const QString& chemin)
    {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }

    QTemporaryDir dossier;
    bool modeTests = true;
    QString nomEtude = QStringLiteral("poutre.tvk");
    QString texteErreur;
    // Counted from 0, with -1 for an error without a line: 2 is reported as "ligne 3".
    qint32 ligneErreur = -1;
    // Starts with one empty line, since last() on an empty list is not allowed.
    QStringList memo{QString()};
};

// Empty parts are skipped because an empty word would end the reading of the options early.
QStringList Mots(const QString& ligne)
{
    return ligne.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST_F(CalculsTest, TraceOptionsSetTheirBitsAndOnlyCountInTestMode)
{
    DebuterTestFichier(1);
    QStringList mots = Mots(QStringLiteral("VP MASSES"));
    LireOptionsTrace([&] { return mots.isEmpty() ? QString() : mots.takeFirst(); });
    // The two words add up their bits: 128 + 64 = 192.
    EXPECT_EQ(OptionsTrace(), (1u << 7) | (1u << 6));
    // A space precedes each word, the first included; it is the second blank before the options in
    // the report.
    EXPECT_EQ(ParametresTest(), " VP MASSES");
    EXPECT_TRUE(OptionTraceActive(OptionVP));
    EXPECT_TRUE(OptionTraceActive(OptionMASSES));
    EXPECT_FALSE(OptionTraceActive(OptionMATRIGGEN));
    EXPECT_FALSE(OptionTraceActive(16));
    // The bits stay set, but the mode is asked again at the call and false switches the option
    // off.
    modeTests = false;
    EXPECT_FALSE(OptionTraceActive(OptionVP));

    // A new TEST line clears the set.
    modeTests = true;
    // DebuterTestFichier is not called in between, so the reading itself drops bits 6 and 7 and
    // leaves 1 + 256 = 257.
    mots = Mots(QStringLiteral("MATRIGGEN TRACE"));
    LireOptionsTrace([&] { return mots.isEmpty() ? QString() : mots.takeFirst(); });
    EXPECT_EQ(OptionsTrace(), (1u << 0) | (1u << 8));
}

TEST_F(CalculsTest, UnknownTraceOptionIsErrorNine)
{
    // REAC is accepted, FOO raises the error, and VP must still be waiting in the list.
    QStringList mots = Mots(QStringLiteral("REAC FOO VP"));
    try {
        LireOptionsTrace([&] { return mots.isEmpty() ? QString() : mots.takeFirst(); });
        FAIL() << "pas d'erreur";
    } catch (const ErreurSignalee& e) {
        EXPECT_EQ(e.code, 9);
        EXPECT_EQ(e.prefixe + e.suffixe, "paramètre inconnu : FOO");
    }
    EXPECT_EQ(mots, QStringList{"VP"}); // the reading stopped there
}

TEST_F(CalculsTest, ValuesAreAppendedInTheirFormat)
{
    DebuterTestFichier(1);
    // Exponents come out with a capital E and two digits, and each value ends with CR LF.
    AjouterValeurTest(QStringLiteral("%.6e"), 12345.678);
    AjouterValeurTest(QStringLiteral("%.3e"), -0.00012345);
    AjouterValeurTest(QStringLiteral("%.3f"), 0.1 * 12.34567);
    AjouterValeurTest(QStringLiteral("%.5f"), -2.0 / 3.0);
    AjouterValeurTest(QStringLiteral("%.1f"), 1e6 + 0.04);
    // The width of 8 puts four blanks before 3.14, after the one already in the format; the
    // doubled percent sign gives a single one.
    AjouterValeurTest(QStringLiteral("x = %8.2f m (100%%)"), 3.14159);
    AjouterResultatTest(QStringLiteral("texte libre"));
    EXPECT_EQ(ResultatTest(), "1.234568E+04\r\n"
                              "-1.234E-04\r\n"
                              "1.235\r\n"
                              "-0.66667\r\n"
                              "1000000.0\r\n"
                              "x =     3.14 m (100%)\r\n"
                              "texte libre\r\n");
    // The value is a double, so a format needs one floating conversion: an integer, a string, two
    // conversions or a lone percent sign are refused.
    for (const char* mauvais : {"%d", "%s", "%.3f %.3f", "%"}) {
        try {
            AjouterValeurTest(QString::fromLatin1(mauvais), 1);
            ADD_FAILURE() << mauvais;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith("erreur conception : format de valeur de test incorrect"))
                << mauvais;
        }
    }
}

TEST_F(CalculsTest, DumpsOfMatricesAndVectors)
{
    DebuterTestFichier(1);
    // Skyline, column after column, from each column's top down to its diagonal.
    TMatSky k(QStringLiteral("matrig"), 3);
    // Column heights 1, 2 and 2 are given before InitCiel. Column 3 therefore starts at row 2,
    // cell (1, 3) is not stored, and 1 + 2 + 2 = 5 values are listed.
    k.MinHtCol(1, 1);
    k.MinHtCol(2, 2);
    k.MinHtCol(3, 2);
    k.InitCiel();
    k.CellStd(1, 1) = 4;
    k.CellStd(1, 2) = 2;
    k.CellStd(2, 2) = 5;
    k.CellStd(2, 3) = -1;
    k.CellStd(3, 3) = 3;
    // The last argument multiplies the values: 4 × 0.1 is written as 4.000000E-01.
    AjouterMatSkyTest(k, QStringLiteral("%.6e"), 0.1);
    EXPECT_EQ(ResultatTest(),
              "4.000000E-01\r\n2.000000E-01\r\n5.000000E-01\r\n-1.000000E-01\r\n3.000000E-01\r\n");

    DebuterTestFichier(2);
    TFMatrix m;
    UMatriceFortran2::CreerMatrice(m, QStringLiteral("MatVecCh"), UMatriceFortran2::tmDouble, 3, 2);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j)
            *UMatriceFortran2::PCellMatD(m, i, j) = 10 * i + j;
    // Rows 2 to 3 are written column by column: cell (3, 1) holds 31 and gives 3.1 before cell (2,
    // 2) gives 2.2.
    AjouterColonnesTest(m, 2, 3, QStringLiteral("%.1f"), 0.1);
    EXPECT_EQ(ResultatTest(), "2.1\r\n3.1\r\n2.2\r\n3.2\r\n");
    // The matrix was created by hand and is freed by hand, as is the vector below.
    UMatriceFortran2::LibererMatrice(m);

    DebuterTestFichier(3);
    TVector v;
    UMatriceFortran2::CreerVecteur(v, QStringLiteral("MMVmasses"), UMatriceFortran2::tmDouble, 4);
    for (int i = 1; i <= 4; ++i)
        *UMatriceFortran2::PElemVecD(v, i) = 1000.0 * i;
    // Three of the four elements are asked for, so 4000 is left out; 1000 × 0.1 gives 100.000.
    AjouterVecteurTest(v, 3, QStringLiteral("%.3f"), 0.1);
    EXPECT_EQ(ResultatTest(), "100.000\r\n200.000\r\n300.000\r\n");
    UMatriceFortran2::LibererVecteur(v);
}

TEST(ComparerResultatsTest, ValueByValueWithItsThreshold)
{
    // The answer is the largest gap divided by the control value: 2 against 2.2 gives 0.2 / 2 = 10
    // %. A pair with one side under the threshold makes the whole comparison unmeasurable. Lines
    // may end with LF or CR LF.
    const struct
    {
        const char* controle;
        const char* resultat;
        const char* reponse;
    } cas[] = {
        {"1\r\n2\r\n", "1\r\n2.2\r\n", "différence maxi = 10 %"},
        {"4\r\n", "5\r\n", "différence maxi = 25 %"}, // relative to the control value
        {"5\r\n", "4\r\n", "différence maxi = 20 %"},
        {"0\r\n", "0.001\r\n", "différence non mesurable"},                // one side below the threshold
        {"1E-12\r\n5\r\n", "-1E-12\r\n5\r\n", "différence non mesurable"}, // both below: skipped
        {"1E-12\r\n5\r\n", "-1E-12\r\n5.5\r\n", "différence maxi = 10 %"},
        {"1\r\n2\r\n", "1\r\n", "différence non mesurable"},               // a missing line reads 0
        {"texte\r\n3\r\n", "autre\r\n3.75\r\n", "différence maxi = 25 %"}, // text lines read 0
        {"1\n2\n", "1\r\n2.2\r\n", "différence maxi = 10 %"},
        {"NAN\r\n", "1\r\n", "différence non mesurable"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(UCalculsTest::ComparerResultatsTest(QString::fromUtf8(c.controle),
                                                      QString::fromUtf8(c.resultat), 1e-10),
                  QString::fromUtf8(c.reponse))
            << c.controle << " / " << c.resultat;
    // The threshold is a parameter.
    EXPECT_EQ(UCalculsTest::ComparerResultatsTest("0.5\r\n2\r\n", "0.7\r\n2.1\r\n", 1),
              "différence maxi = 5 %");
}

TEST_F(CalculsTest, RunOfTestsWithControlFilesAndDatedReport)
{
    DebuterTests();
    EXPECT_EQ(memo, QStringList{""});
    // The control file takes the study name with "tst" added to its extension.
    const QString controle = Chemin(QStringLiteral("poutre.tvktst"));

    // First run of a new test: its control file is created.
    Fichier(1, {"DEPLGEN"}, QStringLiteral("0.125\r\nflèche"));
    // The accented letter is a single byte, E8. The literal is cut after it because the next
    // letter, c, is a hexadecimal digit and would join the escape.
    EXPECT_EQ(Octets(controle), "0.125\r\nfl\xE8"
                                "che\r\n");
    // The same result again: validated.
    Fichier(2, {"DEPLGEN"}, QStringLiteral("0.125\r\nflèche"));
    EXPECT_EQ(NbNouveauxTests(), 1);
    EXPECT_EQ(NbTestsEchec(), 0);
    // A different result: failed, kept beside the control file.
    Fichier(3, {"DEPLGEN", "REAC"}, QStringLiteral("0.15625\r\nflèche"));
    // The gap is 0.03125 / 0.125 = 25 %. The failing text goes to a file ending in "err", and the
    // control file must keep its old content, as checked next.
    EXPECT_EQ(Octets(controle + "err"), "0.15625\r\nfl\xE8"
                                        "che\r\n");
    EXPECT_EQ(Octets(controle), "0.125\r\nfl\xE8"
                                "che\r\n");
    // Differing below the threshold on both sides only: still failed.
    Fichier(4, {"DEPLGEN"}, QStringLiteral("0.125\r\nflèche\r\n0.00000000000001"));
    // A calculation error, with and without a line.
    texteErreur = QStringLiteral("** arrêt analyse l.3 : noeud non défini ou descriptif (erreur 8 )");
    ligneErreur = 2;
    Fichier(5, {"EQUIL"}, QString());
    ligneErreur = -1;
    texteErreur = QStringLiteral("calcul interrompu");
    Fichier(6, {"EQUIL"}, QString());
    texteErreur.clear();

    EXPECT_EQ(NbNouveauxTests(), 1);
    // Files 3 and 4. In file 4 the extra line sets 1E-14 against a missing line read as 0, both
    // under 1E-10: no gap can be measured, yet the texts differ and that is enough to fail.
    EXPECT_EQ(NbTestsEchec(), 2);
    // Files 5 and 6 ended on an error text, so they count here and not among the failed
    // comparisons.
    EXPECT_EQ(NbErreursResolution(), 2);
    const QString rapport =
        QString::fromUtf8("NB : ce fichier est colonné par des tabulations\r\n"
                          "   1 \t poutre.tvk \t  DEPLGEN \t !!! fichier de contrôle absent, créé\r\n"
                          "   2 \t poutre.tvk \t  DEPLGEN \t * validé *\r\n"
                          "   3 \t poutre.tvk \t  DEPLGEN REAC \t *** erreur à la comparaison : "
                          "différence maxi = 25 %\r\n"
                          "   4 \t poutre.tvk \t  DEPLGEN \t *** erreur à la comparaison : "
                          "différence non mesurable\r\n"
                          "   5 \t poutre.tvk \t  EQUIL \t *** erreur ligne 3 = ** arrêt analyse l.3 : "
                          "noeud non défini ou descriptif (erreur 8 )\r\n"
                          "   6 \t poutre.tvk \t  EQUIL \t *** erreur = calcul interrompu\r\n");
    EXPECT_EQ(RapportTests(), rapport);
    // The memo shows each line as it grows, with its "::", then an empty line for the next one.
    ASSERT_EQ(memo.size(), 7);
    // Entry 1 is file 2, as the first file took the initial empty line. The memo shows "::" where
    // the report has tabs.
    EXPECT_EQ(memo[1], QString::fromUtf8("   2 :: poutre.tvk ::  DEPLGEN :: * validé *"));
    EXPECT_EQ(memo[6], "");

    // Writes the report into the tests folder, so the listing of that folder must come after it.
    const QString resume = TerminerTests();
    const QStringList rapports = QDir(dossier.path()).entryList({"rapport_*.txt"}, QDir::Files);
    ASSERT_EQ(rapports.size(), 1);
    // The summary names the report it wrote.
    EXPECT_EQ(resume, QString::fromUtf8("fin des tests :\r\n- nb de nouveaux tests = 1\r\n"
                                        "- nb d'erreurs de résolution = 2\r\n- nb de tests en échec = 2\r\n"
                                        "consultez le rapport ") +
                          Chemin(rapports.first()));
    // The name holds the date and time of the run, which the test cannot foresee, so its shape
    // alone is checked.
    EXPECT_TRUE(QRegularExpression("^rapport_\\d{4}_\\d{2}_\\d{2}__\\d{2}_\\d{2}_\\d{2}\\.txt$")
                    .match(rapports.first())
                    .hasMatch())
        << rapports.first().toStdString();
    // Decoding as Latin-1 restores the accents, which shows that the report is written with one
    // byte per letter.
    EXPECT_EQ(QString::fromLatin1(Octets(Chemin(rapports.first()))), rapport);
}

TEST_F(CalculsTest, AResultOutsideTheCodePageOfItsControlFileStillValidates)
{
    DebuterTests();
    nomEtude = QStringLiteral("trace.tvk");
    Fichier(1, {"TRACE"}, QString::fromUtf8("σ ≥ 235 MPa"));
    // The code page cannot hold it: the control file keeps it whole in UTF-8 with its mark.
    EXPECT_EQ(Octets(Chemin(QStringLiteral("trace.tvktst"))),
              QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("σ ≥ 235 MPa\r\n").toUtf8());
    // The second run has to recognise the mark and decode UTF-8; otherwise the text read back
    // would differ and the test would fail.
    Fichier(2, {"TRACE"}, QString::fromUtf8("σ ≥ 235 MPa"));
    EXPECT_EQ(NbNouveauxTests(), 1);
    EXPECT_EQ(NbTestsEchec(), 0);
    EXPECT_TRUE(RapportTests().endsWith(QString::fromUtf8("* validé *\r\n")));
}

TEST_F(CalculsTest, TestCommandWithoutParametersIsAnErrorLineNotAFailedComparison)
{
    DebuterTests();
    DebuterTestFichier(1);
    QStringList rien;
    LireOptionsTrace([&] { return rien.isEmpty() ? QString() : rien.takeFirst(); });
    // The error text is set before the silent stop, and TerminerTestFichier then finds it and
    // counts a resolution error.
    EXPECT_THROW(VerifierCommandeTest(), AbandonTest);
    EXPECT_EQ(texteErreur, QString::fromUtf8("commande TEST sans paramètre"));
    TerminerTestFichier(1e-10);
    EXPECT_EQ(NbErreursResolution(), 1);
    EXPECT_EQ(NbTestsEchec(), 0);
    EXPECT_EQ(NbNouveauxTests(), 0);
    EXPECT_TRUE(RapportTests().endsWith(
        QString::fromUtf8("   1 \t poutre.tvk \t  \t *** erreur = commande TEST sans paramètre\r\n")));
    // An empty result must not become a control file, or later runs would be compared with
    // nothing.
    EXPECT_FALSE(QFile::exists(Chemin(QStringLiteral("poutre.tvktst"))));

    // With a parameter nothing happens.
    texteErreur.clear();
    DebuterTestFichier(2);
    QStringList mots{"VP"};
    LireOptionsTrace([&] { return mots.isEmpty() ? QString() : mots.takeFirst(); });
    // The word VP read just before is what makes the command valid.
    EXPECT_NO_THROW(VerifierCommandeTest());
}
