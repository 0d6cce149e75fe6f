/*
 * Checks an aluminium member under one combination against Eurocode 9, first the cross-section,
 * then its stability, and writes the ratios into the working record. VerifBarreEC9 leads:
 * VerifMembreEC9 classifies the section part by part, turns the classes into moduli and
 * resistances, then runs the fibre or section criteria and last the buckling ones. The steps share
 * calc: material constants must be there before the check, and the section step may lower the
 * moduli and moment resistances that the stability step reads, so their order matters. The record
 * is merged into the two envelopes at the end, even after a failure.
 */
#include "checks/UCalCtrEC9.h"

#include "checks/UCalCtrEC3.h"
#include "checks/UCalCtrECglb.h"
#include "checks/Uversec.h"
#include "model/UCarMeca.h"
#include "model/UO_Materiau.h"
#include "model/UO_Type.h"
#include "model/UParams.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

using namespace UCalCtrECglb;

namespace UCalCtrEC9 {

// FormeSectionEC9 returns the Eurocode 3 family code unchanged as a Forme value. Should one of
// these constants change on one side only, the switches below would take the wrong shape, so the
// build stops instead.
static_assert(FormeIH == UCalCtrEC3::FamilleIH && FormeCaisson == UCalCtrEC3::FamilleCaisson &&
              FormeTube == UCalCtrEC3::FamilleTube && FormeRectPlein == UCalCtrEC3::FamilleRectPlein &&
              FormeRondPlein == UCalCtrEC3::FamilleRondPlein && FormeAutre == UCalCtrEC3::FamilleAutre);

namespace {

constexpr double Pi = std::numbers::pi;

// Serves the texts only; the calculation itself stays in SI units.
double kN(double x)
{
    return x * 1e-3;
}

// Not only for the texts: ConstantesMateriauEC9 needs it for epsilon, whose 250 is a stress in
// MPa.
double MPa(double x)
{
    return x * 1e-6;
}

// For the texts: 0.002 m² reads as 20 cm².
double cm2(double x)
{
    return x * 1e4;
}

// Read from the settings at each call, while foG1 and focisG1 keep the factor in force when
// ConstantesMateriauEC9 ran. After a change of the setting the constants must be computed again,
// or the printed factor and the ratio beside it would no longer agree.
double Gamma1()
{
    return UParams::ParamsCalcul.Coefs.EC9_SEC_GAMM1;
}

double Gamma2()
{
    return UParams::ParamsCalcul.Coefs.EC9_SEC_GAMM2;
}

// a / b, 0 when a is 0.
double Div(double a, double b)
{
    return a == 0 ? 0 : a / b;
}

// A row without a value, which serves as a heading for the detail rows added after it.
void Titre(TCalculNT& calc, const QString& definition, const QString& reference)
{
    AjouterDetailTexte(calc, definition, QString(), reference, QString());
}

// Welded rows of Tables 6.2 and 6.3: β1/ε, β2/ε, β3/ε, C1, C2.
struct TLigneEC9
{
    double b1, b2, b3, C1, C2;
};

// classeAB 1 takes the second row and any other value the first; within a row, outstands come
// first and internal parts second. The reference returned points into a static table and stays
// valid.
const TLigneEC9& Ligne(qint32 classeAB, bool interne)
{
    static const TLigneEC9 t[2][2] = {{{2.5, 4, 5, 9, 20}, {9, 13, 18, 29, 198}},
                                      {{3, 3.5, 4, 8, 16}, {10, 13.5, 15, 25, 150}}};
    return t[classeAB == 1 ? 1 : 0][interne ? 1 : 0];
}

// The coordinate of a point along the bending axis: z for My (axe 1), y for Mz (axe 2).
double Coord(const TV2R& p, qint32 axe)
{
    return axe == 1 ? p.y : p.x;
}

// The section is as bad as its worst part; an empty list gives class 1.
qint32 ClasseMax(const TEltsSection& elts)
{
    qint32 c = 1;
    for (const TEltSection& e : elts)
        c = std::max(c, e.clelt);
    return c;
}

// The compression, My and Mz passes work on the same list of parts, so each has to start from full
// thickness or it would inherit the reductions of the one before.
void RemettreRho(TEltsSection& elts)
{
    for (TEltSection& e : elts)
        e.rho = 1;
}

// A zero base with a positive exponent gives 0, so an absent force adds nothing to an interaction
// sum. The exponents are often fractional, and a negative base would then give NaN: callers pass
// ratios built from absolute values.
double Puissance(double x, double p)
{
    return std::pow(x, p);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Constants and classification

void ConstantesMateriauEC9(TMateriau* materiau, const TCarMeca& cm, TCalculNT& calc)
{
    Q_UNUSED(cm);
    auto* m = dynamic_cast<TMateriauEC9*>(materiau);
    // A material of another kind leaves the record as it was.
    if (!m)
        return;
    TCalculNTec9& e = calc.EC9;
    e.fo = m->Ffo;
    e.foG1 = e.fo / Gamma1();
    // Scales the slenderness limits to the strength of the alloy: fo = 160 MPa gives √(250/160) =
    // 1.25.
    e.epsilon = std::sqrt(250 / MPa(e.fo));
    // The shear strength is fo/√3, with 1.732 as the rounded root.
    e.focis = e.fo / 1.732;
    e.focisG1 = e.focis / Gamma1();
}

qint32 FormeSectionEC9(const TTypeBarre& type)
{
    // The shapes and their codes are those of the Eurocode 3 families.
    bool lamine = false;
    return UCalCtrEC3::FamilleSectionEC3(type, lamine);
}

// b is the clear width behind the slenderness b/t, bepu the length that counts for the area. The
// ends coO and coE lie on the mid-line of the part. oce1 is 1 for an outstand whose free edge is
// coO, 3 for one whose free edge is coE, and 2 for a part held at both ends; ClasserFlexionEC9
// relies on this to find the free edge. t must not be 0.
TEltSection DefinirEltSection(qint32 oce1, TV2R coO, TV2R coE, double b, double bepu, double t)
{
    TEltSection e;
    e.oce1 = oce1;
    e.coO = coO;
    e.coE = coE;
    e.b = b;
    e.bepu = bepu;
    e.t = t;
    e.bst = b / t;
    e.rho = 1;
    return e;
}

// s is the slenderness already divided by epsilon. The limits are strict, so a value equal to b1
// falls into class 2. Only class 4 loses thickness: an internal part of the first row with s = 20
// has rho = 29/20 - 198/400 = 0.955. At the class 3 limit the formula gives exactly 1 (29/18 -
// 198/324), so there is no jump between the classes.
qint32 ClasserPartieEC9(TEltSection& e, qint32 classeAB, double s)
{
    const TLigneEC9& l = Ligne(classeAB, e.oce1 == 2);
    e.clelt = s < l.b1 ? 1 : (s < l.b2 ? 2 : (s < l.b3 ? 3 : 4));
    e.rho = e.clelt == 4 ? l.C1 / s - l.C2 / (s * s) : 1;
    return e.clelt;
}

// Four flange halves and the web, placed on their mid-lines. With bsem = 0.2, tweb = 0.01, hweb =
// 0.28 and tsem = 0.02, the flanges sit at ±0.15, and a half counts 0.1 for its area but 0.095 for
// its slenderness. The two halves thus add up to the full flange area.
TEltsSection EltsSectionIEC9(const TCarMeca& cm)
{
    const double a = cm.bsem / 2, h = (cm.hweb + cm.tsem) / 2;
    // The outstand's slenderness width is its clear width from the web (EN's flat width).
    const double w = (cm.bsem - cm.tweb) / 2;
    return {DefinirEltSection(1, {-a, -h}, {0, -h}, w, a, cm.tsem),
            DefinirEltSection(3, {0, -h}, {a, -h}, w, a, cm.tsem),
            DefinirEltSection(2, {0, -h}, {0, h}, cm.hweb, cm.hweb, cm.tweb),
            DefinirEltSection(1, {-a, h}, {0, h}, w, a, cm.tsem),
            DefinirEltSection(3, {0, h}, {a, h}, w, a, cm.tsem)};
}

// eaA above 0 is the distance between the web axes of a box whose flanges run past the webs;
// otherwise the webs stand at the flange edges. The part between the webs is internal, with its
// area measured to their outer faces and its slenderness between their inner faces.
TEltsSection EltsSectionCaissonEC9(const TCarMeca& cm)
{
    const double h = (cm.hweb + cm.tsem) / 2;
    const bool debords = cm.eaA > 0;
    const double c = debords ? cm.eaA + cm.tweb : cm.bsem;
    const double e = debords ? cm.eaA / 2 : (cm.bsem - cm.tweb) / 2;
    const double d = debords ? cm.eaA - cm.tweb : cm.bsem - 2 * cm.tweb;
    TEltsSection elts = {DefinirEltSection(2, {-e, -h}, {e, -h}, d, c, cm.tsem),
                         DefinirEltSection(2, {-e, h}, {e, h}, d, c, cm.tsem),
                         DefinirEltSection(2, {-e, -h}, {-e, h}, cm.hweb, cm.hweb, cm.tweb),
                         DefinirEltSection(2, {e, -h}, {e, h}, cm.hweb, cm.hweb, cm.tweb)};
    if (debords) {
        // The outstands start at the outer web face, so that no area counts twice: bsem = 0.3, eaA
        // = 0.2 and tweb = 0.01 give 0.045 on both sides of a 0.21 middle part, 0.3 in all.
        const double o = (cm.bsem - cm.eaA - cm.tweb) / 2, g = cm.bsem / 2;
        elts.push_back(DefinirEltSection(1, {-g, -h}, {-e, -h}, o, o, cm.tsem));
        elts.push_back(DefinirEltSection(3, {e, -h}, {g, -h}, o, o, cm.tsem));
        elts.push_back(DefinirEltSection(1, {-g, h}, {-e, h}, o, o, cm.tsem));
        elts.push_back(DefinirEltSection(3, {e, h}, {g, h}, o, o, cm.tsem));
    }
    return elts;
}

// A tube has no flat parts, so one equivalent internal part stands for the whole wall and its
// class serves N, My and Mz alike. HtSec/tsem = 100 with epsilon = 1 gives s = 30.
void ClasserTubeEC9(qint32 classeAB, const TCarMeca& cm, TCalculNT& calc)
{
    TEltSection e;
    e.oce1 = 2;
    const double s = 3 * std::sqrt(cm.HtSec / cm.tsem) / calc.EC9.epsilon;
    const qint32 c = ClasserPartieEC9(e, classeAB, s);
    calc.EC9.classecNMM14 = TV3I(c, c, c);
}

// Every part is taken as uniformly compressed, whatever the size of N; N = 0 counts as
// compression, and tension is class 1. Aeff4 is written for class 4 only; in the other cases it
// keeps the gross area set by ClasserSectionEC9.
void ClasserCompressionEC9(TEltsSection& elts, qint32 classeAB, double N, TCalculNT& calc)
{
    RemettreRho(elts);
    if (N < 0) {
        calc.EC9.classecNMM14.x = 1;
        return;
    }
    for (TEltSection& e : elts)
        ClasserPartieEC9(e, classeAB, e.bst / calc.EC9.epsilon);
    calc.EC9.classecNMM14.x = ClasseMax(elts);
    if (calc.EC9.classecNMM14.x == 4) {
        double a = 0;
        for (const TEltSection& e : elts)
            a += e.bepu * e.t * e.rho;
        calc.EC9.Aeff4 = a;
    }
}

// Works on the parts with their thickness reduced by rho, so the centroid moves away from a
// weakened side. cbarre is the centroid along the bending axis and dmax the distance from it to
// the farthest part end, on the mid-lines. A null module skips the section modulus, which
// ClasserFlexionEC9 needs only once, after its last pass.
void CaracteristiquesEltsEC9(const TEltsSection& elts, qint32 axe, double& cbarre, double& dmax,
                             double* module)
{
    double sA = 0, sAc = 0;
    for (const TEltSection& e : elts) {
        const double A = e.bepu * e.t * e.rho;
        sA += A;
        sAc += A * (Coord(e.coO, axe) + Coord(e.coE, axe));
    }
    cbarre = sAc / (2 * sA);
    dmax = 0;
    for (const TEltSection& e : elts)
        dmax = std::max({dmax, std::abs(Coord(e.coO, axe) - cbarre), std::abs(Coord(e.coE, axe) - cbarre)});
    if (module) {
        double s2 = 0;
        for (const TEltSection& e : elts) {
            const double A = e.bepu * e.t * e.rho, c1 = Coord(e.coO, axe), c2 = Coord(e.coE, axe);
            // Second moment of a straight thin part about the origin. A web from -0.15 to 0.15
            // gives A·(0.0225 + 0.0225 - 0.0225)/3 = 0.0075·A, the same as A·L²/12; its own
            // thickness is neglected. The shift to the centroid follows after the loop.
            s2 += A * (c1 * c1 + c2 * c2 + c1 * c2) / 3;
        }
        *module = (s2 - sA * cbarre * cbarre) / dmax;
    }
}

// Finds the bending class and the effective modulus by iteration, since thinning a compressed part
// moves the neutral axis and with it the stresses. profondeur counts the passes and starts at 0
// from outside; a class 4 result calls the function again, for three passes at most. The class of
// the last pass stands.
void ClasserFlexionEC9(TEltsSection& elts, qint32 classeAB, qint32 axe, qint32 profondeur, double M,
                       TCalculNT& calc)
{
    if (profondeur > 2)
        return;
    if (profondeur == 0)
        RemettreRho(elts);
    double cb = 0, dmax = 0;
    CaracteristiquesEltsEC9(elts, axe, cb, dmax, nullptr);
    // Compressed side: positive z for My (none without a moment), negative y for Mz.
    const double sens = axe == 1 ? (M > 0 ? 1 : 0) : -1;
    const double eps = calc.EC9.epsilon;
    for (TEltSection& e : elts) {
        e.abcA = false;
        // Distances from the neutral axis, positive on the compressed side, which stand for the
        // stresses at the two ends.
        e.dgo = sens * (Coord(e.coO, axe) - cb);
        e.dge = sens * (Coord(e.coE, axe) - cb);
        // Neither end is compressed, so the part cannot buckle and gets its full thickness back,
        // even if an earlier pass had reduced it.
        if (e.dgo < 1e-5 && e.dge < 1e-5) {
            e.clelt = 1;
            e.rho = 1;
            continue;
        }
        // True when an outstand has its highest compression at its free edge, the worst case. This
        // has to be decided before near-zero distances are replaced below.
        e.abcA = (e.dgo > e.dge && e.oce1 == 1) || (e.dge > e.dgo && e.oce1 == 3);
        // An end on the neutral axis would make the ratio below divide by zero; a thousandth of
        // the other end keeps psi near 0 and its sign right.
        if (std::abs(e.dgo) < 1e-5)
            e.dgo = e.dge / 1000;
        else if (std::abs(e.dge) < 1e-5)
            e.dge = e.dgo / 1000;
        double psi = e.dgo / e.dge;
        if (psi > 0) {
            if (e.dgo + e.dge <= 0) {
                e.clelt = 1;
                e.rho = 1;
                continue;
            }
            // Keeps the less stressed end on top: distances of 0.15 and 0.10 give psi = 0.67
            // whichever end comes first.
            if (psi > 1)
                psi = 1 / psi;
        } else {
            // The ends have opposite signs, and psi becomes tension over compression, held at -2
            // from below.
            psi = e.dgo > 0 ? e.dge / e.dgo : e.dgo / e.dge;
            if (psi < -2)
                psi = -2;
        }
        // No relief from the stress gradient for a free edge under peak compression: psi = 1 gives
        // eta = 1.
        if (e.abcA)
            psi = 1;
        e.psi = psi;
        // eta lowers the slenderness of a part that is not uniformly compressed. The web of a
        // symmetric section has psi = -1 and eta = 0.4; both formulas give this value there, so
        // the change of branch makes no jump.
        e.eta = psi >= -1 ? 0.7 + 0.3 * psi : 0.8 / (1 - psi);
        // No stress-gradient allowance (f = 1): the conservative reading.
        const double f = 1;
        // rho still comes from the pass before (1 on the first), so b/t is taken on the reduced
        // thickness. The call then replaces rho; it does not multiply it.
        ClasserPartieEC9(e, classeAB, (e.bst / e.rho) * e.eta / (f * eps));
    }
    const qint32 c = ClasseMax(elts);
    // Component 1 belongs to N, 2 to My and 3 to Mz, hence axe + 1 here and for the moduli.
    calc.EC9.classecNMM14(axe + 1) = c;
    if (c == 4)
        ClasserFlexionEC9(elts, classeAB, axe, profondeur + 1, M, calc);
    // Only the outermost call gets here, once the deeper passes are done, so the modulus rests on
    // the final rho values. VerifMembreEC9 uses it for class 4 alone.
    if (profondeur == 0) {
        double W = 0;
        CaracteristiquesEltsEC9(elts, axe, cb, dmax, &W);
        calc.EC9.Weff4(axe + 1) = W;
    }
}

// Aeff4 is stored before the bending passes reset rho, and Weff4 at the end of its own pass, so
// the results do not depend on what remains in the list afterwards.
void ClasserEltsEC9(TEltsSection& elts, qint32 classeAB, double Mz, double My, double N, TCalculNT& calc)
{
    ClasserCompressionEC9(elts, classeAB, N, calc);
    ClasserFlexionEC9(elts, classeAB, 1, 0, My, calc);
    ClasserFlexionEC9(elts, classeAB, 2, 0, Mz, calc);
}

void ClasserSectionEC9(qint32 forme, qint32 classeAB, bool soude, double Mz, double My, double N,
                       const TCarMeca& cm, TCalculNT& calc)
{
    Q_UNUSED(soude);
    TCalculNTec9& e = calc.EC9;
    // Class 1 with gross properties is the starting point. Solid sections keep it, having no thin
    // parts, and the other shapes overwrite what they find.
    e.classecNMM14 = TV3I(1, 1, 1);
    e.Aeff4 = cm.ASec.x;
    e.Weff4 = cm.Wel;
    switch (forme) {
    case FormeIH: {
        TEltsSection elts = EltsSectionIEC9(cm);
        ClasserEltsEC9(elts, classeAB, Mz, My, N, calc);
        break;
    }
    case FormeCaisson: {
        TEltsSection elts = EltsSectionCaissonEC9(cm);
        ClasserEltsEC9(elts, classeAB, Mz, My, N, calc);
        break;
    }
    case FormeTube:
        ClasserTubeEC9(classeAB, cm, calc);
        break;
    case FormeRectPlein:
    case FormeRondPlein:
        break;
    default:
        // An unknown shape gets elastic moduli, and the global class 3 sends VerifSectionEC9 to
        // the linear sum of ratios instead of the power formulas.
        e.classecNMM14 = TV3I(3, 3, 3);
        e.classecglb14 = 3;
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// The check

qint32 VerifBarreEC9(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1)
{
    TBarre* barre = rctm.BarSec;
    const TTypeBarre* type = barre ? barre->TypeB() : nullptr;
    auto* mat = barre ? dynamic_cast<TMateriauEC9*>(barre->matE) : nullptr;
    // Stays 1 when the type, the material or the section properties are absent; the envelopes are
    // still updated.
    qint32 r = 1;
    if (type && mat && rctm.CarMeca) {
        try {
            if (mat->FEpMaxM > 0) {
                const double x = rctm.CarMeca->epmax / mat->FEpMaxM;
                // The thickness criterion is written only when exceeded: 30 mm for a limit of 25
                // mm gives 1.2.
                if (x > 1)
                    AjouterCritere(calc, 1, QStringLiteral("base"), QStringLiteral("ép.max pour le matériau"),
                                   0, x);
            }
            r = VerifMembreEC9(FormeSectionEC9(*type), rctm, calc, *mat, *barre);
        } catch (...) {
            // An exception must not stop the run: it becomes a message attached to the bar, and
            // what the record holds so far still goes to the envelopes.
            r = 1;
            Uversec::AjouterMessagePasse(barre, Uversec::MessageDe(std::current_exception()));
        }
    }
    GarderEnveloppes(calc, env0, env1);
    return r;
}

qint32 VerifMembreEC9(qint32 forme, TResulCtMax& rctm, TCalculNT& calc, const TMateriauEC9& mat,
                      const TBarre& barre)
{
    const TCarMeca& cm = *rctm.CarMeca;
    const TTypeBarre& type = *barre.TypeB();
    TCalculNTec9& e = calc.EC9;
    const double FX = calc.ValMax(1), My = std::abs(calc.ValMax(5)), Mz = std::abs(calc.ValMax(6));
    // CLtype 255 means the class is imposed on N, My and Mz without any classification. The
    // effective values are then the gross ones, so an imposed class 4 bends with the elastic
    // modulus.
    if (type.CLtype == 255) {
        e.classecNMM14 = TV3I(type.ClasseForcee14, type.ClasseForcee14, type.ClasseForcee14);
        e.Aeff4 = cm.ASec.x;
        e.Weff4 = cm.Wel;
    } else {
        ClasserSectionEC9(forme, mat.FClasseAB01, true, Mz, My, FX, cm, calc);
    }
    calc.Acal = TV3R(cm.ASec.x, cm.SecTy, cm.SecTz);
    if (e.classecNMM14.x == 4)
        calc.Acal.x = e.Aeff4;
    for (qint32 k = 2; k <= 3; ++k) {
        const qint32 c = e.classecNMM14(k);
        // Classes 1 and 2 may use the plastic modulus, class 3 the elastic one and class 4 the
        // effective one.
        calc.Wcal(k) = c <= 2 ? cm.Wpl(k) : (c == 3 ? cm.Wel(k) : e.Weff4(k));
    }
    // Shape factors, 1.5 for a solid rectangle in class 1. They are taken here, before high shear
    // can lower Wcal, because the exponents of the interaction formulas derive from them.
    e.alfaY = calc.Wcal.y / cm.Wel.y;
    e.alfaZ = calc.Wcal.z / cm.Wel.z;
    e.My_Rd = calc.Wcal.y * e.foG1;
    e.Mz_Rd = calc.Wcal.z * e.foG1;
    // The neutral exponents. VerifSectionEC9 may raise them; after the fibre check, or for
    // sections without that rule, VerifStabiliteEC9 reads them as 1.
    e.eta0 = 1;
    e.gamma0 = 1;
    e.ksi0 = 1;
    if (type.VerifierContraintesSurFibres)
        VerifFibresEC9(cm, calc);
    else
        VerifSectionEC9(forme, cm, calc, mat, barre);
    VerifStabiliteEC9(forme, rctm, calc, mat, barre);
    return 0;
}

// Replaces the section criteria by a stress check at every fibre. Unlike elsewhere, the moments
// keep their signs, since the sign decides which fibre adds up the stresses. One shear stress, the
// larger of the two mean values, is used for all fibres.
void VerifFibresEC9(const TCarMeca& cm, TCalculNT& calc)
{
    const TCalculNTec9& e = calc.EC9;
    const double FX = calc.ValMax(1), My = calc.ValMax(5), Mz = calc.ValMax(6);
    const double tau =
        std::max(Div(std::abs(calc.ValMax(2)), cm.SecTy), Div(std::abs(calc.ValMax(3)), cm.SecTz));
    qint32 n = 0;
    double tmax = 0, smax = 0;
    for (qint32 i = 1; i <= cm.CMnbfib; ++i) {
        const double y = cm.CMfib(i, 1), z = cm.CMfib(i, 2);
        const double s = FX / cm.ASec.x + Div(My * z, cm.ISec.y) - Div(Mz * y, cm.ISec.z);
        // A ratio of squares, not of stresses: s = 80 and tau = 30 MPa against 200 give (6400 +
        // 2700)/40000 = 0.23.
        const double t = (s * s + 3 * tau * tau) / (e.foG1 * e.foG1);
        // The n == 0 test makes the first fibre count even when its ratio is 0 or NaN, so a
        // section with fibres always names one. With no fibres the text stays empty and the ratio
        // 0.
        if (n == 0 || t > tmax) {
            n = i;
            tmax = t;
            smax = s;
        }
    }
    QString texte;
    if (n > 0)
        texte = QString::asprintf("(%.0f² + 3 x %.0f²) / (%.0f / %.2f)² ", MPa(smax), MPa(tau), MPa(e.fo),
                                  Gamma1()) +
                TexteTaux(tmax);
    AjouterCritere(calc, 1, QStringLiteral("6.2.1 (6.15) sur fibre ") + QString::number(n), texte, 0, tmax);
}

// Writes the section criteria in a fixed order, as later steps reuse earlier results: torsion
// lowers the shear resistances, these decide on the loss of bending resistance, and the
// interaction uses what is left. The new My_Rd, Mz_Rd, Wcal and exponents stay in calc for
// VerifStabiliteEC9.
void VerifSectionEC9(qint32 forme, const TCarMeca& cm, TCalculNT& calc, const TMateriauEC9& mat,
                     const TBarre& barre)
{
    TCalculNTec9& e = calc.EC9;
    const TTypeBarre& type = *barre.TypeB();
    const QString vide;
    const double FX = calc.ValMax(1), FY = std::abs(calc.ValMax(2)), FZ = std::abs(calc.ValMax(3));
    const double MX = std::abs(calc.ValMax(4)), My = std::abs(calc.ValMax(5)), Mz = std::abs(calc.ValMax(6));
    const double A = cm.ASec.x, g1 = Gamma1(), g2 = Gamma2();
    const double NRd = A * e.foG1;
    double n = std::abs(FX) / NRd;

    // 1. Axial force.
    if (FX < 0) {
        // SecNsSecB brings the gross area down to the net one, where rupture at fu may govern
        // before yielding. With A = 20 cm² and fo/γ = 200 MPa, yielding allows 400 kN; a factor of
        // 0.8 and fu/γ = 200 MPa allow only 288.
        const double NuRd = 0.9 * A * type.SecNsSecB * mat.Ffu / g2;
        const double t = std::max(std::abs(FX) / NRd, std::abs(FX) / NuRd);
        AjouterCritere(
            calc, 1, QStringLiteral("6.2.3 (traction)"),
            QString::asprintf("MAX( %.2fkN / (%.1f x %.0f / %.2f) , %.2fkN / (0.9 x %.1f x %.2f x %.0f / "
                              "%.2f)) ",
                              kN(std::abs(FX)), cm2(A), MPa(e.fo), g1, kN(std::abs(FX)), cm2(A),
                              type.SecNsSecB, MPa(mat.Ffu), g2) +
                TexteTaux(t),
            0, t);
        AjouterDetail(calc, QStringLiteral("résistance à la traction (kN)"), QStringLiteral("N&&-pl,Rd&"),
                      QStringLiteral("6.2.3 (6.18)"), 1, NRd);
        AjouterDetail(calc, QStringLiteral("résistance à la traction (kN)"), QStringLiteral("N&&-u,Rd&"),
                      QStringLiteral("6.2.3 (6.19a)"), 1, NuRd);
    } else {
        AjouterCritere(calc, 1, QStringLiteral("6.2.4 (compression)"),
                       QString::asprintf("%.2fkN / (%.1f x %.0f / %.2f) ", kN(FX), cm2(A), MPa(e.fo), g1) +
                           TexteTaux(n),
                       0, n);
        AjouterDetail(calc, QStringLiteral("résistance à la compression (kN)"), QStringLiteral("N&&-c,Rd&"),
                      QStringLiteral("6.2.4 (6.22)"), 1, NRd);
    }

    // 2. Moment resistances.
    Titre(calc, QStringLiteral("moments résistants (kN.m)"), QStringLiteral("6.2.5.1"));
    AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;facteur de forme Y-Y"), QStringLiteral("&&\\a&&&-y&"),
                  vide, 0, e.alfaY);
    AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;selon Y-Y"), QStringLiteral("My&&-Rd&"), vide, 1,
                  e.My_Rd);
    AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;facteur de forme Z-Z"), QStringLiteral("&&\\a&&&-z&"),
                  vide, 0, e.alfaZ);
    AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;selon Z-Z"), QStringLiteral("Mz&&-Rd&"), vide, 1,
                  e.Mz_Rd);

    // 3. Shear.
    double VY = calc.Acal.y * e.focisG1, VZ = calc.Acal.z * e.focisG1;
    AjouterCritere(
        calc, 1, QStringLiteral("6.2.6 (tranchant Y)"),
        QString::asprintf("%.2fkN / (%.1f x %.0f / %.2f) ", kN(FY), cm2(calc.Acal.y), MPa(e.focis), g1) +
            TexteTaux(Div(FY, VY)),
        1, Div(FY, VY));
    AjouterDetail(calc, QStringLiteral("résistance au cisaillement Y (kN)"), QStringLiteral("V&&-pl,Rd&"),
                  QStringLiteral("6.2.6 (6.28)"), 1, VY);
    AjouterCritere(
        calc, 1, QStringLiteral("6.2.6 (tranchant Z)"),
        QString::asprintf("%.2fkN / (%.1f x %.0f / %.2f) ", kN(FZ), cm2(calc.Acal.z), MPa(e.focis), g1) +
            TexteTaux(Div(FZ, VZ)),
        1, Div(FZ, VZ));
    AjouterDetail(calc, QStringLiteral("résistance au cisaillement Z (kN)"), QStringLiteral("V&&-pl,Rd&"),
                  QStringLiteral("6.2.6 (6.28)"), 1, VZ);

    // 4. Web shear buckling.
    if (type.ExisteAme()) {
        const double lw = cm.hweb / cm.tweb;
        // A stocky web yields in shear before it buckles. At the limit of 39·epsilon both
        // reductions below come out at 1, so the resistance does not jump.
        if (forme == FormeIH && lw > 39 * e.epsilon) {
            // With epsilon = 1 and a web slenderness of 60, r1 = 2296/3600 = 0.64 and r2 = 39.3/60
            // = 0.65: elastic buckling governs just here, and r2 for stockier webs.
            const double r1 = std::min(1.0, 430 * 5.34 * std::pow(e.epsilon / lw, 2));
            const double r2 = 17 * std::sqrt(5.34) * e.epsilon / lw;
            const double rv = std::min(r1, r2);
            const double VRd = rv * VZ;
            AjouterCritere(calc, 1, QStringLiteral("6.5.5 (voilement âme)"),
                           QString::asprintf("%.2fkN / (%.3f x %.1f x %.0f / %.2f) ", kN(FZ), rv,
                                             cm2(calc.Acal.z), MPa(e.focis), g1) +
                               TexteTaux(Div(FZ, VRd)),
                           1, Div(FZ, VRd));
            AjouterDetail(calc, QStringLiteral("coef.réduc.voilement âme"), QStringLiteral("&&\\v&<1"),
                          QStringLiteral("6.5.5 (6.89)"), 0, rv);
            AjouterDetail(calc, QStringLiteral("résist.voilement âme (kN)"), QStringLiteral("V&&-Rd&"),
                          QStringLiteral("6.5.5 (6.89)"), 1, VRd);
        } else {
            // A zero ratio, written so that the results show why the criterion does not apply.
            AjouterCritere(calc, 1, QStringLiteral("6.5.5 (voilement âme)"),
                           QStringLiteral("h/t < 39 &&\\e& ou section <> IH"), 0, 0);
        }
    }

    // 5. Torsion.
    double WT = std::min(cm.Wcistorsplt, cm.Wcistorsw);
    if (WT == 0)
        WT = std::max(cm.Wcistorsplt, cm.Wcistorsw);
    if (WT != 0) {
        const double TRd = WT * e.focisG1;
        AjouterCritere(calc, 1, QStringLiteral("6.2.7 (torsion)"),
                       QString::asprintf("%.2fkN.m / (%.1f x %.0f / %.2f) ", kN(MX), WT, MPa(e.focis), g1) +
                           TexteTaux(Div(MX, TRd)),
                       1, Div(MX, TRd));
        AjouterDetail(calc, QStringLiteral("résist.torsion (kN.m)"), QStringLiteral("T&&-Rd&"),
                      QStringLiteral("6.2.7"), 1, TRd);
    }

    // 6. Shear resistance reduced for torsion; a negative root argument is 0, k stays ≥ 0.00001.
    const double tt = Div(MX, cm.Wel.x);
    // Part of the shear strength is used up by torsion, and the profile kind selects the formula.
    // For kind 1, a torsional stress of 0.36 x 1.25·focisG1 leaves k = √0.64 = 0.8. Kind 2 also
    // loses a warping term, which can push k below 0; other kinds keep k = 1.
    double k = 1;
    switch (type.FormeProfilIUT1()) {
    case 1:
        k = std::sqrt(std::max(0.0, 1 - tt / (1.25 * e.focisG1)));
        break;
    case 2:
        k = std::sqrt(std::max(0.0, 1 - tt / (1.25 * e.focisG1))) -
            (cm.Wcistorsw != 0 ? (MX / cm.Wcistorsw) / e.focisG1 : 0);
        break;
    case 3:
        k = std::sqrt(std::max(0.0, 1 - tt / e.focisG1));
        break;
    default:
        break;
    }
    // Written as a negation so that NaN ends at the floor as well. A positive k keeps the
    // divisions by VY and VZ below finite.
    if (!(k >= 0.00001))
        k = 0.00001;
    // Lowered only after the criteria of steps 3 and 4 are written, so the reduction acts on the
    // bending resistance and not on those ratios.
    VY *= k;
    VZ *= k;
    AjouterDetail(calc, QStringLiteral("réduction résist.cist.due à la torsion"), QStringLiteral("coef"),
                  QStringLiteral("6.2.7.3 (6.34) à (6.37)"), 0, k);

    // 7. Bending with shear.
    double rho = 0;
    // Up to half of the shear resistance, bending is unaffected. Above it the loss grows with the
    // square: FY = 0.75·VY gives rho = (1.5 - 1)² = 0.25.
    if (FY > VY / 2) {
        rho = std::pow(2 * FY / VY - 1, 2);
        e.Mz_Rd = ReduireMomentEC9(forme, 2, rho, cm, calc);
        AjouterDetail(calc, QStringLiteral("réduction mt.résist.Z due au cist.Y"), QStringLiteral("&&\\r&"),
                      QStringLiteral("6.2.8 (6.38)"), 0, rho);
        AjouterDetail(calc, QStringLiteral("mt.résist.Z réduit (kN.m)"), QStringLiteral("M&&-z,V,Rd&"),
                      QStringLiteral("6.2.8 (6.39)"), 1, e.Mz_Rd);
    }
    if (FZ > VZ / 2) {
        rho = std::pow(2 * FZ / VZ - 1, 2);
        e.My_Rd = ReduireMomentEC9(forme, 1, rho, cm, calc);
        AjouterDetail(calc, QStringLiteral("réduction mt.résist.Y due au cist.Z"), QStringLiteral("&&\\r&"),
                      QStringLiteral("6.2.8 (6.38)"), 0, rho);
        AjouterDetail(calc, QStringLiteral("mt.résist.Y réduit"), QStringLiteral("M&&-y,V,Rd&"),
                      QStringLiteral("6.2.8 (6.39)"), 1, e.My_Rd);
    }

    // 8. Bending with axial force.
    const double mY = Div(My, e.My_Rd), mZ = Div(Mz, e.Mz_Rd);
    // From class 3 on, stresses may not redistribute, so the three ratios are simply added and the
    // power formulas are skipped.
    if (e.classecglb14 > 2) {
        const double t = n + mY + mZ;
        AjouterCritere(calc, 1, QStringLiteral("6.2.1-6.15 (enveloppe)"),
                       QString::asprintf("%.2f + %.2f / %.2f + %.2f / %.2f ", n, kN(My), kN(e.My_Rd), kN(Mz),
                                         kN(e.Mz_Rd)) +
                           TexteTaux(t),
                       0, t);
        return;
    }
    // High shear weakens the axial resistance as well: n = 0.3 with rho = 0.25 becomes 0.4.
    n = n / (1 - rho);
    if (type.SectionOuverte()) {
        if (type.SectionBisymASemelles()) {
            // Exponents above 1 reward plastic reserve. Shape factors of 1.14 and 1.5 give eta0 =
            // 2.92, cut to 2, gamma0 = 2.25, cut to 1.56, and ksi0 = 1.30. Other open sections
            // keep 1, which makes both criteria linear sums.
            e.eta0 = std::clamp(e.alfaY * e.alfaY * e.alfaZ * e.alfaZ, 1.0, 2.0);
            e.gamma0 = std::clamp(e.alfaZ * e.alfaZ, 1.0, 1.56);
            e.ksi0 = std::clamp(e.alfaY * e.alfaY, 1.0, 1.56);
        }
        Titre(calc, QStringLiteral("flexion biaxiale,combinaison M N, section ouverte"),
              QStringLiteral("6.2.5.1 (6.25) & 6.2.9.1 (6.42)"));
        AjouterDetail(calc, vide, QStringLiteral("&&\\h&&&-0&"), vide, 0, e.eta0);
        AjouterDetail(calc, vide, QStringLiteral("&&\\g&&&-0&"), vide, 0, e.gamma0);
        AjouterDetail(calc, vide, QStringLiteral("&&\\x&&&-0&"), vide, 0, e.ksi0);
        const double t40 = Puissance(n, e.ksi0) + mY;
        AjouterCritere(calc, 1, QStringLiteral("6.2.9.1 (6.40) - (moment)"),
                       QString::asprintf("%.2f^%.2f + %.0f / %.0f ", n, e.ksi0, kN(My), kN(e.My_Rd)) +
                           TexteTaux(t40),
                       0, t40);
        const double t41 = Puissance(n, e.eta0) + Puissance(mY, e.gamma0) + Puissance(mZ, e.ksi0);
        AjouterCritere(calc, 1, QStringLiteral("6.2.9.1 (6.41) - (moment)"),
                       QString::asprintf("%.2f^%.2f + (%.0f / %.0f)^%.2f + (%.0f / %.0f)^%.2f ", n, e.eta0,
                                         kN(My), kN(e.My_Rd), e.gamma0, kN(Mz), kN(e.Mz_Rd), e.ksi0) +
                           TexteTaux(t41),
                       0, t41);
    } else {
        const double psi = type.SectionPleine() ? 2 : 1.7;
        Titre(calc, QStringLiteral("flexion biaxiale,combinaison M N, section pleine ou creuse"),
              QStringLiteral("6.2.9.2 (6.43)"));
        AjouterDetail(calc, vide, QStringLiteral("&&\\y&"), vide, 0, psi);
        // For a solid section, n = 0.3 and mY = 0.4 alone give 0.3² + 0.4^1.02 = 0.09 + 0.39 =
        // 0.48.
        const double t43 = Puissance(n, psi) + Puissance(Puissance(mY, 1.7) + Puissance(mZ, 1.7), 0.6);
        AjouterCritere(calc, 1, QStringLiteral("6.2.9.2 (6.43) - (moment)"),
                       QString::asprintf("%.2f^%.2f + ((%.2f / %.2f)^1.7 + (%.2f / %.2f)^1.7)^0.6 ", n, psi,
                                         kN(My), kN(e.My_Rd), kN(Mz), kN(e.Mz_Rd)) +
                           TexteTaux(t43),
                       0, t43);
    }
}

double ReduireMomentEC9(qint32 forme, qint32 axe, double rho, const TCarMeca& cm, TCalculNT& calc)
{
    const qint32 k = axe + 1;
    switch (forme) {
    case FormeIH:
        if (axe == 2)
            calc.Wcal.z *= 1 - rho;
        else
            ReduireModuleAmeEC9(1, cm.hweb, cm.tweb, rho, calc);
        break;
    case FormeCaisson:
        if (axe == 2)
            ReduireModuleAmeEC9(2, cm.bsem, cm.tsem, rho, calc);
        else
            ReduireModuleAmeEC9(1, cm.hweb, cm.tweb, rho, calc);
        break;
    case FormeTube:
    case FormeRectPlein:
    case FormeRondPlein:
        calc.Wcal(k) *= 1 - rho;
        break;
    default:
        break;
    }
    return calc.EC9.foG1 * calc.Wcal(k);
}

void ReduireModuleAmeEC9(qint32 axe, double h, double t, double rho, TCalculNT& calc)
{
    const qint32 k = axe + 1;
    calc.Wcal(k) -= rho * h * h * t / (calc.EC9.classecNMM14(k) <= 2 ? 4 : 6);
}

double CoefFlambementEC9(qint32 classeAB, double lambda)
{
    const double alpha = classeAB == 1 ? 0.32 : 0.2, l0 = classeAB == 1 ? 0 : 0.1;
    // An unbounded slenderness (a zero inertia) resists nothing: its ratios are not computable.
    if (!std::isfinite(lambda))
        return 0;
    if (lambda < l0)
        return 1;
    // With classeAB other than 1 and lambda = 1, phi = 0.5·(1 + 0.18 + 1) = 1.09 and the result is
    // 1/(1.09 + 0.43) = 0.66.
    const double phi = 0.5 * (1 + alpha * (lambda - l0) + lambda * lambda);
    return std::min(1.0, 1 / (phi + std::sqrt(phi * phi - lambda * lambda)));
}

// Yield force over critical force, under a root: 960 kN against 768 kN gives 1.12. A zero Ncr
// gives an infinite value, which CoefFlambementEC9 turns into 0.
double ElancementReduitEC9(double Ncr, double fo, double A)
{
    return std::sqrt(A * fo / Ncr);
}

// L must be positive. Boxes and solid rectangles use pure torsion, without warping, load height or
// CoefC. The general formula gives the same result when InerSector and CoefEC3C2xV are 0 and CoefC
// is 1.
double MomentCritiqueEC9(qint32 forme, const TCarMeca& cm, const TBarre& barre, double E, double G)
{
    const double L = barre.Ldev, J = cm.ISec.x, Iz = cm.ISec.z;
    if (forme == FormeCaisson || forme == FormeRectPlein)
        return Pi * std::sqrt(G * J * E * Iz) / L;
    const double c2 = barre.CoefEC3C2xV, p = Pi * Pi * E * Iz;
    return barre.CoefC * (p / (L * L)) * (std::sqrt(G * J * L * L / p + cm.InerSector / Iz + c2 * c2) - c2);
}

// The moment ratio enters without an exponent here, in contrast to the Z criterion. An exponent
// below 1 makes the axial part heavier: a ratio of 0.5 with xi = 0.8 counts as 0.57.
void CritereFlexionCompressionYEC9(TCalculNT& calc, double N, double chiY, double NRd, double xi, double My)
{
    const double t = Puissance(N / (chiY * NRd), xi) + Div(My, calc.EC9.My_Rd);
    AjouterCritere(calc, 1, QStringLiteral("6.3.3.1 (6.59)"),
                   QString::asprintf("(%.2f / (%.2f x %.2f ))^%.2f + (%.2f / %.2f) ", kN(N), chiY, kN(NRd),
                                     xi, kN(My), kN(calc.EC9.My_Rd)) +
                       TexteTaux(t),
                   0, t);
}

// Both terms carry an exponent. N is an absolute value; for a stretched bar the caller passes chiZ
// = 1, so no buckling reduction enters.
void CritereFlexionCompressionZEC9(TCalculNT& calc, double N, double chiZ, double NRd, double eta, double Mz,
                                   double xi)
{
    const double t = Puissance(N / (chiZ * NRd), eta) + Puissance(Div(Mz, calc.EC9.Mz_Rd), xi);
    AjouterCritere(calc, 1, QStringLiteral("6.3.3.1 (6.60)"),
                   QString::asprintf("(%.2f / (%.2f x %.2f ))^%.2f + (%.2f / %.2f)^%.2f ", kN(N), chiZ,
                                     kN(NRd), eta, kN(Mz), kN(calc.EC9.Mz_Rd), xi) +
                       TexteTaux(t),
                   0, t);
}

// Must follow the section or fibre check, because it reads My_Rd, Mz_Rd, Wcal.y and the exponents
// in their final state.
void VerifStabiliteEC9(qint32 forme, const TResulCtMax& rctm, TCalculNT& calc, const TMateriauEC9& mat,
                       const TBarre& barre)
{
    const TCarMeca& cm = *rctm.CarMeca;
    const TTypeBarre& type = *barre.TypeB();
    TCalculNTec9& e = calc.EC9;
    const QString vide;
    const double FX = calc.ValMax(1), N = std::abs(FX);
    const double My = std::abs(calc.ValMax(5)), Mz = std::abs(calc.ValMax(6));
    const double A = cm.ASec.x, E = mat.ModuleE, NRd = A * e.foG1;
    // A factor of 1 means no reduction; tension, a zero buckling length or a section not prone to
    // lateral buckling leave it so.
    double chiY = 1, chiZ = 1, chiLT = 1;

    // 1. Flexural buckling.
    if (FX >= 0) {
        // Buckling in the xOz plane bends the bar about Y, so the length lfcalZ goes with ISec.y,
        // and the other way round. The pointer lets one loop fill both factors.
        const struct
        {
            double lf, I;
            const char *titre, *symbole;
            double* chi;
        } plans[2] = {{rctm.lfcalZ, cm.ISec.y, "flambement plan xOz (sens Y)", "&&\\c&&&-Y&", &chiY},
                      {rctm.lfcalY, cm.ISec.z, "flambement plan xOy (sens Z)", "&&\\c&&&-Z&", &chiZ}};
        for (const auto& p : plans) {
            // A length of 0 marks a plane without buckling and would also divide by zero below.
            if (!(p.lf > 0))
                continue;
            // E = 70 GPa, I = 1e-5 m⁴ and a length of 3 m give 768 kN.
            const double Ncr = Pi * Pi * E * p.I / (p.lf * p.lf);
            const double l = ElancementReduitEC9(Ncr, e.fo, A);
            *p.chi = CoefFlambementEC9(mat.FClasseAB01, l);
            Titre(calc, QString::fromUtf8(p.titre), QStringLiteral("6.3.1.2"));
            AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;élanct.réduit"), QStringLiteral("&&\\l&&&-red&"),
                          vide, 0, l);
            AjouterDetailTexte(calc, QStringLiteral("&nbsp;&nbsp;courbe flb."), vide, QStringLiteral("F6.11"),
                               mat.FClasseAB01 == 1 ? QStringLiteral("2") : QStringLiteral("1"));
            AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;coef.réduc."), QString::fromUtf8(p.symbole),
                          QStringLiteral("(6.50)"), 0, *p.chi);
            AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;résist.de calcul (kN)"),
                          QStringLiteral("N&&-b,Rd&"), QStringLiteral("(6.49)"), 1, *p.chi * NRd);
        }
    }

    // 2. Lateral-torsional buckling.
    if (type.SectionDeversante && My != 0 && barre.Ldev > 0) {
        Titre(calc, QStringLiteral("déversement"), QStringLiteral("6.3.2.2,.3,.4"));
        const double Mcr = MomentCritiqueEC9(forme, cm, barre, E, mat.ModuleG);
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;mt.crit.dévt.élast.(kN.m)"),
                      QStringLiteral("M&&-cr&"), QStringLiteral("AN, Annexe MCR"), 1, Mcr);
        // Wcal.y already includes the loss from high shear, if there was one.
        const double lLT = std::sqrt(calc.Wcal.y * e.fo / Mcr);
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;élanct.réduit"), QStringLiteral("&&\\l&&&-LT&"),
                      QStringLiteral("6.3.2.3"), 0, lLT);
        const bool elastique = e.classecNMM14.y >= 3;
        const double l0 = elastique ? 0.4 : 0.6, aLT = elastique ? 0.2 : 0.1;
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;élanct.réd.lim. pour dévt."),
                      QStringLiteral("&&\\l&&&-0,LT&"), QStringLiteral("6.3.2.2"), 0, l0);
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;facteur d'imperfection"),
                      QStringLiteral("&&\\a&&&-LT&"), QStringLiteral("6.3.2.2"), 0, aLT);
        // One of the two ratios at or below 1 is enough to neglect lateral buckling; the smaller
        // is then written and chiLT stays 1. With lLT = 0.9, l0 = 0.6, My = 20 and Mcr = 100, B =
        // 1.5 but C = 20/36 = 0.56, so C settles it.
        const double B = lLT / l0, C = My / (l0 * l0 * Mcr);
        if (B <= 1 || C <= 1) {
            if (B < C)
                AjouterCritere(calc, 1, QStringLiteral("6.3.2.2"),
                               QStringLiteral("&&\\l&&&-LT& <= &&\\l&&&-0,LT&"), 0, B);
            else
                AjouterCritere(calc, 1, QStringLiteral("6.3.2.2"),
                               QStringLiteral("My&&-Ed& <= &&\\l&²&&-0,LT& x M&&-cr&"), 0, C);
        } else {
            const double phi = 0.5 * (1 + aLT * (lLT - l0) + lLT * lLT);
            AjouterDetail(calc, vide, QStringLiteral("&&\\F&&&-LT&"), QStringLiteral("6.3.2.2"), 0, phi);
            // Rounding can make the root argument slightly negative, hence the floor at 0. With
            // lLT = 0.9, l0 = 0.6 and aLT = 0.1, phi = 0.92 and chiLT = 0.90.
            chiLT = std::min(1.0, 1 / (phi + std::sqrt(std::max(0.0, phi * phi - lLT * lLT))));
        }
    }
    AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;coef.réduc."), QStringLiteral("&&\\c&&&-LT&"),
                  QStringLiteral("6.3.2.2"), 0, chiLT);

    // 4. Bending and axial compression.
    const double mY = Div(My, e.My_Rd), mZ = Div(Mz, e.Mz_Rd);
    if (type.SectionCreuse()) {
        // One criterion covers both planes of a hollow section, so the weaker plane decides.
        const double chi = std::min(chiY, chiZ);
        const double t =
            Puissance(Div(N, chi * NRd), 0.8) + Puissance(Puissance(mY, 1.7) + Puissance(mZ, 1.7), 0.6);
        AjouterCritere(
            calc, 1, QStringLiteral("6.3.3.1 (6.62)"),
            QString::asprintf("(%.2f / (%.2f x %.2f))^0.8 + ((%.0f / %.0f)^1.7 + (%.0f / %.0f)^1.7)^0.6 ",
                              kN(N), chi, kN(NRd), kN(My), kN(e.My_Rd), kN(Mz), kN(e.Mz_Rd)) +
                TexteTaux(t),
            0, t);
    } else {
        double etac = 0.8, xiy = 0.8, xiz = 0.8;
        // The exponents shrink with the buckling factor but never go below 0.8: eta0 = 2 with chiZ
        // = 0.66 gives 1.32, while chiZ = 0.3 would give 0.6 and is raised to 0.8.
        if (type.SectionBisymASemelles()) {
            etac = std::max(0.8, e.eta0 * chiZ);
            xiy = std::max(0.8, e.ksi0 * chiY);
            xiz = std::max(0.8, e.ksi0 * chiZ);
        } else if (type.SectionPleine()) {
            etac = std::max(0.8, 2 * chiZ);
            xiy = std::max(0.8, 1.56 * chiY);
            xiz = std::max(0.8, 1.56 * chiZ);
        }
        CritereFlexionCompressionYEC9(calc, N, chiY, NRd, xiy, My);
        CritereFlexionCompressionZEC9(calc, N, chiZ, NRd, etac, Mz, xiz);
    }

    // 5. 6.3.3.2 for doubly symmetric sections with flanges.
    if (type.SectionBisymASemelles()) {
        const double etac = std::max(0.8, e.eta0 * chiZ), xiz = std::max(0.8, e.ksi0 * chiZ);
        const double t = Puissance(Div(N, chiZ * NRd), etac) + Puissance(Div(My, chiLT * e.My_Rd), e.gamma0) +
                         Puissance(mZ, xiz);
        AjouterCritere(calc, 1, QStringLiteral("6.3.3.2 (6.63)"),
                       QString::asprintf(
                           "(%.2f / (%.2f x %.2f))^%.2f + (%.2f / %.2f x %.2f)^ %.2f + (%.2f / %.2f)^%.2f ",
                           kN(N), chiZ, kN(NRd), etac, kN(My), chiLT, kN(e.My_Rd), e.gamma0, kN(Mz),
                           kN(e.Mz_Rd), xiz) +
                           TexteTaux(t),
                       0, t);
    }
}

// ---------------------------------------------------------------------------------------------
// Module

void DemarrerModule()
{
    // The two functions are registered as a pair because the check reads the strengths that the
    // first one stores in the record. ArreterModule must use the same code to withdraw them.
    Uversec::EnregistrerVerification(69666, ConstantesMateriauEC9, VerifBarreEC9);
}

void ArreterModule()
{
    Uversec::RetirerVerification(69666);
}

} // namespace UCalCtrEC9
