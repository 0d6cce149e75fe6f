#pragma once

#include "study/UGlobAnalyse.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>

// The calculation driver: phase 1 (the preparation and the reading of the command text), phase 2
// (the solution by the study kind, the section checks and the results listings) and the end of
// either phase; the relay of the messages and progress of the lower modules to the main window;
// the purge of the results cache.
//
// The driver reaches the document and the main window only through Liens() (headless: no
// document, no window), and the steps of the static road, the later studies, the checks, the
// drawing and the listings window through the procedure variables below, each named after the
// routine that fills it.
//
// Failures: an analysis error reaches the phases as the silent abort (already reported); the
// phases catch every failure and answer false. A step of the static road that has not landed is
// error 103 with its name; a study kind whose module has not landed ends phase 2 with an 'E'
// message naming it.
namespace UCalcul {

// ---------------------------------------------------------------------------
// Globals (the study's names, texts and flags shared with the reader are UGlobAnalyse's).

using UGlobAnalyse::DossierEtude;
using UGlobAnalyse::DossierTemporaireEtude;
using UGlobAnalyse::IHMCalculActive;
using UGlobAnalyse::ModeResultats;
using UGlobAnalyse::ModeTestsAuto;
using UGlobAnalyse::NomFichierEtude;
using UGlobAnalyse::PrefixeResultats;
using UGlobAnalyse::RepertoireResultats;
using UGlobAnalyse::ResultatsDisponibles;
using UGlobAnalyse::TexteBoutonsEtude;
using UGlobAnalyse::TexteEtude;

extern qint32 PhaseCalcul;
extern bool CalculDemarre;      // set by PreparerCalcul, cleared by TerminerCalcul
extern bool CalculEnCours;      // from the preparation until the calculation ends
extern bool DonneesConservees;  // the model stays after the end (preview)
extern double MaxiAvancement;   // progress maximum
extern qint32 NbLignesMarquees; // editor lines marked by the user, counted before the reading

// ---------------------------------------------------------------------------
// What the driver needs of the document being calculated and of the main window. Every member
// has a headless default (no document, no window); Liens() is never empty.

struct TLiensCalcul
{
    // The document.
    std::function<bool()> DocumentOuvert;               // headless: false
    std::function<QString()> CheminDocument;            // its file path
    std::function<QString()> DossierTemporaireDocument; // with a final separator
    std::function<void()> ViderDonneesTemporaires;      // its temporary data
    std::function<void()> RazMarquesErreur;             // error line and second mark to -1
    std::function<void()> EffacerInfoDocument;          // its information text
    std::function<QString()> TexteEditeur;              // the live editor's plain text
    std::function<QString()> BoutonsDocument;           // its user buttons text
    // The variable lines of a buttons text (the shell's button module; headless: none).
    std::function<QString(const QString& boutons)> VariablesDesBoutons;
    std::function<QString(const QString& section)> Donnee;                          // a named section
    std::function<void(const QString& section, const QString& texte)> EcrireDonnee; // marks modified
    std::function<qint32()> CompterLignesMarquees;                          // lines with the user's mark
    std::function<void(qint32 ligne0, qint32 colonne0)> MarquerLigneErreur; // colour 11, caret

    // The main window.
    std::function<void(const QString& texte, double avct, QChar type, qint32 numero)> CalcInfoCalcul;
    std::function<void(double maxi)> CalcInitAvct;
    std::function<void(double valeur)> CalcAvctCalcul;
    std::function<void()> CalcFinAvct;
    std::function<void(bool retourEditeur)> FinDuCalcul;
    std::function<void()> MasquerBarreAvancement;
    std::function<bool()> ChoixRapportExecution;        // the menu item's check mark
    std::function<void()> DecocherRapportExecution;     // it holds for one calculation
    std::function<void()> VoirRapportExecution;         // the execution report window
    std::function<void(qint32 numero)> AfficherConseil; // numbered advice
    std::function<bool()> SauterVecteursPropres;        // "sauter l'affichage des vecteurs propres"
    std::function<bool()> SauterMassesModales;          // "sauter l'affichage des masses modales"
    // A box at the mouse (an exception's message).
    std::function<void(const QString& texte)> MessageSouris;
    // The timed information box of the warnings' summary (caption "Tramvik", 1000 ms, a beep).
    std::function<void(const QString& texte)> InformationTemporisee;
};

TLiensCalcul& Liens();
// Every member back to its headless default.
void RetablirLiensParDefaut();

// ---------------------------------------------------------------------------
// Steps of the static road: procedure variables so that tests can follow the driver's order;
// BrancherRouteStatique (run by DemarrerModule) gives them the engine's routines. The forces of
// finite elements stop with error 103 while the model holds some. RazMatricesCalcul,
// LibererMatricesCalcul and LibererMatriceRigidite reset and free what the numbering, the
// assembly and the solution hold; an empty step is skipped.

extern std::function<void()> NumeroterSysteme;
// The damping copies of "matrig" (one per ratio), when damping ratios exist; empty: skipped.
extern std::function<void()> CreerMatricesAmortissement;
extern std::function<void()> AssemblerSysteme;
// "matrig" (unfactorised) written to that file.
extern std::function<void(const QString& fichier)> EnregistrerMatriceRigidite;
extern std::function<void()> ResolutionStatique;
extern std::function<void()> CalculerEffortsBarres;
extern std::function<void()> CalculerEffortsElementsFinis;
extern std::function<void()> CalculerEquilibresNoeuds; // node equilibria and reactions
extern std::function<void()> LibererMatriceRigidite;   // "matrig" freed and set to none
extern std::function<void()> CumulerEffortsBarres;
extern std::function<void()> CumulerEffortsElementsFinis;
extern std::function<void()> CombinerResultatsNoeudsEtats;
extern std::function<void()> RazMatricesCalcul;
extern std::function<void()> LibererMatricesCalcul;
void BrancherRouteStatique();

// Later studies; empty: the study kind ends phase 2 with an 'E' message naming it.
extern std::function<bool()> CalculValeursPropresDynamiques; // eigen search over the mass matrices
extern std::function<bool()> AfficherVecteursPropres;        // eigenvector window
extern std::function<void()> CalculerEtudeDynamique;
extern std::function<bool()> AfficherEtudeDynamique;
extern std::function<void()> CalculerEtudeSismique;
extern std::function<void()> CalculerChargesSismiques; // the seismic load vectors, directly
extern std::function<bool()> AfficherEtudeSismique;
extern std::function<bool(const QString& fichierMatrice)> EtudeFlambement;
extern std::function<bool()> CalculNonLineaire; // true after "Fin du calcul"
// A buckling study asked after the static one: its reference case set and EtatEtude := 3.
extern std::function<bool()> FlambementApresStatique;
// The eigen studies of the engine in their slots: the dynamic search, the buckling study on the
// reloaded stiffness, the buckling after the static study.
void BrancherEtudesPropres();

// Subsystems above the engine; empty: skipped (headless, nothing to show).
extern std::function<void()> PreparerListagesModele;   // the listings window, new model
extern std::function<void()> LireCouleursDessinModele; // the drawing's colours of the model
// The section checks: started in the background after a solution (true), waited for (false)
// before a following buckling run; the pass stopped and forgotten before anything frees or
// replaces the model or its results. DemarrerModule fills both with the checks' routines.
extern std::function<void(bool enArrierePlan)> LancerVersec;
extern std::function<void()> ArreterVersec;
extern std::function<void()> AfficherListagesResultats; // listings window in results mode

// ---------------------------------------------------------------------------
// The phases (called by the main window).

// Phase 1: the preparation from the live editor and the reading; false when it failed (the
// phase has then been ended by TerminerCalcul(false)).
bool LancerAnalyse();
// Phase 2: the solution by EtatEtude; false when it failed.
bool LancerResolution();
// The preparation; depuisSections: the text and the buttons from the document's sections
// "EDITEURTEXTE" and "BOUTONS" (preview and automatic tests).
void PreparerCalcul(bool depuisSections);
void TerminerCalcul(bool retourEditeur);
void LibererDonneesCalcul();

// Internal steps, open to the tests.
void CalculStatique(bool sauver);
void ConstruireSysteme();
void ResoudreEtCalculerEfforts();
void CalculParEtatsStructure();
bool CalculDynamique();
void CalculerEffortsElements();
void CumulerEffortsEtats();
void BilanAvertissements();

// ---------------------------------------------------------------------------
// Messages and progress of the lower modules (the targets of the reader's InitRappelsIHM).

void InfoCalcul(const QString& texte, double avct, QChar type, qint32 numero);
void InitAvancementCalcul(double maxi);
void AvancementCalcul(double valeur);
void FinAvancementCalcul();

// ---------------------------------------------------------------------------
// The results cache.

// QStandardPaths::CacheLocation + "/resultats/".
QString DossierResultatsParDefaut();
// RepertoireResultats := the default folder, created when missing; then every file of it whose
// name holds ".res" followed by a suffix and whose modification date is more than 90 days before
// maintenant is deleted. The number of files deleted.
qint32 PurgerResultats(const QDateTime& maintenant);
qint32 PurgerResultats();
// The same on a given folder (no change of RepertoireResultats).
qint32 PurgerDossierResultats(const QString& dossier, const QDateTime& maintenant);

// The four relays above become the reader's targets (mvoANA::CiblesRappels), for the reader's
// InitRappelsIHM: the main window's start calls both.
void DonnerCiblesAuLecteur();

// Module start (engine folder's start): every global at its initial value, the headless links and
// the stand-ins in their places.
void DemarrerModule();
void ArreterModule();

} // namespace UCalcul
