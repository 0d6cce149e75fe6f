#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class TAnalFic;
class TColorEdit;

// Program-wide state of the study under analysis, shared by the command language, the
// calculation driver, the listings and the main window, and the procedure variables through
// which the lower subsystems report to the main window (they never address windows directly).
//
// The procedure variables start with headless defaults (messages recorded in
// InfosCalculEnregistrees, the stop request read from ArretDemande); the application replaces
// them once at start-up (InitRappelsIHM). Assign them at run time, never from a static
// initialiser of another file: their own initialisation order is not guaranteed.
namespace UGlobAnalyse {

// Folders and paths.
extern QString CheminCatalogueMateriaux; // materials catalogue (settings)
extern QString CheminCatalogueProfiles;  // profiles catalogue (settings)
extern QString CheminModeleWordDefaut;   // Word template for listings (settings)
extern QString CheminModeleWord;         // Word template of the study (copy of the default, DOT)
extern QString RepertoireAppli;          // program folder, with a trailing separator
extern QString RepertoireResultats;      // folder of the results cache
extern QString NomFichierEtude;
extern QString DossierEtude;
extern QString DossierTemporaireEtude;
extern QString RepertoireTests;  // folder of the automatic tests
extern QString PrefixeResultats; // prefix of the cached result files

// The text under analysis and the texts collected from it.
extern QString TexteEtude;         // command text under analysis
extern QString TexteBoutonsEtude;  // one line per user button: name, TAB, "T" or "F"
extern QString ProprietesDefinies; // DEFIPROP lines, each followed by CR LF
extern QString ObservationsEtude;  // OBS lines, each followed by CR LF
extern QString IndicesEtude;       // IND lines, each followed by CR LF

// State of the last error (written by Uerr) and warning count.
extern qint32 DernierCodeErreur;        // full code of the last report, 0 after InitAnalyse
extern qint32 LigneErreur;              // 0-based line of the last error, -1 when none
extern qint32 ColonneErreur;            // character position of the reader in that line
extern QString DernierTexteErreur;      // text of the last error
extern qint32 NbAvertissements;         // warnings of the current analysis
extern QString AvertissementsCritiques; // critical warnings collected; not empty blocks phase 2

// Modes and flags.
extern bool ModeTestsAuto;        // automatic tests: no dialogs; outside errors abort silently
extern bool ResultatsDisponibles; // results of a solution are available
extern bool AppliDemarree;        // all windows exist; cleared when the main window closes
extern double TestCompMin;        // smallest difference reported when test results are compared
extern bool LangageEtendu;        // a text variable may stand for a command word
extern qint32 ModeResultats;      // results cache: 0 none, 1 compute and save, 2 read saved
extern bool IHMCalculActive;      // messages and progress are forwarded to the main window

// Structure states: the mask given to new graphical objects (set by the block starts and the
// ETATSACTIFS command) and the mask of the states under calculation.
extern qint32 EtatsStrucCourants;
extern qint32 MasqueEtatsActifs;

// The vertical axis of the model, set by the OPTIONS command: 0 Y vertical, 1 Z vertical (words Z
// and EC). Frame bases, bar plumbs, bar types, section outlines and wall frames follow it.
extern qint32 AxeVerticalZ;

// The 0-based index of the highest structure state declared by ETATSACTIFS of OPTIONS (0 for a
// single state); above 0 the load-case organisation looks for superposed combinations.
extern qint32 DernierEtatStructure;
// The kind of study: 0 static, 1 dynamic, 2 seismic, 3 buckling, 4 non-linear.
extern qint32 EtatEtude;
// The MAXI command gave no lists of classes: the stored list of combinations is read back.
extern bool MaxiSansListes;

// The reader in use (UO_Analfic): set by AnalyserFichier for the length of a reading, none
// (nullptr) outside. The error routine reads its position through Uerr::FonctionPositionLecteur.
extern TAnalFic* LecteurCourant;

// ---------------------------------------------------------------------------
// Procedure variables towards the main window.

// Kind letters: 'E' error, 'I' information, 'V' warning, 'C' critical warning, '_' progress
// line, 'L' echoed line.
using TProcInfoCalcul = std::function<void(const QString& texte, double avct, QChar type, qint32 numero)>;
using TProcDebutAvct = std::function<void(double maxi)>;
using TProcAvct = std::function<void(double valeur)>;
using TProcFinAvct = std::function<void()>;
using TProcCheckArret = std::function<void()>;

extern TProcInfoCalcul ProcInfoCalcul; // calculation message output
extern TProcDebutAvct ProcDebutAvct;   // progress start
extern TProcAvct ProcAvct;             // progress step (also polls the stop request)
extern TProcFinAvct ProcFinAvct;       // progress end
extern TProcCheckArret ProcCheckArret; // the operator's stop check: raises error 181 when asked

// The text of a named data section of the active study (LiensDocument.GetData); headless, or
// without a study, empty.
QString DonneeEtude(const QString& section);
// The number of lines of that section, trimmed, less its first line (a version line); 0 when the
// section is empty or no study is open.
qint32 NbLignesDonneeEtude(const QString& section);
// Stores the text as a named data section of the active study (LiensDocument.SetData); false,
// nothing stored, when no study is open (headless).
using TFonctionEcrireDonneeEtude = std::function<bool(const QString& section, const QString& texte)>;
bool EcrireDonneeEtude(const QString& section, const QString& texte);

// Headless defaults.
struct TInfoCalcul
{
    QString Texte;
    double Avct = 0;
    QChar Type;
    qint32 Numero = 0;
};
// Every message the default ProcInfoCalcul received, in order.
extern std::vector<TInfoCalcul> InfosCalculEnregistrees;
// Headless stand-in of the operator's stop button: the default ProcCheckArret clears it and
// raises error 181; the default message and progress-step procedures poll it.
extern bool ArretDemande;

void InfoCalculParDefaut(const QString& texte, double avct, QChar type, qint32 numero);
void CheckArretParDefaut();
// Puts the five procedure variables back to their headless defaults.
void RetablirProceduresParDefaut();

// ---------------------------------------------------------------------------
// What the reading needs of the open problem document and of the main window (the application
// shell wires them; headless: no document).

struct TLiensDocument
{
    // The file version of the open document (headless 6).
    std::function<qint32()> VersionFichier;
    // The text of a named data section, empty when absent (headless: empty).
    std::function<QString(const QString& section)> GetData;
    // Stores a named data section and marks the document modified; false, nothing stored, when
    // no document is open (headless: false).
    std::function<bool(const QString& section, const QString& texte)> SetData;
    // The text of the user table of that name; false when there is none (headless: false).
    std::function<bool(const QString& nom, QString& texte)> TexteTable;
    // Shows numbered warning or advice message n unless the user switched it off (headless:
    // nothing).
    std::function<void(qint32 numero)> AfficherAvert;
    // Shows the active combination-rule set (headless: nothing).
    std::function<void()> MajAffRGL;
    // The command editor of the open document (headless: none).
    std::function<TColorEdit*()> EditeurCommandes;
    // The name and editor of data table number index (from 0); an empty name past the last
    // table (headless: no table).
    std::function<QString(qint32 index, TColorEdit*& editeur)> LireTable;
    // What tells the open document from another, nil when none (headless: none).
    std::function<const void*()> IdentiteDocument;
};

// The headless record.
TLiensDocument LiensDocumentParDefaut();
extern TLiensDocument LiensDocument;

// ---------------------------------------------------------------------------

// Start of the module (language folder's start): every variable above at its initial value
// (texts empty, LigneErreur -1, TestCompMin 1E-10, both structure-state masks 1, no reader, no
// recorded message, no stop request), the headless procedures and document links. End: the texts
// released.
void DemarrerModule();
void ArreterModule();

// Empties ObservationsEtude and IndicesEtude (InitAnalyse).
void ViderTextesCommandes();

// Error 34 unless 1 <= n <= 999999999 (numbers of nodes, bars and load cases given in the text).
void VerifierNumero(qint32 n);

} // namespace UGlobAnalyse
