/*
 * Exercises the window side of the utilities on Qt's offscreen platform: message boxes, clipboard,
 * cursors, focus, menus and window placement. Boxes are built and inspected without being run, so
 * no test waits for a user. Tests that go through the general clipboard and cursor functions use a
 * fixture that installs the window routines and removes them afterwards; the others call the
 * window functions directly.
 */
#include "foundation/gui/KQZR.UtilsGui.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace KQZR::Utils;
using namespace KQZR::UtilsGui;

namespace {

// Installs the window routines for one test and puts the headless ones back afterwards.
class FenetresInstallees : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallerRoutinesFenetres();
        ReinitCurseur(crDefaut);
    }
    void TearDown() override
    {
        // The cursor is reset while its routine is still installed; once the routine is removed
        // below, the reset could no longer reach Qt's override cursor.
        ReinitCurseur(crDefaut);
        FixerProcMessage({});
        FixerProcSaisie({});
        FixerPressePapiers({});
        FixerProcCurseur({});
    }
};

// Sorted, because the order in which a box returns its buttons is not what these tests check.
// Expected lists must therefore be written in sorted order too.
QStringList Legendes(const QMessageBox& b)
{
    QStringList l;
    for (QAbstractButton* bouton : b.buttons())
        l << bouton->text();
    l.sort();
    return l;
}

// Finds a button by its exact caption and returns null when there is none.
QAbstractButton* Bouton(const QMessageBox& b, const QString& texte)
{
    for (QAbstractButton* bouton : b.buttons())
        if (bouton->text() == texte)
            return bouton;
    return nullptr;
}

} // namespace

TEST(UtilsGui, RunsOnTheOffscreenPlatform)
{
    ASSERT_NE(qApp, nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
}

// The corner goes to the mouse unless the window would stick out: at 790 with a width of 200 on a
// screen ending at 800, it is pulled back to 600. On a second screen starting at 800, the limit
// becomes 1600 - 200 = 1400.
TEST(UtilsGui, PositionAtTheMouseKeptInsideTheScreen)
{
    struct Cas
    {
        QPoint souris;
        QSize taille;
        QRect ecran;
        QPoint attendu;
    };
    const Cas cas[] = {
        {{10, 20}, {200, 100}, {0, 0, 800, 600}, {10, 20}},
        {{790, 590}, {200, 100}, {0, 0, 800, 600}, {600, 500}},
        {{790, 20}, {200, 100}, {0, 0, 800, 600}, {600, 20}},
        {{900, 10}, {200, 100}, {800, 0, 800, 600}, {900, 10}},
        {{1590, 590}, {200, 100}, {800, 0, 800, 600}, {1400, 500}},
        {{5, 5}, {1000, 700}, {0, 0, 800, 600}, {0, 0}}, // larger than the screen: its corner stays on it
    };
    for (const Cas& c : cas)
        EXPECT_EQ(PositionDansEcran(c.souris, c.taille, c.ecran), c.attendu);
}

TEST(UtilsGui, ConfirmationBoxAtTheMouse)
{
    TDemandeMessage m;
    m.Texte = "supprimer <b>tout</b> ?";
    m.Genre = TGenreMessage::Confirmation;
    m.Boutons = bmOui | bmNon;
    m.Position = TPositionMessage::Souris;
    // The caller owns the box that is created, hence the unique_ptr.
    std::unique_ptr<QMessageBox> b(CreerBoiteMessage(m));
    EXPECT_EQ(b->text(), m.Texte);
    EXPECT_EQ(b->textFormat(), Qt::PlainText); // study texts are never read as markup
    EXPECT_EQ(b->icon(), QMessageBox::Question);
    EXPECT_EQ(Legendes(*b), (QStringList{"Non", "Oui"}));
    ASSERT_NE(b->defaultButton(), nullptr);
    EXPECT_EQ(b->defaultButton()->text(), "Oui");
    ASSERT_NE(b->escapeButton(), nullptr);
    EXPECT_EQ(b->escapeButton()->text(), "Non");
    EXPECT_EQ(b->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(b->windowTitle(), QGuiApplication::applicationDisplayName());

    // screenAt gives null when the mouse is on no screen, so the primary screen stands in. The
    // expected position is then worked out from the box's own size.
    QScreen* ecran = QGuiApplication::screenAt(QCursor::pos());
    if (!ecran)
        ecran = QGuiApplication::primaryScreen();
    EXPECT_EQ(b->pos(), PositionDansEcran(QCursor::pos(), b->size(), ecran->geometry()));

    // Closed without a button: the escape answer; then the clicked button's answer.
    EXPECT_EQ(ReponseBoite(*b, m), mrNon);
    // The box remembers a clicked button, so the answer without a click had to be checked before
    // this.
    Bouton(*b, "Oui")->click();
    EXPECT_EQ(ReponseBoite(*b, m), mrOui);
}

TEST(UtilsGui, BoxesOfEveryKind)
{
    struct Cas
    {
        TGenreMessage genre;
        quint32 boutons;
        QMessageBox::Icon icone;
        QStringList legendes;
        const char* defaut;
    };
    const Cas cas[] = {
        {TGenreMessage::Aucun, bmOK, QMessageBox::NoIcon, {"OK"}, "OK"},
        {TGenreMessage::Information, 0, QMessageBox::Information, {"OK"}, "OK"},
        {TGenreMessage::Avertissement,
         bmOui | bmNon | bmAnnuler,
         QMessageBox::Warning,
         {"Annuler", "Non", "Oui"},
         "Oui"},
        {TGenreMessage::Erreur,
         bmAbandonner | bmReessayer | bmIgnorer,
         QMessageBox::Critical,
         {"Abandonner", "Ignorer", "Réessayer"},
         "Réessayer"},
        {TGenreMessage::Confirmation,
         bmOuiATous | bmNonATous | bmTous | bmAide | bmFermer,
         QMessageBox::Question,
         {"Aide", "Fermer", "Non à tous", "Oui à tous", "Tous"},
         "Tous"},
    };
    for (const Cas& c : cas) {
        TDemandeMessage m;
        m.Genre = c.genre;
        m.Boutons = c.boutons;
        m.Titre = "Titre";
        std::unique_ptr<QMessageBox> b(CreerBoiteMessage(m));
        EXPECT_EQ(b->icon(), c.icone);
        EXPECT_EQ(Legendes(*b), c.legendes);
        ASSERT_NE(b->defaultButton(), nullptr);
        // The captions hold accented letters in UTF-8, so they are converted explicitly before the
        // comparison.
        EXPECT_EQ(b->defaultButton()->text(), QString::fromUtf8(c.defaut));
        EXPECT_EQ(b->windowTitle(), "Titre");
    }
    TDemandeMessage info;
    info.Position = TPositionMessage::Systeme;
    std::unique_ptr<QMessageBox> b(CreerBoiteMessage(info));
    EXPECT_TRUE(b->windowFlags() & Qt::WindowStaysOnTopHint);
}

// The last argument decides what happens to the rest of the clipboard: false adds or replaces one
// format beside the others, true leaves the new one alone. Reading an absent format gives an empty
// text.
TEST_F(FenetresInstallees, ClipboardKeepsOtherFormatsUnlessCleared)
{
    const QString format = FormatPressePapiers("ColorEditV2");
    QClipboard* cb = QGuiApplication::clipboard();
    // Replaces whatever the clipboard held, which gives the test a known start.
    cb->setText("texte simple");
    EcrirePressePapiers(format, "lignes", false);
    EXPECT_EQ(cb->text(), "texte simple");
    EXPECT_EQ(LirePressePapiers(format), "lignes");
    ASSERT_NE(cb->mimeData(), nullptr);
    // The stored bytes end with a zero that LirePressePapiers takes off again. The length 7, six
    // letters and the zero, is spelled out because a QByteArray built from the bare literal would
    // stop before that zero.
    EXPECT_EQ(cb->mimeData()->data(format), QByteArray("lignes\0", 7));

    EcrirePressePapiers(FormatPressePapiersHtml(), "<p>", false);
    EXPECT_EQ(LirePressePapiers(format), "lignes");
    EXPECT_EQ(LirePressePapiers(FormatPressePapiersHtml()), "<p>");
    EXPECT_EQ(cb->text(), "texte simple");

    EcrirePressePapiers(format, "seul", true);
    EXPECT_EQ(cb->text(), "");
    EXPECT_EQ(LirePressePapiers(FormatPressePapiersHtml()), "");
    EXPECT_EQ(LirePressePapiers(format), "seul");
    EXPECT_EQ(LirePressePapiers("application/x-absent"), "");
}

// Each cursor call pushes on a stack and RestaurerCurseur goes back one level: hourglass, arrow,
// hourglass again, then no override at all.
TEST_F(FenetresInstallees, CursorStackDrivesTheOverrideCursor)
{
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    CurseurSablier();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    CurseurFleche();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    RestaurerCurseur();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    RestaurerCurseur();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    RestaurerCurseur(); // empty stack: unchanged
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Progress is shown in tenths: 0.55 falls in step 5, counted from 0, whose picture is the one
    // CurseurQt gives for 105. The pictures are compared as images because QPixmap has no equality
    // operator.
    CurseurProgression(0.55);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->pixmap().toImage(), CurseurQt(105).pixmap().toImage());
    ReinitCurseur(crDefaut);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(UtilsGui, TenDistinctProgressCursors)
{
    for (int k = 0; k < 10; ++k) {
        const QCursor c = CurseurQt(crProgression + k);
        EXPECT_EQ(c.shape(), Qt::BitmapCursor);
        EXPECT_EQ(c.pixmap().size(), QSize(32, 32));
        // The hot spot is the centre of the 32 by 32 picture.
        EXPECT_EQ(c.hotSpot(), QPoint(16, 16));
        if (k > 0) {
            EXPECT_NE(c.pixmap().toImage(), CurseurQt(crProgression + k - 1).pixmap().toImage()) << k;
        }
    }
    EXPECT_EQ(CurseurQt(crSablier).shape(), Qt::WaitCursor);
    EXPECT_EQ(CurseurQt(crMain).shape(), Qt::PointingHandCursor);
    // A number with no cursor of its own falls back to the arrow.
    EXPECT_EQ(CurseurQt(12345).shape(), Qt::ArrowCursor);
}

TEST(UtilsGui, EnterMovesTheFocusToTheNextControl)
{
    QWidget fenetre;
    auto* l = new QVBoxLayout(&fenetre);
    auto* e1 = new QLineEdit;
    auto* e2 = new QLineEdit;
    auto* e3 = new QLineEdit;
    e2->setEnabled(false);
    l->addWidget(e1);
    l->addWidget(e2);
    l->addWidget(e3);
    // The window is not shown, so focusWidget is used: it tells which child would hold the focus,
    // without needing an active window.
    e1->setFocus();
    ASSERT_EQ(fenetre.focusWidget(), e1);

    // The key is passed by reference: it comes back as 0 when it was used to move the focus and
    // unchanged otherwise, as with 'a' here.
    int touche = 'a';
    EntreeVersTab(&fenetre, touche);
    EXPECT_EQ(touche, 'a');
    EXPECT_EQ(fenetre.focusWidget(), e1);

    for (int entree : {int(Qt::Key_Return), int(Qt::Key_Enter), int('\r')}) {
        // The previous pass left the focus on the third field, so each key must start again from
        // the first.
        e1->setFocus();
        touche = entree;
        EntreeVersTab(&fenetre, touche);
        EXPECT_EQ(touche, 0);
        EXPECT_EQ(fenetre.focusWidget(), e3); // the disabled one is skipped
    }
}

// Old entries are removed first, and filling stops at the first blank line: "trois" comes after
// one and gets no entry. Entries count from 1, and that number is both the action's data and the
// end of its object name, after the menu's name.
TEST(UtilsGui, SubMenuFromLines)
{
    QMenu menu;
    menu.setObjectName("MnFichiers");
    menu.addAction("ancien");
    std::vector<int> cliques;
    RemplirSousMenu(&menu, "un\r\ndeux\r\n\r\ntrois",
                    [&](QAction* a) { cliques.push_back(a->data().toInt()); });
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "un");
    EXPECT_EQ(actions[0]->objectName(), "MnFichiersssmenu1");
    EXPECT_EQ(actions[1]->objectName(), "MnFichiersssmenu2");
    EXPECT_EQ(actions[1]->data().toInt(), 2);
    // Triggered in reverse, so the recorded 2 then 1 shows that each action passes on its own
    // number.
    actions[1]->trigger();
    actions[0]->trigger();
    EXPECT_EQ(cliques, (std::vector<int>{2, 1}));
    // With no line there is no entry to connect, so an empty callback is enough.
    RemplirSousMenu(&menu, "", {});
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST(UtilsGui, CheckListWindowsAndTimers)
{
    QListWidget liste;
    for (const char* t : {"a", "b", "c"}) {
        // Built with the list as parent, the item is appended to it and owned by it.
        auto* i = new QListWidgetItem(t, &liste);
        i->setCheckState(Qt::Unchecked);
    }
    CocherTout(&liste, true);
    for (int i = 0; i < liste.count(); ++i)
        EXPECT_EQ(liste.item(i)->checkState(), Qt::Checked);
    CocherTout(&liste, false);
    EXPECT_EQ(liste.item(2)->checkState(), Qt::Unchecked);

    QWidget fenetre;
    auto* cadre = new QWidget(&fenetre);
    auto* champ = new QLineEdit(cadre);
    // Not a widget: FicheProprietaire must climb the object parents to reach the window, and gives
    // null when the chain ends without one.
    auto* objet = new QObject(champ);
    EXPECT_EQ(FicheParente(champ), &fenetre);
    EXPECT_EQ(FicheParente(&fenetre), &fenetre);
    EXPECT_EQ(FicheParente(nullptr), nullptr);
    EXPECT_EQ(FicheProprietaire(objet), &fenetre);
    QObject seul;
    EXPECT_EQ(FicheProprietaire(&seul), nullptr);

    QTimer* t = new QTimer;
    // The pointer is taken by reference and set to null, which makes a second call on it harmless.
    LibererTimer(t);
    EXPECT_EQ(t, nullptr);
    LibererTimer(t);
    EXPECT_EQ(t, nullptr);
}

TEST(UtilsGui, PlacerFicheSourisKeepsTheWindowOnTheDesktop)
{
    QScreen* ecran = QGuiApplication::primaryScreen();
    ASSERT_NE(ecran, nullptr);
    const QRect bureau = ecran->virtualGeometry();
    // The height kept by the system on the primary screen, such as a task bar. It is taken off the
    // bottom limit only: a desktop 600 high with 40 reserved puts a window 100 high at 460.
    const int barre = ecran->geometry().height() - ecran->availableGeometry().height();

    QWidget fenetre;
    fenetre.resize(200, 100);
    PlacerFicheSouris(&fenetre, bureau.left() + 10, bureau.top() + 20);
    EXPECT_EQ(fenetre.pos(), QPoint(bureau.left() + 10, bureau.top() + 20));
    // The target is the far corner, so both coordinates have to be pulled back.
    PlacerFicheSouris(&fenetre, bureau.right(), bureau.bottom());
    EXPECT_EQ(fenetre.pos(),
              QPoint(bureau.left() + bureau.width() - 200, bureau.top() + bureau.height() - barre - 100));

    // A control: its point (5, 5) lands on the target, the window moving with it.
    auto* champ = new QLineEdit(&fenetre);
    champ->move(30, 40);
    PlacerFicheSouris(champ, bureau.left() + 100, bureau.top() + 100);
    // The field sits at (30, 40) and its point (5, 5) is aimed at the target, so the window's
    // corner lies 35 to the left and 45 above.
    EXPECT_EQ(fenetre.pos(), QPoint(bureau.left() + 100 - 35, bureau.top() + 100 - 45));
    // The same offsets would put the corner at -34 and -44 from the desktop's origin, so the
    // window stops at the top left and the field misses its target.
    PlacerFicheSouris(champ, bureau.left() + 1, bureau.top() + 1);
    EXPECT_EQ(fenetre.pos(), bureau.topLeft());
}

TEST(UtilsGui, KeyboardStateWithNoKeyDown)
{
    EXPECT_EQ(EtatTouches(), 0);
    EXPECT_FALSE(ToucheMajEnfoncee());
    EXPECT_FALSE(ToucheCtrlEnfoncee());
}
