#pragma once

#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsVect.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class TAnalFic;
class TEtiquettes;
class TNoeud;
class TObjXQ;
class TRepTrav;

// The reader of a whole command text: it walks the text command by command through one reader
// (UGlobAnalyse::LecteurCourant), keeps the reading state (MVOANA_G::EtatAnalyse) and hands every
// command to its analyser by its reserved-word code and the block being read. It also runs the
// bodies of user functions, the program control commands, the OPTIONS block with the study
// options, the block starts and the lines of the PAROIS block, and the set-up and release of an
// analysis.
//
// Failures: every fault of the text is a numbered analysis error through Uerr (the silent abort
// EAbandonSilencieux leaves); a slot whose module has not landed yet gives error 103 when it
// would have read the text, and is skipped when it would only reset or release what no object
// of its kind can hold. Misuse (an unknown step name) raises an Exception.
namespace mvoANA {

// ---------------------------------------------------------------------------
// The reading

// Reads UGlobAnalyse::TexteEtude from start to end (or to the FIN that ends it) and returns true;
// an error leaves through the silent abort after the end-of-reading steps have run.
bool AnalyserFichier(bool preVisu);
// Puts the reader on the next command to execute; its code (0 when the line does not begin with
// a reserved word). False at the end of the text.
bool CommandeSuivante(qint32& code);
// Runs the body of a user function, the reader already on its first line (installed as
// UO_Analfic::FonctionAppelFonction).
void ExecuterCorpsFonction();
// One Boolean variable per line "NAME", TAB, "T" or "F" of UGlobAnalyse::TexteBoutonsEtude.
void DeclarerVariablesBoutons();
// The step hook, when one is installed, with the 0-based index of the line just read.
void AppelerPasAPas();

// Before each reading, after it, and the release after a calculation.
void InitAnalyse();
void FinBlocs();
void FinAnalyse();

// Wires, once before any reading, the procedure variables of the lower subsystems to their
// targets (those of CiblesRappels that are set; the others keep their headless defaults), and the
// reader's position and the stop flag to Uerr.
void InitRappelsIHM();

// Start of the module (language folder's start): every slot empty, the sequences with their
// landed steps, the headless text window. End: the same emptied.
void DemarrerModule();
void ArreterModule();

// ---------------------------------------------------------------------------
// Program control commands

void DeclarerVariables(quint8 type);
void DebuterFonction();
void TerminerFonctionDecl();
// FINFONCTION or QUITTER in executed text; true when the body of a function with a result ends.
bool AnalyserCdeFinFonction(qint32 code);
void AnalyserCdeExec();
void AnalyserCdeAllerA();
// A ">>" label line recorded in the table; its name (empty when the line declares nothing).
QString EnregistrerEtiquetteLigne(TEtiquettes& table);
void SauterA(const QString& nom);
void DebuterSi();
void AnalyserCdeSinon();
void DebuterPour();
void DebuterTantQue();
// FIN in executed text: false when no control command is open.
bool FermerCdeControle();
void AnalyserCdeSiIm();
void AnalyserCdeLireTable();
void AnalyserCdeMessage();
void AnalyserCdeDebug(const QString& prefixe);
void AnalyserCdeObs();
void ListerVariables();

// The text window of LISTVAR (caption, text); the headless default records in TextesAffiches.
extern std::function<void(const QString& titre, const QString& texte)> ProcAfficherTexte;
struct TTexteAffiche
{
    QString Titre;
    QString Texte;
};
extern std::vector<TTexteAffiche> TextesAffiches;

// The step hook of the main window (0-based line just read); called only when set.
extern std::function<void(qint32 ligne0)> ProcPasAPas;

// ---------------------------------------------------------------------------
// OPTIONS and the study options

void AnalyserOptions();
void LireLigneOptions();
void AnalyserCdeEnTete(qint32 code);
void VerifierFichierInclus();
void AnalyserCdeCouche();
void AnalyserCdeCouleur();
void AnalyserCdeEtatsActifs();
// The content of a data file named in the text: a plain file name (no folder, no ".."), looked up
// in the user's configuration folder and then the program folder. Any other name, a missing or an
// empty file is the error of that code with the name as suffix.
QString ChargerFichierDonnees(const QString& nom, qint32 codeErreur);

// ---------------------------------------------------------------------------
// Block starts and the PAROIS block

void DebuterBlocNoeuds();
// mode 2 BARRES, 1 BIELLES.
void DebuterBlocBarres(qint32 mode);
void DebuterBlocMaillages();
void DebuterBlocLiaisons();
void DebuterBlocParois();
void DebuterBlocMasses();
void DebuterBlocCharges();
void DebuterBlocRequetes();
void AnalyserCdeBloc();
void FinNoeudsEtMaillages();
void LireLigneParois();

// ---------------------------------------------------------------------------
// Slots for the modules that have not landed yet. Each is a plain procedure variable named after
// the routine that fills it; see the README of this folder for who fills which.

// Named steps of a fixed sequence; an empty routine is skipped (its module has not landed).
struct TEtape
{
    QString Nom;
    std::function<void()> Routine;
};
using TSequence = std::vector<TEtape>;
// The resets of InitAnalyse, the end steps of FinBlocs and the releases of FinAnalyse, in order.
extern TSequence EtapesInitAnalyse;
extern TSequence EtapesFinBlocs;
extern TSequence EtapesFinAnalyse;
// Fills the step of that name; an Exception for a name the sequence does not hold.
void FixerEtape(TSequence& sequence, const QString& nom, std::function<void()> routine);
// Runs the step of that name when it is filled; an Exception for an unknown name.
void ExecuterEtape(const TSequence& sequence, const QString& nom);

// Line readers of the blocks (the reader on the line's first word); empty: error 103.
extern std::function<void(bool debut)> AnalyserLigneNoeuds; // also the NOEUDS start (debut true)
extern std::function<void(TAnalFic& lecteur)> AnalyserLigneBarres;
extern std::function<void()> AnalyserLigneLiaisons;
extern std::function<void()> LireLigneCharges;
extern std::function<void()> AnalyserLigneMasses;
extern std::function<void()> AnalyserCdeMaillage;
extern std::function<void()> AnalyserLigneRequetes;

// Commands of the dispatcher (the reader after the command word); empty: error 103.
extern std::function<void(qint32 code)> AnalyserModeCoordonnees;           // COR 311, COP 312, COS 313
extern std::function<void()> AnalyserCdeRepere;                            // REP
extern std::function<void(TAnalFic& lecteur)> AnalyserCdeGroupe;           // GROUPE
extern std::function<void(TAnalFic& lecteur)> AnalyserCdeFinGroupe;        // FGROUPE
extern std::function<void(const QString& liste)> SelectionnerCasAResoudre; // SELCH
extern std::function<void(qint32 code)> LireOptionsDynamiques;             // CALDYN 901, CALSIS 902

// Steps of the block starts; empty: skipped (no object of their kind can exist).
// The releases written on a BARRES line (the values are the default releases of the block,
// one byte per end, a set bit released).
struct TRelaxationsLues
{
    bool Prefixe = false;
    bool N = false;
    quint8 Valeurs[2] = {0, 0};
    quint8 Masques[2] = {0, 0};
};
extern std::function<void(TAnalFic& lecteur, TRelaxationsLues& relaxations)> LireRelaxations;
extern std::function<void(bool dejaOuvert, bool influenceTranchant, qint32 mode,
                          const TRelaxationsLues& relaxationsDefaut)>
    InitialiserBlocBarres;
extern std::function<void()> FinaliserBarres;
extern std::function<void()> FixerMasqueDdlDefaut;
extern std::function<void()> ControlerAppuisAB;
extern std::function<void(qint32 position, bool imposee, double valeur)> ImposerCoordonnee;
extern std::function<void()> FigerElementsFinis;
// Buckling lengths given as proportions become lengths (LIAISONS start).
extern std::function<void()> AppliquerProportionsFlambement;
extern std::function<void()> InitialiserLectureCharges;

// End of a reading without error; empty: skipped.
extern std::function<void()> TerminerChargementCourant;
extern std::function<void()> OrganiserCasDeCharge;
extern std::function<void()> FinaliserMasses;

// The walls of the PAROIS block, read and checked here, created by the walls model.
struct TLigneParoi
{
    QChar Genre; // 'P' load plane, 'L' linear wall, 'S' surface wall, 'D' slab
    qint32 Numero = 0;
    QString Nom;                 // "pla_", "parlin_" or "par_" and the number on four digits
    TRepTrav* Repere = nullptr;  // the working frame in force
    std::vector<TObjXQ*> Parois; // P: its walls
    TV2R Origine;                // L: ends in the frame's plane, m
    TV2R Extremite;
    std::vector<TObjXQ*> Barres;      // L: loaded bars; S, D: supporting bars
    std::vector<double> AbsPtsRepart; // L: abscissae of the distribution points, m
    TObjXQ* Directrice = nullptr;     // S
    TNoeud* NdAxeX = nullptr;         // D
    TNoeud* NdChOri = nullptr;        // S, D: origin node
    TNoeud* NdOrientPar = nullptr;    // S, D
    QChar projy = u' ';               // '-' or blank
    double AngleRep = 0;              // rad
};
// Creates the object, adds it to the walls table and computes its geometry: a bad geometry
// raises an Exception with its message; the result is 1 when the orientation should be checked,
// else 0. Empty: error 103 with the line's word.
extern std::function<qint32(const TLigneParoi& ligne, TObjXQ*& objet)> CreerObjetParoi;
// BORDSPAROI: the bars of these objects (already checked to carry bars) become wall edges; an
// empty list: no bar is a wall edge any more. Empty: error 103.
extern std::function<void(const KQZR::Utils::ArrayOfInteger& numeros)> DefinirBordsParoi;

// The targets of InitRappelsIHM that later modules supply; an empty one leaves its procedure
// variable as it is.
struct TCiblesRappels
{
    std::function<bool(double& resultat, qint32 index, qint32 numero)> FonctionCoordNoeud;
    std::function<double(qint32 n1, qint32 n2)> FonctionDistNoeuds;
    std::function<bool(double& resultat, qint32 numero)> FonctionLgBarre;
    std::function<void(const QString& texte, double avct, QChar type, qint32 numero)> InfoCalcul;
    std::function<void(double maxi)> InitAvancementCalcul;
    std::function<void()> FinAvancementCalcul;
    std::function<void(double valeur)> AvancementCalcul;
    std::function<void(qint32 ligne0)> PasAPasLigne;
    std::function<void(const QString& texte)> ReglesFR;
};
extern TCiblesRappels CiblesRappels;

} // namespace mvoANA
