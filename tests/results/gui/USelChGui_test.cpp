/*
 * Drives the window that chooses the load cases and time steps to list, with its modal loop
 * replaced by a callback. A test declares cases, fills the window with executer(true), then lets
 * the callback act as the user on the widgets and return a dialog result. The outcome is read from
 * the ticks, from USelCh::Etat() and from the labels of the resulting list. The callback and the
 * installed window are static, so they have to be reset after a test.
 */
#include "results/gui/USelChGui.h"

#include "../ChoixListesTest.h"

#include "foundation/CwinReg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

class FSelChTest : public ChoixListesTest
{
protected:
    // The callback may hold references to locals of the finished test, so it is dropped here
    // before another test can run it.
    void TearDown() override
    {
        TFSelCh::FixerProcExecModal({});
        USelChGui::LibererFenetres();
        ChoixListesTest::TearDown();
    }

    // One value per row, in list order; a state other than Qt::Checked counts as false.
    static QList<bool> Coches(const TFSelCh& f)
    {
        QList<bool> r;
        for (int i = 0; i < f.CkLBxChrgts->count(); ++i)
            r.append(f.CkLBxChrgts->item(i)->checkState() == Qt::Checked);
        return r;
    }
};

} // namespace

TEST_F(FSelChTest, WindowLayout)
{
    TFSelCh f;
    EXPECT_EQ(f.objectName(), QStringLiteral("FSelCh"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Définir les chargements à lister"));
    EXPECT_EQ(f.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(f.font().pointSize(), 12);
    ASSERT_EQ(f.PageControl->count(), 2);
    EXPECT_EQ(f.PageControl->tabText(0), QStringLiteral("chargements"));
    EXPECT_EQ(f.PageControl->tabText(1), QStringLiteral("pas de temps"));
    EXPECT_EQ(f.BtTtSel->text(), QStringLiteral("tout sélectionner"));
    EXPECT_EQ(f.BtTtDesel->text(), QStringLiteral("tout désélectionner"));
    EXPECT_EQ(f.CkBxPdt->text(), QStringLiteral("lister les pas de temps (sorties tabulées conseillées)"));
    EXPECT_EQ(f.LbDeb->text(), QStringLiteral("Temps du début de listage (en sec) :"));
    EXPECT_EQ(f.LbFin->text(), QStringLiteral("Temps de fin de listage (en sec) :"));
    EXPECT_TRUE(f.OKBtn->isDefault());
    EXPECT_EQ(f.CancelBtn->text(), QStringLiteral("Annuler"));
    // Its place is kept with the settings, under its own key.
    ASSERT_NE(f.WR, nullptr);
    EXPECT_EQ(f.WR->parent(), &f);
    EXPECT_EQ(f.WR->CleFiche(), QStringLiteral("FSelCh"));
    // The size is compared after show(), once the window has been laid out and given its real
    // dimensions.
    f.show();
    EXPECT_EQ(f.size(), QSize(401, 199));
}

TEST_F(FSelChTest, WithoutDynamicCaseTheTimePageIsDisabled)
{
    Cas(1, 10, QStringLiteral("G"));
    Cas(2, 10, QStringLiteral("Q"));
    UO_Chrgt::OrganiserCasDeCharge();
    TFSelCh f;
    // No callback is set, and the call still fills the list and returns true without waiting for a
    // user.
    EXPECT_TRUE(f.executer(true));
    ASSERT_EQ(f.CkLBxChrgts->count(), 2);
    EXPECT_EQ(f.CkLBxChrgts->item(0)->text(), QStringLiteral("1 : G"));
    EXPECT_EQ(f.CkLBxChrgts->item(1)->text(), QStringLiteral("2 : Q"));
    EXPECT_EQ(Coches(f), QList<bool>({true, true}));
    // Tab 1 holds the time steps, which have no use when neither case is dynamic.
    EXPECT_FALSE(f.PageControl->isTabEnabled(1));
    EXPECT_EQ(f.PageControl->currentIndex(), 0);
    EXPECT_EQ(UO_Chrgt::NbChrgtsAListes(), 2);
}

TEST_F(FSelChTest, CancelRestoresTicksAndTimes)
{
    Cas(1);
    Cas(2);
    // Steps 0 to 50 of 0.1 s make 51 vectors and end at 50 × 0.1 = 5.000 s, the figures expected
    // in the labels below.
    Dynamique(3, 0, 50, 0.1);
    TFSelCh f;
    f.executer(true);
    EXPECT_TRUE(f.PageControl->isTabEnabled(1));
    EXPECT_EQ(f.LbInfoNbPas->text(), QStringLiteral("Nombre de vecteurs pas de temps calculés : 51"));
    EXPECT_EQ(f.LbInfoLimites->text(),
              QStringLiteral("Limites temporelles du calcul (sec) : de 0.000 à 5.000"));
    EXPECT_EQ(f.EdDeb->text(), QStringLiteral("0.000"));
    EXPECT_EQ(f.EdFin->text(), QStringLiteral("5.000"));
    EXPECT_FALSE(f.CkBxPdt->isChecked());
    // Taken before the dialog runs, to be compared with the state after Cancel.
    const QList<bool> avant = Coches(f);
    const qint32 n = UO_Chrgt::NbChrgtsAListes();

    int montre = 0;
    // The callback changes ticks, check box and times before rejecting, so a change that Cancel
    // failed to undo would show.
    TFSelCh::FixerProcExecModal([&](TFSelCh& w) {
        ++montre;
        EXPECT_EQ(w.PageControl->currentIndex(), 0);
        w.CkLBxChrgts->item(0)->setCheckState(Qt::Unchecked);
        w.BtTtDesel->click();
        w.CkBxPdt->setChecked(true);
        // EdExit stands for leaving the field: 1.04 / 0.1 = 10.4 goes to step 10, shown as 1.000.
        // Text that is not a number brings back the former 5.000.
        w.EdDeb->setText(QStringLiteral("1.04"));
        w.EdExit();
        w.EdFin->setText(QStringLiteral("pas un nombre"));
        w.EdExit();
        EXPECT_EQ(w.EdDeb->text(), QStringLiteral("1.000"));
        EXPECT_EQ(w.EdFin->text(), QStringLiteral("5.000"));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(f.executer(false));
    EXPECT_EQ(montre, 1);
    EXPECT_EQ(Coches(f), avant);
    EXPECT_EQ(f.EdDeb->text(), QStringLiteral("0.000"));
    EXPECT_EQ(f.EdFin->text(), QStringLiteral("5.000"));
    // The shared state holds steps, not seconds: it must be back at 0 and 50, not at the step 10
    // set in the callback.
    EXPECT_EQ(USelCh::Etat().pdtdeb, 0);
    EXPECT_EQ(USelCh::Etat().pdtfin, 50);
    EXPECT_EQ(UO_Chrgt::NbChrgtsAListes(), n);

    // OK: the ticks, then the steps of the range; a time typed and not yet left counts.
    TFSelCh::FixerProcExecModal([](TFSelCh& w) {
        w.BtTtDesel->click();
        w.CkLBxChrgts->item(1)->setCheckState(Qt::Checked);
        w.CkBxPdt->setChecked(true);
        // EdExit is not called this time, so OK has to read the fields itself: 0.96 goes to step
        // 10 and 1.1 to step 11.
        w.EdDeb->setText(QStringLiteral("0.96"));
        w.EdFin->setText(QStringLiteral("1.1"));
        // The click goes through the button's own handling, which sets the result returned on the
        // next line.
        w.OKBtn->click();
        return w.result();
    });
    EXPECT_TRUE(f.executer(false));
    EXPECT_EQ(Libelles(), QStringList({QStringLiteral("cas2"), QStringLiteral("pdt  10 - t=1.000s"),
                                       QStringLiteral("pdt  11 - t=1.100s")}));
    // The ticks have three rows and none for the steps: steps 10 and 11 come from the time page
    // alone.
    EXPECT_EQ(Coches(f), QList<bool>({false, true, false}));
}

TEST_F(FSelChTest, SelectAllAndNone)
{
    Cas(1);
    Cas(2);
    UO_Chrgt::OrganiserCasDeCharge();
    TFSelCh f;
    f.executer(true);
    f.BtTtDesel->click();
    EXPECT_EQ(Coches(f), QList<bool>({false, false}));
    // The button changes the shared state at once, without an OK.
    EXPECT_EQ(USelCh::Etat().Coches, std::vector<bool>({false, false}));
    f.BtTtSel->click();
    EXPECT_EQ(Coches(f), QList<bool>({true, true}));
}

TEST_F(FSelChTest, InstalledWindowAnswersTheChoice)
{
    Cas(1);
    Cas(2);
    UO_Chrgt::OrganiserCasDeCharge();
    USelChGui::InstallerRoutinesFenetres();
    ASSERT_NE(USelChGui::FSelCh, nullptr);
    // The installed window is filled first, so that row 0 exists when the callback unticks it.
    USelChGui::FSelCh->executer(true);
    TFSelCh::FixerProcExecModal([](TFSelCh& w) {
        w.CkLBxChrgts->item(0)->setCheckState(Qt::Unchecked);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(USelCh::ChoisirChargements());
    EXPECT_EQ(Libelles(), QStringList({QStringLiteral("cas2")}));
    USelChGui::LibererFenetres();
    EXPECT_EQ(USelChGui::FSelCh, nullptr);
    // The accepting callback is still set, so the false answer comes from the missing window.
    EXPECT_FALSE(USelCh::ChoisirChargements());
}
