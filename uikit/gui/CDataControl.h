#pragma once

#include "foundation/Exception.h"
#include "uikit/gui/CGenEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QTimer;
class QToolButton;
class TDataControl;
class TdcTabControl;

// The data-bound panel of an editing window: it shows the objects being edited through the
// relays of its bound controls (merging the display of several objects), notices which control
// the user changed, writes the change into every object as one undo step and undoes or redoes
// steps; the panel itself is a bar of four buttons (undo, its list, redo, its list). Steps name
// objects, relays, panels and procedures by their UHandles handles; a step whose handle no longer
// resolves is dropped. Failures: the window's handlers may raise Exception during a pass: it is
// ignored (a text beginning "erreur conception" is shown through the message handler) and no step
// is recorded; reading or writing Text of a TdcGenEdit raises Exception.

using TProcDonnees = std::function<void(void* Pdata)>;
using TNotification = std::function<void(QObject* Sender)>;
using TGetObjetsEvent = std::function<std::vector<void*>()>;
using TSetSelectionEvent = std::function<void(const std::vector<void*>& Objs)>;
using TSVPundoredoEvent = std::function<void(int UR, const QString& data)>;

// A procedure that undoes (UR 11) or redoes (UR 12) a change made by code; it may replace the
// data, which goes with the step to the other list. The window owns it; its steps are dropped once
// it is freed.
class TProcUndoDC
{
public:
    using TProc = std::function<void(TDataControl* DC, int UR, QString& data)>;
    explicit TProcUndoDC(TProc p) : Proc(std::move(p)) {}
    ~TProcUndoDC();
    TProc Proc;
};

class TdcBaseRelais
{
public:
    using TAfficherCdS = std::function<void(bool multiaff, const QString& value, bool init)>;
    using TLireCdS = std::function<void(QString& value)>;
    using TLireEtatCdS = std::function<void(bool& CdSchanged)>;

    TdcBaseRelais(QWidget* ACdS, TAfficherCdS procAffCdS, TLireCdS procLirCdS, TLireEtatCdS procLirEtaCds,
                  TNotification procAfficher);
    ~TdcBaseRelais();

    void AfficherValeur(const QString& value);
    void LireValeur(QString& value, bool& valueOK);
    void ForcerPointDeRestauration();
    static QString AffichageFusionne(const QString& Affi, const QString& Data, QChar sep);
    static QString LectureFusionnee(const QString& Orig, const QString& Affi, QChar sep);
    bool EstModifie();
    // Start of a pass.
    void Reinitialiser();
    bool AffichageMultiple() const { return FAffiMult; }

    QWidget* BRCdS;
    TDataControl* BRDataControl = nullptr;
    QString BRURtext;
    TNotification BROnAfficher;
    TAfficherCdS BROnAfficherCdS;
    TLireCdS BROnLireCdS;
    TLireEtatCdS BROnLireEtatCdS;
    QString BRValeurTexteTemp;
    QString BRZS;
    QString BRValPrec;
    bool BRModeUndoRedo = false;
    int BRNumRaff = 0;
    bool Fundoing = false;
    bool FnvAffFiche = true;
    bool FinitAff = true;
    bool FAffiMult = false;
    bool dcModif = false;
};

namespace CDataControl {
// Every relay of every panel, in creation order.
const std::vector<TdcBaseRelais*>& Relais();
// The nesting counter that suspends commits.
int NiveauSuspension();
} // namespace CDataControl

class TDataControl : public QWidget
{
public:
    explicit TDataControl(QWidget* parent = nullptr);
    ~TDataControl() override;

    void Init();
    void Clear();
    void InitFiche();
    void Afficher();
    void ReAfficher();
    void EnregistrerChangements();
    void TerminerSaisie() {}
    void DebutModifParBouton(const QString& texteUR);
    void FinModifParBouton();
    void ForcerEnregistrement();
    void DCdatachange(TProcUndoDC* proc, const QString& URtext_, const QString& URdata);
    void DCdatachange(TDataControl* DC, const QString& URtext_);
    void SelChange(const QString& URtext_, const QString& URdata);
    void Undo();
    void Redo();
    bool CanUndo() const { return !FaDefaire.isEmpty(); }
    bool CanRedo() const { return !FaRefaire.isEmpty(); }
    int NbObjets() const;
    std::vector<void*> ObjetsAEditer() const;
    void SelectionnerObjets(const std::vector<void*>& objs);

    // The passes and the commit.
    void AfficherObjets();
    void VerifierEtEnregistrer(bool force);
    void LireObjets();
    void DefaireRefaire(int UR);
    // The list of steps of a button (tag 2 undo, 4 redo), offered in the undo-step picker.
    void ListeEtapes(int tag);
    // The labels of a list of steps, one a line.
    static QString LibellesEtapes(const QString& liste);

    QString URtext() const { return FURtext; }
    void SetURtext(const QString& t) { FURtext = t; }
    QString aDefaire() const { return FaDefaire; }
    QString aRefaire() const { return FaRefaire; }
    bool DebutAffichage() const { return FDebutAffichage; }
    bool DC_listes() const { return FVoirListes; }
    void SetDC_listes(bool v);
    TdcTabControl* TabControl() const { return FTabControl; }
    void SetTabControl(TdcTabControl* t) { FTabControl = t; }
    QWidget* BtEnreg() const { return FBtEnreg; }
    void SetBtEnreg(QWidget* b);
    TDataControl* DCparent() const { return FDCparent; }
    void SetDCparent(TDataControl* d) { FDCparent = d; }
    int NumeroAffichage() const { return NumRaff; }
    QToolButton* Bouton(int tag) const;
    void Disposer();

    TProcDonnees OnAfficher;
    TProcDonnees OnLireFiche;
    TNotification OnDataChanged;
    TGetObjetsEvent OnGetObjetsAEditer;
    TSetSelectionEvent OnSetSelectionObjets;
    TSVPundoredoEvent OnSVPundoredo;
    TNotification OnDebutAffichage;
    TNotification OnFinAffichage;
    TNotification OnDebutLecture;
    TNotification OnFinLecture;
    // The other names of the same events.
    TProcDonnees& DCAfficher = OnAfficher;
    TProcDonnees& DCLireFiche = OnLireFiche;
    TGetObjetsEvent& DCGetObjetsAEditer = OnGetObjetsAEditer;
    TSetSelectionEvent& DCSetSelectionObjets = OnSetSelectionObjets;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    std::vector<TdcBaseRelais*> MesRelais() const;
    void Pousser(const QString& etape);
    void PousserSurAutre(int UR, const QString& etape);
    void MajBoutons();
    bool FormeActive() const;
    void Signaler(const Exception& e);

    QToolButton* FSBundo;
    QToolButton* FSBundoL;
    QToolButton* FSBredo;
    QToolButton* FSBredoL;
    QString FURtext;
    QString FaDefaire;
    QString FaRefaire;
    bool FDebutAffichage = false;
    bool FAffichageEnCours = false;
    bool FUndoRedoEnCours = false;
    bool FVoirListes = false;
    TdcTabControl* FTabControl = nullptr;
    QWidget* FBtEnreg = nullptr;
    TDataControl* FDCparent = nullptr;
    bool FForcerEnregistrement = false;
    bool DemandeRaff = false;
    int NumRaff = 1;
    QTimer* FRepos;
};

// A typed edit box bound to a panel.
class TdcGenEdit : public TCustomGenEdit
{
public:
    explicit TdcGenEdit(QWidget* parent = nullptr);
    ~TdcGenEdit() override;

    TdcBaseRelais* BRel() const { return FBRel; }
    TDataControl* DataControl() const { return FBRel->BRDataControl; }
    void SetDataControl(TDataControl* d) { FBRel->BRDataControl = d; }
    QString URtext() const { return FBRel->BRURtext; }
    void SetURtext(const QString& t) { FBRel->BRURtext = t; }
    bool RefuserSaisieMult = false;
    bool AffichageMultiple() const { return FBRel->FAffiMult; }

    void AfficherValeurI(qint32 v);
    void AfficherValeurD(double v);
    void AfficherValeurDT(double v);
    void AfficherValeurS(const QString& v);
    void LireValeurI(qint32& v);
    void LireValeurD(double& v);
    void LireValeurDT(double& v);
    void LireValeurS(QString& v);
    void TypeText(const QString& txt);
    bool ValOK() override;
    // Text is the panel's: both raise Exception.
    QString Text() const;
    void SetText(const QString& t);

protected:
    void Coller() override;

private:
    void Selection();
    TdcBaseRelais* FBRel;
    QString savAff;
};

// A check box bound to a panel; the several-values state is the grayed one.
class TdcCheckBox : public QCheckBox
{
public:
    explicit TdcCheckBox(QWidget* parent = nullptr);
    ~TdcCheckBox() override;

    TdcBaseRelais* BRel() const { return FBRel; }
    void SetDataControl(TDataControl* d) { FBRel->BRDataControl = d; }
    QString URtext() const { return FBRel->BRURtext; }
    void SetURtext(const QString& t) { FBRel->BRURtext = t; }
    bool AffichageMultiple() const { return FBRel->FAffiMult; }
    void AfficherValeur(bool v);
    void LireValeur(bool& v);
    Qt::CheckState LireBrut() const { return checkState(); }
    void SetState(Qt::CheckState s);

    TNotification OnAfterChange;

protected:
    void nextCheckState() override;

private:
    TdcBaseRelais* FBRel;
    Qt::CheckState savAff = Qt::Unchecked;
};

// An invisible relay whose display and reading the window does through its events.
class TdcRelais : public QLabel
{
public:
    explicit TdcRelais(QWidget* parent = nullptr);
    ~TdcRelais() override;

    TdcBaseRelais* BRel() const { return FBRel; }
    void SetDataControl(TDataControl* d) { FBRel->BRDataControl = d; }
    QString URtext() const { return FBRel->BRURtext; }
    void SetURtext(const QString& t) { FBRel->BRURtext = t; }
    bool AffichageMultiple() const { return FBRel->FAffiMult; }
    void SetOnAfficherCdS(TdcBaseRelais::TAfficherCdS p) { FBRel->BROnAfficherCdS = std::move(p); }
    void SetOnAfficherValeurRelais(TdcBaseRelais::TAfficherCdS p) { SetOnAfficherCdS(std::move(p)); }
    void SetOnLireCdS(TdcBaseRelais::TLireCdS p) { FBRel->BROnLireCdS = std::move(p); }
    void SetOnLireValeurRelais(TdcBaseRelais::TLireCdS p) { SetOnLireCdS(std::move(p)); }
    void SetOnLireEtatCdS(TdcBaseRelais::TLireEtatCdS p) { FBRel->BROnLireEtatCdS = std::move(p); }
    void AfficherValeur(const QString& v);
    void AfficherValeurIndex(qint32 v);
    void LireValeur(QString& v);
    void LireValeurIndex(qint32& v);
    void Change();

    QString Libre;

private:
    TdcBaseRelais* FBRel;
};
