/*
 * Checks the interface helpers for rectangles, font texts, folders, free file names, text popping,
 * line reading and document opening. The plain tests stand alone and call the routines directly.
 * The opening tests go through a fixture that installs a fake opener: a call becomes a
 * TDemandeOuverture, the fake records it, and the tests compare its fields. Opener and message log
 * are shared by the whole program, so the fixture sets them up before each test and puts them back
 * afterwards.
 */
#include "foundation/KQZR.UtilsInterface.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace KQZR::UtilsInterface;

TEST(RoutinesInterface, RectanglesAndPoints)
{
    // QRect counts its last pixel as inside: right is 10 + 5 - 1 = 14 and bottom is 20 + 3 - 1 =
    // 22.
    const QRect r = RectTaille(10, 20, 5, 3);
    EXPECT_EQ(r.left(), 10);
    EXPECT_EQ(r.top(), 20);
    EXPECT_EQ(r.right(), 14);
    EXPECT_EQ(r.bottom(), 22);
    // The corner (14,22) still belongs to the rectangle; one step further on either axis is
    // outside.
    const std::vector<std::pair<QPoint, bool>> cas = {
        {{10, 20}, true},  {{14, 22}, true}, {{12, 21}, true},  {{15, 22}, false},
        {{14, 23}, false}, {{9, 20}, false}, {{10, 19}, false},
    };
    for (const auto& [p, dedans] : cas)
        EXPECT_EQ(PointDansRect(p, r), dedans) << p.x() << "," << p.y();
    EXPECT_EQ(DecalerPoint({1, 2}, {-3, 5}), QPoint(-2, 7));
}

TEST(RoutinesInterface, FontTextsRoundTrip)
{
    // The negative colour and the empty name must survive the text form too.
    const std::vector<TPolice> polices = {
        {"Arial", 10, 255, true, false, true},
        {"Courier New", 8, -2147483640, false, true, false},
        {"Times New Roman", 12, 0, false, false, false},
        {"", 0, 16777215, true, true, true},
    };
    for (const TPolice& p : polices) {
        // Every field starts different from the expected one, so a field the reader leaves alone
        // makes the test fail.
        TPolice lu{"x", 99, 1, !p.Gras, !p.Italique, !p.Souligne};
        TexteVersPolice(PoliceVersTexte(p), lu);
        EXPECT_EQ(lu.Nom, p.Nom);
        EXPECT_EQ(lu.Taille, p.Taille);
        EXPECT_EQ(lu.Couleur, p.Couleur);
        EXPECT_EQ(lu.Gras, p.Gras);
        EXPECT_EQ(lu.Italique, p.Italique);
        EXPECT_EQ(lu.Souligne, p.Souligne);
    }
    EXPECT_EQ(PoliceVersTexte({"Arial", 10, 255, true, true, true}), "\"Arial\" 10 255 BIU");
    // With no style set, the separating space stays at the end.
    EXPECT_EQ(PoliceVersTexte({"Arial", 10, 0, false, false, false}), "\"Arial\" 10 0 ");
    QString t;
    PoliceEnTexte(t, {"Arial", 9, 0, false, true, false});
    EXPECT_EQ(t, "\"Arial\" 9 0 I");
}

TEST(RoutinesInterface, FontTextReadsOnlyWhatIsThere)
{
    // None of these start values is zero or false, so a kept field can be told from a reset one.
    const TPolice depart{"Défaut", 7, 3, true, true, true};
    struct Cas
    {
        const char* texte;
        TPolice attendu;
    };
    // Reading stops at the first field that is missing or not a number, and the later fields keep
    // their start values. Once the colour is read, the three styles are set from the letters in
    // either case: "10 255" clears them all, "ub" clears only italic.
    const Cas cas[] = {
        {"", depart},
        {"\"Arial\"", {"Arial", 7, 3, true, true, true}},
        {"\"Arial\" 10", {"Arial", 10, 3, true, true, true}},
        {"\"Arial\" 10 255", {"Arial", 10, 255, false, false, false}},
        {"\"Arial\" 10 255 ub", {"Arial", 10, 255, true, false, true}},
        {"\"Arial\" x 255 B", {"Arial", 7, 3, true, true, true}},
        {"'Arial", {"Arial", 7, 3, true, true, true}},
    };
    for (const Cas& c : cas) {
        TPolice p = depart;
        TexteVersPolice(QString::fromUtf8(c.texte), p);
        EXPECT_EQ(p.Nom, c.attendu.Nom) << c.texte;
        EXPECT_EQ(p.Taille, c.attendu.Taille) << c.texte;
        EXPECT_EQ(p.Couleur, c.attendu.Couleur) << c.texte;
        EXPECT_EQ(p.Gras, c.attendu.Gras) << c.texte;
        EXPECT_EQ(p.Italique, c.attendu.Italique) << c.texte;
        EXPECT_EQ(p.Souligne, c.attendu.Souligne) << c.texte;
    }
}

TEST(RoutinesInterface, NormalisedFolders)
{
    // A drive root needs its backslash, while other folders lose a trailing separator.
    EXPECT_EQ(NormaliserRepertoire("C:"), "C:\\");
    EXPECT_EQ(NormaliserRepertoire("d:\\"), "d:\\");
    EXPECT_EQ(NormaliserRepertoire("   "), QDir::currentPath());
    EXPECT_EQ(NormaliserRepertoire("/tmp/a/b/"), "/tmp/a/b");
    // The final backslash counts as a separator, and "a/.." folds away.
    EXPECT_EQ(NormaliserRepertoire("/tmp/a/../c\\"), "/tmp/c");
    EXPECT_EQ(NormaliserRepertoire("/"), "/");
    EXPECT_EQ(NormaliserRepertoire("rel"), QDir::currentPath() + "/rel");
    EXPECT_EQ(RepertoireCourant(), QDir::currentPath());
}

TEST(RoutinesInterface, FreeNames)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString base = d.path() + "/etude";
    // ASSERT_TRUE returns from the lambda only, which must therefore return void. The file closes
    // when fi is destroyed, leaving an empty file that takes the name.
    auto creer = [](const QString& f) {
        QFile fi(f);
        ASSERT_TRUE(fi.open(QIODevice::WriteOnly));
    };
    // Free: unchanged, with the suffix.
    EXPECT_EQ(NomLibre("  " + base + ".tvk ", "(", ""), base + ".tvk");
    // The suffix goes before the extension, even when the plain name is free.
    EXPECT_EQ(NomLibre(base + ".tvk", "_", "_copie"), base + "_copie.tvk");
    creer(base + ".tvk");
    // The separator sets the numbering: "(" starts at 2 and gets its closing bracket, "_" and "-"
    // start at 1.
    EXPECT_EQ(NomLibre(base + ".tvk", "(", ""), base + "(2).tvk");
    creer(base + "(2).tvk");
    EXPECT_EQ(NomLibre(base + ".tvk", "(", ""), base + "(3).tvk");
    EXPECT_EQ(NomLibre(base + ".tvk", "_", ""), base + "_1.tvk");
    EXPECT_EQ(NomLibreFichier(base + ".tvk", "-", ""), base + "-1.tvk");
    // A folder has no extension.
    ASSERT_TRUE(QDir().mkpath(d.path() + "/dos.sier"));
    EXPECT_EQ(NomLibre(d.path() + "/dos.sier", "(", ""), d.path() + "/dos.sier(2)");
    // The dot belongs to the parent folder, so it must not be taken for an extension of the file.
    EXPECT_EQ(NomLibre(d.path() + "/dos.sier/fichier", "_", ""), d.path() + "/dos.sier/fichier");
}

TEST(RoutinesInterface, ShortenAndPop)
{
    QString t = "abcdef";
    Raccourcir(t, 2);
    EXPECT_EQ(t, "abcd");
    // A count of zero, below zero or above the length (5 for "abcd") changes nothing; a count
    // equal to the length empties the text.
    Raccourcir(t, 0);
    Raccourcir(t, -1);
    Raccourcir(t, 5);
    EXPECT_EQ(t, "abcd");
    Raccourcir(t, 4);
    EXPECT_EQ(t, "");
    QStringList l = {"a", "b"};
    EXPECT_EQ(DepilerChaine(l), "a");
    EXPECT_EQ(l, QStringList{"b"});
    EXPECT_EQ(DepilerChaine(l), "b");
    // An empty list gives an empty text.
    EXPECT_EQ(DepilerChaine(l), "");
}

TEST(RoutinesInterface, StreamLines)
{
    QByteArray long300(300, 'x');
    QByteArray donnees = "un\r\n\r\n" + long300 + "\r\nfin sans CR";
    QBuffer b(&donnees);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(LireLigneFlux(&b), "un");
    // An empty line and the end of the stream both give "", so only atEnd tells them apart.
    EXPECT_EQ(LireLigneFlux(&b), "");
    EXPECT_EQ(LireLigneFlux(&b), long300);
    EXPECT_EQ(LireLigneFlux(&b), "fin sans CR");
    EXPECT_TRUE(b.atEnd());
    EXPECT_EQ(LireLigneFlux(&b), "");
    // A last CR without LF.
    QByteArray seul = "a\r";
    QBuffer b2(&seul);
    ASSERT_TRUE(b2.open(QIODevice::ReadOnly));
    EXPECT_EQ(LireLigneFlux(&b2), "a");
    EXPECT_TRUE(b2.atEnd());
    EXPECT_EQ(LireLigneFlux(nullptr), "");
}

namespace {

class OuvertureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KQZR::Utils::FixerProcMessage({});
        KQZR::Utils::EffacerMessagesEnregistres();
        // The lambda holds this, so it must not stay installed after the fixture is destroyed;
        // TearDown replaces it.
        FixerProcOuvrirDocument([this](const TDemandeOuverture& d) {
            Demandes.push_back(d);
            return Code;
        });
    }
    void TearDown() override
    {
        FixerProcOuvrirDocument({});
        KQZR::Utils::EffacerMessagesEnregistres();
    }
    std::vector<TDemandeOuverture> Demandes;
    // What the fake opener answers: with 0 the open calls return 42, with 2 they report a failure.
    int Code = 0;
};

} // namespace

TEST_F(OuvertureTest, ParametersBecomeAnArgumentListNeverACommand)
{
    // Quotes group "deux mots" into one argument, and ";" is passed on as ordinary text. The
    // folder loses its trailing slash.
    EXPECT_EQ(OuvrirDocument("/etudes/", "/doc/manuel.pdf", "  -page 3 \"deux mots\" ; rm -rf / ", true), 42);
    ASSERT_EQ(Demandes.size(), 1u);
    EXPECT_EQ(Demandes[0].Dossier, "/etudes");
    EXPECT_EQ(Demandes[0].Fichier, "/doc/manuel.pdf");
    EXPECT_EQ(Demandes[0].Arguments, (QStringList{"-page", "3", "deux mots", ";", "rm", "-rf", "/"}));
    EXPECT_TRUE(Demandes[0].Possede);

    // An empty folder is replaced by that of the file. Parameters that do not start with a quote
    // stay one trimmed argument, "a b"; with a leading quote they are split.
    EXPECT_EQ(OuvrirDocumentParams("", "/doc/aide perso/note.txt", " a b ", false), 42);
    EXPECT_EQ(Demandes[1].Dossier, "/doc/aide perso");
    EXPECT_EQ(Demandes[1].Arguments, QStringList{"a b"});
    OuvrirDocumentParams("", "/doc/x", "\"a\" b", false);
    EXPECT_EQ(Demandes[2].Arguments, (QStringList{"a", "b"}));
    OuvrirDocumentParams("", "mailto:support@exemple.fr", "", false);
    EXPECT_EQ(Demandes[3].Fichier, "mailto:support@exemple.fr");
    EXPECT_TRUE(Demandes[3].Arguments.isEmpty());
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());
}

TEST_F(OuvertureTest, AFailureIsShownAndGivesZero)
{
    Code = 2;
    EXPECT_EQ(OuvrirDocument("", "absent.pdf", "", false), 0);
    ASSERT_EQ(KQZR::Utils::MessagesEnregistres().size(), 1u);
    EXPECT_EQ(KQZR::Utils::MessagesEnregistres()[0].Texte, "absent.pdf :\npas trouvé le fichier spécifié");
    // Headless, nothing can be opened.
    FixerProcOuvrirDocument({});
    // Without an opener the call also gives zero. Its message is entry 1 because the log still
    // holds the first failure.
    EXPECT_EQ(OuvrirDocument("", "/doc/a.pdf", "", false), 0);
    EXPECT_EQ(KQZR::Utils::MessagesEnregistres()[1].Texte,
              "/doc/a.pdf :\naucune application associée à cette extension");
}

TEST(RoutinesInterface, WaitingAndSystem)
{
    // Nothing is compared here: zero and negative delays just have to return.
    Temporiser(0);
    Temporiser(-5);
    EXPECT_EQ(SystemeWin64(), QSysInfo::currentCpuArchitecture() == "x86_64");
}
