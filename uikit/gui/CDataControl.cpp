/*
 * Keeps bound controls and the objects being edited in step, and records edits as text steps for
 * undo and redo. A display pass hands the objects one by one to OnAfficher, whose AfficherValeur
 * calls fill the controls through their relays. A commit asks the relays which controls differ
 * from what was shown, then lets OnLireFiche pull the values back through LireValeur and pushes
 * one step. DefaireRefaire replays a step through the same OnLireFiche, with the relays handing
 * out stored values instead. The relay register and the suspension counter are shared by all
 * panels.
 */
#include "uikit/gui/CDataControl.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UHandles.h"
#include "foundation/UPtrArray32.h"
#include "uikit/gui/CdcTabControl.h"
#include "uikit/gui/UDialoguesQZ.h"
#include "uikit/gui/UGlyphesKit.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace KQZR::StringUtils;

namespace {

// Separators at three depths: C1 between steps, C2 between the fields of a step, C3 after each
// object's value. Previous values 5 and 7 of two objects are stored as 5 C3 7 C3.
const QChar C1(1), C2(2), C3(3);

std::vector<TdcBaseRelais*>& Registre()
{
    static std::vector<TdcBaseRelais*> relais;
    return relais;
}

// Commits run only while this is 0. The counter is common to the panels, so suspending one
// suspends the others.
int& Niveau()
{
    static int niveau = 0;
    return niveau;
}

QString Hex(const void* p)
{
    return EntierVersHex(qint32(UHandles::HandleDe(p)));
}

// The text carries no type: T must be the type whose pointer was given to Hex, which the step's
// kind decides.
template <typename T> T* DeHex(const QString& h)
{
    return UHandles::PointeurDe<T>(quint32(HexVersEntier(h)));
}

// Compares addresses without dereferencing r, so r may point to a relay already destroyed.
bool EstRelaisVivant(const TdcBaseRelais* r)
{
    const auto& v = Registre();
    return std::find(v.begin(), v.end(), r) != v.end();
}

// The packed text of a kind "2" step: UTF-8 bytes packed so that no separator occurs in it.
QString Emballer(const QString& data)
{
    return AnsiVersTexte(CoderDecoder(data.toUtf8(), u'C'));
}

QString Deballer(const QString& code)
{
    return QString::fromUtf8(CoderDecoder(TexteVersAnsi(code), u'D'));
}

// Cuts a step into its kind, label, part B and part A.
void Decouper(const QString& etape, QChar& genre, QString& libelle, QString& B, QString& A)
{
    // A step is the kind character, label, C2, part B, C2, part A. StrExtraireC takes each piece
    // out of A, so what remains is part A, which may itself contain C2.
    genre = etape.isEmpty() ? QChar() : etape[0];
    A = etape.mid(1);
    libelle = StrExtraireC(A, C2);
    B = StrExtraireC(A, C2);
}

// Joining a step to an empty list leaves a C1 at the end, which would later read as one more step.
QString SansSeparateursFinaux(QString s)
{
    while (!s.isEmpty() && s.back() == C1)
        s.chop(1);
    while (!s.isEmpty() && s.front() == C1)
        s.remove(0, 1);
    return s;
}

} // namespace

namespace CDataControl {

const std::vector<TdcBaseRelais*>& Relais()
{
    return Registre();
}

int NiveauSuspension()
{
    return Niveau();
}

} // namespace CDataControl

TProcUndoDC::~TProcUndoDC()
{
    UHandles::LibererHandle(this);
}

// ---------------------------------------------------------------------------
// Relays

TdcBaseRelais::TdcBaseRelais(QWidget* ACdS, TAfficherCdS procAffCdS, TLireCdS procLirCdS,
                             TLireEtatCdS procLirEtaCds, TNotification procAfficher)
    : BRCdS(ACdS), BROnAfficher(std::move(procAfficher)), BROnAfficherCdS(std::move(procAffCdS)),
      BROnLireCdS(std::move(procLirCdS)), BROnLireEtatCdS(std::move(procLirEtaCds))
{
    BRURtext = ACdS ? ACdS->objectName() : QString();
    // The label takes the first non-empty object name and then stays, so a later renaming does not
    // overwrite a label already set.
    if (ACdS)
        QObject::connect(ACdS, &QObject::objectNameChanged, ACdS, [this](const QString& nom) {
            if (BRURtext.isEmpty())
                BRURtext = nom;
        });
    Registre().push_back(this);
}

TdcBaseRelais::~TdcBaseRelais()
{
    auto& v = Registre();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    UHandles::LibererHandle(this);
}

// dcModif and FAffiMult are left alone here: the first AfficherValeur of the pass clears them.
void TdcBaseRelais::Reinitialiser()
{
    BRZS.clear();
    BRValPrec.clear();
    BRValeurTexteTemp.clear();
    FinitAff = true;
    FnvAffFiche = true;
}

// Closes one object within a pass: AfficherValeur may be called again, and the next values are
// compared with the previous one instead of simply shown.
void TdcBaseRelais::ForcerPointDeRestauration()
{
    BRZS += BRValeurTexteTemp + C3;
    FinitAff = false;
    FnvAffFiche = true;
}

void TdcBaseRelais::AfficherValeur(const QString& value)
{
    if (!BRDataControl || !BROnAfficherCdS || !BROnLireCdS)
        return;
    // Notes the pass that filled the control; EstModifie examines the control only while this
    // number is current.
    BRNumRaff = BRDataControl->NumeroAffichage();
    if (!FnvAffFiche)
        KQZR::Utils::MessageSouris((BRCdS ? BRCdS->objectName() : QString()) +
                                   QStringLiteral(" : erreur, 2 appels à AfficherValeur dans la procédure "
                                                  "AfficherDonnees"));
    FnvAffFiche = false;
    dcModif = false;
    // Comparing with the previous object is enough, since values that differ somewhere in the list
    // differ between two neighbours. For 5, 5, 7 the first shows 5, the second changes nothing,
    // the third blanks the control and sets FAffiMult.
    const bool differe = value != BRValeurTexteTemp;
    BRValeurTexteTemp = value;
    if (FinitAff) {
        BROnAfficherCdS(false, value, false);
        FAffiMult = false;
    } else if (!FAffiMult && differe) {
        FAffiMult = true;
        BROnAfficherCdS(true, QString(), false);
    }
    if (BROnAfficher)
        BROnAfficher(BRCdS);
}

// value comes in as the object's current text and goes out as the text to store. When valueOK is
// false the caller must leave the object as it is, as for a merged display the user did not touch.
void TdcBaseRelais::LireValeur(QString& value, bool& valueOK)
{
    valueOK = false;
    // Undo and redo restore each object's value even where the display merged several values.
    if (!BRDataControl || !BROnLireCdS || (FAffiMult && !BRModeUndoRedo))
        return;
    if (BRModeUndoRedo) {
        // A relay that is not part of the step being replayed leaves its value alone.
        if (!Fundoing)
            return;
        // Swaps the two values: the current one is kept for the opposite step, the stored one goes
        // out. The window must call this once per object, because the replay takes one entry per
        // object.
        BRValPrec += value + C3;
        value = BRValeurTexteTemp;
    } else {
        // Unchanged controls are read and written back too, but leave no entry in the step.
        if (dcModif)
            BRValPrec += value + C3;
        BROnLireCdS(value);
    }
    valueOK = true;
}

bool TdcBaseRelais::EstModifie()
{
    bool r = dcModif;
    if (!r && BROnLireEtatCdS && BRCdS && BRCdS->isEnabled() && BRDataControl &&
        BRNumRaff == BRDataControl->NumeroAffichage()) {
        bool change = false;
        BROnLireEtatCdS(change);
        if (change)
            r = dcModif = true;
    }
    // The user's entry replaces the merged display, so LireValeur now gives it to every object.
    // With objects at 5 and 7 and 9 typed, both get 9 and BRValPrec holds 5 C3 7 C3.
    if (r)
        FAffiMult = false;
    return r;
}

// Keeps the fields that agree and empties the others: a;b;c with a;x;c gives a;;c. A field missing
// from the shorter text counts as empty.
QString TdcBaseRelais::AffichageFusionne(const QString& Affi, const QString& Data, QChar sep)
{
    const QStringList a = Affi.split(sep), d = Data.split(sep);
    QStringList r;
    for (int i = 0; i < qMax(a.size(), d.size()); ++i)
        r << (a.value(i) == d.value(i) ? a.value(i) : QString());
    return r.join(sep);
}

// Counterpart of AffichageFusionne: a non-empty field of Affi replaces that field of Orig, an
// empty one keeps it. Orig a;x;c with Affi ;y; gives a;y;c.
QString TdcBaseRelais::LectureFusionnee(const QString& Orig, const QString& Affi, QChar sep)
{
    QString r = Orig;
    const QStringList a = Affi.split(sep);
    for (int i = 0; i < a.size(); ++i)
        if (!a[i].isEmpty())
            r = StrModifierC(i, a[i], r, sep);
    return r;
}

// ---------------------------------------------------------------------------
// Panel

TDataControl::TDataControl(QWidget* parent) : QWidget(parent)
{
    resize(72, 24);
    // With no delay and a single shot, several Afficher calls in one handler end in one display
    // pass, run when control returns to the event loop.
    FRepos = new QTimer(this);
    FRepos->setSingleShot(true);
    FRepos->setInterval(0);
    connect(FRepos, &QTimer::timeout, this, [this] {
        if (DemandeRaff) {
            DemandeRaff = false;
            AfficherObjets();
        }
    });
    // A focus change anywhere in the application commits a finished entry, provided this panel's
    // window is active.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, [this] { VerifierEtEnregistrer(false); });
    static const char* const glyphes[4] = {"UR_UNDO", "UR_LISTE", "UR_REDO", "UR_LISTE"};
    QToolButton* b[4];
    for (int tag = 1; tag <= 4; ++tag) {
        auto* sb = new QToolButton(this);
        sb->setObjectName(objectName() + QStringLiteral("_URSB") + QString::number(tag));
        sb->setIcon(UGlyphesKit::Glyphe(QLatin1String(glyphes[tag - 1])));
        sb->setAutoRaise(true);
        // Since a click does not move the focus, the slot below has to commit the pending entry
        // itself before it undoes or redoes.
        sb->setFocusPolicy(Qt::NoFocus);
        connect(sb, &QToolButton::clicked, this, [this, tag] {
            VerifierEtEnregistrer(false);
            if (tag == 1)
                Undo();
            else if (tag == 3)
                Redo();
            else
                ListeEtapes(tag);
        });
        b[tag - 1] = sb;
    }
    FSBundo = b[0];
    FSBundoL = b[1];
    FSBredo = b[2];
    FSBredoL = b[3];
    connect(this, &QObject::objectNameChanged, this, [this](const QString& nom) {
        for (int tag = 1; tag <= 4; ++tag)
            Bouton(tag)->setObjectName(nom + QStringLiteral("_URSB") + QString::number(tag));
    });
    Disposer();
    MajBoutons();
}

TDataControl::~TDataControl()
{
    OnAfficher = nullptr;
    UHandles::LibererHandle(this);
}

QToolButton* TDataControl::Bouton(int tag) const
{
    switch (tag) {
    case 1:
        return FSBundo;
    case 2:
        return FSBundoL;
    case 3:
        return FSBredo;
    case 4:
        return FSBredoL;
    default:
        return nullptr;
    }
}

// A relay belongs to a panel through its BRDataControl pointer alone, so the list is rebuilt from
// the register at each call.
std::vector<TdcBaseRelais*> TDataControl::MesRelais() const
{
    std::vector<TdcBaseRelais*> r;
    for (TdcBaseRelais* b : Registre())
        if (b->BRDataControl == this)
            r.push_back(b);
    return r;
}

bool TDataControl::FormeActive() const
{
    return QApplication::activeWindow() == window();
}

void TDataControl::Signaler(const Exception& e)
{
    if (e.Message().startsWith(QStringLiteral("erreur conception")))
        KQZR::Utils::MessageSouris(e.Message());
}

void TDataControl::Init()
{
    Clear();
    InitFiche();
}

void TDataControl::Clear()
{
    FaDefaire.clear();
    FaRefaire.clear();
    FAffichageEnCours = false;
    FUndoRedoEnCours = false;
    MajBoutons();
}

// OnAfficher receives null here, as it does in AfficherObjets when nothing is selected, so the
// handler must accept it.
void TDataControl::InitFiche()
{
    for (TdcBaseRelais* r : MesRelais())
        r->Reinitialiser();
    if (OnAfficher) {
        try {
            OnAfficher(nullptr);
        } catch (const Exception& e) {
            Signaler(e);
        }
    }
}

void TDataControl::Afficher()
{
    DemandeRaff = true;
    FRepos->start();
}

// Displays at once; when a pass, a replay or a suspension is under way, or the window is inactive,
// the request is dropped, not postponed.
void TDataControl::ReAfficher()
{
    if (MesRelais().empty() || Niveau() > 0 || FAffichageEnCours || FUndoRedoEnCours || !FormeActive())
        return;
    AfficherObjets();
}

// The tab control's selection takes precedence over the event. A panel without relays has nothing
// to edit.
std::vector<void*> TDataControl::ObjetsAEditer() const
{
    if (MesRelais().empty())
        return {};
    if (FTabControl)
        return FTabControl->ObjTabsSel();
    if (OnGetObjetsAEditer)
        return OnGetObjetsAEditer();
    return {};
}

int TDataControl::NbObjets() const
{
    return int(ObjetsAEditer().size());
}

void TDataControl::SelectionnerObjets(const std::vector<void*>& objs)
{
    if (FTabControl)
        FTabControl->SetObjSel(objs);
    else if (OnSetSelectionObjets)
        OnSetSelectionObjets(objs);
}

void TDataControl::AfficherObjets()
{
    if (!OnAfficher)
        return;
    // A relay that the handler does not fill in this pass keeps the old number and so is left out
    // of change detection.
    ++NumRaff;
    if (OnDebutAffichage)
        OnDebutAffichage(this);
    // Blocks commits during the pass, when half-filled controls could be taken for user changes.
    FAffichageEnCours = true;
    FDebutAffichage = true;
    const auto relais = MesRelais();
    for (TdcBaseRelais* r : relais)
        r->Reinitialiser();
    try {
        const std::vector<void*> objs = ObjetsAEditer();
        if (objs.empty())
            OnAfficher(nullptr);
        for (void* o : objs) {
            OnAfficher(o);
            for (TdcBaseRelais* r : relais)
                r->ForcerPointDeRestauration();
            FDebutAffichage = false;
        }
    } catch (const Exception& e) {
        Signaler(e);
    }
    FAffichageEnCours = false;
    FDebutAffichage = false;
    if (OnFinAffichage)
        OnFinAffichage(this);
}

void TDataControl::VerifierEtEnregistrer(bool force)
{
    const auto relais = MesRelais();
    if (relais.empty() || Niveau() >= 1 || FAffichageEnCours || FUndoRedoEnCours || !FormeActive())
        return;
    // Keeps a focus change caused by one of the handlers, such as a dialog opening, from starting
    // a second commit inside this one.
    ++Niveau();
    // Every relay is examined, so that each changed one keeps its previous values for undo.
    bool change = force;
    for (TdcBaseRelais* r : relais)
        change = r->EstModifie() || change;
    // With force the commit goes ahead even when no relay reports a change.
    if (change) {
        LireObjets();
        // Until the redisplay, the controls still differ from what was shown: a new pass number
        // keeps the next commit from recording the same change again.
        ++NumRaff;
        Afficher();
        if (OnDataChanged)
            OnDataChanged(this);
    }
    --Niveau();
}

void TDataControl::LireObjets()
{
    if (!OnLireFiche)
        return;
    const auto relais = MesRelais();
    // dcModif and FAffiMult are kept through this reset, because LireValeur needs them to decide
    // what to record and what to refuse.
    for (TdcBaseRelais* r : relais) {
        r->BRZS.clear();
        r->BRValPrec.clear();
        r->BRValeurTexteTemp.clear();
        r->FinitAff = true;
        r->FnvAffFiche = true;
    }
    if (OnDebutLecture)
        OnDebutLecture(this);
    try {
        const std::vector<void*> objs = ObjetsAEditer();
        for (void* o : objs)
            OnLireFiche(o);
        // A label set beforehand wins; otherwise the first changed relay with a non-empty label
        // names the step.
        QString A, libelle = FURtext;
        for (TdcBaseRelais* r : relais)
            if (r->dcModif) {
                A += Hex(r) + C2 + r->BRValPrec + C2;
                if (libelle.isEmpty())
                    libelle = r->BRURtext;
            }
        // The step is pushed once all objects have been read, so an Exception from OnLireFiche
        // leaves both lists untouched.
        Pousser(QStringLiteral("1") + libelle + C2 + UPtrArray32::PtrsVersTexte(objs, false) + C2 + A);
        FURtext.clear();
    } catch (const Exception& e) {
        Signaler(e);
    }
    for (TdcBaseRelais* r : relais)
        r->dcModif = false;
    if (OnFinLecture)
        OnFinLecture(this);
}

void TDataControl::EnregistrerChangements()
{
    VerifierEtEnregistrer(true);
}

void TDataControl::DebutModifParBouton(const QString& texteUR)
{
    // The pending entry is committed first, under its own label. The new label must come after,
    // since LireObjets clears it. Commits then wait for FinModifParBouton, which must be called
    // once for each call here.
    VerifierEtEnregistrer(false);
    FURtext = texteUR;
    ++Niveau();
}

void TDataControl::FinModifParBouton()
{
    if (Niveau() > 0)
        --Niveau();
    // Records what the button's code changed as one step; the label is then cleared in case
    // nothing was pushed.
    VerifierEtEnregistrer(false);
    FURtext.clear();
}

// From then on the button given to SetBtEnreg stays enabled even with no step to undo.
void TDataControl::ForcerEnregistrement()
{
    FForcerEnregistrement = true;
    MajBoutons();
}

void TDataControl::Pousser(const QString& etape)
{
    // The newest step goes first, where DefaireRefaire takes it. A new change empties the redo
    // list, whose steps no longer follow from the present state.
    FaDefaire = SansSeparateursFinaux(etape + C1 + FaDefaire);
    FaRefaire.clear();
    MajBoutons();
}

// Unlike Pousser, keeps the rest of the receiving list, so several steps undone in a row can be
// redone in order.
void TDataControl::PousserSurAutre(int UR, const QString& etape)
{
    QString& autre = UR == 11 ? FaRefaire : FaDefaire;
    autre = SansSeparateursFinaux(etape + C1 + autre);
}

void TDataControl::DCdatachange(TProcUndoDC* proc, const QString& URtext_, const QString& URdata)
{
    // Part B is empty but its C2 stays, so that Decouper finds part A in its place.
    Pousser(QStringLiteral("2") + URtext_ + C2 + C2 + Hex(proc) + C2 + Emballer(URdata));
    if (OnDataChanged)
        OnDataChanged(this);
}

void TDataControl::DCdatachange(TDataControl* DC, const QString& URtext_)
{
    // Replaying this step makes DC replay one step of its own list, so DC must have recorded the
    // change itself.
    Pousser(QStringLiteral("3") + URtext_ + C2 + C2 + Hex(DC));
    if (OnDataChanged)
        OnDataChanged(this);
}

void TDataControl::SelChange(const QString& URtext_, const QString& URdata)
{
    // Replaying a step can itself change the selection; recording that would empty the redo list.
    if (!FUndoRedoEnCours && !URdata.isEmpty())
        Pousser(QStringLiteral("0") + URtext_ + C2 + C2 + URdata);
    Afficher();
    if (OnDataChanged)
        OnDataChanged(this);
}

void TDataControl::Undo()
{
    DefaireRefaire(11);
    Afficher();
}

void TDataControl::Redo()
{
    DefaireRefaire(12);
    Afficher();
}

void TDataControl::DefaireRefaire(int UR)
{
    QString& liste = UR == 11 ? FaDefaire : FaRefaire;
    if (FUndoRedoEnCours || liste.isEmpty())
        return;
    FUndoRedoEnCours = true;
    KQZR::Utils::EmpilerCurseur(KQZR::Utils::crSablier);
    MajBoutons();
    // The step leaves its list before it is applied, so one that cannot be applied is dropped and
    // does not block those behind it.
    const QString etape = StrExtraireC(liste, C1);
    QChar genre;
    QString libelle, B, A;
    Decouper(etape, genre, libelle, B, A);
    try {
        if (genre == u'2') {
            QString reste = A;
            auto* proc = DeHex<TProcUndoDC>(StrExtraireC(reste, C2));
            if (proc && proc->Proc) {
                QString data = Deballer(reste);
                proc->Proc(this, UR, data);
                // The procedure may have replaced data, so the step is rebuilt rather than passed
                // on as it was.
                PousserSurAutre(UR, QStringLiteral("2") + libelle + C2 + B + C2 + Hex(proc) + C2 +
                                        Emballer(data));
            }
        } else if (genre == u'3') {
            if (auto* dc = DeHex<TDataControl>(A)) {
                dc->DefaireRefaire(UR);
                PousserSurAutre(UR, etape);
            }
        } else if (genre == u'0') {
            if (FTabControl && FTabControl->DefaireRefaireOperation(UR, A))
                PousserSurAutre(UR, etape);
        } else if (genre == u'1' && OnLireFiche) {
            if (OnDebutLecture)
                OnDebutLecture(this);
            const auto relais = MesRelais();
            // Relays outside the step switch mode too: LireValeur then refuses for them, and the
            // ordinary OnLireFiche handler restores just the values in the step.
            for (TdcBaseRelais* r : relais) {
                r->BRModeUndoRedo = true;
                r->Fundoing = false;
                r->BRValPrec.clear();
                r->BRZS.clear();
            }
            std::vector<TdcBaseRelais*> pas;
            QString reste = A;
            while (!reste.isEmpty()) {
                auto* r = DeHex<TdcBaseRelais>(StrExtraireC(reste, C2));
                const QString valeurs = StrExtraireC(reste, C2);
                // The register is checked before BRDataControl is read. The values of a skipped
                // relay have already been taken out of reste, so the next pair stays aligned.
                if (r && EstRelaisVivant(r) && r->BRDataControl == this) {
                    r->BRZS = valeurs;
                    pas.push_back(r);
                }
            }
            const std::vector<void*> objs = UPtrArray32::TexteVersPtrs(B, false);
            SelectionnerObjets(objs);
            for (void* o : objs) {
                for (TdcBaseRelais* r : pas) {
                    // Values are taken in the order of the objects in part B. If 9 had replaced 5
                    // and 7, undo gives back 5 then 7, while BRValPrec collects 9 C3 9 C3 for the
                    // redo step.
                    r->BRValeurTexteTemp = StrExtraireC(r->BRZS, C3);
                    r->Fundoing = true;
                }
                // A null entry gets no call, but its stored value is carried over so that later
                // values stay matched to their objects.
                if (o)
                    OnLireFiche(o);
                else
                    for (TdcBaseRelais* r : pas)
                        r->BRValPrec += r->BRValeurTexteTemp + C3;
            }
            QString nouveau;
            for (TdcBaseRelais* r : pas)
                nouveau += Hex(r) + C2 + r->BRValPrec + C2;
            PousserSurAutre(UR, QStringLiteral("1") + libelle + C2 + B + C2 + nouveau);
            for (TdcBaseRelais* r : relais) {
                r->BRModeUndoRedo = false;
                r->Fundoing = false;
            }
            if (OnFinLecture)
                OnFinLecture(this);
        }
    } catch (const Exception& e) {
        Signaler(e);
    }
    // Needed when an Exception skipped the reset above; a relay left in undo mode would refuse
    // ordinary commits.
    for (TdcBaseRelais* r : MesRelais()) {
        r->BRModeUndoRedo = false;
        r->Fundoing = false;
    }
    KQZR::Utils::DepilerCurseur();
    FUndoRedoEnCours = false;
    MajBoutons();
}

QString TDataControl::LibellesEtapes(const QString& liste)
{
    QStringList l;
    // Splitting an empty list gives one empty piece, hence the test below. The order is kept, so
    // the first line is the next step to replay.
    for (const QString& etape : liste.split(C1)) {
        QChar g;
        QString libelle, B, A;
        Decouper(etape, g, libelle, B, A);
        if (!etape.trimmed().isEmpty())
            l << libelle;
    }
    return l.join(QStringLiteral("\r\n"));
}

void TDataControl::ListeEtapes(int tag)
{
    const bool undo = tag == 2;
    const QString lignes = LibellesEtapes(undo ? FaDefaire : FaRefaire);
    const QPoint coin = mapToGlobal(QPoint(undo ? 0 : width() / 2, height()));
    const int n = UDialoguesQZ::ChoisirEtapesUR(this, coin.x(), coin.y(), 500, 100, 100, lignes);
    // n is the row chosen: row 2 replays three steps, a negative n none.
    for (int k = 0; k <= n; ++k) {
        DefaireRefaire(undo ? 11 : 12);
        AfficherObjets();
    }
}

void TDataControl::SetDC_listes(bool v)
{
    FVoirListes = v;
    Disposer();
}

void TDataControl::SetBtEnreg(QWidget* b)
{
    FBtEnreg = b;
    MajBoutons();
}

void TDataControl::MajBoutons()
{
    const bool u = !FUndoRedoEnCours && !FaDefaire.isEmpty();
    const bool r = !FUndoRedoEnCours && !FaRefaire.isEmpty();
    FSBundo->setEnabled(u);
    FSBundoL->setEnabled(u);
    FSBredo->setEnabled(r);
    FSBredoL->setEnabled(r);
    if (FBtEnreg)
        FBtEnreg->setEnabled(u || FForcerEnregistrement);
}

void TDataControl::Disposer()
{
    // At width 72 with the lists shown, the unit is 12 and the buttons take 24, 12, 24 and 12;
    // without them it is 18 and the two buttons take 36 each.
    const int unite = width() / (FVoirListes ? 6 : 4);
    FSBundoL->setVisible(FVoirListes);
    FSBredoL->setVisible(FVoirListes);
    int x = 0;
    FSBundo->setGeometry(x, 0, 2 * unite, height());
    x += 2 * unite;
    if (FVoirListes) {
        FSBundoL->setGeometry(x, 0, unite, height());
        x += unite;
    }
    FSBredo->setGeometry(x, 0, 2 * unite, height());
    x += 2 * unite;
    if (FVoirListes)
        FSBredoL->setGeometry(x, 0, unite, height());
}

void TDataControl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Disposer();
}

void TDataControl::showEvent(QShowEvent* e)
{
    // A panel given to SetDCparent is forgotten at the next show, so it has to be set again
    // afterwards.
    FDCparent = nullptr;
    QWidget::showEvent(e);
}

// ---------------------------------------------------------------------------
// Bound controls

TdcGenEdit::TdcGenEdit(QWidget* parent) : TCustomGenEdit(parent)
{
    FBRel = new TdcBaseRelais(
        this,
        [this](bool multiaff, const QString& value, bool) {
            // savAff is the reference for change detection: the box counts as changed once
            // ReadText differs from it. For a merged display it is the empty text.
            savAff = value;
            EcrireTexte(value);
            setModified(false);
            setReadOnly(multiaff && RefuserSaisieMult);
            MajCouleur();
        },
        [this](QString& value) { value = ReadText(); }, [this](bool& ch) { ch = ReadText() != savAff; },
        nullptr);
}

TdcGenEdit::~TdcGenEdit()
{
    // Takes the relay out of the register while the control it points to still exists.
    delete FBRel;
}

void TdcGenEdit::Selection()
{
    if (hasFocus())
        selectAll();
}

void TdcGenEdit::AfficherValeurI(qint32 v)
{
    FBRel->AfficherValeur(QString::number(v));
    Selection();
}

void TdcGenEdit::AfficherValeurD(double v)
{
    FBRel->AfficherValeur(FormaterD(v));
    Selection();
}

void TdcGenEdit::AfficherValeurDT(double v)
{
    FBRel->AfficherValeur(KQZR::Utils::FloatToStr(v));
    Selection();
}

void TdcGenEdit::AfficherValeurS(const QString& v)
{
    FBRel->AfficherValeur(v);
    Selection();
}

void TdcGenEdit::LireValeurI(qint32& v)
{
    QString s = QString::number(v);
    bool ok = false;
    FBRel->LireValeur(s, ok);
    qint32 r = 0;
    // Text that is not an integer leaves v as it was.
    if (ok && TryStrToInt(StrSansBlancs(s), r))
        v = r;
}

void TdcGenEdit::LireValeurD(double& v)
{
    // The previous value goes into the step in display units, so that undo divides it back.
    QString s = KQZR::Utils::FloatToStr(v * GE_CoefAff());
    bool ok = false;
    FBRel->LireValeur(s, ok);
    double r = 0;
    // With a factor of 100, 0.5 enters the step as 50, and 75 in the box gives 0.75. Text that is
    // not a finite number leaves v unchanged.
    if (ok && KQZR::Utils::TryStrToFloat(StrSansBlancs(s), r) && std::isfinite(r))
        v = r / GE_CoefAff();
}

void TdcGenEdit::LireValeurDT(double& v)
{
    QString s = KQZR::Utils::FloatToStr(v);
    bool ok = false;
    FBRel->LireValeur(s, ok);
    double r = 0;
    if (ok && KQZR::Utils::TryStrToFloat(StrSansBlancs(s), r) && std::isfinite(r))
        v = r;
}

void TdcGenEdit::LireValeurS(QString& v)
{
    QString s = v;
    bool ok = false;
    FBRel->LireValeur(s, ok);
    if (ok)
        v = s;
}

void TdcGenEdit::TypeText(const QString& txt)
{
    TCustomGenEdit::TypeText(txt);
    Sortie();
    if (FBRel->BRDataControl)
        FBRel->BRDataControl->VerifierEtEnregistrer(false);
}

bool TdcGenEdit::ValOK()
{
    // A blank box standing for several values is accepted without the usual check.
    return FBRel->FAffiMult || TCustomGenEdit::ValOK();
}

QString TdcGenEdit::Text() const
{
    throw Exception(objectName() + QStringLiteral(" : l'accès à la propriété Text est interdit"));
}

void TdcGenEdit::SetText(const QString&)
{
    throw Exception(objectName() + QStringLiteral(" : l'accès à la propriété Text est interdit"));
}

void TdcGenEdit::Coller()
{
    TCustomGenEdit::Coller();
    // A paste is committed at once, without waiting for the focus to leave.
    if (FBRel->BRDataControl)
        FBRel->BRDataControl->EnregistrerChangements();
}

TdcCheckBox::TdcCheckBox(QWidget* parent) : QCheckBox(parent)
{
    FBRel = new TdcBaseRelais(
        this,
        [this](bool multiaff, const QString& value, bool) {
            savAff = multiaff ? Qt::PartiallyChecked : (value.toInt() ? Qt::Checked : Qt::Unchecked);
            setTristate(multiaff);
            setCheckState(savAff);
        },
        [this](QString& value) {
            value = QString::number(int(checkState() == Qt::Checked            ? 1
                                        : checkState() == Qt::PartiallyChecked ? 2
                                                                               : 0));
        },
        [this](bool& ch) { ch = checkState() != savAff; }, nullptr);
    // Qt emits clicked for user clicks but not for setCheckState, so a display pass does not
    // trigger a commit here.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (FBRel->BRDataControl)
            FBRel->BRDataControl->EnregistrerChangements();
        if (OnAfterChange)
            OnAfterChange(this);
    });
}

TdcCheckBox::~TdcCheckBox()
{
    delete FBRel;
}

// Qt calls this before it emits clicked, so the commit already sees the new state.
void TdcCheckBox::nextCheckState()
{
    // The grayed state (several values) is left for the ticked one; the user never sets it.
    const Qt::CheckState suivant = checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    setTristate(false);
    setCheckState(suivant);
}

void TdcCheckBox::AfficherValeur(bool v)
{
    FBRel->AfficherValeur(v ? QStringLiteral("1") : QStringLiteral("0"));
}

void TdcCheckBox::LireValeur(bool& v)
{
    QString s = v ? QStringLiteral("1") : QStringLiteral("0");
    bool ok = false;
    FBRel->LireValeur(s, ok);
    if (ok)
        v = s == QLatin1String("1");
}

void TdcCheckBox::SetState(Qt::CheckState s)
{
    setCheckState(s);
    // setCheckState emits no clicked signal, so the commit has to be asked for here.
    if (FBRel->BRDataControl)
        FBRel->BRDataControl->EnregistrerChangements();
}

TdcRelais::TdcRelais(QWidget* parent) : QLabel(parent)
{
    // With no handlers yet, AfficherValeur and LireValeur do nothing until the window sets both
    // the display and the reading handler.
    FBRel = new TdcBaseRelais(this, nullptr, nullptr, nullptr, nullptr);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::yellow);
    setPalette(p);
    setFocusPolicy(Qt::NoFocus);
    setVisible(false);
}

TdcRelais::~TdcRelais()
{
    delete FBRel;
}

void TdcRelais::AfficherValeur(const QString& v)
{
    FBRel->AfficherValeur(v);
}

void TdcRelais::AfficherValeurIndex(qint32 v)
{
    FBRel->AfficherValeur(QString::number(v));
}

void TdcRelais::LireValeur(QString& v)
{
    bool ok = false;
    QString s = v;
    FBRel->LireValeur(s, ok);
    if (ok)
        v = s;
}

void TdcRelais::LireValeurIndex(qint32& v)
{
    QString s = QString::number(v);
    bool ok = false;
    FBRel->LireValeur(s, ok);
    qint32 r = 0;
    if (ok && TryStrToInt(s, r))
        v = r;
}

void TdcRelais::Change()
{
    // Marks the change directly, without needing a state handler. If the commit is held back, the
    // mark stays until a later commit or display.
    FBRel->dcModif = true;
    if (FBRel->BRDataControl)
        FBRel->BRDataControl->EnregistrerChangements();
}
