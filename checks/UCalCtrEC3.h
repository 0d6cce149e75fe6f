#pragma once

#include "model/UO_Barre.h"

#include <QtGlobal>

class TMateriau;
class TMateriauEC3;
struct TCarMeca;

// The Eurocode 3 check of a steel section under one combination (EN 1993-1-1, parts of
// EN 1993-1-5 and options of the French national annex): the section family, the class of
// Table 5.2 with the effective class-4 values, the cross-section resistances of 6.2, the web
// checks, member buckling, lateral-torsional buckling, the interaction factors of Annex A and the
// criteria (6.61) and (6.62), written as criteria and detail lines into the working record.
//
// Units SI (m, N, N·m, Pa); N = FX is positive in compression. Failures: VerifSectionEC3 returns
// 1 when the check could not run, 2 for a steel not produced in the thickness (ErrCal 2); an
// exception inside the check ends it with 1 and its message goes to the pass's messages for the
// bar. The other routines never raise (a zero size gives infinities, shown as not computable).
namespace UCalCtrEC3 {

// Section families.
constexpr qint32 FamilleAutre = 0, FamilleIH = 1, FamilleCaisson = 2, FamilleTube = 3, FamilleRectPlein = 4,
                 FamilleRondPlein = 5;

// The EC3 part of the working record: ε, fy for the largest plate, fy/γM0, fy/1.732, its /γM0.
void ConstantesMateriauEC3(TMateriau* materiau, const TCarMeca& cm, TCalculNT& calc);
// The check contract of the verification engine.
qint32 VerifBarreEC3(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1);
// Family of the section (first matching row) and the rolled mark (calculation code 4).
qint32 FamilleSectionEC3(const TTypeBarre& type, bool& lamine);
// 0 checked, 1 error before the resistances, 2 steel not produced in that thickness.
qint32 VerifSectionEC3(qint32 famille, bool lamine, TResulCtMax& rctm, TCalculNT& calc, TMateriauEC3& mat,
                       TBarre& barre);

// Classes: the first i with λ < limit i or limit i = 0, else 4.
qint32 ClasseSelonLimites(double l1, double l2, double l3, double lambda);
// Class-3 limit of an internal part for ψ, and of an outstand flange.
double Limite3(double psi);
double LimiteO(double psi);
// The limits Pα of an internal part in bending and compression (α the compressed fraction).
void LimitesPalpha(double alpha, double& l1, double& l2, double& l3);
qint32 ClasseTubeEC3(TMateriauEC3& mat, TCalculNT& calc, const TCarMeca& cm, double Mz, double My, double N);
qint32 ClasseCaissonEC3(TCalculNT& calc, const TCarMeca& cm, double Mz, double My, double N);
// One pair of box parts bent by a moment, the other pair; the part classes (other, bent) are the
// larger over F1 and F2.
qint32 ClassePaireParoisEC3(const TCalculNT& calc, double A, double M, double e, double c, double t,
                            double lambdab, double lambdao, double rapportHauteur, double N,
                            qint32& classeAutre, qint32& classePliee);
qint32 ClasseProfilIEC3(TCalculNT& calc, const TCarMeca& cm, double Mz, double My, double N);

// Effective class-4 values.
double LargeurEfficaceSemelleEC3(const TCalculNT& calc, const TCarMeca& cm, double cf, double rp);
void LargeursEfficacesAmeEC3(const TCalculNT& calc, const TCarMeca& cm, double cw, double psi, double& be1,
                             double& be2);
void SectionEfficaceIEC3(TCalculNT& calc, const TCarMeca& cm, bool lamine, double cf, double cw, double rp);
// Area of the pair; its modulus contribution in module.
double SectionEfficaceParoisEC3(bool classe4, double h, double t, double k, double c, double lambda,
                                double& module);

// Cross-section resistances (6.2) and the web checks.
void ResistancesSectionEC3(qint32 famille, const TCarMeca& cm, TMateriauEC3& mat, TBarre& barre,
                           TCalculNT& calc, double Mz, double My, double T, double Vz, double Vy);
void VerifContraintesFibresEC3(const TCarMeca& cm, TMateriauEC3& mat, TCalculNT& calc);
double MomentResistantReduitCisaillement(qint32 famille, bool axeZ, TCalculNT& calc, const TCarMeca& cm,
                                         double rho);
void ReduireModuleCisaillement(double& W, double h, double t, qint32 classe, double rho);

// Member stability (6.3, Annex A).
double CoefReductionFlambement(qint32 courbe, double lambda);
double ElancementReduit(double Ncr, double fy, double aire);
double MomentCritiqueDeversement(bool fermee, const TBarre& barre, const TCarMeca& cm, bool uniforme,
                                 double G, double E);
double EffortCritiqueTorsion(const TBarre& barre, const TCarMeca& cm, double G, double E);
void StabiliteEC3(qint32 famille, bool lamine, bool deversement, const TResulCtMax& rctm, const TCarMeca& cm,
                  TMateriauEC3& mat, const TBarre& barre, TCalculNT& calc);

// Module start: the rule code 69651 registered with the verification engine.
void DemarrerModule();
void ArreterModule();

} // namespace UCalCtrEC3
