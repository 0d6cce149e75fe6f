// The window of the non-linear calculation, offscreen.
#include "engine/EtudeTexteTest.h"

#include "engine/UCalculNonLineaire.h"
#include "engine/gui/UCalNonLinGui.h"
#include "foundation/KQZR.Utils.h"
#include "uikit/gui/CNavigateur.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace UCalculNonLineaire;

namespace {

// The tests install global hooks whose lambdas refer to objects local to the test body. TearDown
// empties them, so a later test cannot call into a window that no longer exists.
class FenetreNonLineaire : public EtudeTexteTest
{
protected:
    void TearDown() override
    {
        ProcApresCombinaisonNL = {};
        KQZR::Utils::FixerProcMessage({});
        EtudeTexteTest::TearDown();
    }

    // The first test asserts that ChaineCombinaisons makes exactly two combinations of this
    // model's two load cases.
    bool LireConsole()
    {
        return Lire({"OPTIONS PP Y RGL DEFAUT_FR.RGC", "CALNONLIN NEWTON 3", "TITRE essai", "NOEUDS", "1 0 0",
                     "2 0 4", "BARRES", "CARMAT ACIER 210000 81000 7850", "NBTRON 4", "TYPE 50 0 8E-6",
                     "1 1 2", "LIAISONS", "A 1 *BB---B", "CHARGES", "CAS 1 G 1 1", "N 2 0 -5000 0",
                     "CAS 2 Q 2 2", "N 2 100 0 0"});
    }
};

} // namespace

// Executer shows "Lancer le calcul" alone; during the calculation the stop button and the panel
// are shown and the messages are not relayed; afterwards the start button is back.
TEST_F(FenetreNonLineaire, ButtonsFollowTheCalculationAndRelaysPause)
{
    ASSERT_TRUE(LireConsole());
    ASSERT_TRUE(UGlobAnalyse::IHMCalculActive);
    TFCalNonLin f;
    const std::vector<TCombiNL> chaine = ChaineCombinaisons();
    ASSERT_EQ(chaine.size(), 2u);
    qint32 vues = 0;
    // Called during the calculation, once per combination, as the final count of 2 confirms. The
    // button states of a running calculation have to be checked from here.
    ProcApresCombinaisonNL = [&](qint32, const QString&) {
        ++vues;
        EXPECT_TRUE(f.BBgo->isHidden());
        EXPECT_FALSE(f.BBarret->isHidden());
        EXPECT_FALSE(f.PnCalcul->isHidden());
        EXPECT_FALSE(UGlobAnalyse::IHMCalculActive);
    };
    // Executer blocks until the window closes, so the checks and clicks are queued beforehand and
    // run from its event loop.
    QTimer::singleShot(0, &f, [&] {
        EXPECT_FALSE(f.BBgo->isHidden());
        EXPECT_TRUE(f.BBarret->isHidden());
        EXPECT_TRUE(f.PnCalcul->isHidden());
        EXPECT_EQ(f.LbNbCombi->text(), "2 combinaisons");
        EXPECT_EQ(f.BBgo->text(), "Lancer le calcul");
        EXPECT_EQ(f.BBarret->text(), "Arrêt du calcul");
        EXPECT_FALSE(UGlobAnalyse::IHMCalculActive);
        // click() returns only once the calculation is over, so the next two lines already see the
        // finished state.
        f.BBgo->click();
        EXPECT_FALSE(f.BBgo->isHidden());
        EXPECT_TRUE(f.BBarret->isHidden());
        f.accept();
    });
    EXPECT_TRUE(f.Executer(chaine));
    EXPECT_EQ(vues, 2);
    EXPECT_TRUE(UGlobAnalyse::IHMCalculActive);
    ASSERT_GT(f.LBinfo->count(), 0);
    EXPECT_EQ(f.LBinfo->item(f.LBinfo->count() - 1)->text(), "Fin du calcul");
    EXPECT_EQ(f.BAvCombis->ValMax(), 2.0);
    EXPECT_EQ(f.BAvCombiAct->ValMax(), 3.0);
    EXPECT_EQ(f.BAvCombiAct->Pourcentage(), 100);
    EXPECT_EQ(f.LbCombiAct->text(), chaine[1].Texte);
}

// "Arrêt du calcul" between two combinations, confirmed: the list ends with "Calcul interrompu"
// and the window answers false.
TEST_F(FenetreNonLineaire, StopButtonConfirmedInterrupts)
{
    ASSERT_TRUE(LireConsole());
    TFCalNonLin f;
    // Answers yes to the confirmation, since nobody can answer a message box offscreen.
    KQZR::Utils::FixerProcMessage([](const KQZR::Utils::TDemandeMessage&) { return KQZR::Utils::mrOui; });
    // The click comes from inside the running calculation, after a combination, while another is
    // still to be done.
    ProcApresCombinaisonNL = [&](qint32, const QString&) { f.BBarret->click(); };
    QTimer::singleShot(0, &f, [&] {
        f.BBgo->click();
        f.accept();
    });
    // The window is closed by accept(), yet the answer must be false: the interruption decides it,
    // not the way the dialog ends.
    EXPECT_FALSE(f.Executer(ChaineCombinaisons()));
    ASSERT_GT(f.LBinfo->count(), 0);
    EXPECT_EQ(f.LBinfo->item(f.LBinfo->count() - 1)->text(), "Calcul interrompu");
}
