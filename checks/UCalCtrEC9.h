#pragma once

#include "model/UO_Barre.h"

#include <QtGlobal>

#include <vector>

class TMateriau;
class TMateriauEC9;
struct TCarMeca;

// One flat plate part of the section model of the Eurocode 9 classification.
struct TEltSection
{
    TV2R coO, coE;   // (y, z) of its start and end from the section's centre, m
    double b = 0;    // width of its slenderness
    double bepu = 0; // developed length (its area)
    double t = 0;    // thickness
    double bst = 0;  // b / t
    double rho = 1;  // local-buckling reduction, 1 when not reduced
    double dgo = 0;  // distances of its ends from the neutral axis, positive when compressed
    double dge = 0;
    double psi = 0;    // stress ratio
    double eta = 0;    // the factor η
    double epselt = 0; // not written by the check
    bool abcA = false; // its free edge is the more compressed end
    qint32 oce1 = 0;   // 1 outstand free at coO, 2 internal, 3 outstand free at coE
    qint32 clelt = 0;  // its class
};
using TEltsSection = std::vector<TEltSection>;

// The Eurocode 9 check of an aluminium section under one combination (EN 1999-1-1): the section
// classes of 6.1.4 for N, My and Mz (plate parts of an I or H, a box with or without overhangs,
// a tube; welded rows of Tables 6.2 and 6.3), the effective class-4 values, the cross-section
// criteria 6.2.1 to 6.2.9 and web shear buckling 6.5.5, flexural and lateral-torsional buckling
// and the interactions (6.59), (6.60), (6.62) and (6.63).
//
// Units SI (m, N, N·m, Pa); FX ≥ 0 is compression. Failures: an exception inside the check ends it
// with result 1 and its message goes to the pass's messages for the bar; a zero modulus or area
// gives ratios that the record shows as not computable.
namespace UCalCtrEC9 {

// Shape codes (the Eurocode 3 families').
constexpr qint32 FormeAutre = 0, FormeIH = 1, FormeCaisson = 2, FormeTube = 3, FormeRectPlein = 4,
                 FormeRondPlein = 5;

// fo, fo/γM1, ε = √(250 MPa / fo), fo/1.732 and its /γM1.
void ConstantesMateriauEC9(TMateriau* materiau, const TCarMeca& cm, TCalculNT& calc);
// The shape code of a bar type (first matching row).
qint32 FormeSectionEC9(const TTypeBarre& type);

// Classification (classe AB: 0 buckling class A, 1 B; the welded rows are always used).
void ClasserSectionEC9(qint32 forme, qint32 classeAB, bool soude, double Mz, double My, double N,
                       const TCarMeca& cm, TCalculNT& calc);
TEltsSection EltsSectionIEC9(const TCarMeca& cm);
TEltsSection EltsSectionCaissonEC9(const TCarMeca& cm);
void ClasserTubeEC9(qint32 classeAB, const TCarMeca& cm, TCalculNT& calc);
void ClasserEltsEC9(TEltsSection& elts, qint32 classeAB, double Mz, double My, double N, TCalculNT& calc);
void ClasserCompressionEC9(TEltsSection& elts, qint32 classeAB, double N, TCalculNT& calc);
void ClasserFlexionEC9(TEltsSection& elts, qint32 classeAB, qint32 axe, qint32 profondeur, double M,
                       TCalculNT& calc);
// Neutral axis and largest distance along z (axe 1, for My) or y (axe 2, for Mz) of the parts'
// reduced areas; with the modulus, the elastic modulus of the line model.
void CaracteristiquesEltsEC9(const TEltsSection& elts, qint32 axe, double& cbarre, double& dmax,
                             double* module);
TEltSection DefinirEltSection(qint32 oce1, TV2R coO, TV2R coE, double b, double bepu, double t);
// The class of slenderness s of a part (its row by oce1), its ρ set.
qint32 ClasserPartieEC9(TEltSection& e, qint32 classeAB, double s);

// The check.
qint32 VerifBarreEC9(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1);
qint32 VerifMembreEC9(qint32 forme, TResulCtMax& rctm, TCalculNT& calc, const TMateriauEC9& mat,
                      const TBarre& barre);
void VerifFibresEC9(const TCarMeca& cm, TCalculNT& calc);
void VerifSectionEC9(qint32 forme, const TCarMeca& cm, TCalculNT& calc, const TMateriauEC9& mat,
                     const TBarre& barre);
void VerifStabiliteEC9(qint32 forme, const TResulCtMax& rctm, TCalculNT& calc, const TMateriauEC9& mat,
                       const TBarre& barre);
double CoefFlambementEC9(qint32 classeAB, double lambda);
double ElancementReduitEC9(double Ncr, double fo, double A);
double MomentCritiqueEC9(qint32 forme, const TCarMeca& cm, const TBarre& barre, double E, double G);
// The moment resistance of axe (1 y, 2 z) reduced for shear by ρ; Wcal changed.
double ReduireMomentEC9(qint32 forme, qint32 axe, double rho, const TCarMeca& cm, TCalculNT& calc);
void ReduireModuleAmeEC9(qint32 axe, double h, double t, double rho, TCalculNT& calc);
void CritereFlexionCompressionYEC9(TCalculNT& calc, double N, double chiY, double NRd, double xi, double My);
void CritereFlexionCompressionZEC9(TCalculNT& calc, double N, double chiZ, double NRd, double eta, double Mz,
                                   double xi);

// Module start: the rule code 69666 registered with the verification engine.
void DemarrerModule();
void ArreterModule();

} // namespace UCalCtrEC9
