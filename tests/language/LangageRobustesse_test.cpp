/*
 * Stresses the language reader with input no one would write by hand. The first test builds small
 * programs from random fragments and runs the list, expression and assignment readers from the
 * same position of each logical line, checking that a refused read puts the position back and that
 * no program state stays stacked. The second feeds very long texts and lines and checks exact
 * counts and contents. Analysis errors are accepted outcomes in the random test, which counts
 * them.
 */
#include "LangageTest.h"

#include <QStringList>

#include <random>

using namespace UGlobAnalyse;

namespace {

const QString CRLF = QStringLiteral("\r\n");

class RobustesseTest : public LangageTest
{
protected:
    // Runs f; an analysis error is an acceptable outcome of bad input.
    static bool Essayer(const std::function<void()>& f)
    {
        // Only the analysis exception is absorbed; another type escapes and fails the test. After
        // a throw, the variable f was to assign keeps its initial value, which the callers rely
        // on.
        try {
            f();
        } catch (const EAbandonSilencieux&) {
            return false;
        }
        return true;
    }

    // The position stays inside the line (one past its end at most).
    static void PositionValide(const TAnalFic& a, const char* etape)
    {
        EXPECT_GE(a.PCar, 1) << etape << " : " << a.Li.toStdString();
        EXPECT_LE(a.PCar, a.Li.size() + 1) << etape << " : " << a.Li.toStdString();
    }
};

} // namespace

// Random texts made of the language's pieces: every item reader either reads or leaves the
// position where it was, and none of them crashes or loops.
TEST_F(RobustesseTest, TextesAleatoires)
{
    const QStringList morceaux = {
        "%N",
        "%#K",
        "%#S",
        "%%R",
        "%&B",
        "%:T",
        "TB[2]",
        "TB",
        "=",
        "1",
        "0",
        "2.5",
        "1E3",
        "A",
        "I",
        "a",
        "SAUF",
        ",",
        " ",
        " ",
        "  ",
        "'",
        "'x y'",
        "{",
        "}",
        ";",
        "///",
        "?FN(",
        "FN(",
        "(",
        ")",
        "+",
        "-",
        "*",
        "/",
        "<",
        ">",
        "ET",
        "NON",
        "DIV",
        "NOEUDS",
        "POTEAUX",
        "PARMI(3,'1A5')",
        "X(1)",
        "FORMAT(",
        "\t",
        "é",
        "%",
        "#",
        "[",
        "]",
        ":(",
        "?",
        "\r\n",
        "FINFONCTION",
        "FINFICHIERTRAMVIK",
        "VRAI",
        "LB(2)",
        "DIST(1,2)",
    };
    // The fixed seed repeats the same texts from run to run, though the distributions may give
    // other values with another standard library.
    std::mt19937 alea(20240917u);
    std::uniform_int_distribution<int> choix(0, int(morceaux.size()) - 1);
    std::uniform_int_distribution<int> longueur(0, 24);
    std::uniform_int_distribution<int> nbLignes(1, 12);
    // Heads that make assignments of every kind likely.
    const QStringList tetes = {"", "", "%N = ", "TB = ", "TB[2] = ", "%#C = ", "%&B = ", "%:T = ", "%%R = "};
    // Two of the nine heads are empty, so about seven lines in nine start as an assignment. Both
    // bounds are inclusive, hence the - 1.
    std::uniform_int_distribution<int> tete(0, int(tetes.size()) - 1);

    int listes = 0;
    int expressions = 0;
    int affectations = 0;
    int erreurs = 0;
    for (int essai = 0; essai < 400; ++essai) {
        // Each trial starts from a fresh program, so variables assigned by earlier texts and the
        // earlier FN do not carry over.
        UO_Prog::InitialiserProgramme();
        UO_Prog::Variables->DeclarerVariable("TB", 2, 1, {3, 1, 1});
        UO_Prog::Variables->CreerVar("%#K")->val_S("1 A %#J");
        UO_Prog::Variables->CreerVar("%#J")->val_S("3");
        // This constant contains itself twice, so replacing it without a limit would never end.
        UO_Prog::Variables->CreerVar("%#S")->val_S("%#S%#S");
        QStringList lignes;
        const int n = nbLignes(alea);
        for (int l = 0; l < n; ++l) {
            QString ligne = tetes[tete(alea)];
            for (int k = longueur(alea); k > 0; --k)
                ligne += morceaux[choix(alea)];
            lignes.append(ligne);
        }
        // The body of FN, which random lines may call.
        const qint32 corps = qint32(QStringList(lignes).join(CRLF).count(CRLF)) + 1;
        lignes.append("FN = 2");
        lignes.append("FINFONCTION");
        auto* fn = new TFonction("FN", 1);
        fn->prms = "1\t%X";
        fn->nbprms = 1;
        // Separators are counted in the joined text because a fragment may itself be a line break.
        // Three entries with one such break give 3 separators and lignedeb = 4, the zero-based
        // index of "FN = 2".
        fn->lignedeb = corps;
        UO_Prog::Variables->Inserer(fn);

        // Lire consumes the first logical line, so it gets an empty text and the real one is
        // assigned into the same object. The reference and LecteurCourant stay valid, and the loop
        // sees the first line.
        TAnalFic& a = Lire(QString());
        *Lecteur = TAnalFic(lignes.join(CRLF));
        // The bound ends the trial even if LigneUtile keeps succeeding without advancing. An error
        // thrown by it leaves lue false and also ends the trial.
        for (int garde = 0; garde < 1000; ++garde) {
            bool lue = false;
            Essayer([&] { lue = a.LigneUtile(); });
            if (!lue)
                break;
            const qint32 debut = a.PCar;
            PositionValide(a, "LigneUtile");

            QString liste;
            erreurs += !Essayer([&] { liste = a.LireListe(); });
            listes += !liste.isEmpty();
            EXPECT_FALSE(liste.contains(u' ')) << liste.toStdString();
            // The list is also empty after an error, so the position must come back in that case
            // too.
            if (liste.isEmpty()) {
                EXPECT_EQ(a.PCar, debut) << a.Li.toStdString();
            }
            PositionValide(a, "LireListe");

            for (bool arretBlanc : {false, true}) {
                a.PCar = debut;
                Tvaleur v;
                // QChar(1) marks a successful read. Starting from another value makes a thrown
                // error count as a refusal, with the position restored.
                QChar r = QChar(255);
                erreurs += !Essayer([&] { r = a.LireExp(v, arretBlanc); });
                expressions += r == QChar(1);
                if (r != QChar(1)) {
                    EXPECT_EQ(a.PCar, debut) << a.Li.toStdString();
                }
                PositionValide(a, "LireExp");
            }

            a.PCar = debut;
            // Starting from true exempts a thrown error from the position check below, which
            // applies only when the reader returned false.
            bool affectation = true;
            erreurs += !Essayer([&] { affectation = MVOANA_G::AffecterVariable(true); });
            affectations += affectation;
            PositionValide(a, "AffecterVariable");
            if (!affectation) {
                EXPECT_EQ(a.PCar, debut) << a.Li.toStdString();
            }
            // Calls to FN and errors in mid-expression must leave neither a program entry nor a
            // saved reader state behind, or the next line would start in the wrong context.
            EXPECT_EQ(UO_Prog::PileProgramme->Count(), 0);
            EXPECT_EQ(a.ProfondeurEtats(), 0);
        }
    }
    // The pieces reach every outcome: lists, expressions and assignments read, errors reported.
    EXPECT_GT(listes, 100);
    // These minimums keep the test from passing on texts that exercise almost nothing.
    EXPECT_GT(expressions, 100);
    EXPECT_GT(affectations, 20);
    EXPECT_GT(erreurs, 20);
}

// Long texts and long lines cost time in proportion to their size.
TEST_F(RobustesseTest, GrandsTextes)
{
    // No clock is read: work growing with the square of N would take some 10^10 steps and show as
    // a run that drags on.
    constexpr int N = 100000;
    QStringList lignes;
    lignes.reserve(N);
    for (int i = 0; i < N; ++i)
        lignes.append(QStringLiteral("%V%1 = %2 ; valeur {c}").arg(i).arg(i));
    TAnalFic& a = Lire(QString());
    *Lecteur = TAnalFic(lignes.join(CRLF));
    EXPECT_EQ(a.Count(), N + 1);
    int lues = 0;
    while (a.LigneUtile()) {
        ASSERT_TRUE(MVOANA_G::AffecterVariable(false));
        ++lues;
    }
    EXPECT_EQ(lues, N);
    EXPECT_EQ(Var("%V99999")->val_I(), 99999);
    EXPECT_EQ(UO_Prog::Variables->ListeVars().count(CRLF), N + 1);

    // One logical line of 100 000 continued physical lines, read as one list.
    QStringList suite(N, QStringLiteral("7,///"));
    suite.append("8");
    *Lecteur = TAnalFic(suite.join(CRLF));
    ASSERT_TRUE(a.LigneUtile());
    // The logical line has consumed all N continued lines plus the final "8".
    EXPECT_EQ(a.LigAct0, N + 1);
    const QString liste = a.LireListe();
    // N times "7," plus the closing "8" makes 200 001 characters.
    EXPECT_EQ(liste.size(), 2 * N + 1);
    EXPECT_TRUE(liste.endsWith(",7,8"));

    // Lines of 100 000 characters: comments, quotes and references to no constant.
    for (const QString& motif : {QStringLiteral("{x}"), QStringLiteral("'a'"), QStringLiteral("%#Z "),
                                 QStringLiteral("%"), QStringLiteral("A ///")}) {
        const QString ligne =
            QStringLiteral("T ") + motif.repeated(N / motif.size()) + QStringLiteral(" ; fin");
        *Lecteur = TAnalFic(ligne);
        // Each pattern is repeated to about N characters, for example "{x}" 33 333 times. The
        // quotes are closed in pairs, so the final semicolon stands outside them and must be
        // removed with its comment.
        a.LigneUtile();
        EXPECT_FALSE(a.Li.contains(u';')) << motif.toStdString();
        EXPECT_FALSE(a.Li.contains(u'}')) << motif.toStdString();
    }
}
