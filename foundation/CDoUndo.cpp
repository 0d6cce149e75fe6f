/*
 * Keeps an undo and a redo history of actions, each carrying a callback that does, undoes, redoes
 * or releases it. Both lists hold the newest move first: undoing shifts actions from the head of
 * one list to the head of the other, and redoing shifts them back. The lists own the actions,
 * which are freed through Liberer. Two counters follow the changes that touch the file, and
 * OnChgEtat is told after the histories or the modified state change.
 */
#include "foundation/CDoUndo.h"

#include "foundation/KQZR.Utils.h"

#include <exception>
#include <memory>

namespace {

// Design errors of the component go to a plain message box at the mouse.
void Signaler(const QString& texte)
{
    KQZR::Utils::MessageSouris(texte);
}

} // namespace

TDoUndo::TDoUndo(QObject* AOwner) : QObject(AOwner) {}

TDoUndo::~TDoUndo()
{
    // Owners are told to release what their actions hold; a failure there must not escape.
    for (TListeActions* liste : {&FDoneActions, &FUndoneActions}) {
        while (!liste->isEmpty()) {
            TActionNommee a = liste->takeFirst();
            try {
                Liberer(a, true);
            } catch (...) {
            }
        }
    }
}

// FNbModifsF is the net count and falls again on undo, while FNbModifsFCum grows both ways. One
// counted action done and then undone leaves 0 and 2.
void TDoUndo::Compter()
{
    ++FNbModifsF;
    ++FNbModifsFCum;
}

void TDoUndo::Decompter()
{
    --FNbModifsF;
    ++FNbModifsFCum;
}

void TDoUndo::ChgEtat()
{
    if (OnChgEtat) {
        bool chg, canUndo, canRedo;
        GetEtat(chg, canUndo, canRedo);
        OnChgEtat(chg, canUndo, canRedo);
    }
}

void TDoUndo::Liberer(TActionNommee& a, bool avertir)
{
    // Ownership is taken before the callback runs, so the action is freed even if the callback
    // throws.
    std::unique_ptr<TDUAction> action(a.Action);
    a.Action = nullptr;
    if (avertir && action && action->procDud) {
        bool ignore = false;
        action->procDud(duDELETE, action.get(), ignore);
    }
}

// Every action of the list is released and freed even when an owner's release fails; the
// first failure is passed on afterwards.
void TDoUndo::ViderListe(TListeActions& liste)
{
    std::exception_ptr erreur;
    while (!liste.isEmpty()) {
        // Taken off the list before its release, so the list never holds a freed pointer and the
        // loop advances after a failure.
        TActionNommee a = liste.takeFirst();
        try {
            Liberer(a, true);
        } catch (...) {
            if (!erreur)
                erreur = std::current_exception();
        }
    }
    if (erreur)
        std::rethrow_exception(erreur);
}

void TDoUndo::DoAction(const QString& nomAction, const TDudAction& procDud, bool grp, qint32 SurFichier,
                       qint32 li1, qint32 li2, qint32 li3, qint32 li4, qint32 li5, const QString& str)
{
    if (!procDud) {
        Signaler(QStringLiteral("erreur conception: procDud=Nil"));
        return;
    }
    // Unlike a missing callback, an empty name is only reported and the action goes on.
    if (nomAction.isEmpty())
        Signaler(QStringLiteral("erreur conception: nomAction ne peut être vierge"));

    // Inside a group the caller's grp is overridden: state 1 means nothing recorded yet, so the
    // first action gets false and the following ones true. That false marks where UndoAction
    // stops.
    if (FEtatGroupement > 0)
        grp = FEtatGroupement > 1;

    auto action = std::make_unique<TDUAction>();
    action->grp = grp;
    action->procDud = procDud;
    action->SurFichier = SurFichier;
    action->li1 = li1;
    action->li2 = li2;
    action->li3 = li3;
    action->li4 = li4;
    action->li5 = li5;
    action->str = str;

    bool result = false;
    action->procDud(duDO, action.get(), result);
    // A refused action is freed here without duDELETE, and the redo history stays intact.
    if (!result)
        return;

    // A new action makes the redo history obsolete. A failure while emptying it is held back,
    // because the action has already taken effect and must still be recorded.
    std::exception_ptr erreur;
    try {
        ViderListe(FUndoneActions);
    } catch (...) {
        erreur = std::current_exception();
    }

    // Read before release() empties the pointer.
    const bool compte = action->SurFichier == 1;
    FDoneActions.prepend({nomAction, action.release()});
    // Counted only once recorded: an action that did not take effect must not make the next
    // one look like the start of the group.
    if (FEtatGroupement > 0)
        ++FEtatGroupement;
    if (compte)
        Compter();
    ChgEtat();
    if (erreur)
        std::rethrow_exception(erreur);
}

// Replaces the newest action without undoing it: the old one is freed with no duDELETE call, and
// the new one runs through DoAction under the old name.
void TDoUndo::MAJAction(const TDudAction& procDud, bool grp, qint32 SurFichier, qint32 li1, qint32 li2,
                        qint32 li3, qint32 li4, qint32 li5, const QString& str)
{
    if (FDoneActions.isEmpty())
        return;
    TActionNommee ancienne = FDoneActions.takeFirst();
    const QString nom = ancienne.Nom;
    // The count of the replaced action goes with it, whatever the new action counts.
    const bool comptait = ancienne.Action->SurFichier == 1;
    Liberer(ancienne, false);
    if (comptait)
        Decompter();
    // An action recorded in the current group leaves it: its replacement takes its place there.
    if (FEtatGroupement > 1)
        --FEtatGroupement;
    DoAction(nom, procDud, grp, SurFichier, li1, li2, li3, li4, li5, str);
}

// The action handed out still belongs to the list and must not be deleted by the caller.
void TDoUndo::PrecedenteAction(QString& nomAction, TDUAction*& Ac) const
{
    if (FDoneActions.isEmpty()) {
        nomAction.clear();
        Ac = nullptr;
        return;
    }
    nomAction = FDoneActions.first().Nom;
    Ac = FDoneActions.first().Action;
}

void TDoUndo::UndoAction()
{
    try {
        // Goes back until an action with grp false has been undone. A group recorded as 1, 2, 3 is
        // undone as 3, 2, 1, which leaves 1 at the head of the redo list.
        while (!FDoneActions.isEmpty()) {
            TActionNommee a = FDoneActions.first();
            bool ignore = false;
            if (a.Action->procDud)
                a.Action->procDud(duUNDO, a.Action, ignore);
            if (a.Action->SurFichier == 1)
                Decompter();
            // Moved only once the callback has succeeded: if it throws, this action stays undoable
            // and those already undone stay in the redo list.
            FDoneActions.removeFirst();
            FUndoneActions.prepend(a);
            if (!a.Action->grp)
                break;
        }
    } catch (...) {
        ChgEtat();
        throw;
    }
    ChgEtat();
}

void TDoUndo::RedoAction()
{
    try {
        bool premiere = true;
        while (!FUndoneActions.isEmpty()) {
            TActionNommee a = FUndoneActions.first();
            // The first action is taken whatever its grp, since a group begins with false; the
            // next false belongs to another action or group and ends the redo.
            if (!premiere && !a.Action->grp)
                break;
            premiere = false;
            bool ignore = false;
            if (a.Action->procDud)
                a.Action->procDud(duREDO, a.Action, ignore);
            if (a.Action->SurFichier == 1)
                Compter();
            FUndoneActions.removeFirst();
            FDoneActions.prepend(a);
        }
    } catch (...) {
        ChgEtat();
        throw;
    }
    ChgEtat();
}

// Both lists are emptied and both listeners told even if a release fails; the first failure is
// rethrown last.
void TDoUndo::ClearActions()
{
    std::exception_ptr erreur;
    try {
        ViderListe(FDoneActions);
    } catch (...) {
        erreur = std::current_exception();
    }
    FNbModifsF = 0;
    FNbModifsFCum = 0;
    try {
        ViderListe(FUndoneActions);
    } catch (...) {
        if (!erreur)
            erreur = std::current_exception();
    }
    if (OnClearModified)
        OnClearModified(this);
    ChgEtat();
    if (erreur)
        std::rethrow_exception(erreur);
}

void TDoUndo::GetEtat(bool& ChgFich, bool& CanUndo, bool& CanRedo) const
{
    // Covers the component's own count only; Modified also asks the outside.
    ChgFich = FNbModifsF > 0;
    CanUndo = !FDoneActions.isEmpty();
    CanRedo = !FUndoneActions.isEmpty();
}

void TDoUndo::RafraichirEtat()
{
    ChgEtat();
}

void TDoUndo::DBGLireActions(TListeActions& SL) const
{
    // The copied list shares its action pointers with the history, which keeps ownership.
    SL = FDoneActions;
}

void TDoUndo::ModifSvg()
{
    // Leaves the net count alone, so Modified is not affected.
    ++FNbModifsFCum;
}

void TDoUndo::DebutGroupement()
{
    // Groups do not nest: a second call starts a new group at the next action.
    FEtatGroupement = 1;
}

void TDoUndo::FinGroupement()
{
    FEtatGroupement = 0;
}

bool TDoUndo::Modified()
{
    if (FNbModifsF > 0)
        return true;
    bool modifie = false;
    // The flag stops endless recursion if the handler itself calls Modified; that inner call
    // answers false. It is lowered on exception too, or later calls would no longer ask.
    if (!DemandeEtatEnCours && OnDemandeEtatExt) {
        DemandeEtatEnCours = true;
        try {
            OnDemandeEtatExt(modifie);
        } catch (...) {
            DemandeEtatEnCours = false;
            throw;
        }
        DemandeEtatEnCours = false;
    }
    return modifie;
}

void TDoUndo::SetModified(bool Value)
{
    if (Value) {
        // This count belongs to no action, so undoing everything does not take it back;
        // ClearActions does.
        Compter();
        ChgEtat();
    } else {
        ClearActions(); // tells OnChgEtat itself
    }
}
