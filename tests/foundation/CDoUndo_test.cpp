/*
 * Checks the undo history TDoUndo through the requests it sends to its owner. An action is a name,
 * a procedure and some data; the procedure receives duDO when the action is performed, then
 * duUNDO, duREDO and duDELETE as it moves between the done and undone lists or is released. The
 * fixture records these requests in Journal, the reported states in Etats and the error messages
 * in Messages, so tests compare whole sequences, order included. Two counters are followed
 * throughout: the net number of file changes, which undo lowers, and a cumulated one, which undo
 * raises too.
 */
#include "foundation/CDoUndo.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace {

const char* NomType(TTypeAction t)
{
    switch (t) {
    case duDO:
        return "DO";
    case duUNDO:
        return "UNDO";
    case duREDO:
        return "REDO";
    case duDELETE:
        return "DELETE";
    }
    return "?";
}

// A history with an owner that writes every request it gets into a journal.
class DoUndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Messages are logged and given their default answer, so no box opens; the previous
        // handler is kept for TearDown to put back.
        AncienMessage = KQZR::Utils::FixerProcMessage([this](const KQZR::Utils::TDemandeMessage& m) {
            Messages << m.Texte;
            return KQZR::Utils::ReponseParDefaut(m);
        });
        DU = std::make_unique<TDoUndo>();
        // Each report becomes three digits: 110 means file changed, undo possible, redo
        // impossible.
        DU->OnChgEtat = [this](bool chg, bool u, bool r) {
            Etats << QStringLiteral("%1%2%3").arg(int(chg)).arg(int(u)).arg(int(r));
        };
    }

    void TearDown() override
    {
        // The history is destroyed first because releasing its actions calls procedures that write
        // to Journal. Left to the fixture's own destruction it would go after Journal, as members
        // are destroyed in reverse order of declaration.
        DU.reset();
        KQZR::Utils::FixerProcMessage(AncienMessage);
    }

    // The owner's procedure: logs "REQUEST:tag", reports resultat for duDO.
    TDudAction Proc(const QString& tag, bool resultat = true)
    {
        // The tag and result are captured by value because the history keeps the procedure and
        // calls it long after Proc has returned.
        return [this, tag, resultat](TTypeAction t, TDUAction*, bool& r) {
            Journal << QStringLiteral("%1:%2").arg(QLatin1String(NomType(t)), tag);
            if (t == duDO)
                r = resultat;
        };
    }

    // The procedure's tag is the action's name, so Journal entries and the lists from Noms can be
    // matched. By default the action is ungrouped and counts as a file change.
    void Faire(const QString& nom, bool grp = false, qint32 surFichier = 1)
    {
        DU->DoAction(nom, Proc(nom), grp, surFichier);
    }

    // Keeps the order of the list, whose first entry is the next action to undo or redo.
    QStringList Noms(const TListeActions& l) const
    {
        QStringList n;
        for (const TActionNommee& a : l)
            n << a.Nom;
        return n;
    }

    std::unique_ptr<TDoUndo> DU;
    QStringList Journal;
    QStringList Etats; // "ChgFich CanUndo CanRedo" after each OnChgEtat
    QStringList Messages;
    KQZR::Utils::TProcMessage AncienMessage;
};

} // namespace

// Do, undo and redo take the net count through 1, 0, 1 while the cumulated count goes 1, 2, 3.
TEST_F(DoUndoTest, CountsFollowDoUndoRedo)
{
    Faire("A");
    EXPECT_EQ(DU->NbModifsFichier(), 1);
    EXPECT_EQ(DU->NbModifsFichierCumulees(), 1);
    EXPECT_TRUE(DU->Modified());

    // Undoing right after opening: back to the saved state, yet the cumulated count moved on.
    DU->UndoAction();
    EXPECT_EQ(DU->NbModifsFichier(), 0);
    EXPECT_EQ(DU->NbModifsFichierCumulees(), 2);
    EXPECT_FALSE(DU->Modified());

    DU->RedoAction();
    EXPECT_EQ(DU->NbModifsFichier(), 1);
    EXPECT_EQ(DU->NbModifsFichierCumulees(), 3);
    EXPECT_EQ(Journal, QStringList({"DO:A", "UNDO:A", "REDO:A"}));
    EXPECT_EQ(Etats, QStringList({"110", "001", "110"}));
}

TEST_F(DoUndoTest, CountReturnsToTheSavedStateAfterUndoingEveryChange)
{
    Faire("A");
    Faire("B");
    Faire("C");
    EXPECT_EQ(Noms(DU->DoneActions()), QStringList({"C", "B", "A"}));
    DU->UndoAction();
    DU->UndoAction();
    EXPECT_EQ(DU->NbModifsFichier(), 1);
    EXPECT_TRUE(DU->Modified());
    DU->UndoAction();
    EXPECT_EQ(DU->NbModifsFichier(), 0);
    EXPECT_FALSE(DU->Modified());
    // A was undone last, so it heads the list and is the first to be redone.
    EXPECT_EQ(Noms(DU->UndoneActions()), QStringList({"A", "B", "C"}));
    DU->RedoAction();
    EXPECT_EQ(DU->NbModifsFichier(), 1);
    // Three actions, three undos and one redo make 7.
    EXPECT_EQ(DU->NbModifsFichierCumulees(), 7);
}

TEST_F(DoUndoTest, UndoPastTheStartOnlyRefreshesTheState)
{
    DU->UndoAction();
    DU->RedoAction();
    EXPECT_TRUE(Journal.isEmpty());
    // Both calls find an empty list, yet each still reports the state.
    EXPECT_EQ(Etats, QStringList({"000", "000"}));

    Faire("A");
    DU->UndoAction();
    DU->UndoAction();
    DU->UndoAction();
    EXPECT_EQ(Journal, QStringList({"DO:A", "UNDO:A"}));
    EXPECT_EQ(DU->NbModifsFichier(), 0);
    DU->RedoAction();
    DU->RedoAction();
    EXPECT_EQ(Journal.last(), "REDO:A");
    EXPECT_EQ(Journal.size(), 3);
    EXPECT_EQ(DU->NbModifsFichier(), 1);
}

TEST_F(DoUndoTest, ActionsThatDoNotTouchTheFileAreNotCounted)
{
    // Neither 0 nor 2 as surFichier counts as a file change, whereas 1 does. Such actions can
    // still be undone, so the changed flag and the undo flag are independent.
    Faire("vue", false, 0);
    Faire("autre", false, 2);
    EXPECT_EQ(DU->NbModifsFichier(), 0);
    EXPECT_EQ(DU->NbModifsFichierCumulees(), 0);
    EXPECT_FALSE(DU->Modified());
    bool chg, u, r;
    DU->GetEtat(chg, u, r);
    EXPECT_FALSE(chg);
    EXPECT_TRUE(u);
    EXPECT_FALSE(r);
    DU->UndoAction();
    EXPECT_EQ(DU->NbModifsFichier(), 0);
}

TEST_F(DoUndoTest, NewActionAfterUndoDiscardsTheRedoHistory)
{
    Faire("A");
    Faire("B");
    Faire("C");
    DU->UndoAction();
    DU->UndoAction();
    Journal.clear();
    Faire("D");
    // Performed first, then the undone actions are released (most recently undone first).
    EXPECT_EQ(Journal, QStringList({"DO:D", "DELETE:B", "DELETE:C"}));
    EXPECT_TRUE(DU->UndoneActions().isEmpty());
    EXPECT_EQ(Noms(DU->DoneActions()), QStringList({"D", "A"}));
    EXPECT_EQ(Etats.last(), "110");
    Journal.clear();
    DU->RedoAction();
    EXPECT_TRUE(Journal.isEmpty());
}

TEST_F(DoUndoTest, ActionThatDidNotTakeEffectRecordsNothingAndKeepsRedo)
{
    Faire("A");
    DU->UndoAction();
    // Already 2 here, for the doing and undoing of A; the refused action must not move it.
    const qint64 cumul = DU->NbModifsFichierCumulees();
    const int nbEtats = Etats.size();
    // The procedure leaves its result false, which means nothing was changed. The history then
    // drops the action, keeps A available for redo and reports no new state.
    DU->DoAction("refus", Proc("refus", false), false, 1);
    EXPECT_EQ(Journal.last(), "DO:refus");
    EXPECT_TRUE(DU->DoneActions().isEmpty());
    EXPECT_EQ(Noms(DU->UndoneActions()), QStringList({"A"}));
    EXPECT_EQ(DU->NbModifsFichier(), 0);
    EXPECT_EQ(DU->NbModifsFichierCumulees(), cumul);
    EXPECT_EQ(Etats.size(), nbEtats);
    DU->RedoAction();
    EXPECT_EQ(Journal.last(), "REDO:A");
}

TEST_F(DoUndoTest, ExceptionOfTheProcedureLeavesTheHistoriesUnchanged)
{
    Faire("A");
    Faire("B");
    DU->UndoAction();
    // Throws on duDO alone, so any other request passes quietly.
    TDudAction explose = [](TTypeAction t, TDUAction*, bool&) {
        if (t == duDO)
            throw Exception(QStringLiteral("échec"));
    };
    EXPECT_THROW(DU->DoAction("X", explose, false, 1), Exception);
    EXPECT_EQ(Noms(DU->DoneActions()), QStringList({"A"}));
    EXPECT_EQ(Noms(DU->UndoneActions()), QStringList({"B"}));
    EXPECT_EQ(DU->NbModifsFichier(), 1);
}

TEST_F(DoUndoTest, ExceptionDuringUndoStillReportsTheState)
{
    // The action is performed normally and fails only when undone.
    DU->DoAction(
        "X",
        [](TTypeAction t, TDUAction*, bool& r) {
            if (t == duDO)
                r = true;
            if (t == duUNDO)
                throw Exception(QStringLiteral("échec"));
        },
        false, 1);
    Etats.clear();
    EXPECT_THROW(DU->UndoAction(), Exception);
    // The failed undo leaves X among the done actions, so the state reported while the exception
    // passes through is still "changed, undo possible".
    EXPECT_EQ(Etats, QStringList({"110"}));
    EXPECT_EQ(DU->DoneActions().size(), 1);
}

TEST_F(DoUndoTest, GroupIsUndoneAndRedoneAsOneWhateverTheCallersSay)
{
    // The flags given inside the group are true, false, false, and those recorded are false, true,
    // true. An action with grp set belongs with the one before it, so the first must have it clear
    // or "avant" would be undone as well.
    Faire("avant");
    DU->DebutGroupement();
    Faire("A", true);
    Faire("B", false);
    Faire("C", false);
    DU->FinGroupement();
    ASSERT_EQ(DU->DoneActions().size(), 4);
    EXPECT_FALSE(DU->DoneActions()[2].Action->grp);
    EXPECT_TRUE(DU->DoneActions()[1].Action->grp);
    EXPECT_TRUE(DU->DoneActions()[0].Action->grp);

    Journal.clear();
    DU->UndoAction();
    EXPECT_EQ(Journal, QStringList({"UNDO:C", "UNDO:B", "UNDO:A"}));
    // Undoing the group takes three changes off the count of 4, and redoing it puts them back.
    EXPECT_EQ(DU->NbModifsFichier(), 1);
    DU->RedoAction();
    EXPECT_EQ(Journal.mid(3), QStringList({"REDO:A", "REDO:B", "REDO:C"}));
    EXPECT_EQ(DU->NbModifsFichier(), 4);

    // After the group the callers' flag counts again.
    Faire("D", false);
    EXPECT_FALSE(DU->DoneActions()[0].Action->grp);
}

TEST_F(DoUndoTest, GroupedFlagOutsideAGroupJoinsThePreviousAction)
{
    // Undo continues to the older action as long as the one just undone has grp set: Z stops at
    // once, Y leads on to X.
    Faire("X");
    Faire("Y", true);
    Faire("Z");
    DU->UndoAction();
    EXPECT_EQ(Journal.last(), "UNDO:Z");
    Journal.clear();
    DU->UndoAction();
    EXPECT_EQ(Journal, QStringList({"UNDO:Y", "UNDO:X"}));
    Journal.clear();
    DU->RedoAction(); // X is taken whatever its flag, Y follows, Z does not
    EXPECT_EQ(Journal, QStringList({"REDO:X", "REDO:Y"}));
}

TEST_F(DoUndoTest, ActionRefusedAtTheStartOfAGroupDoesNotJoinTheActionBefore)
{
    Faire("avant");
    DU->DebutGroupement();
    // The refused action must not use up the place of first in the group. If it did, A would be
    // recorded with grp set and a single undo would also take back "avant".
    DU->DoAction("refus", Proc("refus", false), false, 1);
    Faire("A");
    Faire("B");
    DU->FinGroupement();
    Journal.clear();
    DU->UndoAction();
    EXPECT_EQ(Journal, QStringList({"UNDO:B", "UNDO:A"}));
    EXPECT_EQ(Noms(DU->DoneActions()), QStringList({"avant"}));
}

TEST_F(DoUndoTest, SavingClearsEverythingAndTellsTheOwner)
{
    int clears = 0;
    DU->OnClearModified = [this, &clears](QObject* s) {
        EXPECT_EQ(s, DU.get());
        ++clears;
    };
    Faire("A");
    Faire("B");
    Faire("C");
    DU->UndoAction();
    Journal.clear();
    Etats.clear();
    DU->SetModified(false);
    // The done actions are released first, most recent first, then the undone ones.
    EXPECT_EQ(Journal, QStringList({"DELETE:B", "DELETE:A", "DELETE:C"}));
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(Etats, QStringList({"000"}));
    EXPECT_EQ(DU->NbModifsFichier(), 0);
    EXPECT_EQ(DU->NbModifsFichierCumulees(), 0);
    EXPECT_FALSE(DU->Modified());
    Journal.clear();
    DU->UndoAction();
    EXPECT_TRUE(Journal.isEmpty());
}

TEST_F(DoUndoTest, MarkingModifiedCountsOneModification)
{
    // The mark adds to the count without recording an action, hence the state 100: changed, with
    // nothing to undo.
    DU->SetModified(true);
    EXPECT_EQ(DU->NbModifsFichier(), 1);
    EXPECT_EQ(DU->NbModifsFichierCumulees(), 1);
    EXPECT_TRUE(DU->Modified());
    EXPECT_EQ(Etats, QStringList({"100"}));
    // ModifSvg moves the cumulated count only, from 1 to 2.
    DU->ModifSvg();
    EXPECT_EQ(DU->NbModifsFichier(), 1);
    EXPECT_EQ(DU->NbModifsFichierCumulees(), 2);
    Etats.clear();
    DU->RafraichirEtat();
    EXPECT_EQ(Etats, QStringList({"100"}));
}

TEST_F(DoUndoTest, OwnerIsAskedOnlyWhenNothingIsCountedAndNeverReentered)
{
    int demandes = 0;
    bool reponse = true;
    // The owner can declare a change the history does not know of. While the handler runs, a
    // nested Modified() answers false without calling it again.
    DU->OnDemandeEtatExt = [&](bool& m) {
        ++demandes;
        // A handler that asks the state again must not loop.
        EXPECT_FALSE(DU->Modified());
        m = reponse;
    };
    EXPECT_TRUE(DU->Modified());
    EXPECT_EQ(demandes, 1);
    reponse = false;
    EXPECT_FALSE(DU->Modified());
    EXPECT_EQ(demandes, 2);
    Faire("A");
    EXPECT_TRUE(DU->Modified());
    // With A counted the answer is already known, so the number of requests stays at 2.
    EXPECT_EQ(demandes, 2);
}

TEST_F(DoUndoTest, MAJActionReplacesTheLastActionUnderItsName)
{
    DU->MAJAction(Proc("rien"), false, 1); // empty history: nothing
    EXPECT_TRUE(Journal.isEmpty());
    EXPECT_EQ(DU->NbModifsFichierCumulees(), 0);

    DU->DoAction("modifier texte", Proc("ancien"), true, 1, 1, 2, 3, 4, 5, "ab");
    // The replacement is performed as a new action but keeps the old name, with its own data.
    DU->MAJAction(Proc("nouveau"), true, 1, 10, 20, 30, 40, 50, "abc");
    // The replaced action is freed without its procedure being told.
    EXPECT_EQ(Journal, QStringList({"DO:ancien", "DO:nouveau"}));
    QString nom;
    TDUAction* ac = nullptr;
    DU->PrecedenteAction(nom, ac);
    EXPECT_EQ(nom, "modifier texte");
    ASSERT_NE(ac, nullptr);
    EXPECT_TRUE(ac->grp);
    EXPECT_EQ(ac->SurFichier, 1);
    EXPECT_EQ(ac->li1, 10);
    EXPECT_EQ(ac->li5, 50);
    EXPECT_EQ(ac->str, "abc");
    EXPECT_EQ(DU->DoneActions().size(), 1);
    EXPECT_EQ(DU->NbModifsFichier(), 1);
    // The first action brings the cumulated count to 1 and the replacement adds 2, while the net
    // count stays at 1.
    EXPECT_EQ(DU->NbModifsFichierCumulees(), 3);
    DU->UndoAction();
    EXPECT_EQ(Journal.last(), "UNDO:nouveau");
    EXPECT_EQ(DU->NbModifsFichier(), 0);
}

TEST_F(DoUndoTest, MAJActionKeepsTheCountRightWhenTheNewActionCountsDifferently)
{
    struct Cas
    {
        qint32 ancien, nouveau;
        qint64 apres, apresUndo;
    };
    // The columns are the old and new surFichier, then the count after replacing and after
    // undoing. In the second row the count goes from 1 to 0 on replacement and must not reach -1
    // on undo.
    const Cas cas[] = {{1, 1, 1, 0}, {1, 0, 0, 0}, {0, 1, 1, 0}, {0, 0, 0, 0}};
    for (const Cas& c : cas) {
        TDoUndo du;
        du.DoAction("a", Proc("a"), false, c.ancien);
        du.MAJAction(Proc("b"), false, c.nouveau);
        EXPECT_EQ(du.NbModifsFichier(), c.apres) << c.ancien << c.nouveau;
        du.UndoAction();
        EXPECT_EQ(du.NbModifsFichier(), c.apresUndo) << c.ancien << c.nouveau;
    }
}

TEST_F(DoUndoTest, MAJActionInsideAGroupKeepsTheGroupsShape)
{
    // The replacement takes the place of the action it replaces: the group still starts at
    // its first action and never takes in the action recorded before it.
    Faire("avant");
    DU->DebutGroupement();
    Faire("A");
    // A2 replaces the group's first action, so it must take over the clear flag; with grp set,
    // undoing the group would run on into "avant".
    DU->MAJAction(Proc("A2"), false, 1);
    Faire("B");
    DU->MAJAction(Proc("B2"), false, 1);
    DU->FinGroupement();
    ASSERT_EQ(Noms(DU->DoneActions()), QStringList({"B", "A", "avant"}));
    EXPECT_TRUE(DU->DoneActions()[0].Action->grp);
    EXPECT_FALSE(DU->DoneActions()[1].Action->grp);
    Journal.clear();
    DU->UndoAction();
    EXPECT_EQ(Journal, QStringList({"UNDO:B2", "UNDO:A2"}));
    EXPECT_EQ(Noms(DU->DoneActions()), QStringList({"avant"}));
    EXPECT_EQ(DU->NbModifsFichier(), 1);

    // Replacing the action recorded before the group: the replacement opens the group.
    DU->RedoAction();
    Faire("C");
    DU->DebutGroupement();
    // The caller passes true, but C2 is now the group's first action and is recorded with the flag
    // clear; D then joins it.
    DU->MAJAction(Proc("C2"), true, 1);
    Faire("D");
    DU->FinGroupement();
    EXPECT_FALSE(DU->DoneActions()[1].Action->grp);
    EXPECT_TRUE(DU->DoneActions()[0].Action->grp);
}

TEST_F(DoUndoTest, PrecedenteActionOfAnEmptyHistory)
{
    QString nom = "x";
    // Both variables start with values that cannot be results, which proves the call writes them
    // even with no action to return. The pointer is never dereferenced.
    TDUAction* ac = reinterpret_cast<TDUAction*>(1);
    DU->PrecedenteAction(nom, ac);
    EXPECT_TRUE(nom.isEmpty());
    EXPECT_EQ(ac, nullptr);
}

TEST_F(DoUndoTest, DesignErrorsAreReported)
{
    DU->DoAction("A", TDudAction(), false, 1);
    // Without a procedure there is nothing to perform, so only the message appears: no action is
    // recorded and no state reported. An empty name, below, is reported without stopping the
    // action.
    EXPECT_EQ(Messages, QStringList({"erreur conception: procDud=Nil"}));
    EXPECT_TRUE(DU->DoneActions().isEmpty());
    EXPECT_TRUE(Etats.isEmpty());

    DU->DoAction("", Proc("sans nom"), false, 1);
    EXPECT_EQ(Messages.last(), "erreur conception: nomAction ne peut être vierge");
    EXPECT_EQ(DU->DoneActions().size(), 1); // recorded all the same
}

TEST_F(DoUndoTest, DBGLireActionsListsTheDoneActionsMostRecentFirst)
{
    Faire("A");
    Faire("B");
    DU->UndoAction();
    Faire("C");
    TListeActions sl;
    DU->DBGLireActions(sl);
    EXPECT_EQ(Noms(sl), QStringList({"C", "A"}));
    // The list holds the same action pointers as the history, not copies of the actions.
    EXPECT_EQ(sl[0].Action, DU->DoneActions()[0].Action);
}

TEST_F(DoUndoTest, DestructionReleasesEveryAction)
{
    Faire("A");
    Faire("B");
    DU->UndoAction();
    Journal.clear();
    DU.reset();
    // The order is that of saving: done actions, then undone ones. The reset in TearDown then
    // finds an empty pointer and does nothing.
    EXPECT_EQ(Journal, QStringList({"DELETE:A", "DELETE:B"}));
}

TEST_F(DoUndoTest, ActionsCarryTheOwnersData)
{
    TDUAction* vu = nullptr;
    DU->DoAction(
        "A",
        [&vu](TTypeAction t, TDUAction* a, bool& r) {
            // The test on duDO matters beyond the result: the procedure is called again on release
            // in TearDown, when vu no longer exists and must not be written.
            if (t == duDO) {
                vu = a;
                r = true;
            }
        },
        false, 1, 7, 8, 9, 10, 11, "donnée");
    ASSERT_NE(vu, nullptr);
    // The procedure is handed the very object the history records, so an owner can store data in
    // it on duDO and find it again on undo.
    EXPECT_EQ(vu, DU->DoneActions()[0].Action);
    EXPECT_EQ(vu->li1, 7);
    EXPECT_EQ(vu->li2, 8);
    EXPECT_EQ(vu->li3, 9);
    EXPECT_EQ(vu->li4, 10);
    EXPECT_EQ(vu->li5, 11);
    EXPECT_EQ(vu->str, "donnée");
}
