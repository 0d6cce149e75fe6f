#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class TDoUndo;
class TWinReg;

// The document life cycle of the main window, whatever the documents hold: new documents from
// templates, opening with its read-only, already-open and in-use checks, saving with a backup copy,
// save as, rename, closing with the question about changes, the recent files, the automatic save
// at idle; and the start and end of the application (command line, single instance, settings).
// Dialogs and menus go through replaceable routines (CDocFichGui installs the window ones).
// Questions go through the message handler. Main thread only.

enum class TSetVerr { vfAucun, vfNomPC, vfNomUtil };

class TCtrlFic;

using TProcEvent = std::function<void()>;
using TNvEvent =
    std::function<void(const QString& PathModele, QString& PF, TCtrlFic* HF, TDoUndo*& DU, bool& ok)>;
using TLecEcrEvent =
    std::function<void(const QString& PF, TCtrlFic* HF, qint32 mode, TDoUndo*& DU, bool& ok, bool& modif)>;

namespace CDocFich {
// Modes of OnLire and OnEcrire.
constexpr qint32 ModeLecture = 0;
constexpr qint32 ModeLectureSeule = 4;
constexpr qint32 ModeEnregistrer = 1;
constexpr qint32 ModeEnregistrerSous = 2;
constexpr qint32 ModeSvgAuto = 3;
} // namespace CDocFich

// One open document.
class TCtrlFic
{
public:
    bool FModified = false;
    QString FPathF;
    bool FDocNouveau = false;
    bool FDocActif = false;
    bool FLectureSeule = false;
    TDoUndo* FCompDoUndo = nullptr; // not owned
    qint64 NbModifsFichierSvg = 0;
    qint32 TypeFichier = 1;
    QString PathNv;
    TProcEvent OnCheckModified;

    bool Modified();
    void SetModified(bool v);
};

namespace CDocFich {
// The file dialogs: filters in the form "description|mask|description|mask", index from 1.
struct TDemandeFichier
{
    bool Enregistrer = false;
    QString Titre;
    QString Dossier;
    QString Nom;
    QString Filtre;
    int IndexFiltre = 1;
    QString ExtensionDefaut;
};
// Returns false when the user cancelled; else the chosen path and filter index.
using TProcDialogueFichier = std::function<bool(const TDemandeFichier&, QString& chemin, int& indexFiltre)>;
// Installs the dialog (an empty function restores the headless one, which always cancels).
TProcDialogueFichier FixerProcDialogueFichier(TProcDialogueFichier proc);
} // namespace CDocFich

class TDocFich : public QObject
{
public:
    explicit TDocFich(QObject* owner = nullptr);
    ~TDocFich() override;

    // --- configuration
    qint32 MaxHisto = 8;
    QString FiltreFichiers;
    QString FiltreFichiersEcriture;
    QString ExtensionFichiers;
    QString NomHisto;
    QString NomFicAide;
    QString TitDialEnr = QStringLiteral("enregistrer le document");
    QString TitDialOuv = QStringLiteral("ouvrir le document");
    bool AppliSDI = false;
    TWinReg* CompWinReg = nullptr;
    TSetVerr VerrouillerAcces = TSetVerr::vfAucun;
    bool AutoOuvrirRecent = false;
    bool InstanceUnique = false;
    bool TransfererParam = true;
    bool EnregistrerNouveau = false;
    QString FormatNouveau = QStringLiteral("Nouveau%d");
    bool Occupe = false;          // set by the owner while busy: hand-overs are dropped
    QString DirBackUpBS;          // folder of the backups, trailing "/"; empty: beside the document
    QString DirSvgNonEnregistres; // folder of the automatic saves of new documents (user's folder)

    TProcEvent OnInit;
    TNvEvent OnNouveau;
    TLecEcrEvent OnLire;
    TLecEcrEvent OnEcrire;
    TProcEvent OnDebutAppli;
    TProcEvent OnMaj;
    TProcEvent OnAfterLire;
    TProcEvent OnNouveauClic;         // the "new" command of the templates sub-menu
    TProcEvent OnRecentsModifies;     // the recent-files menu must be rebuilt
    TProcEvent OnFermerFenetre;       // a second instance closes its main window
    TProcEvent OnAmenerAuPremierPlan; // a hand-over raises the window

    QString DirAppli, DirInitial, DirWin, DirWinTemp, FichierAide;
    QString DirDossDefaut() const { return FDirDossDefaut; }
    void SetDirDossDefaut(const QString& d);
    QString ExtBak() const { return FExtBak; }
    void SetExtBak(const QString& e) { FExtBak = e.trimmed(); }
    QString FiltreModeles() const { return FFiltreModeles; }
    void SetFiltreModeles(const QString& f);
    qint32 DelaiSvgAuto() const { return FDelaiMs / 60000; }
    void SetDelaiSvgAuto(qint32 minutes);
    int IntervalleTimer() const { return FTimer.interval(); }
    QString ModeleNouveau;

    // --- the active document
    QString PathFichier();
    bool DocNouveau();
    bool LectureSeule();
    void SetLectureSeule(bool v);
    bool Modified();
    void SetModified(bool v);
    bool DocActif() const { return FicActif != nullptr; }
    TCtrlFic* Actif() const { return FicActif; }
    const std::vector<TCtrlFic*>& Documents() const { return CtrlFics; }

    // --- operations
    bool Nouveau();
    bool Ouvrir(const QString& Nom);
    bool Fermer(bool CheckSiModifie);
    bool Enregistrer();
    bool ToutEnregistrer();
    bool EnregistrerSous();
    bool Renommer();
    void AutoOuvrir(const QString& PF);
    void MDIchange(TCtrlFic* P);
    TCtrlFic* Path2HF(const QString& PF);
    // The question about unsaved changes; false when cancelled.
    bool DemanderEnregistrement();

    // --- recent files (most recent first) and templates
    const QStringList& Recents() const { return FRecents; }
    void AjouterRecent(const QString& chemin);
    void OuvrirRecent(const QString& chemin);
    void GetHistoF();
    void PutHistoF();
    QStringList Modeles() const;               // the file names matching FiltreModeles
    void ChoisirModele(const QString& modele); // a click in the templates sub-menu ("" = Nouveau)

    // --- automatic save
    void TimerSvgAuto(); // the timer's handler: the save then runs at the next idle moment
    void SvgAuRepos();
    QString FichierSvgAuto(TCtrlFic* f) const;
    const QStringList& FichiersSvg() const { return SLSVG; }

    // --- start and end of the application
    // args: the parameters after the program's name. False when another instance took over
    // (the own window is then to close, OnFermerFenetre has been called).
    bool DebutAppli(QChar modeInstance, const QStringList& args);
    void FinAppli();
    void LireLigneCommande(const QStringList& args);
    bool Switch(const QString& nom) const;
    QStringList ParamsLC;
    qint32 ConfigActive = 0;
    QString FichiersAOuvrir;
    // A path received from another instance (false when dropped).
    bool RecevoirTransfert(const QString& chemin);

private:
    void OuvrirFichier(const QString& PF);
    bool EnregistrerDoc(TCtrlFic* f);
    bool EcrireDoc(TCtrlFic* f, const QString& PF, qint32 mode);
    void FaireBak(const QString& chemin);
    void FermerSansDemander();
    bool Verrouiller(const QString& chemin);
    void Deverrouiller(const QString& chemin);
    bool SvgAutoDoc(TCtrlFic* f);
    void Maj();

    TCtrlFic* FicActif = nullptr;
    std::vector<TCtrlFic*> CtrlFics;
    QStringList SLSVG;
    QStringList FRecents;
    QString FDirDossDefaut;
    QString FExtBak;
    QString FFiltreModeles;
    qint32 FDelaiMs = 0;
    qint32 NumNouveau = 0;
    bool NeedSvg = false;
    bool FSvgPrevue = false;
    QTimer FTimer;
};

namespace CDocFich {
// The filters "description|mask|..." as the items of a list (from 0).
QStringList ItemsFiltre(const QString& filtre);
// A switch of the command line: "/" + letters, digits or "_", then nothing or ":" + its value;
// any other text beginning with "/" is an absolute path.
bool EstSwitch(const QString& parametre);
// Comma text: items quoted with '"' when they hold a blank, a comma or a quote.
QString VersTexteVirgules(const QStringList& l);
QStringList DepuisTexteVirgules(const QString& t);

} // namespace CDocFich
