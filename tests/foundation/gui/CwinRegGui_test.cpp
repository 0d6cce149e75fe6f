/*
 * Checks how window settings travel between an INI file and live windows. The fixture points the
 * store at temporary folders and installs the window routines; some tests then call the text
 * conversions directly, while others drive a TWinReg built on a window through ChargeReg and
 * RangeReg. Controls take part by answering a TMessageRegistre event, reading or writing their
 * value under their object name. Routines, folders and recorded messages are shared by the whole
 * process, so each test sets them up afresh.
 */
#include "foundation/gui/CwinRegGui.h"

#include "foundation/CwinReg.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/gui/KQZR.UtilsInterfaceGui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace {

// A control that keeps a value of its own, as the history combo box does.
class TControleMemoire : public QLineEdit
{
public:
    explicit TControleMemoire(QWidget* parent, const QString& nom) : QLineEdit(parent) { setObjectName(nom); }
    // Action codes in the order they arrived, so a test sees a missing, repeated or misplaced
    // message.
    QStringList Recus;

protected:
    bool event(QEvent* e) override
    {
        // The event type comes from a function, hence a comparison and not a switch case. The
        // static_cast below is valid only once this has matched.
        if (e->type() == TMessageRegistre::TypeEvenement()) {
            auto* m = static_cast<TMessageRegistre*>(e);
            Recus << QString::number(m->Action());
            if (m->Action() == WMREGISTRE_CHARGER)
                setText(m->WinReg()->GetStr(objectName()));
            else
                m->WinReg()->PutStr(objectName(), text());
            // The message counts as handled here and does not go on to QLineEdit.
            return true;
        }
        return QLineEdit::event(e);
    }
};

class ReglagesFenetresTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Config.isValid());
        ASSERT_TRUE(Programme.isValid());
        CwinReg::FixerRepertoireConfig(Config.path());
        CwinReg::FixerRepertoireProgramme(Programme.path());
        CwinReg::FixerFichePrincipale(nullptr);
        // Passing an empty set hands back the routines in force, kept for TearDown. This has to
        // come before the window routines are installed, or those would be the ones saved.
        Anciennes = CwinReg::FixerRoutinesFenetres({});
        CwinRegGui::InstallerRoutinesFenetres();
        KQZR::Utils::FixerProcMessage({});
        // Tests count the recorded messages, so the list must start empty.
        KQZR::Utils::EffacerMessagesEnregistres();
    }

    void TearDown() override
    {
        CwinReg::FixerRoutinesFenetres(Anciennes);
        CwinReg::FixerRepertoireConfig(QString());
        CwinReg::FixerRepertoireProgramme(QString());
        KQZR::Utils::EffacerMessagesEnregistres();
    }

    // Adds one entry to the INI file: a key line made of window name, tab and control name, then
    // the delimited value. The current text is read first and written back whole, so successive
    // calls keep the earlier entries.
    void Ecrire(const QString& cle, const QString& valeur)
    {
        QString t;
        KQZR::StringUtils::ChargerFichier(Config.path() + "/Tramvik.INI",
                                          KQZR::StringUtils::ModeLecturePartagee, t);
        t += cle + "\r\n" + KQZR::StringUtils::EcrireDelimStr(valeur);
        KQZR::StringUtils::RangerFichier(t, Config.path() + "/Tramvik.INI");
    }

    // Must run before ChargeReg or RangeReg. The application name gives the file name, here
    // Tramvik.INI, which Ecrire also uses.
    static void Configurer(TWinReg& wr)
    {
        wr.SetfichierINI(true);
        wr.SetNomAppli("Tramvik");
    }

    // The test framework builds a new fixture object for each test, so both folders start empty
    // and are removed with it.
    QTemporaryDir Config;
    QTemporaryDir Programme;
    CwinReg::TRoutinesFenetres Anciennes;
};

} // namespace

// The leading letter and the four numbers act independently: "A10 20" maximises the window yet
// leaves its bounds at 50, 60, 200, 100, because two numbers are not enough.
TEST_F(ReglagesFenetresTest, StoredPlacementTextsRestoreTheWindow)
{
    // QRect::right() is left + width - 1, hence the + 1 in the off-screen case. On a screen 800
    // wide starting at 0, right() is 799 and a window 300 wide ends up at 799 + 1 - 300 = 500.
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    struct Cas
    {
        QString texte;
        QRect normal;
        bool maximise;
        bool reduit;
    };
    const QRect depart(50, 60, 200, 100);
    const Cas cas[] = {
        {"a10 20 300 200", {10, 20, 300, 200}, true, false},
        {"A10 20 300 200", {10, 20, 300, 200}, true, false},
        {"I10 20 300 200", {10, 20, 300, 200}, false, true},
        {"10 20 300 200", {10, 20, 300, 200}, false, false},
        // Fewer than four numbers: the bounds stay.
        {"10 20 300", depart, false, false},
        {"A10 20", depart, true, false},
        {"x y z w", depart, false, false},
        // Off the screen: brought back inside.
        {"5000 5000 300 200", {ecran.right() + 1 - 300, ecran.bottom() + 1 - 200, 300, 200}, false, false},
        {"-400 -300 300 200", {ecran.left(), ecran.top(), 300, 200}, false, false},
    };
    for (const Cas& c : cas) {
        QWidget fiche;
        // Set before maximising, so that these bounds become the normal geometry which incomplete
        // texts must leave alone.
        fiche.setGeometry(depart);
        fiche.setWindowState(Qt::WindowMaximized); // any earlier state is left first
        CwinRegGui::AppliquerWinLTWH(&fiche, c.texte);
        EXPECT_EQ(fiche.normalGeometry(), c.normal) << c.texte.toStdString();
        EXPECT_EQ(fiche.isMaximized(), c.maximise) << c.texte.toStdString();
        EXPECT_EQ(fiche.isMinimized(), c.reduit) << c.texte.toStdString();
    }
}

TEST_F(ReglagesFenetresTest, PlacementTextTellsTheStateOfTheWindow)
{
    struct Cas
    {
        Qt::WindowStates etat;
        const char* texte;
    };
    // A window minimised from the maximised state is minimised: "I".
    const Cas cas[] = {
        {Qt::WindowNoState, "15 25 320 240"},
        {Qt::WindowMaximized, "A15 25 320 240"},
        {Qt::WindowMinimized, "I15 25 320 240"},
        {Qt::WindowMaximized | Qt::WindowMinimized, "I15 25 320 240"},
    };
    for (const Cas& c : cas) {
        QWidget fiche;
        // The bounds are given before the state, since the text must carry the normal geometry and
        // not the size of the maximised window.
        fiche.setGeometry(15, 25, 320, 240);
        fiche.setWindowState(c.etat);
        EXPECT_EQ(CwinRegGui::TexteWinLTWH(&fiche), c.texte) << c.texte;
    }
}

// The first block saves and its windows are destroyed at its end; the second builds new ones, so
// the placement they show can come only from the store.
TEST_F(ReglagesFenetresTest, PlacementIsSavedAndRestoredThroughTheStore)
{
    {
        QWidget principale;
        principale.setObjectName("FMain");
        QWidget listages;
        listages.setObjectName("FListages");
        TWinReg wr(&principale);
        Configurer(wr);
        // Not configured itself: its placement still goes through the store set up on the main
        // window's TWinReg. Each TWinReg is declared after its window and is therefore destroyed
        // before it.
        TWinReg wrListages(&listages);
        wr.ChargeReg(0);
        principale.setGeometry(15, 25, 320, 240);
        principale.show();
        principale.setWindowState(Qt::WindowMaximized);
        listages.setGeometry(100, 110, 400, 300);
        wr.RangeReg(0);
        EXPECT_EQ(wr.GetStr("WinLTWH"), "A15 25 320 240");
        // GetStr takes the bare name and adds the window's own prefix, while LireStore wants the
        // full key, window name and tab included.
        EXPECT_EQ(wr.LireStore("FListages\tWinLTWH"), "100 110 400 300");
    }
    QWidget principale;
    principale.setObjectName("FMain");
    QWidget listages;
    listages.setObjectName("FListages");
    TWinReg wr(&principale);
    Configurer(wr);
    TWinReg wrListages(&listages);
    wr.ChargeReg(0);
    EXPECT_TRUE(principale.isMaximized());
    EXPECT_EQ(principale.normalGeometry(), QRect(15, 25, 320, 240));
    EXPECT_FALSE(listages.isMaximized());
    EXPECT_EQ(listages.geometry(), QRect(100, 110, 400, 300));
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());
}

TEST_F(ReglagesFenetresTest, LoadAndSaveReachTheWindowsControls)
{
    Ecrire("FMain\tHisto", "a,b,c");
    Ecrire("FMain\tDansGroupe", "g");
    QWidget principale;
    principale.setObjectName("FMain");
    auto* histo = new TControleMemoire(&principale, "Histo");
    auto* groupe = new QGroupBox(&principale);
    // A grandchild of the window: the walk must go down through a plain container such as a group
    // box.
    auto* dansGroupe = new TControleMemoire(groupe, "DansGroupe");
    auto* cadre = new QWidget(&principale);
    cadre->setObjectName("Cadre");
    // The mark must be there before ChargeReg, as it is what stops the walk at this widget.
    KQZR::UtilsInterfaceGui::MarquerCadre(cadre);
    auto* dansCadre = new TControleMemoire(cadre, "DansCadre");
    TWinReg wr(&principale);
    Configurer(wr);

    wr.ChargeReg(0);
    EXPECT_EQ(histo->text(), "a,b,c");
    EXPECT_EQ(dansGroupe->text(), "g");
    // The frame's controls belong to the frame, which answers for them.
    EXPECT_TRUE(dansCadre->Recus.isEmpty());

    histo->setText("d,e");
    wr.RangeReg(0);
    // One load, then one save: a control reached twice would show an extra code.
    EXPECT_EQ(histo->Recus, (QStringList{"0", "1"}));
    EXPECT_EQ(dansGroupe->Recus, (QStringList{"0", "1"}));
    QString t;
    KQZR::StringUtils::ChargerFichier(Config.path() + "/Tramvik.INI", KQZR::StringUtils::ModeLecturePartagee,
                                      t);
    EXPECT_TRUE(t.contains("FMain\tHisto\r\n< délimstr A >\r\nd,e< délimstr A >")) << t.toStdString();
}

TEST_F(ReglagesFenetresTest, AComponentOwnedByAControlIsReported)
{
    QWidget fiche;
    auto* bouton = new QPushButton(&fiche);
    bouton->setObjectName("Bouton");
    TWinReg wr(bouton);
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_EQ(KQZR::Utils::MessagesEnregistres().size(), 1u);
    EXPECT_EQ(KQZR::Utils::MessagesEnregistres()[0].Texte, "WinReg : Owner <> TForm : Bouton");
}

// The input alternates label and pattern, separated by bars. A label that already ends with its
// pattern in brackets is kept as it is; otherwise the pattern is added, so "tous|*.tvk;*.TVK"
// becomes "tous (*.tvk *.TVK)". Filters are joined with two semicolons.
TEST_F(ReglagesFenetresTest, FileDialogFilters)
{
    EXPECT_EQ(CwinRegGui::FiltreQt("fichier d'environnement (EnvironnementGlb.txt)|(EnvironnementGlb.txt)"),
              "fichier d'environnement (EnvironnementGlb.txt)");
    EXPECT_EQ(CwinRegGui::FiltreQt("fichiers TVK (*.TVK)|*.TVK|tous|*.tvk;*.TVK"),
              "fichiers TVK (*.TVK);;tous (*.tvk *.TVK)");
}
