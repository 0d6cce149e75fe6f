/*
 * Checks the ready-made dialogs: progress window, entry of values and texts, ticked list,
 * positioned entry, choice of steps and text windows. A modal call returns only when its window
 * closes, so the actions that play the user are queued with OutilsGui::QuandVisible before the
 * call and run inside its event loop. The checks after the call then look at what came back
 * through the result and the reference arguments. Questions are answered by the procedure that
 * Repondre installs, and messages are read back from the recorded list.
 */
#include "OutilsGui.h"

#include "foundation/KQZR.Utils.h"
#include "uikit/gui/UDialoguesQZ.h"
#include "uikit/gui/UFinfo.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace UDialoguesQZ;

namespace {

struct DialoguesTest : ::testing::Test
{
    void SetUp() override { KQZR::Utils::EffacerMessagesEnregistres(); }
    // The procedure set by Repondre refers to a counter of the test, so it is dropped when the
    // test ends.
    void TearDown() override { KQZR::Utils::FixerProcMessage({}); }
};

// Gives the same answer to each question and counts them in questions, which is kept by reference
// and must live as long as the procedure can be called.
int Repondre(int reponse, int& questions)
{
    KQZR::Utils::FixerProcMessage([reponse, &questions](const KQZR::Utils::TDemandeMessage& m) {
        EXPECT_EQ(m.Texte, QStringLiteral("êtes-vous certain de vouloir abandonner?"));
        ++questions;
        return reponse;
    });
    return 0;
}

} // namespace

TEST_F(DialoguesTest, FinfoPourcentages)
{
    TFinfo f;
    struct Cas
    {
        double base, valr;
        int pc;
    };
    // A base of 0 takes the value itself as the percentage; otherwise it is 100 * valr / base, so
    // 50 out of 200 gives 25. Results are held between 0 and 100, 12.5 shows as 12 and a NaN as 0.
    for (const Cas& c : {Cas{0, 50, 50}, Cas{200, 50, 25}, Cas{100, -3, 0}, Cas{100, 250, 100},
                         Cas{100, 12.5, 12}, Cas{100, std::numeric_limits<double>::quiet_NaN(), 0}}) {
        f.Debut(10, 10, false, QStringLiteral("essai"), c.base, true, true, true, false);
        EXPECT_TRUE(f.MAJ(c.valr, QStringLiteral("m")));
        EXPECT_EQ(f.Gg->value(), c.pc) << c.base << " " << c.valr;
    }
    EXPECT_EQ(f.windowTitle(), QStringLiteral("essai"));
    EXPECT_EQ(f.Txt->text(), QStringLiteral("m"));
    // The seventh argument is false here, and MAJ then leaves the text as it was.
    f.Debut(10, 10, false, QStringLiteral("sans texte"), 100, true, false, true, false);
    f.Txt->setText(QStringLiteral("avant"));
    f.MAJ(10, QStringLiteral("après"));
    EXPECT_EQ(f.Txt->text(), QStringLiteral("avant"));
    f.Fin();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(DialoguesTest, FinfoAbandon)
{
    TFinfo f;
    int questions = 0;
    Repondre(KQZR::Utils::mrNon, questions);
    f.Debut(10, 10, false, QStringLiteral("t"), 100, true, true, true, false);
    f.BBAnn->click();
    EXPECT_TRUE(f.MAJ(1, QString()));
    EXPECT_EQ(questions, 1);
    // A No settles the request: the work goes on and the next MAJ asks nothing.
    EXPECT_TRUE(f.MAJ(2, QString()));
    EXPECT_EQ(questions, 1);
    Repondre(KQZR::Utils::mrOui, questions);
    f.BBAnn->click();
    // After a Yes both updates return false, but the window stays shown: stopping the work and
    // closing are left to the caller. The next Debut clears the request.
    EXPECT_FALSE(f.MAJ(3, QString()));
    EXPECT_FALSE(f.MAJtxt(QString()));
    EXPECT_TRUE(f.isVisible());
    f.Debut(10, 10, false, QStringLiteral("t"), 100, true, true, true, false);
    EXPECT_TRUE(f.MAJ(4, QString()));
    EXPECT_EQ(KQZR::Utils::PileCurseurs(), QString());
    // The animated gauge goes from 99 back to 0.
    f.Debut(10, 10, false, QStringLiteral("t"), 100, true, true, true, true);
    f.Gg->setValue(98);
    f.TickJauge();
    EXPECT_EQ(f.Gg->value(), 99);
    f.TickJauge();
    EXPECT_EQ(f.Gg->value(), 0);
    // The timer exists from a Debut whose last argument is true until Fin.
    EXPECT_NE(f.Tim, nullptr);
    f.Fin();
    EXPECT_EQ(f.Tim, nullptr);
}

TEST_F(DialoguesTest, SaisirValeursTextesEtLimites)
{
    TFSMresult v{};
    v[0] = 1.5;
    v[1] = 2;
    OutilsGui::QuandVisible<TFSaisieM>([](TFSaisieM* f) {
        EXPECT_EQ(f->NbLignes, 2);
        EXPECT_EQ(f->Edits[0]->text(), QStringLiteral("1.50"));
        EXPECT_EQ(f->Edits[1]->text(), QStringLiteral("2"));
        f->Edits[1]->setText(QStringLiteral("4.25"));
        f->OKBtn->click();
    });
    // The names a and b, each ended by $, make two lines. The digits of 20 give their decimals, 2
    // then 0, so 1.5 shows as 1.50 and 2 as 2.
    EXPECT_TRUE(SaisirValeurs(QStringLiteral("Cap"), QStringLiteral("Titre"), QStringLiteral("a$b$"),
                              QString(), QString(), QStringLiteral("20"), v));
    // The decimals shape only the text shown at the start: 4.25 typed in the line with none comes
    // back whole.
    EXPECT_DOUBLE_EQ(v[1], 4.25);

    // One value, limits 0 and 10: 11 refused (focus kept), letters refused.
    TFSMresult w{};
    OutilsGui::QuandVisible<TFSaisieM>([](TFSaisieM* f) {
        f->Edits[0]->setText(QStringLiteral("11"));
        EXPECT_FALSE(f->VerifierValeur(0));
        f->Edits[0]->setText(QStringLiteral("abc"));
        f->OKBtn->click();
        EXPECT_TRUE(f->isVisible());
        f->Edits[0]->setText(QStringLiteral("7"));
        f->OKBtn->click();
    });
    EXPECT_TRUE(SaisirValeurs(QString(), QString(), QStringLiteral("x"), QStringLiteral("0"),
                              QStringLiteral("10"), QString(), w));
    EXPECT_DOUBLE_EQ(w[0], 7);
    const auto& m = KQZR::Utils::MessagesEnregistres();
    // Checked first because the next line reads the message before last, and the unsigned size
    // would wrap below 2.
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[m.size() - 2].Texte, QStringLiteral("le nombre doit être < ou = à 10"));
    EXPECT_EQ(m.back().Texte, QStringLiteral("vous n'avez pas tapé un nombre"));

    // A missing higher limit is no limit.
    OutilsGui::QuandVisible<TFSaisieM>([](TFSaisieM* f) {
        f->Edits[0]->setText(QStringLiteral("11"));
        f->OKBtn->click();
    });
    EXPECT_TRUE(SaisirValeurs(QString(), QString(), QStringLiteral("x"), QStringLiteral("0"), QString(),
                              QString(), w));
    EXPECT_DOUBLE_EQ(w[0], 11);
    // Without any name there is no line to fill in: the call returns false with no action queued
    // to close a window.
    EXPECT_FALSE(SaisirValeurs(QString(), QString(), QString(), QString(), QString(), QString(), w));

    QString data = QStringLiteral("un\r\ndeux");
    OutilsGui::QuandVisible<TFSaisieM>([](TFSaisieM* f) {
        f->Edits[1]->clear();
        f->OKBtn->click();
        EXPECT_TRUE(f->isVisible()); // no "V" flag: shown again
        f->Edits[1]->setText(QStringLiteral("  trois "));
        f->OKBtn->click();
    });
    // The last argument separates the texts in data, both on the way in and on the way out; the
    // typed text comes back trimmed.
    EXPECT_TRUE(SaisirTextes(QString(), QString(), QStringLiteral("a$b"), QStringLiteral("$$K"), data,
                             QStringLiteral("\r\n")));
    EXPECT_EQ(data, QStringLiteral("un\r\ntrois"));
}

TEST_F(DialoguesTest, ChoisirDansListe)
{
    // One line per item: text, flag and key separated by tabs.
    const QString lignes = QStringLiteral("a\tT\tk1\r\nb\tF\tk2\r\nc\tt\tk3\r\n");
    QString cles;
    bool ok = true;
    OutilsGui::QuandVisible<TFSelListe2>([](TFSelListe2* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Cochez pour sélectionner"));
        f->LBx->item(1)->setCheckState(Qt::Checked);
        // The flag t ticks its line on show as T does: a and c are ticked from the start, and b
        // makes three.
        EXPECT_EQ(f->BtCochDecoch->text(), QStringLiteral("Tout cocher / décocher (3 sél.)"));
        f->BBann->click();
    });
    ChoisirDansListe(lignes, QString(), cles, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(cles, QStringLiteral("k1\r\n")); // only the lines flagged exactly "T"
    OutilsGui::QuandVisible<TFSelListe2>([](TFSelListe2* f) {
        f->BtCochDecoch->click(); // the first is ticked: all unticked
        EXPECT_EQ(f->BtCochDecoch->text(), QStringLiteral("Tout cocher / décocher (0 sél.)"));
        f->LBx->item(2)->setCheckState(Qt::Checked);
        // A typed letter moves the current row to the line that starts with it but ticks nothing,
        // since only k3 comes back.
        QTest::keyClick(f->LBx, Qt::Key_B);
        EXPECT_EQ(f->LBx->currentRow(), 1);
        f->BBok->click();
    });
    ChoisirDansListe(lignes, QStringLiteral("Choix"), cles);
    EXPECT_EQ(cles, QStringLiteral("k3\r\n"));
}

TEST_F(DialoguesTest, TexteEnPositionEtEtapes)
{
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    QString t = QStringLiteral("proposé");
    OutilsGui::QuandVisible<TFInputQueryPos>([ecran](TFInputQueryPos* f) {
        // Asked for 5 pixels from the right edge, the window must move left to stay on the screen.
        EXPECT_LE(f->geometry().right(), ecran.right());
        EXPECT_GE(f->x(), 0);
        EXPECT_EQ(f->Ed->text(), QStringLiteral("proposé"));
        f->Ed->setText(QStringLiteral("tapé"));
        f->BBOK->click();
    });
    EXPECT_TRUE(
        DemanderTexteEnPosition(QStringLiteral("c"), QStringLiteral("p"), QPoint(ecran.right() - 5, 10), t));
    EXPECT_EQ(t, QStringLiteral("tapé"));

    OutilsGui::QuandVisible<TFSelUR>([](TFSelUR* f) {
        // The mouse leaving the window closes it without a choice, which gives -1.
        QEvent sortie(QEvent::Leave);
        QApplication::sendEvent(f, &sortie);
    });
    EXPECT_EQ(ChoisirEtapesUR(nullptr, 100, 100, 500, 100, 100, QStringLiteral("a\r\nb")), -1);
    OutilsGui::QuandVisible<TFSelUR>([](TFSelUR* f) {
        // Highlighting does not choose: the result is the index passed to Choisir, 1, not the
        // highlighted 2.
        f->Surligner(2);
        EXPECT_EQ(f->Fsavix, 2);
        f->Choisir(1);
    });
    EXPECT_EQ(ChoisirEtapesUR(nullptr, 100, 100, 500, 100, 100, QStringLiteral("a\r\nb\r\nc")), 1);
}

TEST_F(DialoguesTest, FenetresDeTexte)
{
    // This window is not modal, so the call returns at once with it still open and no queued
    // action is needed.
    QWidget* w = AfficherTexte(QStringLiteral("Erreurs"), QStringLiteral("l1\r\nl2"), false, false);
    ASSERT_NE(w, nullptr);
    auto* f = dynamic_cast<TFMemoEdit*>(w);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Memo->toPlainText(), QStringLiteral("l1\nl2"));
    EXPECT_TRUE(f->Memo->isReadOnly());
    LibererFenetresTexte();

    // In list mode each item between commas gets its own line, and the edited lines are joined
    // with commas again.
    QString t = QStringLiteral("a,b");
    OutilsGui::QuandVisible<TFMemoEdit>([](TFMemoEdit* m) {
        EXPECT_EQ(m->Memo->toPlainText(), QStringLiteral("a\nb"));
        m->Memo->setPlainText(QStringLiteral("a\nb\nc"));
        m->BBok->click();
    });
    EXPECT_TRUE(EditerTexte(t, true, true, QStringLiteral("liste")));
    EXPECT_EQ(t, QStringLiteral("a,b,c"));
    OutilsGui::QuandVisible<TFMemoEdit>([](TFMemoEdit* m) { m->BBann->click(); });
    EXPECT_FALSE(AfficherTexteModal(QStringLiteral("c"), QStringLiteral("texte"), false));
}
