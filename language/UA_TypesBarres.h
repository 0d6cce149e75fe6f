#pragma once

#include <QtGlobal>

class TAnalFic;
class TTypeBarre;

// The bar types of the BARRES and BIELLES blocks: the type commands (TYPE, CAT, REC, ROND, COMP,
// PRS, UPRS, CAISSON, JARRET, PERVAR, ARC, FIBRES, ROT), the current type and the arc type being
// used. The bars block (UA_BARRES) owns the other settings of the block; the few that new types
// take are kept here so that the two modules share one copy.
//
// Failures: the commands report through Uerr (numbered errors, then the silent abort).
namespace UA_TypesBarres {

// Block settings that a new type takes. The bars block sets the first two at each block start;
// the last three are set only when the block is newly opened (and by BLOCAGELAT, TYPE E C, TYPE E S).
struct TReglagesTypes
{
    qint32 ModeBloc = 2; // 1 BIELLES, 2 BARRES
    bool InfluenceTranchant = true;
    double CoefBlocageLat = 1.0;
    bool VerifierContraintesSurFibres = false;
    double SecNsSecB = 0.95;
};
extern TReglagesTypes Reglages;

// The current type (nil when none) and the arc type being used (nil when none).
extern TTypeBarre* TypeBarreCourant;
extern TTypeBarre* TypeArcCourant;

// Block start: no current type, no arc type, the memory of the last PRS along nodes emptied.
void InitialiserBlocTypes();
// Freezes the current type when it is still in definition (FinaliserTypeBarre).
void FigerTypeCourant();
// Validates the current type when it is still in definition and defined by a section (warning
// 20161 prefixed with the type's name).
void ControlerTypeCourant();
// A command of the second group of the bars block clears the memory of the last PRS along nodes.
void EffacerMemoirePRS();
// One type command, its word (code) read: false when code is not a type command.
bool AnalyserCdeType(qint32 code, TAnalFic& lecteur);

void DemarrerModule();
void ArreterModule();

} // namespace UA_TypesBarres
