#pragma once

#include "app/URouteCalcul.h"

#include <QAbstractListModel>
#include <QMainWindow>
#include <QStringList>
#include <QTabBar>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QListView;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class TColorEditGui;
class TPageEditeur;
class TNavigationEditeur;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QTimer;
class TCtrlFic;
class TDocFich;
class TDoUndo;
class TFichPb;
class TWinReg;

// The information list of the calculation page: a view over the road's one text, lines drawn on
// demand; the kind letter chooses the font and colour.
class TModeleInfoCalcul : public QAbstractListModel
{
public:
    explicit TModeleInfoCalcul(const TRouteCalcul& route, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The count follows the road's (NbLignesInfo).
    void Actualiser();
    QChar Genre(int ligne) const;
    QString Texte(int ligne) const;

private:
    void Indexer() const;
    const TRouteCalcul& FRoute;
    int FNombre = 0;
    mutable std::vector<qsizetype> FDebuts; // start of each line in CalcTxtInfo
    mutable qsizetype FIndexe = 0;
};

// The file tabs: the selected one red bold, the one under the mouse maroon bold, the others black;
// a modified document shows a mark; the left button selects and drags, the right one opens the
// tabs menu.
class TOngletsFichiers : public QTabBar
{
public:
    explicit TOngletsFichiers(QWidget* parent = nullptr);
    std::function<bool(int index)> EstModifie;
    std::function<void(const QPoint& global)> MenuOnglets;
    bool Bloque = false; // during a phase: input ignored

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    int FSurvol = -1;
};

// The main window: the editor page with its file tabs, the calculation page and the test page.
class TFTramvik : public QMainWindow, public TRouteCalcul
{
public:
    explicit TFTramvik(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TFTramvik() override;

    // --- start-up (the first idle moment), idle work and shutdown
    // Every idle moment: the start-up once, then TravailAuRepos. The window's idle timer calls it.
    void InitAuRepos();
    // The idle work (name chosen): the background syntax analysis one logical line at a time,
    // giving way as soon as input waits, then the editor aids; nothing in test mode, without a
    // document or during a phase. True (Done) when the analysis ended or had nothing to do.
    bool TravailAuRepos();
    // Input waiting (replaceable for the tests). The default: the pass's time slice is spent, so
    // that the event loop handles what waits before the next pass.
    std::function<bool()> EntreeEnAttente;
    QTimer* TimRepos = nullptr;
    bool InitOK() const { return FInitOK; }
    void DFDebutAppli();
    QString FicOuverts;
    QChar GetModeInstance() const;
    void SetModeInstance(QChar c);
    bool ReouvrirAuto = false;
    bool AffichageAideCtx = true;
    int LrgSommaire = 50;
    bool DesactiverAideMsEd = false, DesactiverAideFrappeEd = false, BlocsPersistants = false,
         IndenterTextes = false;
    QString AvertNoAff;
    int PCedHeight = 0;
    bool Ferme = false; // a second instance: this window closes at once

    // --- documents
    TDocFich* DF = nullptr;
    TWinReg* WR = nullptr;
    int CreerDocument(QString& PF, bool activer, qint32 mode, TCtrlFic* HF, TFichPb*& doc);
    void LireDocument(const QString& PF, TFichPb* doc, bool& modif, bool& ok);
    void EcrireDocument(const QString& PF, TFichPb* doc);
    void ActiverOnglet(int index);
    void MajTitre();
    void MajAffEditeur();
    void MajAffRGL();
    void MajRGL();
    void MajActions();
    void DUChgEtat(bool ChgFich, bool CanUndo, bool CanRedo);
    void TrierOnglets(int mode); // 0 alphabetical, 1 by date, 2 reversed
    TFichPb* Document(int index) const;
    int NbDocuments() const;
    TColorEditGui* Vue(TFichPb* doc) const;
    TPageEditeur* PCed = nullptr;      // the typing help and the search page below the editor
    TNavigationEditeur* Nav = nullptr; // the navigation above the editor and the summary list
    // The editor's popup (PPMedit, or PPMerr on the error line), built when it opens.
    class QMenu* MenuEditeur(TColorEditGui* v);
    // The colour of "colorer ..." (a TColor); false on cancel. The window asks QColorDialog.
    std::function<bool(qint32& couleur)> ChoisirCouleur;
    void ToutFermer();
    void NouvelEditeurTexte();
    // "Manuel pdf": the last in name order of the program folder's "manuel_*.pdf" files, opened
    // by the desktop (the pattern itself when none matches, so the opener tells of the failure).
    void OuvrirManuel();
    // Prints every editor line; the number of lines per page used.
    int Imprimer(class QPrinter& imprimante);
    static int LignesParPage(int hauteurPage, int hauteurLigne);

    // --- the calculation page
    void AcCalculerExecute();
    void ToucheF9();
    void BBtCalContClickFenetre(qint32 tag);
    void BbCalcErrOKClick();
    void LBxErrClick(int ligne);
    void MiCopierInfoClick();
    void AfficherInfosDeCalcul();
    void AcRevoirErreurExecute();
    void TimCalculTimer();
    int PageActive() const;
    TModeleInfoCalcul* ModeleInfo = nullptr;
    QTextBrowser* PageResultats = nullptr; // the plain page view of the listings
    QString ResultatsHtml;                 // the listing body shown there

    // --- the test page
    void LancerTests(const QString& dossier);
    QPlainTextEdit* MemoTests = nullptr;

    // --- commands, by caption
    QAction* Action(const QString& caption) const;
    std::map<QString, QAction*> Actions;
    static QString AdresseSignalement;
    QString DerniereDescription;

    // --- controls (named as on the window)
    QStackedWidget* Pages = nullptr;
    TOngletsFichiers* TCfichiers = nullptr;
    QStackedWidget* PnEd = nullptr;
    QWidget* PnCalH = nullptr;
    QLabel* LbTimerCalcul = nullptr;
    QLabel* LbAvctCalcul = nullptr;
    QProgressBar* BAvCal = nullptr;
    QWidget* PnCalH_PAP = nullptr;
    QPushButton* BtPAP = nullptr;
    QPushButton* BtPAPstopPAP = nullptr;
    QPushButton* BtPAPeval = nullptr;
    QPushButton* BbCalcAnn = nullptr;
    QWidget* PnCalcul = nullptr;
    QCheckBox* CkBxNoVP = nullptr;
    QCheckBox* CkBxNoMM = nullptr;
    QPushButton* BBtCalCont = nullptr;
    QPushButton* BBtCalStop = nullptr;
    QPushButton* BBtResul = nullptr;
    QPushButton* BtCalDonnees = nullptr;
    QPushButton* BtVariables = nullptr;
    QListView* LBCalcInfo = nullptr;
    QListWidget* LBxErr = nullptr;
    QPushButton* BbCalcErrOK = nullptr;
    QTimer* TimCalcul = nullptr;
    QLabel* StBar[3] = {nullptr, nullptr, nullptr};
    QLabel* PnInfoReglt = nullptr;
    QMenu* MenuOnglets = nullptr;
    QMenu* MenuRecents = nullptr;
    QMenu* MenuModeles = nullptr;
    QAction* MiRapport = nullptr;
    QAction* MiInstanceUnique = nullptr;
    QAction* MiAidePerso = nullptr; // "Aide personnalisée"
    class QSplitter* SplitSomm = nullptr;

protected:
    // --- the road's window hooks
    void TraiterMessages() override;
    void AfficherPageCalcul(qint32 page) override;
    void LigneInfoAjoutee(QChar type, const QString& ligne) override;
    void AfficherAvancement(const QString& pourcent) override;
    void AfficherBarreAvancement(bool visible, double maxi) override;
    void MinuterieActive(bool active) override;
    void RetirerCouleursForcees() override;
    void MarquerLignePasAPas(qint32 ligne0) override;
    void AfficherBandePasAPas(bool visible) override;
    QString VisuDonn() const override;
    bool RapportCoche() const override;
    void DecocherRapport() override;

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CreerPages();
    void CreerMenus();
    QAction* AjouterAction(QMenu* menu, const QString& caption, std::function<void()> f,
                           const QKeySequence& touche = {});
    QAction* NonImplante(QMenu* menu, const QString& caption);
    void ApresPhase1(TFinPhase1 fin);
    void DebutPhase();
    void FinPhaseEchec();
    void RafraichirVue(TFichPb* doc);
    void DFNouveau(const QString& PathModele, QString& PF, TCtrlFic* HF, TDoUndo*& DU, bool& ok);
    void DFLire(const QString& PF, TCtrlFic* HF, qint32 mode, TDoUndo*& DU, bool& ok, bool& modif);
    void DFEcrire(const QString& PF, TCtrlFic* HF, qint32 mode, TDoUndo*& DU, bool& ok, bool& modif);
    void DFInit();
    void WRChargeReg();
    void WRRangeReg();
    void DeplacerOnglet(int de, int vers);

    QStringList FArguments;
    bool FInitOK = false;
    bool FPhaseEnCours = false;
    std::vector<QAction*> FActifsAvantPhase;
    int NumNV = 0;
    std::map<TFichPb*, TColorEditGui*> FVues;
    std::vector<TDoUndo*> FUndos;
    bool FChgFich = false, FCanUndo = false, FCanRedo = false;
};

namespace UTramvik {

// The main window of the run (null when none).
TFTramvik* FenetrePrincipale();
// The program with its window: start, the first idle moment, the event loop, the end. arguments
// without the program's name.
int Executer(const QStringList& arguments);
// The program's version block is the build's version (CMake's project version): its four numbers
// (major, minor, release, build; 6, 1, 0, 0 without one) joined by ".", the revision text
// "Rév. " + that (empty without one), the date of the executable as text.
QList<int> NumerosVersion();
QString VersionCourante();
QString TexteRevision();
QString DateExecutable();
// The unit's start: NUMVERSION of the expression evaluator becomes major * 100 + minor * 10 +
// release.
void InitInfoRev();

} // namespace UTramvik
