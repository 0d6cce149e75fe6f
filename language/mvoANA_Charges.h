#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "study/UOptionsEtude.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class TBarre;
class TChrgt;
class TElCharBPM;
class TNoeud;
class TObjStrucXQ;

// The lines of the CHARGES block: the load cases (CAS), the combinations written by hand (COMBI),
// the moving loads (CONVOI) and, inside a case, its load elements (nodes, self weight,
// temperature, prestress, bars, macro-bars and beams, copies of cases, convoy loads); COEF, the
// combination rules REGLES, the maxima MAXI and the Eurocode displacement limits MAXIDEP with
// their limit lines.
//
// Values are read in the units in force and stored in N, N·m, m, rad, each multiplied by the
// case's coefficient and the global one. Failures: numbered analysis errors through Uerr (the
// silent abort leaves), warning 10050, critical warning 30095, and the free texts of MAXIDEP.
namespace mvoANA_Charges {

// The case being read, nil between cases and after a COMBI line (also UO_Chrgt::ChrgtEnCours).
extern TChrgt* ChrgtCourant;
// The coefficient of the case being read (1 at each case start).
extern double CoefCas;
// After MAXIDEP the lines are displacement-limit lines; off at each CHARGES start.
extern bool ModeLimitesMaxi;
// The buckling case (number without sign, 0 when none) and its number of eigenvalues: the study
// options', which the buckling study reads.
using UOptionsEtude::CasFlambement;
using UOptionsEtude::NbValeursPropresFlambement;
// KDEF of MAXIDEP.
extern double KDefMaxiDep;

// A displacement-limit line after MAXIDEP.
struct TLimiteDeplacement
{
    QChar Genre;                     // 'L' local, 'G' global
    QChar DR;                        // 'D' displacements, 'R' rotations
    std::vector<qint32> Composantes; // 1 X, 2 Y, 3 Z
    double LimiteMaxOuQ = 0;         // the maximum, or the Q limit
    double LimiteFragile = 0;
    TNoeud* Noeud = nullptr;
};
extern std::vector<TLimiteDeplacement> LimitesDeplacements;

// The slots of mvoANA: one line of the block, its start, the close of the current case.
void LireLigneCharges();
void InitialiserLectureCharges();
void TerminerChargementCourant();

// A load element of the current static case, the reader on its first word.
void LireElementCharge();
// Up to 3 values in a plane problem (2 when a = 0), 6 in space (3 when a = 0), put in place in
// global components, forces × b, moments × a, both × CoefCas × CoefGlobalCharges; turned from the
// working frame when asked; the Y-vertical input turned to the model's axes. The count read.
qint32 LireComposantesCharge(double b, double a, bool tourner, TV6R& valeurs);
// The distribution of a bar-type element after its object list (the letter R implied when
// asked); convoi: the convoy restrictions.
void LireRepartitionCharge(TElCharBPM* ec, bool repartitionImpliquee, bool convoi);
// The projection axis letter into ec->Axe (error 48 for the axis out of a plane problem).
void VerifierAxeProjection(TElCharBPM* ec);
// The axes word of a load line already read (G, L, or P followed by its projection axis unless
// axeDeSuite is false); false for any other word.
bool LireAxesCharge(TElCharBPM* ec, qint32 code, bool axeDeSuite = true);
// The element added to the current case and given to its objects (each bar, each bar of a
// beam); none given: every bar of the model.
void AppliquerChargeObjets(TElCharBPM* ec, const std::vector<TObjStrucXQ*>& objets);

// A piece of a load spread over a chain of bars.
struct TMorceauCharge
{
    TBarre* Barre = nullptr;
    qint32 PRU = 0;
    double AbsD = 0; // m, on the bar
    double AbsF = 0;
    TV6R FD;
    TV6R FF;
};
// A point (PRU 0), linear (1) or uniform (2) load between x1 and x2 (m along the chain) cut into
// pieces on the chain's bars; a point load outside [0, length] gives none.
std::vector<TMorceauCharge> RepartirSurChaine(const std::vector<TBarre*>& chaine, qint32 PRU, double x1,
                                              double x2, const TV6R& FD, const TV6R& FF);

// Analysis start: no current case, no buckling case, no displacement limit.
void EffacerReferenceFlambement();

void DemarrerModule();
void ArreterModule();

} // namespace mvoANA_Charges
