#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <array>

class TAnalFic;
class TProfile;
class TTypeBarre;

// The bar types of the BARRES and BIELLES blocks: the type commands (TYPE, CAT, REC, ROND, COMP,
// PRS, UPRS, CAISSON, JARRET, PERVAR, ARC, FIBRES, ROT), the current type and the arc type being
// used. The bars block (UA_BARRES) owns the other settings of the block; the few that new types
// take are kept here so that the two modules share one copy.
//
// Values are read in the units in force (lengths, areas, moduli and second moments) and stored in
// m, m², m³, m⁴. The commands that end with a bar line, and the PRS along nodes and JARRET that
// write command texts, go on through the bars block's line reader (mvoANA::AnalyserLigneBarres).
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
// Freezes the current type when it is still in definition (FinaliserTypeBarre: an unnumbered type
// identical to an earlier one gives way to it, and the earlier one becomes current).
void FigerTypeCourant();
// Validates the current type when it is still in definition and defined by a section (warning
// 20161 prefixed with the type's name).
void ControlerTypeCourant();
// A command of the second group of the bars block clears the memory of the last PRS along nodes.
void EffacerMemoirePRS();
// One type command, its word (code) read: false when code is not a type command.
bool AnalyserCdeType(qint32 code, TAnalFic& lecteur);

// The type of segment k (from 1) of the arc type being used, made current (still in definition
// when it is new): the type numbered 100·N + k when the arc type has a number N and that type
// exists, else a new rectangle or variable plate. Error 31 for k = 15 or a segment without its
// end height; nil when no arc type is being used.
TTypeBarre* TypeSegmentArc(qint32 k);
// The segments of the arc type being used (its heights less one); 0 when none.
qint32 NombreSegmentsArc();

// A new type of that command code, added to the type table and made current, with the block
// settings; the type in definition is frozen first and the arc type forgotten.
TTypeBarre* NouveauTypeBarre(qint32 code);
// After "=" or "==": an optional type number (1..999999999, error 34), then the name (the rest of
// the line). False, nothing read, when no "=" stands there.
bool LireNumeroNomType(TAnalFic& lecteur, qint32& numero, QString& nom);
// The number (when not 0; error 34 when another type has it) and the name (when not empty) of
// the current type when it is still in definition.
void NommerTypeEnDefinition(qint32 numero, const QString& nom);
// A catalogue profile read into profil (a copy of the model's profile): a group of angles (LD, LM,
// LX, with its gap after "E") is made from its angle. nom: the profile's name. True for a group
// of angles. Errors 23 (no name), 24 (not found, or LM, LX of a profile that is not an angle).
bool LireProfilCatalogue(TAnalFic& lecteur, TProfile& profil, QString& nom);

// The values of a PRS along nodes in the units of the text: b, tf, hw, tw and, for a box, ea.
using TValeursPRS = std::array<double, 5>;
// PRS along nodes: the bar and node lists (errors 31, 22, 8), the optional number and name, then
// for each bar a PRS command (code 221, 1108 or 1096) and a bar line read through the bars
// block's line reader; lettre ' ', 'D' (FD) or 'F' (FF); nombre values of each section.
void DefinirTypesVariables(TAnalFic& lecteur, qint32 code, QChar lettre, const TValeursPRS& debut,
                           qint32 nombre, const TValeursPRS& fin);

void DemarrerModule();
void ArreterModule();

} // namespace UA_TypesBarres
