/*
 * Runs the help viewer on real HTML pages written to the help folder. The fixture builds the
 * folder, names the help file and installs the viewer; tests then ask for pages by name or by
 * emitting the browser's link signal, and compare the reported page with the text displayed. Names
 * and links that lead out of the folder must not change what can be read.
 */
#include "foundation/gui/HtmlHelpAPIqzGui.h"

#include "foundation/HtmlHelpAPIqz.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

using namespace HtmlHelpAPIqz;

namespace {

// A help folder in the (test-mode) user configuration folder, with two pages and a start page.
class VisionneuseAideTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before DossiersAide is called: the folder found there is deleted below, and
        // without test mode it would be the user's own.
        QStandardPaths::setTestModeEnabled(true);
        Dossier = DossiersAide().value(0);
        // An empty path means the current directory to QDir, so the recursive removal must not be
        // reached with one.
        ASSERT_FALSE(Dossier.isEmpty());
        QDir(Dossier).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Dossier + "/sous"));
        Ecrire("index.htm", "<p>Sommaire de l'aide</p>");
        Ecrire("fenetre_listages.htm", "<h1>Listages</h1><p><a href=\"sous/detail.htm#bas\">détail</a> <a "
                                       "href=\"../dehors.htm\">x</a></p>");
        Ecrire("sous/detail.htm", "<p>Détail</p><a name=\"bas\"></a><p>bas</p>");
        FixerFichierAide("tramvik.chm");
        HtmlHelpAPIqzGui::InstallerVisionneuseAide();
    }

    void TearDown() override
    {
        // The viewer routine and the help file name outlive the test, so both are cleared here.
        FixerProcAfficherPageAide({});
        FixerFichierAide(QString());
        QDir(Dossier).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
    }

    void Ecrire(const QString& nom, const QByteArray& html)
    {
        QFile f(QDir(Dossier).filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    }

    QString Texte() const { return HtmlHelpAPIqzGui::FenetreAide()->Navigateur()->toPlainText(); }

    QString Dossier;
};

} // namespace

TEST_F(VisionneuseAideTest, PageOpensByNameInTheViewer)
{
    EXPECT_TRUE(AfficherRubriqueAide("fenetre_listages.htm"));
    TFAide* f = HtmlHelpAPIqzGui::FenetreAide();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->PageCourante(), "fenetre_listages.htm");
    EXPECT_TRUE(Texte().contains("Listages"));
    // PageCourante is relative to the help folder, whereas the browser's source is the full file
    // path.
    EXPECT_EQ(f->Navigateur()->source().toLocalFile(), QDir(Dossier).filePath("fenetre_listages.htm"));

    EXPECT_TRUE(AfficherAide());
    EXPECT_EQ(f->PageCourante(), "index.htm");
    EXPECT_TRUE(Texte().contains("Sommaire de l'aide"));
}

// The two failures differ: a missing page puts a notice in the viewer, while a name leading out of
// the folder leaves the current page in place.
TEST_F(VisionneuseAideTest, MissingOrRefusedPagesShowNothingOfTheDisk)
{
    EXPECT_FALSE(AfficherRubriqueAide("absente.htm"));
    EXPECT_TRUE(Texte().contains("Page d'aide introuvable : absente.htm")) << Texte().toStdString();

    ASSERT_TRUE(AfficherRubriqueAide("fenetre_listages.htm"));
    EXPECT_FALSE(AfficherRubriqueAide("../dehors.htm"));
    EXPECT_EQ(HtmlHelpAPIqzGui::FenetreAide()->PageCourante(), "fenetre_listages.htm");
}

TEST_F(VisionneuseAideTest, LinksStayInTheHelpFolder)
{
    ASSERT_TRUE(AfficherRubriqueAide("fenetre_listages.htm"));
    TFAide* f = HtmlHelpAPIqzGui::FenetreAide();
    QTextBrowser* nav = f->Navigateur();

    // What the browser hands over for a relative link of the page: resolved on the page's file.
    emit nav->anchorClicked(nav->source().resolved(QUrl("sous/detail.htm#bas")));
    EXPECT_EQ(f->PageCourante(), "sous/detail.htm");
    EXPECT_EQ(nav->source().fragment(), "bas");
    EXPECT_TRUE(Texte().contains("Détail"));

    // Handed over unresolved this time: from sous/detail.htm, the parent step leads back to the
    // top of the help folder.
    emit nav->anchorClicked(QUrl("../fenetre_listages.htm"));
    EXPECT_EQ(f->PageCourante(), "fenetre_listages.htm");

    // Reached by a link, a page outside the folder gives the notice and an empty current page,
    // unlike the same name passed to AfficherRubriqueAide.
    emit nav->anchorClicked(nav->source().resolved(QUrl("../dehors.htm")));
    EXPECT_TRUE(f->PageCourante().isEmpty());
    EXPECT_TRUE(Texte().contains("Page d'aide introuvable"));

    ASSERT_TRUE(AfficherRubriqueAide("fenetre_listages.htm"));
    // A web address is not loaded in the viewer, and the current page stays.
    emit nav->anchorClicked(QUrl("http://exemple.org/page.htm"));
    EXPECT_EQ(f->PageCourante(), "fenetre_listages.htm");
}
