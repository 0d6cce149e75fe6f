/*
 * Checks the dialog that asks for the in-span outputs, its modal loop replaced by a callback that
 * works the check boxes. On OK, execute writes the four answers into its reference arguments; on
 * Cancel it leaves them as they were. ChoisirSortiesTravee reaches the window through a procedure
 * set by InstallerRoutinesFenetres.
 */
#include "results/gui/USortTrvGui.h"

#include "results/Usorttrv.h"

#include "listing/ListagesTest.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

namespace {

class SortTrvTest : public ListagesTest
{
protected:
    // Both procedures are static and would carry over into the next test, the modal one with a
    // reference to a table entry that is gone.
    void TearDown() override
    {
        TFSortTrv::FixerProcExecModal({});
        Usorttrv::FixerProcChoixTravee(nullptr);
        ListagesTest::TearDown();
    }
};

// Clicks in order (click() toggles and emits clicked, as the release of the button does), then OK; the four
// answers.
struct TCasClics
{
    std::vector<const char*> clics;
    bool G, L, E, C;
};

} // namespace

TEST_F(SortTrvTest, TheTwoDisplacementBoxesExcludeEachOther)
{
    // With both displacement boxes clicked, the last one wins; the same box clicked twice ends
    // unticked, leaving neither.
    const TCasClics cas[] = {
        {{"CBDeplGeneral", "CBDeplLocal"}, false, true, false, false},
        {{"CBDeplLocal", "CBDeplGeneral"}, true, false, false, false},
        {{"CBDeplLocal", "CBDeplLocal"}, false, false, false, false},
        {{"CBEfforts", "CBContraintes", "CBDeplGeneral"}, true, false, true, true},
        {{}, false, false, false, false},
    };
    for (const TCasClics& c : cas) {
        TFSortTrv::FixerProcExecModal([&c](TFSortTrv& f) {
            // Boxes are found by object name, so the names in the table must match: findChild
            // returns null for an unknown one.
            for (const char* nom : c.clics)
                f.findChild<QCheckBox*>(QString::fromLatin1(nom))->click();
            return int(QDialog::Accepted);
        });
        TFSortTrv f;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Sorties en travée"));
        // All start at true, so a false answer proves that execute wrote it.
        bool G = true, L = true, E = true, C = true;
        ASSERT_TRUE(f.execute(G, L, E, C));
        EXPECT_EQ(G, c.G);
        EXPECT_EQ(L, c.L);
        EXPECT_EQ(E, c.E);
        EXPECT_EQ(C, c.C);
    }
}

TEST_F(SortTrvTest, CancelLeavesTheOutputsAndListsNothing)
{
    TFSortTrv::FixerProcExecModal([](TFSortTrv& f) {
        f.CBEfforts->setChecked(true);
        return int(QDialog::Rejected);
    });
    TFSortTrv f;
    bool G = true, L = false, E = false, C = true;
    EXPECT_FALSE(f.execute(G, L, E, C));
    EXPECT_TRUE(G);
    EXPECT_FALSE(L);
    EXPECT_FALSE(E);
    EXPECT_TRUE(C);
    EXPECT_EQ(f.CBDeplLocal->toolTip(),
              QStringLiteral("déplacements exprimés dans le repère local de la barre"));
    EXPECT_EQ(f.CBDeplGeneral->toolTip(), QStringLiteral("déplacements exprimés dans le repère général"));
    EXPECT_EQ(USortTrvGui::PageAide(), QStringLiteral("fenetre_sorttrv.htm"));

    // The rejecting callback is still set, so the installed window answers false as on Cancel.
    USortTrvGui::InstallerRoutinesFenetres();
    Usorttrv::TChoixTravee choix;
    EXPECT_FALSE(Usorttrv::ChoisirSortiesTravee(choix));
    // Headless, without the window, there is no in-span choice.
    Usorttrv::FixerProcChoixTravee(nullptr);
    EXPECT_FALSE(Usorttrv::ChoisirSortiesTravee(choix));
}
