#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "graphics/UZoom.h"
#include "uikit/UDataVal.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <span>

class TChrgt;
class TNoeud;

// The state that the drawing frame, the OpenGL view and every drawing unit share: the current
// view, the frame's choices, the largest values of the loads and results and the scale
// coefficients drawn from them. It starts at zero with the program and lives for the whole run.
namespace UVariablesDessin {

extern Tzoom VueCourante;
// 1 données, 2 déplacts, 3 efforts, 4 contraintes, 5 vect.propres, 6 analyse dyn.
extern qint32 TypeAffichage;
// Kinds drawn: 1 meshes, 2 walls, 4 loads, 8 bars, 16 finite elements, 32 structure lines.
extern quint32 ObjetsAffiches;
extern quint32 ModeSelection; // the kinds the rectangle selection may take
extern quint32 EtatsStructureAffiches;
extern TChrgt* ChargementCourant;
extern qint32 ComposanteChargesAffichee; // 0 all, 1 X, 2 Y, 3 Z
extern bool ModePage, RotationPage, Monochrome;
extern bool AfficherEchelle;
extern bool AfficherReperesTravail;
extern qint32 PositionRepereGeneral, TailleRepereGeneralPC, TailleRepereTravailPC;
extern qint32 PositionLegendeContraintes;
extern qint32 CouleurFond; // 0x00BBGGRR
extern QString TitreDessin2;
extern qint32 JeuEchelles; // 0 or 1
// The display scales by set, in the order of TEchelleAffichage; the drawing frame's slider panel
// owns and sets them, the units read the current value (valcal) of the set in use.
enum TEchelleAffichage { eaTextes, eaSymboles, eaCharges, eaDeplacements, eaEfforts };
extern std::array<std::array<TDataVal, 5>, 2> EchellesAffichage;
// The current value of scale k of the set in use (JeuEchelles outside 0..1 reads set 0).
double EchelleAffichage(TEchelleAffichage k);
// [0] unused, [1] loads, [2] forces, [3] moments, [4] reaction forces, [5] reaction moments,
// [6] translations, [7] rotations.
extern std::array<double, 8> MaxiEchelles;
extern qint32 PhaseAnimation; // -1 still
extern double FacteurPhase;   // 1 still
extern quint32 MasqueSansFenInfo;
extern TNoeud* NoeudDist1;
extern TNoeud* NoeudDist2;

// What the units read besides: the case drawn, the scales they derive, the frame's display
// options, the light and the node snapping distance.
extern TChrgt* ChargementAffiche;
extern double EchelleCharges, EchelleDeformees, EchelleEfforts;
extern quint32 PrmsAff;
extern qint32 PositionProjecteur; // 0 to 8
extern double EclAmbiance;        // per cent
extern qint32 DistAccroPixels;

// The display option "échelle par chargement": each case scaled by its own maxima.
constexpr quint32 paEchelleParChargement = 0x00010000;

// Zeroes MaxiEchelles; [1] from the loads of cases 1 to NbChrgts, then, with results, [2] to [7]
// from the display maxima of every solved case.
void CalculerMaxiEchellesDessin(bool avecResultats);
// max(v, 1) x 20 / LongueurModele: at display scale 1 the value v is drawn a twentieth of the model.
double CoefEchelle(double v);
double CoefCharges(TChrgt* ch);
// Components 1 to 3 forces, 4 to 6 moments.
double CoefEfforts(TChrgt* ch, qint32 composante);
// 1 forces, 2 moments.
double CoefReactions(TChrgt* ch, qint32 i);
// 1 translations, 2 rotations; max(v, 1e-8) x 20 / LongueurModele.
double CoefDeplacements(TChrgt* ch, qint32 i);
// The three values from index i times x, or only the component ComposanteChargesAffichee;
// values past the end read 0.
TV3R VecteurAffiche(std::span<const double> valeurs, qsizetype i, double x);
TV3R VecteurAfficheBrut(std::span<const double> valeurs, qsizetype i);

void DemarrerModule();
void ArreterModule();

} // namespace UVariablesDessin
