#pragma once

#include "engine/UMatSky.h"
#include "engine/UMatriceFortran2.h"
#include "foundation/KQZR.UtilsVect.h"
#include "language/UGlobAnalyse.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Noeud.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <vector>

struct TCarMeca;

// The program-wide state of one calculation. The command reader sets the structure kind while it
// reads OPTIONS; every solver reads it.
namespace MVOCAGL {

// Plane problem (OPTIONS); with UGlobAnalyse::AxeVerticalZ it gives the structure kind.
extern bool ProblemePlan;
// 1 plane with Y vertical, 2 plane with Z vertical, 3 space; -1 before the first OPTIONS.
extern qint32 TypeStructure;
// DOF positions of a calculation node: 3 plane, 6 space.
extern qint32 NbDdlNoeud;
// Coordinates of a point: 2 plane, 3 space.
extern qint32 NbTranslations;
// TypeStructure, NbDdlNoeud and NbTranslations from ProblemePlan and AxeVerticalZ.
void FixerDimensionProbleme();

// ---------------------------------------------------------------------------
// The study as the reader leaves it (OPTIONS, its lines and the block starts).

extern bool ModeEC; // the active combination rules are Eurocode rules
// OPTIONS Y in the Eurocode mode: the model keeps Z vertical, the text is written with Y up (the
// node, release and support readers turn what they read).
extern bool SaisieAxeYVertical;
extern bool NumerotationSansOptimisation; // NOP: calculation nodes in node-table order
// 0 static, 1 dynamic, 2 seismic, 3 buckling, 4 non-linear: one variable with the analysis state's.
using UGlobAnalyse::EtatEtude;
extern bool OptionDynamique;                   // a dynamic or seismic study (CALDYN, CALSIS)
extern bool OptionFlambement;                  // CALFLB
extern bool OptionNonLineaire;                 // CALNONLIN
extern qint32 NbIterNonLineaire;               // 3 .. 9
extern qint32 ModeAmortissement;               // damping given by 0 VAL, 1 ELT, 2 FREQ
extern std::vector<double> TableAmortissement; // FREQ damping: 0, then ratio and frequency pairs
// Structure states 0 .. DernierEtatStructure; bit j of EtatsUtilises: state j + 1 is given to
// some object.
using UGlobAnalyse::DernierEtatStructure;
extern bool PlusieursEtatsStructure;
extern qint32 EtatsUtilises;
extern double CoefGlobalCharges;      // coefficient of every load read
extern double EncombrementMaxiModele; // the largest extent of the nodes over the three axes, m
extern bool NoeudsLiesPresents;       // some node depends on another (DL of the supports block)

// Texts of the study.
extern QString TitreEtude;
extern QString SousTitreEtude;
extern QString RefDocEtude;
extern QString CommentaireEtude;

// The written execution report, when the user asked for one.
extern bool RapportActif;
extern QString RapportExecution;
// The line and CR LF, when the report is on.
void AjouterRapportExecution(const QString& ligne);

// ---------------------------------------------------------------------------
// Degrees of freedom and the numbering (MVOCONS::NumeroterSysteme fills them).

// Component code (1 FX .. 6 MZ) of DOF position d = 1..NbDdlNoeud of the structure kind.
qint32 ComposanteDdl(qint32 d);
// "FX" .. "MZ" of a component code.
QString NomComposante(qint32 composante);

// The calculation nodes in numbering order (the model's array, used here under this name);
// NbNoeudsCalcul its length.
using UO_Noeud::NoeudsDeCalcul;
extern qint32 NbNoeudsCalcul;
// NbNoeudsCalcul x NbDdlNoeud equation numbers, node by node: entry i * NbDdlNoeud + d - 1
// (i the 0-based calculation node) is 1..NbInconnues free, NbInconnues + 1..NbDdlTotal
// blocked, 0 not taking part.
extern std::vector<qint32> TableDdl;
// Entry (i, d) of TableDdl.
qint32 NumeroDdl(qint32 i0, qint32 d);
extern qint32 NbDdlTotal;
extern qint32 NbDdlBloques;
extern qint32 NbInconnues;
// The calculated load cases and the seismic ones: the case organisation's counts.
using UO_Chrgt::NbCasCalcules;
using UO_Chrgt::NbCasSismiques;
extern qint32 NbNoeudsLies;
extern bool MassesPresentes;

// Matrices and results of the calculation (LibererGlobauxCalcul frees them).
extern std::unique_ptr<TMatSky> MatriceRigidite;    // "matrig", NbDdlTotal columns
extern std::unique_ptr<TMatSky> MatriceGeometrique; // "matgeom"
// One matrix per damping ratio of UValeursCalcul::TauxAmortissement, "matrigamort" + index.
extern std::vector<std::unique_ptr<TMatSky>> MatricesRigidite;
extern TFMatrix MatVecCh;        // NbLignesResultat() rows, one column per calculated case
extern TFMatrix MatVecChDepLies; // NbNoeudsLies * NbDdlNoeud rows per case
extern TFMatrix MatDynVecD;      // time-history results
extern TFMatrix MatVecChNL;      // non-linear loads
// Per result slot: resultant of the applied loads (6), then of the support reactions (6), at
// the origin of the global axes.
using TResultanteCas = std::array<double, 12>;
extern std::vector<TResultanteCas> ResultantesCas;
// Results are there for the result windows: the analysis state's one flag.
using UGlobAnalyse::ResultatsDisponibles;

// Entry r (1..NbDdlTotal; entry 0 unused): the 1-based position of equation r in TableDdl,
// filled by the numbering once TableDdl is final.
extern std::vector<qint32> PositionsDdl;
// 1-based position of equation r in TableDdl, 0 when absent (the inverse table, O(1)).
qint32 PositionDdl(qint32 r);
// The calculation node (0-based) and the DOF position (1-based) of equation r; false when absent.
bool NoeudEtComposanteDdl(qint32 r, qint32& noeud0, qint32& position);
// "erreur au noeud n, composante FY" or "erreur dans barre b/k, composante FY".
QString TexteErreurDdl(qint32 r);
// "%6d  " with the node number, "b%6d/%1d" for a point inside a bar.
QString LibelleNoeudCalcul(qint32 i0);

// Rows of a column of MatVecCh.
qint32 NbLignesResultat();
qint32 LigneResultanteReactions();
qint32 LigneResultanteCharges();
qint32 LigneValeurPropre();
qint32 LigneAmortissement();

// Adds the torsor (F, M) acting at the calculation node to the resultant rows of the column
// (charges: the load rows, else the reaction rows), negated first when asked; moments about the
// origin.
void AjouterTorseurResultante(bool charges, qint32 colonne, qint32 noeud0, bool negatif, const TV6R& torseur);
// The same force, its moment transported from the point to the node: M + F x (node - point).
TV6R TransporterTorseur(const TV3R& point, const TV3R& noeud, const TV6R& torseur);
// Normal stress at each fibre of the section; the sign true gives compression-positive values.
void ContraintesFibres(bool signe, const TCarMeca& section, std::array<double, 8>& sortie, double N,
                       double My, double Mz);

// The stiffness matrix file: reports and saves (a failed save is not reported); reloads and stops
// with the text of a failure.
void EnregistrerMatriceRigidite(TMatSky& matrice, const QString& fichier);
void RechargerMatriceRigidite(TMatSky& matrice, const QString& fichier);
void LibererMatricesAmortissement();
// Frees every matrix and block above and empties the tables of the numbering.
void LibererGlobauxCalcul();

// The execution report window (headless: the text is recorded as a message box).
extern std::function<void(const QString& texte)> ProcAfficherRapport;
void AfficherRapportExecution();
// Leave the result windows: asked once for a large model with results.
bool ConfirmerQuitterResultats();
void FixerQuitterResultats(bool valeur);

// Start of an analysis: TypeStructure -1, a static study, every study flag off, no damping data,
// one structure state, the load coefficient 1, no extent and no dependency (the texts are the reader's).
void InitialiserEtude();

// Start of the module (engine folder's start): every variable above at its initial value
// (space structure, no report). End: the texts and the damping table released.
void DemarrerModule();
void ArreterModule();

} // namespace MVOCAGL
