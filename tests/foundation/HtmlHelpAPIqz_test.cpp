/*
 * Checks which help page gets shown, which page names are refused and in which folder a page file
 * is found. The help file, the application's help file and the viewer procedure are state shared
 * by the whole process, so the fixture clears all three around each test. A page request passes
 * through the help file check and the name check before it reaches the installed viewer or, with
 * none installed, the record read by DernierePageAide. The lookup test works on real files in two
 * temporary folders.
 */
#include "foundation/HtmlHelpAPIqz.h"

#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace HtmlHelpAPIqz;

namespace {

class AideTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FixerProcAfficherPageAide({});
        FixerFichierAide(QString());
        FixerFichierAideApplication(QString());
    }

    void TearDown() override
    {
        FixerProcAfficherPageAide({});
        FixerFichierAide(QString());
        FixerFichierAideApplication(QString());
    }
};

// A page file written for one test and removed after it.
class PageTemporaire
{
public:
    // Creates the parent folders first, because the temporary directories start without an "aide"
    // folder. The local QFile closes when the constructor ends, so the content is on disk before
    // the test looks for it.
    PageTemporaire(const QString& dossier, const QString& nom, const QByteArray& contenu)
        : Chemin(QDir(dossier).filePath(nom))
    {
        QDir().mkpath(QFileInfo(Chemin).absolutePath());
        QFile f(Chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    ~PageTemporaire() { QFile::remove(Chemin); }
    const QString Chemin;
};

} // namespace

TEST_F(AideTest, HelpFileSetElseTheApplicationsOne)
{
    EXPECT_EQ(FichierAide(), "");
    FixerFichierAideApplication("/prog/tramvik.chm");
    EXPECT_EQ(FichierAide(), "/prog/tramvik.chm");
    FixerFichierAide("/autre/aide.chm");
    EXPECT_EQ(FichierAide(), "/autre/aide.chm");
    EXPECT_EQ(FichierAideApplication(), "/prog/tramvik.chm");
}

TEST_F(AideTest, WithoutAnyHelpFileThePageIsRejectedAndNothingElseHappens)
{
    int appels = 0;
    // Returns true so that a viewer called by mistake would also turn the two refusals below into
    // successes.
    FixerProcAfficherPageAide([&](const QString&) { return ++appels, true; });
    EXPECT_FALSE(AfficherRubriqueAide("fenetre_listages.htm"));
    EXPECT_FALSE(AfficherAide());
    EXPECT_EQ(appels, 0);
}

TEST_F(AideTest, HeadlessDefaultRecordsThePageAskedFor)
{
    FixerFichierAide("/prog/tramvik.chm");
    EXPECT_TRUE(AfficherRubriqueAide("fenetre_listages.htm"));
    EXPECT_EQ(DernierePageAide(), "fenetre_listages.htm");
    EXPECT_TRUE(AfficherRubriqueAide("fenetres_assistants.htm#requete"));
    EXPECT_EQ(DernierePageAide(), "fenetres_assistants.htm#requete");
    EXPECT_TRUE(AfficherAide());
    EXPECT_EQ(DernierePageAide(), "");
    EXPECT_TRUE(AppelHtmlHelp(nullptr, "/prog/tramvik.chm::/commande_noeuds.htm", HH_DISPLAY_TOPIC, 0));
    EXPECT_EQ(DernierePageAide(), "commande_noeuds.htm");
    // A command other than HH_DISPLAY_TOPIC is refused, and the recorded page stays the previous
    // one.
    EXPECT_FALSE(AppelHtmlHelp(nullptr, "/prog/tramvik.chm::/autre.htm", 1, 0));
    EXPECT_EQ(DernierePageAide(), "commande_noeuds.htm");
}

TEST_F(AideTest, InstalledViewerGetsThePageAndGivesTheResult)
{
    FixerFichierAide("tramvik.chm");
    QStringList pages;
    // Captured by reference: changing it later changes what the viewer already installed returns.
    bool resultat = false;
    FixerProcAfficherPageAide([&](const QString& p) {
        pages << p;
        return resultat;
    });
    EXPECT_FALSE(AfficherRubriqueAide("a.htm"));
    resultat = true;
    EXPECT_TRUE(AfficherRubriqueAide("sous/b.htm#x"));
    EXPECT_EQ(pages, QStringList({"a.htm", "sous/b.htm#x"}));
}

TEST_F(AideTest, PageNamesThatWouldLeaveTheHelpFolderAreRefused)
{
    FixerFichierAide("tramvik.chm");
    // Leaves a known page on record, so that a refused name that still got through would show.
    ASSERT_TRUE(AfficherRubriqueAide("ok.htm"));
    // Parent segments with either slash, rooted paths, a drive letter and URL schemes. In
    // "ok/..#ancre" the parent segment only appears once the anchor is cut off.
    const char* refusees[] = {"../secret.htm",   "sous/../../secret.htm", "..",
                              "..\\secret.htm",  "/etc/passwd",           "\\x.htm",
                              "C:\\aide\\x.htm", "file:///etc/passwd",    "http://exemple.org/x.htm",
                              "ok/..#ancre"};
    for (const char* p : refusees) {
        EXPECT_FALSE(NomPageAideValide(p)) << p;
        EXPECT_FALSE(AfficherRubriqueAide(p)) << p;
        EXPECT_EQ(DernierePageAide(), "ok.htm") << p;
    }
    // Two dots are harmless inside a name or after the "#", and the empty name is valid.
    for (const char* p : {"page.htm", "sous/page.htm", "a..b.htm", "page.htm#..", ""})
        EXPECT_TRUE(NomPageAideValide(p)) << p;
}

TEST_F(AideTest, PagesAreLookedUpInTheUsersFolderFirst)
{
    QTemporaryDir config, programme;
    ASSERT_TRUE(config.isValid());
    ASSERT_TRUE(programme.isValid());
    KQZR::Utils::FixerRepertoireConfigUtilisateur(config.path());
    KQZR::Utils::FixerRepertoireProgramme(programme.path());
    const QStringList dossiers = DossiersAide();
    ASSERT_EQ(dossiers.size(), 2);
    EXPECT_EQ(dossiers[0], QDir(config.path()).filePath("aide"));
    EXPECT_EQ(dossiers[1], QDir(programme.path()).filePath("aide"));

    const QString nom = "essai_recherche_aide.htm";
    {
        PageTemporaire livree(dossiers[1], nom, "<p>livrée</p>");
        EXPECT_EQ(CheminPageAide(nom + "#ancre"), QFileInfo(livree.Chemin).absoluteFilePath());
        {
            PageTemporaire utilisateur(dossiers[0], nom, "<p>utilisateur</p>");
            EXPECT_EQ(CheminPageAide(nom), QFileInfo(utilisateur.Chemin).absoluteFilePath());
        }
        // The shipped page still exists here and this path leads back to it, so the empty result
        // comes from the name and not from a missing file.
        EXPECT_EQ(CheminPageAide("../aide/" + nom), "");
    }
    EXPECT_EQ(CheminPageAide(nom), "");
    // The fixture does not reset these two folders.
    KQZR::Utils::FixerRepertoireConfigUtilisateur(QString());
    KQZR::Utils::FixerRepertoireProgramme(QString());
}
