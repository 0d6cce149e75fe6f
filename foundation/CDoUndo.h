#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>

// Undo and redo history of one document, with its modification count. The component knows
// nothing of what an action does: each action carries its owner's procedure, which performs,
// undoes, redoes or releases it.

enum TTypeAction { duDO, duUNDO, duREDO, duDELETE };

struct TDUAction;

// For duDO the procedure sets Result to true when the action took effect; unused otherwise.
using TDudAction = std::function<void(TTypeAction TypeAction, TDUAction* Action, bool& Result)>;

// One recorded action, owned by the list that holds it.
struct TDUAction
{
    bool grp = false; // undone and redone together with the action recorded just before
    TDudAction procDud;
    qint32 SurFichier = 0; // 1: the action modifies the file and is counted
    qint32 li1 = 0;
    qint32 li2 = 0;
    qint32 li3 = 0;
    qint32 li4 = 0;
    qint32 li5 = 0;
    QString str;
};

using TChgEtatEvent = std::function<void(bool ChgFich, bool CanUndo, bool CanRedo)>;
using TDemandeEtatExtEvent = std::function<void(bool& Modified)>;
using TNotifyEvent = std::function<void(QObject* Sender)>;

// A line of a history: the action's name with its action attached.
struct TActionNommee
{
    QString Nom;
    TDUAction* Action = nullptr;
};
using TListeActions = QList<TActionNommee>;

class TDoUndo : public QObject
{
public:
    explicit TDoUndo(QObject* AOwner = nullptr);
    ~TDoUndo() override;

    void DoAction(const QString& nomAction, const TDudAction& procDud, bool grp, qint32 SurFichier,
                  qint32 li1 = 0, qint32 li2 = 0, qint32 li3 = 0, qint32 li4 = 0, qint32 li5 = 0,
                  const QString& str = QString());
    void MAJAction(const TDudAction& procDud, bool grp, qint32 SurFichier, qint32 li1 = 0, qint32 li2 = 0,
                   qint32 li3 = 0, qint32 li4 = 0, qint32 li5 = 0, const QString& str = QString());
    void PrecedenteAction(QString& nomAction, TDUAction*& Ac) const;
    void UndoAction();
    void RedoAction();
    void ClearActions();
    void GetEtat(bool& ChgFich, bool& CanUndo, bool& CanRedo) const;
    void RafraichirEtat();
    void DBGLireActions(TListeActions& SL) const;
    void ModifSvg();
    void DebutGroupement();
    void FinGroupement();

    bool Modified();
    void SetModified(bool Value);

    qint64 NbModifsFichier() const { return FNbModifsF; }
    qint64 NbModifsFichierCumulees() const { return FNbModifsFCum; }

    // Most recent first; the actions stay owned by the component.
    const TListeActions& DoneActions() const { return FDoneActions; }
    const TListeActions& UndoneActions() const { return FUndoneActions; }

    TChgEtatEvent OnChgEtat;
    TDemandeEtatExtEvent OnDemandeEtatExt;
    TNotifyEvent OnClearModified;

private:
    void Compter();
    void Decompter();
    void ChgEtat();
    static void Liberer(TActionNommee& a, bool avertir);
    void ViderListe(TListeActions& liste);

    qint64 FNbModifsF = 0;
    qint64 FNbModifsFCum = 0;
    TListeActions FDoneActions;
    TListeActions FUndoneActions;
    bool DemandeEtatEnCours = false;
    qint64 FEtatGroupement = 0;
};
