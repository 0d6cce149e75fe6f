/*
 * Checks a steel bar against Eurocode 3: it classifies the cross-section, verifies the section's
 * resistances, then verifies member buckling and lateral-torsional buckling. The material
 * constants must be stored in calc.EC3 first, because every later step reads fy and epsilon from
 * there. Classification then fixes the areas and moduli in calc.Acal and calc.Wcal, which the
 * resistance step reads and may reduce before the stability step reads them again. Each step
 * writes its criteria and detail lines into the shared calc object. Positive N is compression, and
 * values are in SI units, scaled only for display. The entry points are registered with Uversec
 * under one numeric key.
 */
#include "checks/UCalCtrEC3.h"

#include "checks/UCalCtrECglb.h"
#include "checks/Uversec.h"
#include "foundation/Exception.h"
#include "model/UCarMeca.h"
#include "model/UO_Materiau.h"
#include "model/UO_Type.h"
#include "model/UParams.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

using namespace UCalCtrECglb;

namespace UCalCtrEC3 {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double MPa235 = 235e6;

// Returns a reference into the global calculation parameters, so a changed partial factor takes
// effect at the next call without anything being refreshed here.
const TCoefsPartiels& Coefs()
{
    return UParams::ParamsCalcul.Coefs;
}

double Carre(double x)
{
    return x * x;
}

double Max0(double x)
{
    return x > 0 ? x : 0;
}

double Borne(double x, double a, double b)
{
    return std::min(std::max(x, a), b);
}

// Takes the limits as one of the Lim arrays below. lambda must already be divided by epsilon, or
// by epsilon squared for tubes, because the limits are stored without it.
qint32 K(const double (&l)[3], double lambda)
{
    return ClasseSelonLimites(l[0], l[1], l[2], lambda);
}

// Each array holds the upper slenderness bounds of classes 1, 2 and 3. A third value of 0 leaves
// class 3 open-ended: at lambda 50, LimC gives class 4 but LimC3 gives class 3. The caller must
// then decide between 3 and 4 from the stress distribution, so the arrays ending in 0 are not
// complete on their own.
constexpr double LimC[3] = {33, 38, 42};
constexpr double LimC3[3] = {33, 38, 0};
constexpr double LimF[3] = {72, 83, 124};
constexpr double LimO[3] = {9, 10, 14};
constexpr double LimO3[3] = {9, 10, 0};
constexpr double LimT[3] = {50, 70, 90};

// Because LimitesPalpha sets the third limit to 0, the result is 1, 2 or 3, never 4. Callers test
// a result of 3 again with the elastic limit.
qint32 KPalpha(double alpha, double lambda)
{
    double l1, l2, l3;
    LimitesPalpha(alpha, l1, l2, l3);
    return ClasseSelonLimites(l1, l2, l3, lambda);
}

// r' of the checks: the root radius, × 1.414 for welded sections.
double RayonCalcul(const TCarMeca& cm)
{
    // The type pointer may be null here; the root radius is then used unscaled.
    const TTypeBarre* t = cm.typebarre;
    return cm.rayapo * (t && t->CodeCalP() == 8 ? 1.414 : 1.0);
}

// Curves are numbered from 1, and this numbering starts at a0. NomCourbeDev starts at a, so the
// same number names different curves: 3 is b here and c there. A buckling curve number must not be
// passed to the lateral-torsional helpers, or the reverse.
const char* NomCourbeFlb(qint32 c)
{
    static const char* const n[] = {"a0", "a", "b", "c", "d"};
    return c >= 1 && c <= 5 ? n[c - 1] : "?";
}

const char* NomCourbeDev(qint32 c)
{
    static const char* const n[] = {"a", "b", "c", "d"};
    return c >= 1 && c <= 4 ? n[c - 1] : "?";
}

// An out-of-range curve gets 0.76, the largest imperfection in the table, so a bad number gives
// the lowest reduction factor instead of reading outside the array.
double AlphaFlb(qint32 c)
{
    static const double a[] = {0.13, 0.21, 0.34, 0.49, 0.76};
    return c >= 1 && c <= 5 ? a[c - 1] : 0.76;
}

// Uses the numbering of NomCourbeDev: 1 gives 0.21 and 4 gives 0.76. It falls back to 0.76 for the
// same reason as AlphaFlb.
double AlphaDev(qint32 c)
{
    static const double a[] = {0.21, 0.34, 0.49, 0.76};
    return c >= 1 && c <= 4 ? a[c - 1] : 0.76;
}

QString Fmt2(double x)
{
    return QString::asprintf("%.2f", x);
}

// A title line of the details: definition and reference only.
void Titre(TCalculNT& calc, const QString& definition, const QString& reference)
{
    AjouterDetailTexte(calc, definition, QString(), reference, QString());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Driver

void ConstantesMateriauEC3(TMateriau* materiau, const TCarMeca& cm, TCalculNT& calc)
{
    auto* m = dynamic_cast<TMateriauEC3*>(materiau);
    if (!m)
        return;
    // Strength and epsilon are both taken at the greatest thickness of the section, so a single fy
    // applies to all its walls, even the thinner ones.
    const double t = cm.epmax;
    TCalculNTec3& e = calc.EC3;
    e.epsilon = m->epsilon(t);
    e.fy = m->fy(t);
    e.fyG0 = e.fy / Coefs().EC3_SEC_GAMM0;
    // 1.732 stands for the square root of 3, which turns yield stress into shear yield stress: 235
    // MPa gives about 135.7 MPa.
    e.fycis = e.fy / 1.732;
    e.fycisG0 = e.fycis / Coefs().EC3_SEC_GAMM0;
}

// The tests run in order and the first match wins, so code 8 is FamilleIH whatever the later shape
// tests would say. lamine depends on code 4 alone and is set even when the family turns out to be
// something else.
qint32 FamilleSectionEC3(const TTypeBarre& type, bool& lamine)
{
    const qint32 code = type.CodeCalP();
    lamine = code == 4;
    if (type.ProfilLamIH() || code == 8)
        return FamilleIH;
    if (type.SectionCreuseRectangulaire())
        return FamilleCaisson;
    if (code == 130)
        return FamilleTube;
    if (type.SectionPleineRectangulaire())
        return FamilleRectPlein;
    if (code == 2)
        return FamilleRondPlein;
    return FamilleAutre;
}

// The result stays 1 when the bar, its type, its EC3 material or its section properties are
// missing. VerifSectionEC3 dereferences the type and the properties without testing them, so this
// guard has to come first.
qint32 VerifBarreEC3(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1)
{
    TBarre* barre = rctm.BarSec;
    TTypeBarre* type = barre ? barre->TypeB() : nullptr;
    auto* mat = barre ? dynamic_cast<TMateriauEC3*>(barre->matE) : nullptr;
    qint32 r = 1;
    if (type && mat && rctm.CarMeca) {
        bool lamine = false;
        const qint32 famille = FamilleSectionEC3(*type, lamine);
        r = VerifSectionEC3(famille, lamine, rctm, calc, *mat, *barre);
    }
    // Called on both paths, so the envelopes are also updated after a bar that could not be
    // checked.
    GarderEnveloppes(calc, env0, env1);
    return r;
}

// Returns 0 when all checks ran, 1 when an exception stopped them and 2 when there is no usable
// yield strength. The value says whether the calculation completed, not whether the bar passes:
// the ratios are in the criteria.
qint32 VerifSectionEC3(qint32 famille, bool lamine, TResulCtMax& rctm, TCalculNT& calc, TMateriauEC3& mat,
                       TBarre& barre)
{
    qint32 resultat = 1;
    const TCarMeca& cm = *rctm.CarMeca;
    const TTypeBarre& type = *barre.TypeB();
    const double N = calc.ValMax(1);
    // Shears, torsion and moments lose their sign here, while N keeps its own because tension and
    // compression follow different rules.
    const double Vy = std::abs(calc.ValMax(2)), Vz = std::abs(calc.ValMax(3));
    const double T = std::abs(calc.ValMax(4)), My = std::abs(calc.ValMax(5)), Mz = std::abs(calc.ValMax(6));
    // Lateral-torsional buckling needs a positive Ldev because the critical moment divides by it.
    // This flag is what protects those formulas from a zero length.
    const bool deversement = type.SectionDeversante && My != 0 && barre.Ldev > 0;
    TCalculNTec3& e = calc.EC3;
    try {
        // Class; the effective values start at the gross ones.
        e.Aeff4 = cm.ASec.x;
        e.Weff4 = cm.Wel;
        // CLtype 255 means the class is imposed by the type. The classification functions are then
        // skipped, so an imposed class 4 works with the gross area and modulus set just above.
        if (type.CLtype == 255) {
            e.classec14 = type.ClasseForcee14;
        } else {
            // A family without its own classification stays in class 3 and is therefore checked
            // with elastic properties.
            e.classec14 = 3;
            switch (famille) {
            case FamilleIH:
                e.classec14 = ClasseProfilIEC3(calc, cm, Mz, My, N);
                break;
            case FamilleCaisson:
                e.classec14 = ClasseCaissonEC3(calc, cm, Mz, My, N);
                break;
            case FamilleTube:
                e.classec14 = ClasseTubeEC3(mat, calc, cm, Mz, My, N);
                break;
            // Solid sections have no thin walls to buckle locally, so they are class 1 without any
            // calculation.
            case FamilleRectPlein:
            case FamilleRondPlein:
                e.classec14 = 1;
                break;
            default:
                break;
            }
        }
        // From here on, classes 1 and 2 use plastic shear areas and moduli, class 3 elastic ones,
        // and class 4 the effective area and modulus. The components of SecTrPlas are shifted by
        // one: its x is the area for shear along y, and its y the one for z.
        const qint32 classe = e.classec14;
        calc.Acal.x = classe == 4 ? e.Aeff4 : cm.ASec.x;
        if (classe <= 2) {
            calc.Acal.y = cm.SecTrPlas.x;
            calc.Acal.z = cm.SecTrPlas.y;
        } else {
            calc.Acal.y = cm.SecTy;
            calc.Acal.z = cm.SecTz;
        }
        calc.Wcal = classe <= 2 ? cm.Wpl : (classe == 3 ? cm.Wel : e.Weff4);
        // fy is in Pa, so this catches a strength that is zero or was never filled in. Every
        // resistance below is proportional to fy and ends up as a divisor.
        if (e.fy <= 1) {
            calc.ErrCal = 2;
            return 2;
        }
        AjouterDetailTexte(calc, QStringLiteral("limite élastique (MPa)"), QStringLiteral("fy"), QString(),
                           QString::asprintf("%.1f", e.fy * 1e-6));
        AjouterDetailTexte(calc, QStringLiteral("coefs.gamma"), QStringLiteral("&&\\g&0 / 1 / 2"), QString(),
                           QString::asprintf("%.2f/%.2f/%.2f", Coefs().EC3_SEC_GAMM0, Coefs().EC3_SEC_GAMM1,
                                             Coefs().EC3_SEC_GAMM2));
        // The fibre stress check replaces the section resistance formulas; the stability check
        // follows in both cases. ResistancesSectionEC3 takes its forces in the order Mz, My, T,
        // Vz, Vy, and since all are doubles, a swapped pair would compile unnoticed.
        if (type.VerifierContraintesSurFibres)
            VerifContraintesFibresEC3(cm, mat, calc);
        else
            ResistancesSectionEC3(famille, cm, mat, barre, calc, Mz, My, T, Vz, Vy);
        // Set before the stability step, but an exception raised there still brings the result
        // back to 1 in the catch block.
        resultat = 0;
        calc.SecComp = N > 0;
        StabiliteEC3(famille, lamine, deversement, rctm, cm, mat, barre, calc);
    } catch (...) {
        // A failure is never a pass: result 1, the criteria so far still merge.
        Uversec::AjouterMessagePasse(&barre, Uversec::MessageDe(std::current_exception()));
        resultat = 1;
    }
    return resultat;
}

// ---------------------------------------------------------------------------------------------
// Classes

qint32 ClasseSelonLimites(double l1, double l2, double l3, double lambda)
{
    const double l[3] = {l1, l2, l3};
    for (qint32 i = 0; i < 3; ++i)
        if (l[i] == 0 || lambda < l[i])
            return i + 1;
    return 4;
}

// Class 3 limit of an internal wall, where psi is the ratio of its edge stresses, compression
// positive. Uniform compression (psi 1) gives 42, psi 0 gives about 62.7, and pure bending (psi
// -1) gives 124. The first branch tends to about 123.5 near -1, so the two formulas nearly meet
// there.
double Limite3(double psi)
{
    if (psi > -1)
        return 42 / (0.67 + 0.33 * psi);
    return 62 * (1 - psi) * std::sqrt(-psi);
}

// Class 3 limit of an outstand flange, using a buckling coefficient that grows as the stress at
// one edge falls. psi 1 gives ks 0.43 and a limit near 13.8; psi -1 gives ks 0.85 and about 19.4.
double LimiteO(double psi)
{
    const double ks = 0.57 - 0.21 * psi + 0.07 * psi * psi;
    return 21 * std::sqrt(ks);
}

// alpha is the compressed share of the wall in a plastic stress distribution. Both branches give
// l1 = 72 at 0.5, so there is no jump; at 0.75, l1 is 396 / 8.75, about 45.3. alpha must be above
// 0 because the lower branch divides by it. Callers ensure this by requiring the axial force to be
// smaller than the wall's own yield force.
void LimitesPalpha(double alpha, double& l1, double& l2, double& l3)
{
    if (alpha > 0.5) {
        l1 = 396 / (13 * alpha - 1);
        l2 = 456 / (13 * alpha - 1);
    } else {
        l1 = 36 / alpha;
        l2 = 41.5 / alpha;
    }
    l3 = 0;
}

qint32 ClasseTubeEC3(TMateriauEC3& mat, TCalculNT& calc, const TCarMeca& cm, double Mz, double My, double N)
{
    const double eps = calc.EC3.epsilon;
    // Tubes use epsilon squared where flat walls use epsilon, so LimT cannot be compared with the
    // slenderness of the other families.
    const double lambda = cm.HtSec / (eps * eps * cm.tsem);
    qint32 classe = K(LimT, lambda);
    // With no axial force and no bending there is nothing to make a wall buckle, so class 4 is
    // lowered to 3 and the effective section is not computed.
    if (Mz == 0 && My == 0 && N == 0 && classe == 4)
        classe = 3;
    // Treats the wall as a cylindrical shell in axial compression: an imperfection depth gives
    // alpha, the elastic critical stress gives the slenderness, and chi follows. With r = 0.5 and
    // t = 0.005, dwk / t is 0.25 and alpha is about 0.49.
    if (classe == 4) {
        const TTypeBarre* type = cm.typebarre;
        const double r = (type ? type->Diam : cm.HtSec) / 2;
        const double t = type ? type->Ep : cm.tsem;
        const double dwk = std::sqrt(r * t) / 40;
        const double alpha = 0.62 / (1 + 1.91 * std::pow(dwk / t, 1.44));
        const double E = mat.ModuleE, nu = mat.Nu;
        const double scr = 0.6 * E * t / (r * std::sqrt(3 * (1 - nu * nu)));
        const double lam = std::sqrt(calc.EC3.fy / scr);
        double chi = 1;
        if (lam > 0.2) {
            // lp is the slenderness at which the linear part hands over to the elastic one. Both
            // give chi = 0.4 there, since alpha / lp² is 0.4, so the curve is continuous. Below
            // 0.2, chi stays at 1.
            const double lp = std::sqrt(alpha / 0.4);
            chi = lam <= lp ? 1 - 0.6 * (lam - 0.2) / (lp - 0.2) : alpha / (lam * lam);
        }
        // The same chi scales the area and all three moduli, so the tube is treated as losing
        // strength uniformly and its centroid does not move.
        calc.EC3.Aeff4 = chi * cm.ASec.x;
        calc.EC3.Weff4 = TV3R(chi * cm.Wel.x, chi * cm.Wel.y, chi * cm.Wel.z);
    }
    return classe;
}

// Classifies two parallel walls that bend in their own plane while a moment about the other axis
// loads them as a couple. M / e adds force to one wall and removes it from the other, so each wall
// is classified with its own force. The two outputs hold the worst class of the walls joining the
// pair and of the pair itself; the return value is the worst of both.
qint32 ClassePaireParoisEC3(const TCalculNT& calc, double A, double M, double e, double c, double t,
                            double lambdab, double lambdao, double rapportHauteur, double N,
                            qint32& classeAutre, qint32& classePliee)
{
    const double fy = calc.EC3.fy;
    // The test for zero means e is not used as a divisor when there is no moment.
    const double s = M == 0 ? 0 : std::abs(M / e);
    const double F1 = N / 2 + s, F2 = N / 2 - s;
    // Without axial force in either wall, the pair is in pure bending and the joining walls are
    // uniformly compressed, so the plain limit tables are enough.
    if (F1 == 0 && F2 == 0) {
        classeAutre = K(LimC, lambdao);
        classePliee = K(LimF, lambdab);
        return std::max(classeAutre, classePliee);
    }
    qint32 resultat = 0;
    classeAutre = 0;
    classePliee = 0;
    // N / 2 + s and N / 2 - s are both tried, and the maxima below keep the worst. With N = 100
    // and s = 80 the walls carry 130 and -30, so one may be compressed while the other is in
    // tension.
    for (const double F : {F1, F2}) {
        const double Npart = c * t * fy;
        qint32 autre, pliee;
        // While the wall's yield force exceeds |F|, a plastic stress distribution exists and alpha
        // lies strictly between 0 and 1. Otherwise the wall is fully yielded: class 1 in tension,
        // uniform compression limits in compression.
        if (Npart > std::abs(F)) {
            autre = K(LimC, lambdao);
            pliee = KPalpha((F / Npart + 1) / 2, lambdab);
        } else {
            autre = F < 0 ? 1 : K(LimC, lambdao);
            pliee = F < 0 ? 1 : K(LimC3, lambdab);
        }
        // Class 3 came from an open-ended limit, so it is confirmed or raised to 4 with the
        // elastic stress ratio. The compressed edge is assumed to be at fy when F is positive, the
        // tension edge when it is not. For sigma = 0.3 fy, psi is -0.4; for F = 0 both expressions
        // give -1.
        if (pliee == 3) {
            const double sigma = F / A;
            const double sigma2 = sigma + (fy - sigma) * rapportHauteur;
            if (sigma2 <= 0) {
                autre = 1;
                pliee = 1;
            } else {
                const double psi = F > 0 ? 2 * sigma / fy - 1 : -1 / (2 * sigma / fy + 1);
                if (lambdab > Limite3(psi))
                    pliee = 4;
            }
        }
        classeAutre = std::max(classeAutre, autre);
        classePliee = std::max(classePliee, pliee);
        resultat = std::max({resultat, autre, pliee});
    }
    return resultat;
}

// Each moment triggers one call that treats the walls parallel to its plane as the bent pair: the
// webs for My, the flanges for Mz. The other moment is passed as the couple that loads that pair
// axially, which is why the My branch passes Mz and the Mz branch passes My. Without bending, the
// walls are classified under axial force alone.
qint32 ClasseCaissonEC3(TCalculNT& calc, const TCarMeca& cm, double Mz, double My, double N)
{
    const double eps = calc.EC3.epsilon;
    const double rp = RayonCalcul(cm);
    const double A = cm.ASec.x;
    // Flat widths of flange and web, measured between the ends of the corner radii.
    const double cf = cm.bsem - 2 * (cm.tweb + rp);
    const double cw = cm.htot - 2 * (rp + cm.tsem);
    const double lf = (cf / cm.tsem) / eps, lw = (cw / cm.tweb) / eps;
    qint32 classe = 0;
    // Part classes found: pure axial flange and web, web call (other = flanges, bent = webs),
    // flange call (other = webs, bent = flanges).
    qint32 semAxial = 1, ameAxial = 1, ameAutre = 1, amePliee = 1, semAutre = 1, semPliee = 1;
    if (My != 0 || Mz != 0) {
        if (My != 0) {
            // Catalogue boxes carry no distance between the webs: the lever of the webs' axes.
            const double e = cm.eaA != 0 ? cm.eaA : cm.bsem - cm.tweb;
            classe = std::max(classe, ClassePaireParoisEC3(calc, A, Mz, e, cw, cm.tweb, lw, lf,
                                                           cm.hweb / cm.htot, N, ameAutre, amePliee));
        }
        if (Mz != 0)
            classe = std::max(classe,
                              ClassePaireParoisEC3(calc, A, My, cm.htot - cm.tsem, cf, cm.tsem, lf, lw,
                                                   (cm.bsem - 2 * cm.tweb) / cm.bsem, N, semAutre, semPliee));
    } else {
        semAxial = N >= 0 ? K(LimC, lf) : 1;
        ameAxial = K(LimC, lw);
        // As for tubes, an unloaded box is not allowed into class 4.
        classe = std::max(semAxial, ameAxial);
        if (N == 0 && classe == 4)
            classe = 3;
    }
    if (classe == 4) {
        // A wall pair is reduced only if one of the calls found that pair in class 4. The lists
        // mix the two naming schemes because a flange is the "other" wall in the web call and the
        // "bent" one in the flange call.
        const bool semelles4 = semAxial == 4 || ameAutre == 4 || semPliee == 4;
        const bool ames4 = ameAxial == 4 || amePliee == 4 || semAutre == 4;
        double wy = 0, wz = 0;
        const double aSem =
            SectionEfficaceParoisEC3(semelles4, cm.htot - cm.tsem, cm.tsem, 2 * (cm.tweb + rp), cf, lf, wy);
        const double aAme =
            SectionEfficaceParoisEC3(ames4, cm.bsem - cm.tweb, cm.tweb, 2 * (rp + cm.tsem), cw, lw, wz);
        // Each modulus comes from one pair of walls: the flanges for y and the webs for z. The x
        // modulus keeps the gross value set by the caller.
        calc.EC3.Weff4.y = wy;
        calc.EC3.Weff4.z = wz;
        // The flange strips run over the full width and the web strips over the full height, so
        // each of the four corner rectangles of tsem by tweb is counted twice and is removed once.
        calc.EC3.Aeff4 = aSem + aAme - 4 * cm.tsem * cm.tweb;
    }
    return classe;
}

// Bending about y and about z are examined separately, and the worse class is kept. The effective
// section is worked out once at the end, and only for class 4, so in the other classes the gross
// values set by the caller remain.
qint32 ClasseProfilIEC3(TCalculNT& calc, const TCarMeca& cm, double Mz, double My, double N)
{
    const double eps = calc.EC3.epsilon, fy = calc.EC3.fy;
    const double rp = RayonCalcul(cm);
    const double A = cm.ASec.x;
    const double cf = (cm.bsem - cm.tweb) / 2 - rp;
    const double cw = cm.hweb - 2 * rp;
    const double lf = (cf / cm.tsem) / eps, lw = (cw / cm.tweb) / eps;
    qint32 resultat = 0;
    if (My != 0 || Mz != 0) {
        if (My != 0) {
            qint32 sem, ame;
            if (N != 0) {
                const double Nweb = cw * cm.tweb * fy;
                // Same reasoning as in ClassePaireParoisEC3, applied to the single web under the
                // whole axial force. If N / Nweb is 0.5, alpha is 0.75 and the class 1 limit is
                // about 45.3.
                if (Nweb > std::abs(N)) {
                    sem = K(LimO, lf);
                    ame = KPalpha((N / Nweb + 1) / 2, lw);
                } else {
                    // The flange is in tension only when N is.
                    sem = N < 0 ? 1 : K(LimO, lf);
                    ame = N < 0 ? 1 : K(LimC3, lw);
                }
                if (ame == 3) {
                    const double sigma = N / A;
                    const double sigma2 = sigma + (fy - sigma) * cm.hweb / cm.htot;
                    if (sigma2 <= 0) {
                        ame = 1;
                        sem = 1;
                    } else {
                        const double psi = N > 0 ? 2 * sigma / fy - 1 : -1 / (2 * sigma / fy + 1);
                        if (lw > Limite3(psi))
                            ame = 4;
                    }
                }
            } else {
                sem = K(LimO, lf);
                ame = K(LimF, lw);
            }
            resultat = std::max(ame, sem);
        }
        if (Mz != 0) {
            qint32 ame = 1, sem = 1;
            // For bending about z, the web is classified only when the compression exceeds its
            // full yield force; otherwise it counts as class 1.
            if (N != 0 && N > cm.htot * cm.tweb * fy) {
                ame = K(LimC3, lw);
                // Uses the raw width-to-thickness ratio, not lw, because epsilon is recomputed
                // here from the actual mean stress N / A in place of fy. A lower stress allows a
                // more slender web.
                if (ame == 3 && cw / cm.tweb > 42 * std::sqrt(MPa235 / (N / A)))
                    ame = 4;
            }
            // Width of the web with its two root radii over the flange width. With elastic bending
            // about z this is also the ratio of the stress at the flange root to the stress at its
            // tip, and so the psi of an outstand without axial force.
            const double rapport = (2 * rp + cm.tweb) / cm.bsem;
            if (N > 0) {
                sem = K(LimO3, lf);
                if (sem == 3) {
                    // n is the share of yield used by compression, and bending fills the rest.
                    // With n = 0.3 and rapport = 0.1, the root is at 0.3 + 0.7 x 0.1 = 0.37 of the
                    // tip stress, so psi is 0.37.
                    const double n = N / (A * fy);
                    const double psi = std::min(1.0, n + (1 - n) * rapport);
                    if (lf > LimiteO(psi))
                        sem = 4;
                }
            } else if (N < 0) {
                // Acore is the area left without the four flange outstands. Tension that it can
                // carry alone leaves k = 1. Beyond that, k shrinks linearly: with A = 100, Acore =
                // 40 and N / fy = -70, k = 30 / 60 = 0.5, so half the outstand width is checked. A
                // negative k means tension beyond the yield force of the section, hence class 1.
                const double Acore = A - 2 * cm.tsem * (cm.bsem - 2 * rp - cm.tweb);
                const double k = N >= -Acore * fy ? 1 : std::min(1.0, (N / fy + A) / (A - Acore));
                sem = k < 0 ? 1 : K(LimO3, k * lf);
                // Requiring N above -A fy keeps n below 1, so the division by 1 - n is defined.
                // The clamp keeps psi between -3 and 1 when n gets close to 1.
                if (sem == 3 && N > -A * fy) {
                    const double n = -N / (A * fy);
                    const double psi = Borne((rapport - n) / (1 - n), -3, 1);
                    if (lf > LimiteO(psi))
                        sem = 4;
                }
            } else {
                sem = K(LimO3, lf);
                if (sem == 3 && lf > LimiteO(rapport))
                    sem = 4;
            }
            resultat = std::max({resultat, ame, sem});
        }
    } else {
        // Pure tension cannot cause local buckling, so the class is 1 whatever the slenderness.
        if (N < 0)
            resultat = 1;
        else {
            resultat = std::max(K(LimO, lf), K(LimC, lw));
            if (N == 0 && resultat == 4)
                resultat = 3;
        }
    }
    if (resultat == 4) {
        const TTypeBarre* type = cm.typebarre;
        // The flag passed here comes from ProfilLamIH, not from the lamine value that
        // FamilleSectionEC3 derives from code 4.
        SectionEfficaceIEC3(calc, cm, type && type->ProfilLamIH(), cf, cw, rp);
    }
    return resultat;
}

// ---------------------------------------------------------------------------------------------
// Effective class-4 values

double LargeurEfficaceSemelleEC3(const TCalculNT& calc, const TCarMeca& cm, double cf, double rp)
{
    const double eps = calc.EC3.epsilon;
    double b = cf;
    if (cf >= 21 * 0.66 * eps * cm.tsem) {
        const double lp = (cf / cm.tsem) / (eps * 28.4 * 0.66);
        if (lp > 0.748)
            b = cf * (lp - 0.188) / (lp * lp);
    }
    return 2 * (b + rp) + cm.tweb;
}

// Gives the effective web strips next to the more compressed edge (be1) and next to the other edge
// (be2). When psi is negative, be2 also includes the part in tension, which is not reduced. The
// width lost between them is cw - be1 - be2.
void LargeursEfficacesAmeEC3(const TCalculNT& calc, const TCarMeca& cm, double cw, double psi, double& be1,
                             double& be2)
{
    const double eps = calc.EC3.epsilon;
    const double lim = psi > -1 ? 42 * eps / (0.33 * psi + 0.67) : 62 * eps * (1 - psi) * std::sqrt(-psi);
    // Within the class 3 limit the web is fully effective, and an even split makes the lost width
    // exactly zero for the callers.
    if (lim >= cw / cm.tweb) {
        be1 = be2 = cw / 2;
        return;
    }
    double ks;
    // The buckling coefficient depends on the stress ratio. A psi of exactly -1 goes to the last
    // formula and gives about 23.9, in line with 5.98 x 4 from the first; psi 1 gives 4.
    if (psi > -2 && psi < -1)
        ks = 5.98 * Carre(1 - psi);
    else if (psi > -1 && psi < 0)
        ks = 7.81 - 6.29 * psi + 9.78 * psi * psi;
    else
        ks = 16 / ((1 + psi) + std::sqrt(0.112 * Carre(1 - psi) + Carre(1 + psi)));
    const double lp = (cw / cm.tweb) / (28.4 * eps * std::sqrt(ks));
    const double rho = lp > 0.673 ? (lp - 0.055 * Max0(3 + psi)) / (lp * lp) : 1;
    // With psi = 1 the two strips are equal. With psi = -0.5 and rho = 0.75, beff is 0.5 cw, so
    // be1 = 0.2 cw and be2 = 0.333 cw + 0.3 cw, which leaves a gap of about 0.167 cw.
    if (psi >= 0) {
        be1 = 2 * rho * cw / (5 - psi);
        be2 = rho * cw - be1;
    } else {
        const double beff = rho * cw / (1 - psi);
        be1 = 0.4 * beff;
        be2 = psi * cw / (psi - 1) + 0.6 * beff;
    }
}

// Writes the effective area and the y and z moduli into calc.EC3, treating each as a separate load
// case: pure compression for the area, pure bending for each modulus. The x modulus is left as the
// caller set it. Removed parts are subtracted from the gross properties, so the root radii stay
// included in the area and in the y modulus.
void SectionEfficaceIEC3(TCalculNT& calc, const TCarMeca& cm, bool lamine, double cf, double cw, double rp)
{
    const double eps = calc.EC3.epsilon;
    const double N = calc.ValMax(1);
    const double A = cm.ASec.x, Iy = cm.ISec.y;
    const double h = cm.htot, b = cm.bsem, tf = cm.tsem, tw = cm.tweb;
    const double bf = LargeurEfficaceSemelleEC3(calc, cm, cf, rp);
    double be1, be2;
    if (N > 0) {
        // Uniform compression, hence psi = 1. The area has to be finished before be1 and be2 are
        // computed again for bending below. In tension, or without axial force, the gross area is
        // kept.
        LargeursEfficacesAmeEC3(calc, cm, cw, 1, be1, be2);
        calc.EC3.Aeff4 = A - 2 * (b - bf) * tf - (cw - be1 - be2) * tw;
    } else
        calc.EC3.Aeff4 = A;
    // About y: the compression flange and the web reduced.
    const double a = (b - bf) * tf;
    // d0 is the distance from mid-height to the flange axis. Removing the area a from the
    // compression flange moves the centroid towards the tension side by a x d0 / A1, and e holds
    // twice that shift, negative. The web's psi follows from it: a full flange gives e = 0 and psi
    // = -1, while e = -0.1 cw gives -0.9 / 1.1, about -0.82.
    const double d0 = (h - tf) / 2;
    const double A1 = A - a;
    const double e = -2 * a * d0 / A1;
    LargeursEfficacesAmeEC3(calc, cm, cw, -(e + cw) / (cw - e), be1, be2);
    // m is the height of the web strip that drops out and o its area. u is the distance from
    // mid-height to the strip's centre, positive towards the compression flange; be2 is used
    // because it is measured from the tension side.
    const double m = cw - be1 - be2;
    const double o = m * tw;
    const double A2 = A1 - o;
    const double u = (m - h) / 2 + tf + be2 + rp;
    const double v = -(a * d0 + o * u) / A2;
    // The inertia of the removed flange and web parts is taken from the gross value, then the
    // parallel axis theorem brings the result to the new centroid, which lies |v| nearer the
    // tension side. Dividing by h / 2 + |v| gives the modulus at the compressed edge, now the
    // farthest fibre.
    calc.EC3.Weff4.y = (Iy - A2 * v * v - a * tf * tf / 12 - o * m * m / 12 - a * d0 * d0 - o * u * u) /
                       (h / 2 + std::abs(v));
    // About z: the outstands on the compression side reduced.
    const double w = b / 2;
    const double B = (tw / 2 + rp) / w;
    // Rolled sections use the fixed coefficient 0.57, which is the value at psi = 0. The others
    // use the root-to-tip stress ratio B, with the same polynomial as LimiteO.
    const double ks = lamine ? 0.57 : 0.57 - 0.21 * B + 0.07 * B * B;
    const double lp = (cf / tf) / (28.4 * eps * std::sqrt(ks));
    const double rho = lp < 0.748 ? 1 : (lp - 0.188) / (lp * lp);
    // F is the remaining half-width of the flange on the compressed side, w the full half-width on
    // the other. H is the area of the four root fillets and D the distance of their centroids from
    // the web axis; both are zero for sections that are not rolled.
    const double F = rp + rho * cf + tw / 2;
    const double H = lamine ? (4 - Pi) * rp * rp : 0;
    const double D = lamine ? tw / 2 + 0.22336794 * rp : 0;
    // Shift of the centroid: both flanges lose a strip of width w - F centred at (w + F) / 2, and
    // their first moment is divided by the remaining area.
    const double J = -tf * (w - F) * (w + F) / (H + 2 * tf * (w + F) + tw * (h - 2 * tf));
    const double Kk = std::abs(J);
    const double L =
        lamine ? 0.42920367 * rp * rp * (Carre(D + Kk) + Carre(Kk - D)) + 0.030167129 * std::pow(rp, 4) : 0;
    const double M = tw * cm.hweb;
    // Sums the inertias of web, fillets and unequal flange halves about the shifted centroid. On
    // the shortened side the arms grow by Kk, on the full side they shrink by it. The modulus then
    // takes the farther of the two flange edges.
    const double I = M * tw * tw / 12 + L + (F * F * F + w * w * w) * 2 * tf / 12 + M * J * J +
                     2 * tf * F * Carre(Kk + F / 2) + tf * b * Carre(b / 4 - Kk);
    calc.EC3.Weff4.z = I / std::max(w - Kk, F + Kk);
}

// Treats two equal walls whose axes are h apart. k is the length that is not reduced, at the
// corners, and c the flat width that may be. The returned area covers both walls; module is that
// area times h / 2, which neglects the bending of the walls about their own axes.
double SectionEfficaceParoisEC3(bool classe4, double h, double t, double k, double c, double lambda,
                                double& module)
{
    const double lp = lambda / 18.744;
    double rho = lp > 0.673 ? std::min(1.0, (lp - 0.22) / (lp * lp)) : 1;
    if (!classe4)
        rho = 1;
    module = h * t * (k + rho * c);
    return 2 * t * (k + rho * c);
}

// ---------------------------------------------------------------------------------------------
// Cross-section resistances

void ReduireModuleCisaillement(double& W, double h, double t, qint32 classe, double rho)
{
    const double d = classe <= 2 ? rho * h * h * t / 4 : rho * h * h * t / 6;
    W = Max0(W - d);
}

double MomentResistantReduitCisaillement(qint32 famille, bool axeZ, TCalculNT& calc, const TCarMeca& cm,
                                         double rho)
{
    // W is a reference into calc.Wcal, so the reduction persists after the call, and StabiliteEC3
    // later reads the reduced modulus. Calling this twice for the same axis would reduce it twice.
    double& W = axeZ ? calc.Wcal.z : calc.Wcal.y;
    const qint32 classe = calc.EC3.classec14;
    switch (famille) {
    case FamilleIH:
        if (axeZ)
            W *= 1 - rho;
        else
            ReduireModuleCisaillement(W, cm.hweb, cm.tweb, classe, rho);
        break;
    case FamilleCaisson:
        if (axeZ)
            ReduireModuleCisaillement(W, cm.bsem, cm.tsem, classe, rho);
        else
            ReduireModuleCisaillement(W, cm.hweb, cm.tweb, classe, rho);
        break;
    case FamilleTube:
    case FamilleRectPlein:
    case FamilleRondPlein:
        W *= 1 - rho;
        break;
    // Families not listed keep their full modulus, so rho has no effect on the moment returned for
    // them.
    default:
        break;
    }
    return W * calc.EC3.fy / Coefs().EC3_SEC_GAMM0;
}

// Runs in a fixed order because each step uses earlier results: axial ratio, shear, torsion,
// moments reduced by shear, then moments reduced by axial force. My, Mz, T and the shears must
// arrive as absolute values, since the ratios are formed without taking their magnitude again.
void ResistancesSectionEC3(qint32 famille, const TCarMeca& cm, TMateriauEC3& mat, TBarre& barre,
                           TCalculNT& calc, double Mz, double My, double T, double Vz, double Vy)
{
    const TTypeBarre& type = *barre.TypeB();
    const TCalculNTec3& e = calc.EC3;
    const double g0 = Coefs().EC3_SEC_GAMM0, g1 = Coefs().EC3_SEC_GAMM1, g2 = Coefs().EC3_SEC_GAMM2;
    const double fy = e.fy, fyMPa = fy * 1e-6, fycis = e.fycis;
    const double N = calc.ValMax(1);
    const double A = cm.ASec.x;
    const qint32 classe = e.classec14;

    // 1. Axial force; a compression uses the effective area of a class-4 section.
    double Npl;
    // In tension the worse of two limits governs: yielding of the gross section and rupture of the
    // net section, obtained from the gross area through SecNsSecB. N = 0 goes to the other branch
    // and gives a ratio of 0.
    if (N < 0) {
        Npl = A * fy / g0;
        const double fu = mat.fu(cm.epmax);
        const double Nu = 0.9 * A * type.SecNsSecB * fu / g2;
        const double taux = std::max(std::abs(N) / Npl, std::abs(N) / Nu);
        AjouterCritere(
            calc, 1, QStringLiteral("6.2.3 (traction)"),
            QString::asprintf("MAX( %.2fkN / (%.1f x %.0f / %.2f) , %.2fkN / (0.9 x %.1f x %.2f x %.0f "
                              "/ %.2f)) ",
                              std::abs(N) * 1e-3, A * 1e4, fyMPa, g0, std::abs(N) * 1e-3, A * 1e4,
                              type.SecNsSecB, fu * 1e-6, g2) +
                TexteTaux(taux),
            0, taux);
        AjouterDetail(calc, QStringLiteral("résistance à la traction (kN)"), QStringLiteral("N&&-pl,Rd&"),
                      QStringLiteral("6.2.3 (6.6)"), 1, Npl);
        AjouterDetail(calc, QStringLiteral("résistance à la traction (kN)"), QStringLiteral("N&&-u,Rd&"),
                      QStringLiteral("6.2.3 (6.7)"), 1, Nu);
    } else {
        Npl = calc.Acal.x * fy / g0;
        const double taux = std::abs(N) / Npl;
        AjouterCritere(
            calc, 1, QStringLiteral("6.2.4 (compression)"),
            QString::asprintf("%.2fkN / (%.1f x %.0f / %.2f) ", N * 1e-3, calc.Acal.x * 1e4, fyMPa, g0) +
                TexteTaux(taux),
            0, taux);
        AjouterDetail(calc, QStringLiteral("résistance à la compression (kN)"), QStringLiteral("N&&-c,Rd&"),
                      QStringLiteral("6.2.4 (6.10)"), 1, Npl);
    }
    // Measured against Npl in both branches, so rupture of the net section does not enter the
    // combinations with bending further down.
    const double n = std::abs(N) / Npl;

    // 2, 3. Shear.
    double Vply = calc.Acal.y * fycis / g0, Vplz = calc.Acal.z * fycis / g0;
    const auto cisaillement = [&](double V, double aire, double Vpl, const char* axe) {
        const double taux = V / Vpl;
        AjouterCritere(
            calc, 1, QStringLiteral("6.2.6 (tranchant %1)").arg(QLatin1String(axe)),
            QString::asprintf("%.2fkN / (%.1f x %.0f / %.2f) ", V * 1e-3, aire * 1e4, fycis * 1e-6, g0) +
                TexteTaux(taux),
            1, taux);
        AjouterDetail(calc, QStringLiteral("résistance au cisaillement %1 (kN)").arg(QLatin1String(axe)),
                      QStringLiteral("V&&-pl,Rd&"), QStringLiteral("6.2.6 (6.18)"), 1, Vpl);
    };
    cisaillement(Vy, calc.Acal.y, Vply, "Y");
    cisaillement(Vz, calc.Acal.z, Vplz, "Z");

    // 4. Web checks.
    if (type.ExisteAme() && famille != FamilleTube) {
        const double hw = cm.hweb, tw = cm.tweb;
        double a = 0, Isb = 0;
        const qint32 ix = barre.ixParamsBarres0;
        // The index comes from the bar and may not point to any entry. Spacing and inertia then
        // stay at 0, and the web is checked as unstiffened.
        if (ix >= 0 && size_t(ix) < UParams::ParamsBarres.size()) {
            a = UParams::ParamsBarres[size_t(ix)].RaidVertAmeEAx;
            Isb = UParams::ParamsBarres[size_t(ix)].RaidVertAmeIsb;
        }
        bool rigides = false;
        // Both a spacing and an inertia are needed, which also keeps hw / a from dividing by zero.
        // The minimum inertia is 0.75 hw tw³ for wide spacing and grows once a is below about 1.41
        // hw.
        if (a * Isb > 0) {
            const double Istmin = 0.75 * hw * tw * tw * tw * std::max(1.0, 2 * Carre(hw / a));
            AjouterDetail(calc, QStringLiteral("raidisseur d'âme : inertie_min (cm4)"), QString(),
                          QStringLiteral("p5, 9.3.3"), 0, Istmin * 1e8);
            AjouterDetail(calc, QStringLiteral("raidisseur d'âme : inertie/inertie_min"), QString(),
                          QStringLiteral("p5, 9.3.3"), 0, Isb / Istmin);
            rigides = Isb > Istmin;
        }
        // A larger eta lowers the slenderness limit and raises the upper bound of chiw. With
        // epsilon 1 and fy up to 460 MPa, the unstiffened limit is 72 / 1.2 = 60.
        const double eta = fy <= 460e6 ? 1.2 : 1.0;
        double limite;
        if (rigides) {
            const double ktsl = std::max(2.1 / tw * std::cbrt(Isb / hw),
                                         9 * Carre(hw / a) * std::pow(Isb / (tw * tw * tw * hw), 0.75));
            AjouterDetail(calc, QStringLiteral("coef.voilt. par cisaillt"),
                          QStringLiteral("k&&-& &&\\t&SB&&-&"), QStringLiteral("p5, A3"), 0, ktsl);
            // The formula changes with whether the panel is shorter or longer than the web height;
            // at a = hw both give 9.34 + ktsl. The coefficient then enters the limit through its
            // square root: 5.34 would give 31 x 2.31, about 71.6, close to the 72 of an
            // unstiffened web.
            const double kt = hw > a ? 4 + 5.34 * Carre(hw / a) + ktsl : 5.34 + 4 * Carre(hw / a) + ktsl;
            AjouterDetail(calc, QStringLiteral("coef.voilt. par cisaillt"),
                          QStringLiteral("k&&-& &&\\t&&&-&"), QStringLiteral("p5, A3"), 0, kt);
            limite = 31 * e.epsilon * std::sqrt(kt) / eta;
        } else
            limite = 72 * e.epsilon / eta;
        AjouterDetail(calc, QStringLiteral("voilement : h/t limite"),
                      QStringLiteral("(h&&-w&/t&&-w&)&&-lim&"), QStringLiteral("p5, 5.1"), 0, limite);
        AjouterDetail(calc, QStringLiteral("voilement : h/t effectif"), QStringLiteral("h&&-w&/t&&-w&"),
                      QStringLiteral("p5, 5.1"), 0, hw / tw);
        if (hw / tw > limite) {
            // The critical stress falls with the square of the web slenderness. chiw stays at eta
            // while lw is below 0.83 / eta, about 0.69 for eta 1.2, then decreases as 0.83 / lw.
            const double sE = 190000e6 * Carre(tw / hw);
            const double lw = 0.76 * std::sqrt(fy / (5.34 * sE));
            const double chiw = lw < 0.83 / eta ? eta : std::min(eta, 0.83 / lw);
            const double Vbw = chiw * fy * calc.Acal.z / (g1 * 1.732);
            const double taux = Vz / Vbw;
            AjouterCritere(calc, 1, QStringLiteral("6.2.6 (voilement âme)"),
                           QString::asprintf("VZ&&-ed&/V&&-bw,Rd& = %.2fkN / %.2fkN = %.2f", Vz * 1e-3,
                                             Vbw * 1e-3, taux),
                           1, taux);
            AjouterDetail(calc, QStringLiteral("résist.voilt, coef.contrib.âme"),
                          QStringLiteral("&&\\c&&&-w&"), QStringLiteral("p5, 5.3 (T5.1)"), 0, chiw);
            AjouterDetail(calc, QStringLiteral("résist.voilement âme (kN)"), QStringLiteral("V&&-bw,Rd&"),
                          QStringLiteral("6.2.6 (6.18)"), 1, Vbw);
        } else
            AjouterCritere(calc, 1, QStringLiteral("6.2.6 (voilement âme)"),
                           QStringLiteral("hw/tw < (hw/tw)lim ou profil CHS"), 1, 0);
        // Compares the web slenderness with a limit that depends on the ratio of web area to
        // flange area. A criterion is added only when the limit is exceeded, so a missing line
        // means this check was satisfied.
        const double k = classe <= 2 ? 0.4 : 0.55;
        const double limSem = k * mat.ModuleE / fy * std::sqrt(hw * tw * type.NbAmes / (cm.bsem * cm.tsem));
        const double taux = (hw / tw) / limSem;
        if (taux > 1) {
            AjouterCritere(calc, 1, QStringLiteral("EC3-1-5, 8 (8.1) (voilement âme par semelle)"),
                           QString::asprintf("h/t (=%.1f) / limite (=%.1f) ", hw / tw, limSem) +
                               TexteTaux(taux),
                           1, taux);
            AjouterDetail(calc, QStringLiteral("résist.voilt, voilt.âme par sem."),
                          QStringLiteral("(h&&-w&/t&&-w&)&&-lim&"), QStringLiteral("EC3-1-5, 8 (8.1)"), 0,
                          limSem);
        }
    }

    // 5. Torsion.
    double Wt = std::min(cm.Wcistorsplt, cm.Wcistorsw);
    // The smaller torsion modulus governs, but a zero means that value is not available, so the
    // other one is used. If both are zero, no torsion criterion is produced.
    if (Wt == 0)
        Wt = std::max(cm.Wcistorsplt, cm.Wcistorsw);
    if (Wt != 0) {
        const double TRd = Wt * fycis / g0;
        const double taux = T / TRd;
        AjouterCritere(
            calc, 1, QStringLiteral("6.2.7 (torsion)"),
            QString::asprintf("%.2fkN.m / (%.1f x %.0f / %.2f) ", T * 1e-3, Wt * 1e6, fycis * 1e-6, g0) +
                TexteTaux(taux),
            1, taux);
        AjouterDetail(calc, QStringLiteral("résist.torsion (kN.m)"), QStringLiteral("T&&-Rd&"),
                      QStringLiteral("6.2.7"), 1, TRd);
    }

    // 6. Shear resistance under torsion.
    {
        const double tt = T / cm.Wel.x;
        double c = 1;
        if (type.FormeProfilIUT1() == 3)
            c = std::sqrt(Max0(1 - tt / (fycis / g0)));
        // The floor keeps both shear resistances above zero when torsion uses up the shear stress,
        // because step 7 divides by them.
        c = std::max(c, 0.00001);
        // The shear criteria were already recorded with the unreduced resistances. The reduced
        // ones only decide whether shear lowers the bending resistance below.
        Vply *= c;
        Vplz *= c;
        AjouterDetail(calc, QStringLiteral("réduction résist.cist.due à la torsion"), QStringLiteral("coef"),
                      QStringLiteral("6.2.7 (6.26) à (6.28)"), 0, c);
    }

    // 7. Bending and shear.
    double MyRd = calc.Wcal.y * fy / g0, MzRd = calc.Wcal.z * fy / g0;
    // Shear up to half its resistance does not affect bending. At exactly half, rho would be 0, so
    // there is no jump; at 0.75 of the resistance, rho is 0.5² = 0.25. Shear along y acts on the
    // moment about z, and shear along z on the moment about y.
    if (Vy > 0.5 * Vply) {
        const double rho = Carre(2 * Vy / Vply - 1);
        MzRd = MomentResistantReduitCisaillement(famille, true, calc, cm, rho);
        AjouterDetail(calc, QStringLiteral("réduction mt.résist.Z due au cist.Y"), QStringLiteral("&&\\r&"),
                      QStringLiteral("6.2.8 (6.29)"), 0, rho);
        AjouterDetail(calc, QStringLiteral("mt.résist.Z réduit (kN.m)"), QStringLiteral("M&&-z,V,Rd&"),
                      QStringLiteral("6.2.8 (6.29)"), 1, MzRd);
    }
    if (Vz > 0.5 * Vplz) {
        const double rho = Carre(2 * Vz / Vplz - 1);
        MyRd = MomentResistantReduitCisaillement(famille, false, calc, cm, rho);
        AjouterDetail(calc, QStringLiteral("réduction mt.résist.Y due au cist.Z"), QStringLiteral("&&\\r&"),
                      QStringLiteral("6.2.8 (6.29)"), 0, rho);
        AjouterDetail(calc, QStringLiteral("mt.résist.Y réduit (kN.m)"), QStringLiteral("M&&-y,V,Rd&"),
                      QStringLiteral("6.2.8 (6.29)"), 1, MyRd);
    }

    // 8. Bending and axial force.
    const bool rectPlein = type.SectionPleineRectangulaire();
    const bool caisson = type.SectionCreuseRectangulaire();
    const bool circulaire = type.SectionCirculaire();
    const bool bisym = type.SectionBisymASemelles();
    // Classes 3 and 4, and shapes without a plastic interaction rule, use a direct sum of ratios,
    // quadratic for circular sections. 0.3 + 0.4 + 0.2 gives 0.9. The function ends here for them,
    // so the plastic reductions and exponents below do not apply.
    if (classe >= 3 || !(rectPlein || caisson || circulaire || bisym)) {
        double taux;
        QString texte;
        if (circulaire) {
            taux = n * n + Carre(My / MyRd) + Carre(Mz / MzRd);
            texte = QString::asprintf("%.2f² + (%.0f / %.0f)² + (%.0f / %.0f)² ", n, My, MyRd, Mz, MzRd);
        } else {
            taux = n + My / MyRd + Mz / MzRd;
            texte = QString::asprintf("%.2f + %.0f / %.0f + %.0f / %.0f ", n, My, MyRd, Mz, MzRd);
        }
        AjouterCritere(calc, 1, QStringLiteral("6.2.1-6.2 (enveloppe)"), texte + TexteTaux(taux), 0, taux);
        return;
    }
    const QString coef = QStringLiteral("coef");
    if (rectPlein) {
        const double c = Max0(1 - n * n);
        MyRd *= c;
        MzRd *= c;
        AjouterDetail(calc, QStringLiteral("s.rect:réduc.mt.résist. due à N"), coef,
                      QStringLiteral("6.2.9 (6.32)"), 0, c);
    } else if (caisson) {
        // aw is the share of the area outside the flanges, capped at 0.5. The clamp to 1 means a
        // small axial force costs nothing: with aw = 0.5, n = 0.2 gives 0.8 / 0.75 and so 1, while
        // n = 0.5 gives 0.67. The z axis swaps the roles of flanges and webs.
        const double aw = std::min(0.5, 1 - 2 * cm.bsem * cm.tsem / A);
        const double cy = Borne((1 - n) / (1 - 0.5 * aw), 0, 1);
        MyRd *= cy;
        AjouterDetail(calc, QStringLiteral("RHS:réduc.mt.résist.Y due à N"), coef,
                      QStringLiteral("6.2.9 (6.39)"), 0, cy);
        const double af = std::min(0.5, 1 - 2 * cm.htot * cm.tweb / A);
        const double cz = Borne((1 - n) / (1 - 0.5 * af), 0, 1);
        MzRd *= cz;
        AjouterDetail(calc, QStringLiteral("RHS:réduc.mt.résist.Z due à N"), coef,
                      QStringLiteral("6.2.9 (6.40)"), 0, cz);
    } else if (circulaire) {
        const double c = Max0(1 - std::pow(n, 1.7));
        MyRd *= c;
        MzRd *= c;
        AjouterDetail(calc, QStringLiteral("s.rect:réduc.mt.résist. due à N"), coef,
                      QStringLiteral("6.2.9 (6.41)"), 0, c);
    } else {
        // About z nothing is lost until n exceeds the web share a, since the web alone can carry
        // the axial force. With a = 0.3 and n = 0.5, cz is 1 - (0.2 / 0.7)², about 0.92.
        const double a = std::min(0.5, 1 - 2 * cm.bsem * cm.tsem / A);
        const double cy = Borne((1 - n) / (1 - 0.5 * a), 0, 1);
        AjouterDetail(calc, QStringLiteral("s.IH:réduc.mt.résist.Y due à N"), coef,
                      QStringLiteral("6.2.9 (6.36)"), 0, cy);
        const double cz = n <= a ? 1 : Max0(1 - Carre((n - a) / (1 - a)));
        AjouterDetail(calc, QStringLiteral("s.IH:réduc.mt.résist.Z due à N"), coef,
                      QStringLiteral("6.2.9 (6.37/6.38)"), 0, cz);
        MyRd *= cy;
        MzRd *= cz;
    }

    // 9. Biaxial bending.
    double alpha = 1, beta = 1;
    // The assignments run from general to specific and a later one overrides an earlier one, so
    // their order matters. For bisym, beta leaves 1 only when n exceeds 0.2. Odd codes replace
    // both exponents: n = 0.5 gives 1.66 / 0.7175, about 2.31. Higher exponents make the combined
    // criterion more favourable.
    if (bisym) {
        alpha = 2;
        beta = std::max(1.0, 5 * n);
    }
    if (circulaire)
        alpha = beta = 2;
    if (type.CodeCalP() % 2 != 0)
        alpha = beta = std::min(6.0, 1.66 / (1 - 1.13 * n * n));
    const QString critere = QStringLiteral("6.2.9 - 6.2.10 (moment)");
    // An axial force at full resistance can reduce a moment resistance to exactly zero. The ratio
    // 999 is then recorded so that the bar shows as failing, and the division below is avoided.
    if (MyRd == 0 || MzRd == 0) {
        AjouterCritere(calc, 1, critere, QStringLiteral("NON CALC."), 0, 999);
        Titre(calc, QStringLiteral("flexion biaxiale,combinaison M N"), QStringLiteral("6.2.9 (6.41)"));
        AjouterDetail(calc, QString(), QStringLiteral("MYrd"), QString(), 0, MyRd);
        AjouterDetail(calc, QString(), QStringLiteral("MZrd"), QString(), 0, MzRd);
        return;
    }
    const double taux = std::pow(My / MyRd, alpha) + std::pow(Mz / MzRd, beta);
    AjouterCritere(calc, 1, critere,
                   QString::asprintf("(%.2f / %.2f)^%.2f + (%.2f / %.2f)^%.2f ", My * 1e-3, MyRd * 1e-3,
                                     alpha, Mz * 1e-3, MzRd * 1e-3, beta) +
                       TexteTaux(taux),
                   0, taux);
    Titre(calc, QStringLiteral("flexion biaxiale,combinaison M N"), QStringLiteral("6.2.9 (6.41)"));
    AjouterDetail(calc, QString(), QStringLiteral("&&\\a&"), QString(), 0, alpha);
    AjouterDetail(calc, QString(), QStringLiteral("&&\\b&"), QString(), 0, beta);
}

// Computes the stress at each stored section point and keeps the point with the highest von Mises
// ratio. Moments keep their signs here, unlike in the resistance checks, because the sign decides
// which points add bending to the axial stress.
void VerifContraintesFibresEC3(const TCarMeca& cm, TMateriauEC3&, TCalculNT& calc)
{
    const double g0 = Coefs().EC3_SEC_GAMM0;
    const double fy = calc.EC3.fy;
    const double N = calc.ValMax(1);
    const double Vy = std::abs(calc.ValMax(2)), Vz = std::abs(calc.ValMax(3));
    const double Mys = calc.ValMax(5), Mzs = calc.ValMax(6);
    double meilleur = 0;
    qint32 ix = 0;
    double sMax = 0, tMax = 0;
    // At most eight points are read, numbered from 1. With none, ix stays 0 and no criterion is
    // added.
    const qint32 nb = std::min(cm.CMnbfib, 8);
    for (qint32 i = 1; i <= nb; ++i) {
        const double y = cm.CMfib(i, 1), z = cm.CMfib(i, 2);
        const double s = N / cm.ASec.x + Mys * z / cm.ISec.y - Mzs * y / cm.ISec.z;
        // Shear is averaged over the shear area and the larger of the two directions is applied to
        // every point, so it does not vary across the section.
        const double t = std::max(Vy / cm.SecTy, Vz / cm.SecTz);
        // With s = 100 and t = 50 MPa the equivalent stress is about 132 MPa, a ratio of 0.56 for
        // fy = 235 MPa and g0 = 1.
        const double taux = std::sqrt(s * s + 3 * t * t) / (fy / g0);
        // Strictly greater replaces, from 0; the first point stands for a section without stress.
        if (taux > meilleur || i == 1) {
            if (taux > meilleur || ix == 0) {
                ix = i;
                sMax = s;
                tMax = t;
            }
            meilleur = std::max(meilleur, taux);
        }
    }
    if (ix == 0)
        return;
    AjouterCritere(
        calc, 1, QStringLiteral("6.2.1 (6.1) sur fibre ") + QString::number(ix),
        QString::asprintf("(%.0f² + 3 x %.0f²) / (%.0f / %.2f)² ", sMax * 1e-6, tMax * 1e-6, fy * 1e-6, g0) +
            TexteTaux(meilleur),
        0, meilleur);
}

// ---------------------------------------------------------------------------------------------
// Member stability

double CoefReductionFlambement(qint32 courbe, double lambda)
{
    const double phi = 0.5 * (1 + AlphaFlb(courbe) * (lambda - 0.2) + lambda * lambda);
    return std::min(1.0, 1 / (phi + std::sqrt(phi * phi - lambda * lambda)));
}

double ElancementReduit(double Ncr, double fy, double aire)
{
    return std::sqrt(aire * fy / Ncr);
}

// Closed sections use a short formula without warping, moment shape or load height, so uniforme
// changes nothing for them. For the others, uniforme forces C1 = 1 and a zero load-height term,
// giving the reference moment behind lambda0. Ldev must not be zero.
double MomentCritiqueDeversement(bool fermee, const TBarre& barre, const TCarMeca& cm, bool uniforme,
                                 double G, double E)
{
    const double L = barre.Ldev;
    const double It = cm.ISec.x, Iz = cm.ISec.z, Iw = cm.InerSector;
    if (fermee)
        return Pi * std::sqrt(E * Iz * G * It) / L;
    const double C1 = uniforme ? 1 : barre.CoefC;
    const double C2zg = uniforme ? 0 : barre.CoefEC3C2xV;
    const double p2EIz = Pi * Pi * E * Iz;
    return C1 * p2EIz / (L * L) * (std::sqrt(Iw / Iz + L * L * G * It / p2EIz + C2zg * C2zg) - C2zg);
}

// Adds the warping and Saint-Venant torsion stiffnesses and divides by the squared polar radius of
// gyration, (Iy + Iz) / A. It uses the length Ldev, so it too is called only when
// lateral-torsional buckling is checked.
double EffortCritiqueTorsion(const TBarre& barre, const TCarMeca& cm, double G, double E)
{
    return (E * cm.InerSector * Pi * Pi / Carre(barre.Ldev) + G * cm.ISec.x) * cm.ASec.x /
           (cm.ISec.y + cm.ISec.z);
}

// Needs calc.Acal, calc.Wcal and the class to be set already. It works towards the two member
// criteria: buckling factors, lateral-torsional factor, moment resistances, then the interaction
// factors that weight each moment. Many detail lines are written even when a value stays at its
// default.
void StabiliteEC3(qint32 famille, bool lamine, bool deversement, const TResulCtMax& rctm, const TCarMeca& cm,
                  TMateriauEC3& mat, const TBarre& barre, TCalculNT& calc)
{
    const TTypeBarre& type = *barre.TypeB();
    const double g1 = Coefs().EC3_SEC_GAMM1;
    const double fy = calc.EC3.fy;
    const double E = mat.ModuleE, G = mat.ModuleG;
    // Np is the compression alone. In tension it is 0, so the buckling terms vanish and only the
    // moment terms remain in the final criteria.
    const double N = calc.ValMax(1), Np = Max0(N);
    const double My = std::abs(calc.ValMax(5)), Mz = std::abs(calc.ValMax(6));
    const double A = calc.Acal.x;
    const qint32 classe = calc.EC3.classec14;
    const QString vide;

    // 1. Flexural buckling about y, then about z.
    struct TFlb
    {
        double Ncr, lambda, chi, NsNcr, NbRd;
    } flb[2];
    for (qint32 k = 0; k < 2; ++k) {
        // Buckling about y takes its length from lfcalZ and buckling about z from lfcalY; the
        // crossing is deliberate in the indexing and must be kept when either is changed.
        const bool y = k == 0;
        const double I = y ? cm.ISec.y : cm.ISec.z;
        const double L = y ? rctm.lfcalZ : rctm.lfcalY;
        qint32 courbe = y ? barre.CourbeFlbGiPiCalc.x : barre.CourbeFlbGiPiCalc.y;
        Titre(calc,
              y ? QStringLiteral("flambement plan xOz (sens Y)")
                : QStringLiteral("flambement plan xOy (sens Z)"),
              QStringLiteral("6.3.1.2"));
        TFlb& f = flb[k];
        // A zero length means no buckling in that plane: the factor is 1 and Ncr is a -1 marker
        // that is not used as a force. NsNcr is set to 0 directly, so the marker never enters the
        // interaction formulas.
        if (L != 0) {
            f.Ncr = Pi * Pi * E * I / (L * L);
            f.lambda = ElancementReduit(f.Ncr, fy, A);
            f.chi = CoefReductionFlambement(courbe, f.lambda);
            f.NsNcr = Np / f.Ncr;
        } else {
            f.Ncr = -1;
            f.lambda = 0;
            f.chi = 1;
            f.NsNcr = 0;
            courbe = 1;
        }
        f.NbRd = f.chi * A * fy / g1;
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;élanct.réduit"), QStringLiteral("&&\\l&&&-red&"),
                      vide, 0, f.lambda);
        AjouterDetailTexte(calc, QStringLiteral("&nbsp;&nbsp;courbe flb."), vide, QStringLiteral("T6.2"),
                           QLatin1String(NomCourbeFlb(courbe)));
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;coef.réduc."),
                      y ? QStringLiteral("&&\\c&&&-Y&") : QStringLiteral("&&\\c&&&-Z&"),
                      QStringLiteral("(6.47,48)"), 0, f.chi);
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;résist.de calcul (kN)"), QStringLiteral("N&&-b,Rd&"),
                      QStringLiteral("(6.47,48)"), 1, f.NbRd);
    }
    const double lambdaMax = std::max(flb[0].lambda, flb[1].lambda);
    const double lambdaZ = flb[1].lambda;

    // 2. Lateral-torsional buckling.
    const bool fermee = famille == FamilleCaisson || famille == FamilleRectPlein;
    double chiLT = 1;
    if (deversement) {
        Titre(calc, QStringLiteral("déversement"), QStringLiteral("6.3.2, 6.3.3"));
        const double Mcr = MomentCritiqueDeversement(fermee, barre, cm, false, G, E);
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;mt.crit.dévt.élast.(kN.m)"),
                      QStringLiteral("M&&-cr&"), QStringLiteral("AN, Annexe MCR"), 1, Mcr);
        // l2 is the squared slenderness, obtained from the modulus that matches the class; if
        // shear has reduced calc.Wcal.y, the reduced value is used.
        const double l2 = calc.Wcal.y * fy / Mcr;
        const double lLT = std::sqrt(l2);
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;élanct.réduit"), QStringLiteral("&&\\l&&&-LT&"),
                      QStringLiteral("6.3.2.2"), 0, lLT);
        qint32 courbe = 4;
        double l0 = 0.2, beta = 1, aLT = 0;
        QString suffixe;
        if (barre.AlphaLTSelonAN) {
            suffixe = QStringLiteral("AN");
            if (famille == FamilleIH) {
                // Width over height controls the plateau, the imperfection and the displayed
                // curve. With r = 0.5, l2 = 1 and code 4, l0 is 0.25 and aLT is 0.3. aLT is
                // computed directly here, so the curve only serves the detail line.
                const double r = cm.bsem / cm.htot;
                if (type.CodeCalP() == 4) {
                    l0 = 0.2 + 0.1 * r;
                    aLT = Max0(0.4 - 0.2 * r * l2);
                    courbe = r < 0.5 ? 3 : 2;
                } else {
                    l0 = 0.3 * r;
                    aLT = Max0(0.5 - 0.25 * r * l2);
                    courbe = r < 0.5 ? 4 : 3;
                }
            } else
                aLT = 0.76;
        } else {
            suffixe = QStringLiteral("EC");
            if (famille == FamilleIH) {
                beta = 0.75;
                l0 = 0.4;
                // In this branch the curve does set aLT, through AlphaDev. Sections more than
                // twice as high as wide move one curve down, and so do those that are not rolled.
                const bool trapu = cm.htot / cm.bsem <= 2;
                if (type.ProfilLamIH())
                    courbe = trapu ? 2 : 3;
                else
                    courbe = trapu ? 3 : 4;
            }
            aLT = AlphaDev(courbe);
        }
        (void)lamine;
        const QString ref = QStringLiteral("6.3.2.3, ") + suffixe;
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;élanct.réd.lim. pour dévt."),
                      QStringLiteral("&&\\l&&&-LT,0&"), ref, 0, l0);
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;facteur d'imperfection"),
                      QStringLiteral("&&\\a&&&-LT&"), ref, 0, aLT);
        AjouterDetailTexte(calc, QStringLiteral("&nbsp;&nbsp;courbe dévt."), vide,
                           QStringLiteral("6.3.2.3, T6.5"), QLatin1String(NomCourbeDev(courbe)));
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;coefficient &&\\b&"), vide,
                      QStringLiteral("6.3.2.3, 1 (note)"), 0, beta);
        const double phi = 0.5 * (1 + aLT * (lLT - l0) + beta * l2);
        AjouterDetail(calc, vide, QStringLiteral("&&\\F&&&-LT&"), QStringLiteral("6.3.2.3"), 0, phi);
        // The two caps matter for stocky beams, where the formula passes 1, and for slender ones,
        // where the result may not exceed the elastic value 1 / l2. Max0 protects the square root
        // from a negative argument.
        chiLT = std::min(1 / (phi + std::sqrt(Max0(phi * phi - beta * l2))), std::min(1.0, 1 / l2));
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;coef.réduc."), QStringLiteral("&&\\c&&&-LT&"),
                      QStringLiteral("6.3.2.3"), 0, chiLT);
        // A zero kc means the correction is not requested. Since f is at most 1, dividing by it
        // can only raise chiLT, and the same caps are applied again. With kc = 0.9 and lLT = 0.8,
        // f is 0.95.
        if (barre.CoefEC3Kc != 0) {
            const double kc = barre.CoefEC3Kc;
            const double f = std::min(1.0, 1 - 0.5 * (1 - kc) * (1 - 2 * Carre(lLT - 0.8)));
            chiLT = std::min(chiLT / f, std::min(1.0, 1 / l2));
            AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;coefficient f"), QStringLiteral("f"),
                          QStringLiteral("6.3.2.3, 2 (note)"), 0, f);
            AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;coef.réduc.modifié"),
                          QStringLiteral("&&\\c&&&-LT,mod&"), QStringLiteral("6.3.2.3 (6.58)"), 0, chiLT);
        }
    }

    // 3. Buckling moment resistances.
    Titre(calc, QStringLiteral("moments résistants (kN.m)"), QStringLiteral("6.3.2.1 (6.55)"));
    const double MbyRd = chiLT * calc.Wcal.y * fy / g1;
    const double MbzRd = calc.Wcal.z * fy / g1;
    AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;sens Y"), QStringLiteral("M&&-b,Rd&"), vide, 1, MbyRd);
    AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;sens Z"), QStringLiteral("M&&-b,Rd&"), vide, 1, MbzRd);
    // A zero moment gives a zero ratio without a division, which matters if the matching
    // resistance is zero too.
    const double ry = My == 0 ? 0 : My / MbyRd;
    const double rz = Mz == 0 ? 0 : Mz / MbzRd;

    // 4. Interaction factors (Annex A, method 1).
    Titre(calc, QStringLiteral("facteurs d'interaction"), QStringLiteral("annexe A"));
    const QString tA1 = QStringLiteral("T A1");
    const double NsNcry = flb[0].NsNcr, NsNcrz = flb[1].NsNcr;
    // Both factors are 1 without compression, because NsNcr is then 0.
    const double muy = (1 - NsNcry) / (1 - flb[0].chi * NsNcry);
    const double muz = (1 - NsNcrz) / (1 - flb[1].chi * NsNcrz);
    const double wy = std::min(1.5, cm.Wpl.y / cm.Wel.y);
    const double wz = std::min(1.5, cm.Wpl.z / cm.Wel.z);
    const double npl = Np / (A * fy / g1);
    AjouterDetail(calc, vide, QStringLiteral("&&\\m&&&-y&"), tA1, 0, muy);
    AjouterDetail(calc, vide, QStringLiteral("&&\\m&&&-z&"), tA1, 0, muz);
    AjouterDetail(calc, vide, QStringLiteral("w&&-y&"), tA1, 0, wy);
    AjouterDetail(calc, vide, QStringLiteral("w&&-z&"), tA1, 0, wz);
    AjouterDetail(calc, vide, QStringLiteral("n&&-pl&"), tA1, 0, npl);
    const double Cmy0 = 1 + 0.2412 * NsNcry, Cmz0 = 1 + 0.2412 * NsNcrz;
    AjouterDetail(calc, vide, QStringLiteral("C&&-my0&"), QStringLiteral("T A2"), 0, Cmy0);
    AjouterDetail(calc, vide, QStringLiteral("C&&-mz0&"), QStringLiteral("T A2"), 0, Cmz0);
    double Cmy = Cmy0, CmLT = 1;
    const double Cmz = Cmz0;
    // These defaults stand for a member that cannot buckle laterally: with aLT and lambda0 at 0,
    // the terms bLT, cLT, dLT and eLT below all become 0.
    double aLT = 0, lambda0 = 0, lambda0lim = 0, p = 1;
    if (deversement) {
        aLT = Max0(1 - cm.ISec.x / cm.ISec.y);
        AjouterDetail(calc, vide, QStringLiteral("a&&-LT&"), tA1, 0, aLT);
        // The slenderness for a uniform moment, used to decide whether lateral-torsional effects
        // must be included. Below lambda0lim, Cmy keeps its basic value and CmLT stays 1.
        const double Mcr0 = MomentCritiqueDeversement(fermee, barre, cm, true, G, E);
        lambda0 = std::sqrt(calc.Wcal.y * fy / Mcr0);
        const double NcrT = EffortCritiqueTorsion(barre, cm, G, E);
        AjouterDetail(calc, QStringLiteral("eff.norm.crit.flbt.tors.(kN)"), QStringLiteral("N&&-cr,T&"), tA1,
                      1, NcrT);
        p = std::sqrt(Max0((1 - N / NcrT) * (1 - NsNcrz)));
        lambda0lim = 0.2 * std::sqrt(barre.CoefC * p);
        AjouterDetail(calc, QStringLiteral("valeur lim.SecCal pour élanct.dévt."),
                      QStringLiteral("&&\\l&&&-0,lim&"), tA1, 0, lambda0lim);
        if (lambda0 > lambda0lim) {
            // Avoids dividing by a compression that is practically zero. As Np tends to 0, epsy
            // grows without bound and r / (1 + r) tends to 1, so Cmy tends to 1, the value
            // assigned here.
            if (Np < 1)
                Cmy = 1;
            else {
                const double epsy = std::abs(My * calc.Acal.x / (Np * calc.Wcal.y));
                AjouterDetail(calc, vide, QStringLiteral("&&\\e&&&-y&"), tA1, 0, epsy);
                const double r = std::sqrt(epsy) * aLT;
                Cmy = Cmy0 + (1 - Cmy0) * r / (1 + r);
            }
            CmLT = std::max(1.0, Cmy * Cmy * aLT / p);
        }
    }
    AjouterDetail(calc, vide, QStringLiteral("C&&-my&"), tA1, 0, Cmy);
    AjouterDetail(calc, vide, QStringLiteral("C&&-mz&"), tA1, 0, Cmz);
    AjouterDetail(calc, vide, QStringLiteral("C&&-mLT&"), tA1, 0, CmLT);
    const double Mply = cm.Wpl.y * fy, Mplz = cm.Wpl.z * fy;
    const bool plastique = classe <= 2;
    const double l4 = std::pow(lambdaZ, 4);
    double kyy = 0, kzy = 0, bLT = 0, dLT = 0, Cyy = 0, Czy = 0;
    // Without My the factors kyy and kzy stay 0, which is harmless because ry is 0 as well. The C
    // coefficients apply to classes 1 and 2 only; for the other classes they are listed as 0 but
    // do not divide anything.
    if (My != 0) {
        kyy = Cmy * CmLT * muy / (1 - NsNcry);
        kzy = Cmy * CmLT * muz / (1 - NsNcry);
        if (plastique) {
            bLT = 0.5 * aLT * lambda0 * lambda0 * My * Mz / (chiLT * Mply * Mplz);
            Cyy = 1 + (wy - 1) * ((2 - 1.6 / wy * Cmy * Cmy * lambdaMax -
                                   1.6 / wy * Cmy * Cmy * lambdaMax * lambdaMax) *
                                      npl -
                                  bLT);
            // The lower bound Wel / Wpl limits the plastic correction: kyy can rise by no more
            // than the plastic shape factor.
            Cyy = std::max(Cyy, cm.Wel.y / cm.Wpl.y);
            kyy /= Cyy;
            dLT = 2 * aLT * lambda0 / (0.1 + l4) * My * Mz / (Cmy * chiLT * Mply * Cmz * Mplz);
            Czy = 1 + (wy - 1) * ((2 - 14 * Cmy * Cmy * lambdaMax * lambdaMax / std::pow(wy, 5)) * npl - dLT);
            Czy = std::max(Czy, 0.6 * std::sqrt(wy / wz) * cm.Wel.y / cm.Wpl.y);
            kzy *= 0.6 * std::sqrt(wy / wz) / Czy;
        }
    }
    Titre(calc, QStringLiteral("facteurs d'interaction pour Myy"), QStringLiteral("annexe A"));
    AjouterDetail(calc, vide, QStringLiteral("b&&-LT&"), tA1, 0, bLT);
    AjouterDetail(calc, vide, QStringLiteral("d&&-LT&"), tA1, 0, dLT);
    AjouterDetail(calc, vide, QStringLiteral("C&&-yy&"), tA1, 0, Cyy);
    AjouterDetail(calc, vide, QStringLiteral("C&&-zy&"), tA1, 0, Czy);
    AjouterDetail(calc, vide, QStringLiteral("k&&-yy&"), tA1, 0, kyy);
    AjouterDetail(calc, vide, QStringLiteral("k&&-zy&"), tA1, 0, kzy);
    double kyz = 0, kzz = 0, cLT = 0, eLT = 0, Cyz = 0, Czz = 0;
    // Same structure as for My, with the roles of the axes exchanged: kyz gets the mixed
    // coefficient Cyz and kzz the direct one. The reduced slenderness used is still the larger of
    // both planes.
    if (Mz != 0) {
        kyz = Cmz * muy / (1 - NsNcrz);
        kzz = Cmz * muz / (1 - NsNcrz);
        if (plastique) {
            cLT = 10 * aLT * lambda0 * lambda0 / (5 + l4) * My / (Cmy * chiLT * Mply);
            Cyz = 1 + (wz - 1) * ((2 - 14 * Cmz * Cmz * lambdaMax * lambdaMax / std::pow(wz, 5)) * npl - cLT);
            Cyz = std::max(Cyz, 0.6 * std::sqrt(wz / wy) * cm.Wel.z / cm.Wpl.z);
            kyz *= 0.6 * std::sqrt(wz / wy) / Cyz;
            eLT = 1.7 * aLT * lambda0 / (0.1 + l4) * My / (Cmy * chiLT * Mply);
            Czz = 1 + (wz - 1) * ((2 - 1.6 / wz * Cmz * Cmz * lambdaMax -
                                   1.6 / wz * Cmz * Cmz * lambdaMax * lambdaMax) *
                                      npl -
                                  eLT);
            Czz = std::max(Czz, cm.Wel.z / cm.Wpl.z);
            kzz /= Czz;
        }
    }
    Titre(calc, QStringLiteral("facteurs d'interaction pour Mzz"), QStringLiteral("annexe A"));
    AjouterDetail(calc, vide, QStringLiteral("c&&-LT&"), tA1, 0, cLT);
    AjouterDetail(calc, vide, QStringLiteral("e&&-LT&"), tA1, 0, eLT);
    AjouterDetail(calc, vide, QStringLiteral("C&&-yz&"), tA1, 0, Cyz);
    AjouterDetail(calc, vide, QStringLiteral("C&&-zz&"), tA1, 0, Czz);
    AjouterDetail(calc, vide, QStringLiteral("k&&-yz&"), tA1, 0, kyz);
    AjouterDetail(calc, vide, QStringLiteral("k&&-zz&"), tA1, 0, kzz);

    // 5. Criteria (6.61) and (6.62), second list.
    const double ny = Np / flb[0].NbRd, nz = Np / flb[1].NbRd;
    double t61, t62;
    QString x61, x62;
    // Circular sections combine the three terms as squares; the others add them. Terms of 0.5, 0.4
    // and 0.3 give 0.5 in the first case and 1.2 in the second.
    if (type.SectionCirculaire()) {
        t61 = ny * ny + Carre(kyy * ry) + Carre(kyz * rz);
        t62 = nz * nz + Carre(kzy * ry) + Carre(kzz * rz);
        x61 = QString::asprintf("%.2f² + (kyy(=%.2f) x %.2f)² + (kyz(=%.2f) x %.2f)² ", ny, kyy, ry, kyz, rz);
        x62 = QString::asprintf("%.2f² + (kzy(=%.2f) x %.2f)² + (kzz(=%.2f) x %.2f)² ", nz, kzy, ry, kzz, rz);
    } else {
        t61 = ny + kyy * ry + kyz * rz;
        t62 = nz + kzy * ry + kzz * rz;
        x61 = QString::asprintf("%.2f + kyy(=%.2f) x %.2f + kyz(=%.2f) x %.2f ", ny, kyy, ry, kyz, rz);
        x62 = QString::asprintf("%.2f + kzy(=%.2f) x %.2f + kzz(=%.2f) x %.2f ", nz, kzy, ry, kzz, rz);
    }
    AjouterCritere(calc, 2, QStringLiteral("6.3.3-6.61 (instab My)"), x61 + TexteTaux(t61), 0, t61);
    AjouterCritere(calc, 2, QStringLiteral("6.3.3-6.62 (instab Mz)"), x62 + TexteTaux(t62), 0, t62);
}

// ---------------------------------------------------------------------------------------------
// Module

void DemarrerModule()
{
    Uversec::EnregistrerVerification(69651, ConstantesMateriauEC3, VerifBarreEC3);
}

// Must use the same key as DemarrerModule, otherwise the registration would stay in place.
void ArreterModule()
{
    Uversec::RetirerVerification(69651);
}

} // namespace UCalCtrEC3
