#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

class TNoeud;
class TBarre;
class TChrgt;
struct TChrgtList;
struct TControlDeplNd;
struct TFMatrix;

// The result listings of nodes and supports: the validity check (resultant of the applied loads A
// against the resultant of the reactions R per solved case), the reactions of the chosen supports
// and of the linked nodes, the displacements of the chosen nodes, the displacements relative to a
// chain of contiguous bars and the displacement controls (MAXIDEP).
//
// Failures: the stop request raises EListageInterrompu ("interrompu") out of the loops, the lines
// being cleared; an empty choice, or results that are not there (ResultatsDisponibles false),
// write nothing; bars that do not form one open chain show the text of error 31 in a message box.
namespace MvoListR {

// Shared by the bar listings.
// Component i (1 to 6) is a degree of freedom of MVOCAGL::TypeStructure (plane Y: 1 2 6; plane Z:
// 1 3 5; space: all).
bool ComposanteActive(qint32 i);
// The start of a units line, "  (" + text 1 + " : ".
QString DebutUnites();
// start + force unit + " , " + force unit + "." + length unit + " )" (names trimmed), and
// start + length unit + " , " + angle unit + " )".
QString LigneUnitesForces(const QString& prefixe);
QString LigneUnitesDeplacements(const QString& prefixe);
// A force component (moment for i > 3) or a displacement component (rotation for i > 3) in the
// units of the current section.
QString TexteForce(qint32 i, double x);
QString TexteDeplacement(qint32 i, double x);
// A result slot's record, or nil when the node or the slot has none.
const TV6R* SlotNoeud(const std::vector<TV6R>& table, const TChrgt* cas);

// The output frame line: text 109, then the working frame's name or text 139.
void LigneRepereSorties();
// FormatValeurUnite with any value below 0.01 in output units written 0.
QString FormatValeurUniteArrondie(bool momentOuRotation, qint32 genre, qint32 decimales, double x);

// The reactions of a supported node for one case: the origin-section forces of the bar of a
// bar-given support, else the active components of ResulReac (the others 0).
TV6R ReactionsAppui(const TNoeud* noeud, const TChrgt* cas);
// Listed node and its blocked directions: false for a node that is not listable (unless forced),
// descriptive, or whose directions are all blocked.
bool BlocagesNoeud(std::array<bool, 6>& bloque, const TNoeud* noeud, bool force);

// The factors of a combination case as "1.35 × 1 + 1.5 × 2" (factor × case number); empty for a
// case that is no combination.
QString FacteursCombinaison(const TChrgt& ch);
// A bar of the model is of timber (Eurocode 5 or CB71): the displacement listing's note on
// creep concerns it.
bool EtudeAvecBarresBois();
void ListerValidite();
void ListerReactions();
void ListerReactionsNoeud(TNoeud* noeud);
void ListerDeplacements();
void ListerDeplacementsNoeud(TNoeud* noeud, bool montrer);
void ListerDeplRelatifs();
// The displacement controls of a node (its chain from ixCDN1), into the current listing.
void ListerControlesNoeud(const TNoeud* noeud);
void ListerMaxiDeplacements();

// The eigen listings: the frequencies of every mass definition (with the modes at the nodes) and
// the critical buckling multipliers (with the buckling modes).
void ListerValeursPropres(bool avecVecteurs);
void ListerCoefsCritiques(bool avecVecteurs);
// The row of a node (accepted by BlocagesNoeud) in the listing of mode c of the results M: its
// calculation node's label, then the six columns, the structure kind's holding the mode's value
// or text 107 on a blocked direction.
void LigneModeNoeud(qint32 c, const TNoeud* noeud, const TFMatrix& M);

// The governing maxima of the displacement controls, computed by the maxima module; until it is
// installed, ListerMaxiDeplacements stops with error 103.
extern std::function<void()> ProcCalculerMaxiDeplNoeuds;
// One criterion of a control (1 maximum, 2 quasi-permanent, 3 brittle elements): its governing
// value, the combination that governs it and the parts of that value. The maxima module fills it;
// until it is installed, a control with a positive limit stops with error 103.
struct TCritereControle
{
    double Valeur = 0;
    QString Combinaison;
    double WInst = 0;
    double Fluage = 0;
    double WG2 = 0;
    double Wqp = 0;
    QString CombinaisonQP;
};
extern std::function<bool(const TControlDeplNd& controle, qint32 critere, TCritereControle& r)>
    ProcCritereControle;

void DemarrerModule();
void ArreterModule();

} // namespace MvoListR
