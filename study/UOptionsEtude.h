#pragma once

#include "study/UGlobAnalyse.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// The study as the reader leaves it: the structure kind, the options of OPTIONS and its lines, the
// texts of the study and the execution report. The command reader sets them, every solver reads
// them (engine/MVOCAGL re-exports them under its own name). Plain variables: no failure to report.
namespace UOptionsEtude {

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
// CALDYN and CALSIS: the modes of each mass definition, the damping (absent: a constant ratio of
// 0) and, for the seismic study, the site and spectrum parameters (ranks from 0 in their lists).
extern qint32 NbModes;
extern bool AmortissementAbsent;
extern double ValeurAmortissement; // the ratio of VAL
struct TParametresSismiques
{
    qint32 ZS = 0;
    double AN = 0; // m/s²
    double TAU = 0;
    qint32 GEOL = 0;        // A*B*C*D*E (Eurocode mode) or S0*S1*S2*S3
    qint32 AXEG = 0;        // X*Y*Z
    qint32 COMBIREP = 0;    // SRSS*CQC*ADD
    qint32 TYPESPECTRE = 0; // DSGN*ELAS
};
extern TParametresSismiques ParametresSismiques;
// The FLB load case (its number without sign, 0 when none) and the number of buckling values
// (0: asked by the buckling study, then kept).
extern qint32 CasFlambement;
extern qint32 NbValeursPropresFlambement;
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

// Start of an analysis: TypeStructure -1, a static study, every study flag off, no damping data,
// one structure state, the load coefficient 1, no extent and no dependency (the texts are the reader's).
void InitialiserEtude();

// Start of the module (study folder's start): every variable above at its initial value (space
// structure, no report, no texts). End: the texts, the report and the damping table released.
void DemarrerModule();
void ArreterModule();

} // namespace UOptionsEtude
