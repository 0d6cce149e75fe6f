#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Noeud.h"
#include "numeric/UMatSky.h"
#include "numeric/UMatriceFortran2.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <vector>

struct TCarMeca;

// The program-wide state of one calculation: the numbering, the matrices and the results, with the
// study options that the reader sets (study/UOptionsEtude).
namespace MVOCAGL {

// The study as the reader leaves it (structure kind, OPTIONS, texts, report): study/UOptionsEtude,
// seen here under this module's name.
using UOptionsEtude::AjouterRapportExecution;
using UOptionsEtude::CoefGlobalCharges;
using UOptionsEtude::CommentaireEtude;
using UOptionsEtude::DernierEtatStructure;
using UOptionsEtude::EncombrementMaxiModele;
using UOptionsEtude::EtatEtude;
using UOptionsEtude::EtatsUtilises;
using UOptionsEtude::FixerDimensionProbleme;
using UOptionsEtude::InitialiserEtude;
using UOptionsEtude::ModeAmortissement;
using UOptionsEtude::ModeEC;
using UOptionsEtude::NbDdlNoeud;
using UOptionsEtude::NbIterNonLineaire;
using UOptionsEtude::NbTranslations;
using UOptionsEtude::NoeudsLiesPresents;
using UOptionsEtude::NumerotationSansOptimisation;
using UOptionsEtude::OptionDynamique;
using UOptionsEtude::OptionFlambement;
using UOptionsEtude::OptionNonLineaire;
using UOptionsEtude::PlusieursEtatsStructure;
using UOptionsEtude::ProblemePlan;
using UOptionsEtude::RapportActif;
using UOptionsEtude::RapportExecution;
using UOptionsEtude::RefDocEtude;
using UOptionsEtude::SaisieAxeYVertical;
using UOptionsEtude::SousTitreEtude;
using UOptionsEtude::TableAmortissement;
using UOptionsEtude::TitreEtude;
using UOptionsEtude::TypeStructure;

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
// Storage of "matrig": the skyline up to SeuilMatriceCreuse - 1 free equations, compressed
// columns (TMatSky::RendreCreuse, a sparse Cholesky) from it on and whenever the skyline would not
// fit in memory. The setting TRAMVIK_MATRIG (environment, read at the module's start) forces
// either: "SKY" the skyline, "CREUSE" the compressed columns; tests set ModeMatrig.
enum class TModeMatrig { Auto, Profil, Creuse };
extern TModeMatrig ModeMatrig;
extern qint32 SeuilMatriceCreuse;
// The mode the setting's text asks for (Auto for an empty or unknown text).
TModeMatrig ModeMatrigDuReglage(const QString& texte);

extern std::unique_ptr<TMatSky> MatriceRigidite;    // "matrig", NbDdlTotal columns
extern std::unique_ptr<TMatSky> MatriceGeometrique; // "matgeom"
// One matrix per damping ratio of UValeursCalcul::TauxAmortissement, "matrigamort" + index.
extern std::vector<std::unique_ptr<TMatSky>> MatricesRigidite;
extern TFMatrix MatVecCh;        // NbLignesResultat() rows, one column per calculated case
extern TFMatrix MatVecChDepLies; // NbNoeudsLies * NbDdlNoeud rows per case
extern TFMatrix MatDynVecD;      // time-history results
extern TFMatrix MatVecChNL;      // non-linear loads
// The buckling results: one column per mode, the mode on the equation rows and its critical
// multiplier in row LigneValeurPropre.
extern TFMatrix MatResulVPFlambement;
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

// Start of the module (engine folder's start): the numbering, the matrices and the results
// released, the report window unset. End: the same.
void DemarrerModule();
void ArreterModule();

} // namespace MVOCAGL
