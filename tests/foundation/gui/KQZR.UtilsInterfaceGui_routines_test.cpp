/*
 * Checks the window helpers on live Qt widgets: window positions, hit testing, fonts kept as text,
 * hint files and the desktop opener. The hint tests build small windows first and then load a
 * file, because the loader is given just a path and finds the windows by their object names.
 * Developer mode, the recorded messages and the installed opener are program-wide state, so the
 * fixture resets them around the tests.
 */
#include "foundation/gui/KQZR.UtilsInterfaceGui.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace KQZR::UtilsInterfaceGui;

namespace {

class FenetresTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_TRUE(Dossier.isValid());
        // With no message procedure set, the tests read messages back from the recorded list,
        // which must start empty for their size checks to hold.
        KQZR::Utils::FixerProcMessage({});
        KQZR::Utils::EffacerMessagesEnregistres();
        KQZR::Utils::FixerModeDeveloppeur(false);
    }
    void TearDown() override
    {
        KQZR::Utils::FixerModeDeveloppeur(false);
        KQZR::Utils::EffacerMessagesEnregistres();
        // The opener test installs a procedure that would otherwise stay in place for later tests.
        KQZR::UtilsInterface::FixerProcOuvrirDocument({});
    }
    // Writes contenu in the temporary folder and returns its full path. gtest builds a new fixture
    // for each test, so two tests can both use aide_ctx.txt.
    QString Fichier(const QString& nom, const QString& contenu)
    {
        const QString f = Dossier.path() + "/" + nom;
        KQZR::StringUtils::RangerFichier(contenu, f);
        return f;
    }
    QTemporaryDir Dossier;
};

} // namespace

TEST_F(FenetresTest, PositionTextSetsTheBoundsOnlyWhenComplete)
{
    QWidget f;
    f.setGeometry(1, 2, 100, 50);
    AppliquerPositionFiche("10 20 300 200", &f);
    EXPECT_EQ(f.geometry(), QRect(10, 20, 300, 200));
    // Three numbers out of four: the text is dropped whole, with no partial move to 7, 8.
    AppliquerPositionFiche("  7 8 90 ", &f);
    EXPECT_EQ(f.geometry(), QRect(10, 20, 300, 200));
    AppliquerPositionFiche("", &f);
    EXPECT_EQ(f.geometry(), QRect(10, 20, 300, 200));
    // A negative left is valid, and what follows the fourth number is ignored.
    AppliquerPositionFiche(" -5 6 70 80 reste", &f);
    EXPECT_EQ(f.geometry(), QRect(-5, 6, 70, 80));
}

TEST_F(FenetresTest, WindowsComeBackOntoTheScreen)
{
    const QRect t = QGuiApplication::primaryScreen()->availableGeometry();
    struct Cas
    {
        QRect avant, apres;
    };
    // QRect::right() is left + width - 1, so right() + 1 is the first column outside. On a screen
    // 800 wide starting at 0, right() is 799: a window 300 wide at 700 would end at 999, and comes
    // back to 799 + 1 - 300 = 500. The second and fourth rows overflow on one side and must keep
    // their other coordinate.
    const Cas cas[] = {
        {{10, 20, 300, 200}, {10, 20, 300, 200}},
        {{t.right() - 99, 20, 300, 200}, {t.right() + 1 - 300, 20, 300, 200}},
        {{-50, -60, 300, 200}, {t.left(), t.top(), 300, 200}},
        {{10, t.bottom() - 10, 300, 200}, {10, t.bottom() + 1 - 200, 300, 200}},
        {{9000, 9000, 300, 200}, {t.right() + 1 - 300, t.bottom() + 1 - 200, 300, 200}},
    };
    for (const Cas& c : cas) {
        QWidget f;
        f.setGeometry(c.avant);
        RamenerFicheEcran(&f);
        EXPECT_EQ(f.geometry(), c.apres);
    }
}

TEST_F(FenetresTest, PointOverAControlEdgesIncluded)
{
    QWidget f;
    f.setGeometry(100, 100, 300, 200);
    auto* b = new QPushButton(&f);
    b->setGeometry(10, 20, 50, 30);
    f.show();
    // The window must be shown and its events handled before global positions are read from it.
    QApplication::processEvents();
    const QPoint hg = b->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(PointSurControle(hg, b));
    // The button's pixels run from 0 to 49 across and 0 to 29 down, yet the point (50, 30) still
    // counts as over it; 51 is the first column outside.
    EXPECT_TRUE(PointSurControle(hg + QPoint(50, 30), b));
    EXPECT_FALSE(PointSurControle(hg + QPoint(51, 0), b));
    EXPECT_FALSE(PointSurControle(hg - QPoint(1, 0), b));
    EXPECT_FALSE(PointSurControle(hg, nullptr));
    QCursor::setPos(hg + QPoint(5, 5));
    // The platform may refuse to move the cursor, so the expected value comes from where the
    // cursor really is.
    EXPECT_EQ(SourisSurControle(b), PointSurControle(QCursor::pos(), b));
}

TEST_F(FenetresTest, FontTextsRoundTripThroughQFont)
{
    QFont f(QStringLiteral("Liberation Sans"), 11);
    f.setBold(true);
    f.setUnderline(true);
    const QColor rouge(255, 0, 0);
    const QString t = PoliceVersTexte(f, rouge);
    // The colour is a decimal number with red in the low byte, so pure red is 255. Bold and
    // underline give the letters B and U.
    EXPECT_EQ(t, "\"Liberation Sans\" 11 255 BU");
    QString t2;
    PoliceEnTexte(t2, f, rouge);
    EXPECT_EQ(t2, t);

    // This font and colour start out different from the text in family, size, styles and colour,
    // so a field that was not read would show. Italic must go off because the text has no letter
    // for it.
    QFont lu(QStringLiteral("Liberation Mono"), 7);
    lu.setItalic(true);
    QColor c(0, 0, 255);
    TexteVersPolice(t, lu, c);
    EXPECT_EQ(lu.family(), "Liberation Sans");
    EXPECT_EQ(lu.pointSize(), 11);
    EXPECT_TRUE(lu.bold());
    EXPECT_FALSE(lu.italic());
    EXPECT_TRUE(lu.underline());
    EXPECT_EQ(c, rouge);
    EXPECT_EQ(PoliceVersTexte(lu, c), t);

    // Name and size only: the colour and the styles stay.
    TexteVersPolice("\"Liberation Serif\" 9", lu, c);
    EXPECT_EQ(lu.family(), "Liberation Serif");
    EXPECT_EQ(lu.pointSize(), 9);
    EXPECT_TRUE(lu.bold());
    EXPECT_EQ(c, rouge);
    // Empty: nothing changes.
    TexteVersPolice("", lu, c);
    EXPECT_EQ(lu.family(), "Liberation Serif");
    // The system colour of window text.
    TexteVersPolice("\"Liberation Serif\" 9 -2147483640 ", lu, c);
    EXPECT_EQ(c, QGuiApplication::palette().color(QPalette::WindowText));
    // A text with a colour but no style letters clears the styles, while the text with name and
    // size alone left bold on.
    EXPECT_FALSE(lu.bold());
    // Red is the low byte: 1 + 2 * 256 + 3 * 65536 = 0x030201.
    EXPECT_EQ(TColorDeCouleur(QColor(1, 2, 3)), 0x030201);
    EXPECT_EQ(CouleurDeTColor(0x030201), QColor(1, 2, 3));
}

TEST_F(FenetresTest, AverageCharacterWidth)
{
    QImage im(10, 10, QImage::Format_RGB32);
    const QFont f(QStringLiteral("Liberation Mono"), 10);
    EXPECT_GT(LargeurMoyCar(f, &im), 0);
    // Without a device the result is that of plain QFontMetrics. With the image it depends on the
    // image's resolution, hence the looser check above.
    EXPECT_EQ(LargeurMoyCar(f, nullptr), QFontMetrics(f).averageCharWidth());
}

namespace {

// A small window: a button, an edit in a group box, a spin box (its inner edit is Qt's), a
// control that refuses hints, a frame with two controls, and a control that the file forgets.
struct PetiteFenetre
{
    // Parent of the controls below, directly or through the group box and the frame. Qt deletes
    // them with it, so the raw pointers are good for as long as this struct lives.
    QWidget Fiche;
    QPushButton* BtOk;
    QLineEdit* EdNom;
    QSpinBox* SpNb;
    QLabel* LbSans;
    QWidget* Cadre;
    QPushButton* BtCadre;
    QLineEdit* EdOubli;
    QLineEdit* EdCadreOubli;

    explicit PetiteFenetre(const QString& nom = "FOptions")
    {
        Fiche.setObjectName(nom);
        BtOk = new QPushButton(&Fiche);
        BtOk->setObjectName("BtOk");
        auto* groupe = new QGroupBox(&Fiche);
        groupe->setObjectName("GbNom");
        // A tooltip of "$" is how a control refuses hints: its line in the file is then reported
        // as unused.
        groupe->setToolTip("$");
        EdNom = new QLineEdit(groupe);
        EdNom->setObjectName("EdNom");
        SpNb = new QSpinBox(&Fiche);
        SpNb->setObjectName("SpNb");
        LbSans = new QLabel(&Fiche);
        LbSans->setObjectName("LbSans");
        LbSans->setToolTip("$");
        Cadre = new QWidget(&Fiche);
        Cadre->setObjectName("Dessin");
        // Marking the widget as a frame gives its children names with a prefix, as in
        // Dessin.BtZoom, and ends the walk of ComposantsFiche there.
        MarquerCadre(Cadre);
        BtCadre = new QPushButton(Cadre);
        BtCadre->setObjectName("BtZoom");
        EdCadreOubli = new QLineEdit(Cadre);
        EdCadreOubli->setObjectName("EdEchelle");
        EdOubli = new QLineEdit(&Fiche);
        EdOubli->setObjectName("EdOubli");
    }
};

} // namespace

TEST_F(FenetresTest, HintFileIsAppliedByWindowAndControlName)
{
    PetiteFenetre p;
    // A window name starts its line; a control line is a tab, the name, a tab and the hint. Names
    // match whatever their case, "$$" becomes a line break and the spaces around a hint are cut.
    // Dessin has an empty hint, which is enough for it not to be reported as missing.
    const QString f = Fichier("aide_ctx.txt", "; aide contextuelle\r\n"
                                              "\r\n"
                                              "foptions\r\n"
                                              "\tBtOk\tvalide les choix$$et ferme\r\n"
                                              "\tEDNOM\t  le nom  \r\n"
                                              "  ; commentaire dans la section\r\n"
                                              "\tSpNb\tnombre\r\n"
                                              "\tLbSans\tjamais montré\r\n"
                                              "\tGbNom\tgroupe\r\n"
                                              "\tDessin\t\r\n"
                                              "\tDessin.BtZoom\tBtOk\r\n"
                                              "\tBtZoom\tsans le cadre\r\n"
                                              "FInconnue\r\n"
                                              "\tX\ty\r\n");
    const QString rapport = ChargerHints(f);
    EXPECT_EQ(p.BtOk->toolTip(), "valide les choix\net ferme");
    EXPECT_EQ(p.EdNom->toolTip(), "le nom");
    EXPECT_EQ(p.SpNb->toolTip(), "nombre");
    EXPECT_EQ(p.LbSans->toolTip(), "");
    EXPECT_EQ(p.Cadre->toolTip(), "");
    // A hint text equal to another control's name is only a text.
    EXPECT_EQ(p.BtCadre->toolTip(), "BtOk");
    // The report gives the missing hints, then the unused lines, then the unknown windows. BtZoom
    // without its prefix is unused because that button is known as DESSIN.BTZOOM.
    EXPECT_EQ(rapport,
              "manque Hint du composant FOptions.DESSIN.EDECHELLE\r\n"
              "manque Hint du composant FOptions.EDOUBLI\r\n"
              "inutilisé pour FOptions : \tLBSANS\tjamais montré\tGBNOM\tgroupe\tBTZOOM\tsans le cadre\r\n"
              "\r\n"
              "Fenêtres inconnues : FINCONNUE");
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());
}

TEST_F(FenetresTest, WindowsWithoutSectionAndDeveloperReport)
{
    PetiteFenetre a("FA");
    PetiteFenetre b("FB");
    QWidget sansNom; // not a window of the program's: ignored
    const QString f = Fichier("aide_ctx.txt", "FB\r\n\tBtOk\tok\r\n");
    // In this mode the loader also puts the report on the clipboard and records one message.
    KQZR::Utils::FixerModeDeveloppeur(true);
    const QString rapport = ChargerHints(f);
    // FA has no section, so it gets one line for the whole window and not one per control.
    EXPECT_TRUE(rapport.startsWith("manque fiche FA\r\nmanque Hint du composant FB.EDNOM"))
        << rapport.toStdString();
    EXPECT_TRUE(rapport.endsWith("Fenêtres inconnues :"));
    EXPECT_EQ(b.BtOk->toolTip(), "ok");
    EXPECT_EQ(a.BtOk->toolTip(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), rapport);
    ASSERT_EQ(KQZR::Utils::MessagesEnregistres().size(), 1u);
    EXPECT_EQ(KQZR::Utils::MessagesEnregistres()[0].Texte, "le pp contient les erreurs au chargt aide ctx");

    // Two windows of one name both get their hints.
    PetiteFenetre b2("FB");
    ChargerHints(f);
    EXPECT_EQ(b2.BtOk->toolTip(), "ok");
    EXPECT_EQ(b.BtOk->toolTip(), "ok");
}

TEST_F(FenetresTest, ComponentsOfAWindowStopAtFramesAndWindows)
{
    PetiteFenetre p;
    // Qt::Dialog makes this a window of its own although it has a parent, so neither it nor its
    // button belongs to the outer window.
    auto* dialogue = new QWidget(&p.Fiche, Qt::Dialog);
    dialogue->setObjectName("Dialogue");
    new QPushButton(dialogue);
    const QList<QWidget*> l = ComposantsFiche(&p.Fiche);
    EXPECT_TRUE(l.contains(p.BtOk));
    // EdNom sits in a group box: the walk goes down through ordinary containers. A frame is listed
    // itself, but its children are not.
    EXPECT_TRUE(l.contains(p.EdNom));
    EXPECT_TRUE(l.contains(p.Cadre));
    EXPECT_FALSE(l.contains(p.BtCadre));
    EXPECT_FALSE(l.contains(dialogue));
    EXPECT_TRUE(EstCadre(p.Cadre));
    EXPECT_FALSE(EstCadre(p.BtOk));
}

TEST_F(FenetresTest, TheDesktopOpenerStartsOnlyRealProgramsWithArguments)
{
    InstallerRoutinesFenetres();
    // A file that does not exist gives 0 and one recorded message; the existing program below
    // gives 42.
    EXPECT_EQ(KQZR::UtilsInterface::OuvrirDocument("", Dossier.path() + "/absent.pdf", "", false), 0);
    ASSERT_EQ(KQZR::Utils::MessagesEnregistres().size(), 1u);
    EXPECT_EQ(KQZR::Utils::MessagesEnregistres()[0].Texte,
              Dossier.path() + "/absent.pdf :\npas trouvé le fichier spécifié");
    EXPECT_EQ(KQZR::UtilsInterface::OuvrirDocument("/", "/bin/true", "--un \"deux mots\"", false), 42);
}
