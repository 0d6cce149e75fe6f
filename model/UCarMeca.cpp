/*
 * Computes the section properties of bar types: areas, inertias, elastic, plastic and torsion
 * moduli, shear areas and outline. TTypeBarre::CarMecaSec finds or creates the record of a
 * position along the bar, and CalculerCarMeca fills it through the shape routines chosen by
 * FCodeCalP. Each shape is worked out on its own strong and weak axes, then y and z are exchanged
 * to suit the model's vertical axis. Symmetric doubling, quarter turns and lateral blocking follow
 * in that order, each working on the result of the one before. The calculation also writes flags
 * and dimensions back to the bar type.
 */
#include "model/UCarMeca.h"

#include "foundation/KQZR.Utils.h"
#include "model/UO_Type.h"
#include "model/UProfile.h"
#include "model/UReglesCombiFR.h"
#include "model/UTraVecPro.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

using KQZR::Utils::Arrondi;
using std::numbers::pi;

namespace {

double Carre(double x)
{
    return x * x;
}

// A is a divisor and must not be zero; the direct-value case replaces a zero area by 1e-10 before
// it gets here.
double Rayon(double I, double A)
{
    return std::sqrt(I / A);
}

// Reads ASec.x and the two bending inertias, so it must run after they are final and again
// whenever they change in different proportions. Rgir.x is left alone.
void RayonsDeGiration(TCarMeca& cm)
{
    cm.Rgir.y = Rayon(cm.ISec.y, cm.ASec.x);
    cm.Rgir.z = Rayon(cm.ISec.z, cm.ASec.x);
}

// The values a catalogue section or a profile stores, under the names of either.
struct TValeursStockees
{
    // CarMecaDepuisType and CarMecaDepuisProfil fill this structure by position, so a field added
    // or moved here shifts their values without a compile error when the types match.
    double h, b, tf, tw, h1, r;
    TV3R Se, Inr, Wel, Wpl, YZsc;
    double RGirMax, STy, STz;
    const TV8x2R& Fib;
    quint8 classe;
    double Wcistorsplt; // the stored value of the class 255
};

// Copies the stored values, then derives the plate dimensions and the torsion and shear terms from
// them. The class decides which formulas apply.
void ValeursStockees(TCarMeca& cm, const TValeursStockees& v)
{
    cm.HtSec = v.h;
    // The components cross over: the y entry is the edge distance for bending about y, which is
    // measured along z.
    cm.Vsup.y = v.YZsc.z;
    cm.Vsup.z = v.YZsc.y;
    cm.ASec = v.Se;
    cm.ISec = v.Inr;
    cm.Wel = v.Wel;
    cm.Wpl = v.Wpl;
    RayonsDeGiration(cm);
    // A stored maximum of 0 means that there is no limit; another value caps both radii just
    // computed.
    if (v.RGirMax != 0) {
        cm.Rgir.y = std::min(cm.Rgir.y, v.RGirMax);
        cm.Rgir.z = std::min(cm.Rgir.z, v.RGirMax);
    }
    cm.SecTy = v.STy;
    cm.SecTz = v.STz;
    UCarMeca::FixerFibresCarMeca(cm, v.Fib);
    const double b = v.b, h = v.h, tf = v.tf, tw = v.tw, A = v.Se.x;
    cm.bsem = b;
    cm.tsem = tf;
    cm.hweb = h - 2 * tf;
    cm.tweb = tw;
    cm.htot = h;
    cm.RectEngl = TV2R(b, h);
    cm.rayapo = v.r;
    // Warping inertia of two equal flanges: their weak-axis inertia tf·b³/6 times a quarter of the
    // squared distance h - tf between their mid-planes.
    if (v.classe <= 4)
        cm.InerSector = tf * b * b * b * Carre(h - tf) / 24;
    cm.epmax = std::max(tf, tw);
    // Replaces the torsion modulus copied with Wel above by the torsion inertia over the greatest
    // thickness, so it must stay after that copy.
    cm.Wel.x = v.Inr.x / cm.epmax;
    if (v.classe >= 1 && v.classe <= 4)
        cm.Wcistorsplt = (b - tf / 3) * tf * tf + tw * (tw / 3 + h) / 2 - tf * tw * tw;
    else if (v.classe == 255)
        cm.Wcistorsplt = v.Wcistorsplt;
    else
        cm.Wcistorsplt = tf * tf * (b + h - 4 * tf / 3) / 2;
    if (v.classe == 3) {
        const double f = tf * h * b * b / 4;
        const double eta = 1 / (tw * h / (3 * tf * b) + 2);
        const double c1 = tf / (f * Carre(1 - eta));
        const double c2 = tw / (f * (1 - 2 * eta - tw * h * eta / (2 * tf * b)));
        const double c3 = std::min(tf, tw) / (f * (1 - 2 * eta));
        cm.Wcistorsw = cm.InerSector * std::min({c1, c2, c3});
    } else {
        cm.Wcistorsw = 0;
    }
    // Plastic shear areas. Along y the web is taken off the total area; along z the flanges are,
    // except for the strip beside the web, which is widened by two root radii for classes 1 and 2
    // but by one for classes 3 and 4. Other classes reuse the stored shear areas.
    const double hw = cm.hweb;
    if (v.classe == 1 || v.classe == 2)
        cm.SecTrPlas = TV2R(A - hw * tw, A - (2 * b - (tw + 2 * v.r)) * tf);
    else if (v.classe == 3 || v.classe == 4)
        cm.SecTrPlas = TV2R(A - hw * tw, A - (2 * b - (tw + v.r)) * tf);
    else
        cm.SecTrPlas = TV2R(cm.SecTy, cm.SecTz);
}

double CtrVoilement(double tw, double hw)
{
    return 1.9e11 * Carre(tw / hw);
}

// The shear area u(1 + ρ/6)/(1 + ρ/4) of a web area u with ρ = u / flange area.
double AireCisaillementAme(double u, double semelle)
{
    // With a web area equal to the flange area, ρ is 1 and the result is u · (7/6) / (5/4), about
    // 0.933 u. As the flange area shrinks the result tends to u / 1.5, the value used for a solid
    // rectangle.
    const double rho = u / semelle;
    return u * (1 + rho / 6) / (1 + rho / 4);
}

// ---------------------------------------------------------------------------------------------
// Outlines of the bar types.

// A point that a 16-bit outline cannot hold.
struct EEchecTrace
{
};

// A coordinate in whole mm.
qint16 MmPoint(double m)
{
    // The test is written as a negated "within range" so that a NaN is refused too. The range is
    // kept symmetric, leaving out -32768, so that a mirrored point still fits in 16 bits.
    const double v = Arrondi(1000 * m);
    if (!(std::abs(v) <= 32767))
        throw EEchecTrace();
    return qint16(v);
}

// The largest size (m) that MmTaille accepts.
constexpr double TailleTraceeMaxi = 65.534;

// A size in whole mm whose half is a coordinate.
qint32 MmTaille(double m)
{
    // The limit is twice 32767, because an outline centred on its axis puts half of the size on
    // either side.
    const double v = Arrondi(1000 * m);
    if (!(std::abs(v) <= 65534))
        throw EEchecTrace();
    return qint32(v);
}

// Plates stacked from the top, centred on the vertical axis, the origin at depth zg below the
// top: traced down one side and closed by mirroring, so that the contour runs counter-clockwise,
// one fill element per plate. For a box, the middle plate is the pair of webs at distance a
// (thickness tw): the inner rectangle between them is a hole and the webs get their own fills.
void TracerPlaques(TTraVecPro& tv, const std::vector<TV2R>& plaques, double zg, bool axeZ,
                   bool caisson = false, double a = 0, double tw = 0)
{
    using UTraVecPro::EltAbout4;
    tv.Clear();
    // Swapping the roles of the two coordinates reverses the direction of travel. Starting from
    // the opposite side when z is vertical keeps the contour counter-clockwise.
    const double cote = axeZ ? -1 : 1;
    auto point = [&](double niveau, double largeur) {
        const qint16 l = MmPoint(niveau);
        const qint16 w = MmPoint(largeur);
        if (axeZ)
            tv.AjoutPt(w, l, 0);
        else
            tv.AjoutPt(l, w, 0);
    };
    // Two points per plate, at its top and bottom edges, on one side only. d is the depth already
    // covered, so a change of width between two plates gives a horizontal step.
    double d = 0;
    for (const TV2R& p : plaques) {
        point(zg - d, cote * p.x / 2);
        point(zg - d - p.y, cote * p.x / 2);
        d += p.y;
    }
    // The mirrored points come back in reverse order, so the twin of point k is 4n - 1 - k. With
    // three plates the top one is filled by points 0, 1, 10 and 11. The middle plate of a box is
    // skipped here because it is hollow.
    tv.Fermer(axeZ ? 2 : 1);
    const int n = int(plaques.size());
    for (int i = 0; i < n; ++i)
        if (!caisson || i != 1)
            tv.AjoutEltAbout(EltAbout4(quint8(2 * i), quint8(2 * i + 1), quint8(4 * n - 2 - 2 * i),
                                       quint8(4 * n - 1 - 2 * i)));
    if (!caisson || n != 3)
        return;
    const double haut = zg - plaques[0].y;
    const double bas = haut - plaques[1].y;
    // a runs between the centres of the webs, so the clear width inside is a - tw.
    const double ai = (a - tw) / 2;
    // Index of the first point of the hole, read before the points are added; the web fills below
    // refer to it.
    const int i0 = tv.NbPtsTVP;
    // The inner rectangle is traced in the opposite direction to the outer contour, which makes it
    // a hole.
    point(haut, cote * ai);
    point(haut, -cote * ai);
    point(bas, -cote * ai);
    point(bas, cote * ai);
    tv.Fermer(0);
    // Each web is filled between the outer edge of the middle plate and the hole: points 2 and 3
    // on the traced side, and their mirror images 8 and 9 on the other.
    tv.AjoutEltAbout(EltAbout4(2, 3, quint8(i0 + 3), quint8(i0)));
    tv.AjoutEltAbout(EltAbout4(quint8(4 * n - 4), quint8(4 * n - 3), quint8(i0 + 1), quint8(i0 + 2)));
}

// Rectangle (typ 1) or circle (typ 2) of the builder, its height on the vertical axis.
void TracerRecRond(TTraVecPro& tv, int typ, double largeur, double hauteur, double ep, bool axeZ)
{
    const qint32 B = MmTaille(largeur);
    const qint32 H = MmTaille(hauteur);
    const qint32 e = MmTaille(ep);
    tv.CalculerTraVecProRecRond(typ, B, H, e, !axeZ);
}

// The outline turned by the quarter turns, its fibres offered to the record; a failure is
// error 189.
template <typename F> void ConstruireContour(TTypeBarre& t, TCarMeca& cm, TTraVecPro& tv, F tracer)
{
    // Only a size or coordinate that the outline cannot hold becomes error 189; other exceptions
    // pass through to the caller.
    try {
        tracer();
    } catch (const EEchecTrace&) {
        Uerr::SignalerErreur(189);
    }
    // The turn comes before CalculerFibres, so that the fibres are taken from the outline in its
    // final position.
    if (t.RotQuart != 0)
        tv.rotation(90.0 * t.RotQuart);
    UCarMeca::FixerFibresCarMeca(cm, tv.CalculerFibres());
}

bool ModeFrancais()
{
    return UReglesCombiFR::ModeReglementCombi == 0;
}

// Plate i (1 to 8) at the relative position x.
TV2R Plaque(const TTypeBarre& t, int i, double x)
{
    // Linear interpolation between the origin and end plates: a width going from 200 to 300 mm is
    // 225 mm at x = 0.25.
    return TV2R((1 - x) * t.BPlatO(i) + x * t.BPlatE(i), (1 - x) * t.HPlatO(i) + x * t.HPlatE(i));
}

// x stays in place: it carries the axial or torsion value, which does not depend on how y and z
// are named.
void Echanger(TV3R& v)
{
    std::swap(v.y, v.z);
}

} // namespace

// ---------------------------------------------------------------------------------------------
namespace UCarMeca {

// The first call wins: once CMdeffib is set, later calls leave the fibres as they are.
void FixerFibresCarMeca(TCarMeca& cm, const TV8x2R& fibres)
{
    if (cm.CMdeffib)
        return;
    cm.CMfib = fibres;
    // The list ends at the first pair that is exactly (0, 0), or after eight. A table whose first
    // pair is null still counts as one fibre, so loops over CMnbfib run at least once.
    qint32 n = 0;
    while (n < 8 && !(fibres(n + 1, 1) == 0 && fibres(n + 1, 2) == 0))
        ++n;
    cm.CMnbfib = std::max(n, 1);
    cm.CMdeffib = true;
}

// Turns a record computed with z vertical into one with y vertical. RectEngl is not exchanged,
// because it is stored as (horizontal, vertical) whatever the axes are called.
void EchangerYZ(TCarMeca& cm)
{
    Echanger(cm.ISec);
    Echanger(cm.ASec);
    Echanger(cm.Wel);
    Echanger(cm.Vsup);
    Echanger(cm.Wpl);
    Echanger(cm.Rgir);
    std::swap(cm.SecTy, cm.SecTz);
    std::swap(cm.SecTySimp, cm.SecTzSimp);
}

// The order of the arguments matters: a is the side perpendicular to the bending axis and is
// cubed. With a = 0.3 and b = 0.2 the result is 4.5e-4.
double InertieRect(double a, double b)
{
    return a * a * a * b / 12;
}

// The web is counted over the full height, then the flange parts beside it with their lever arm h
// - tf. tw2 is the total web thickness, so tubes and boxes pass twice their wall.
double ModulePlastiqueI(double tw2, double h, double tf, double b)
{
    return h * h * tw2 / 4 + (b - tw2) * tf * (h - tf);
}

void TorsionRectangle(double l, double t, double& J, double& Wt)
{
    static constexpr double r[10] = {1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 6.0, 8.0, 10.0};
    static constexpr double alpha[10] = {0.214, 0.225, 0.235, 0.242, 0.252, 0.262, 0.274, 0.29, 0.303, 0.31};
    static constexpr double beta[10] = {0.155, 0.182, 0.205, 0.221, 0.239, 0.256, 0.272, 0.29, 0.303, 0.31};
    const double q = l / t;
    double a = 0.333, b = 0.333;
    for (int i = 0; i < 10; ++i)
        if (r[i] > q) {
            a = alpha[i];
            b = beta[i];
            break;
        }
    J = b * l * t * t * t;
    Wt = a * l * t * t;
}

// Wply bends the plates sideways about their common vertical axis, so their moduli H·B²/4 simply
// add up. Wplz bends the stack over its height and needs the axis that halves the area. The first
// zero width ends the stack.
void ModulesPlastiquesEmpiles(const TPlaques& B, const TPlaques& H, double& Wply, double& Wplz)
{
    Wply = 0;
    double A = 0;
    int n = 0;
    for (; n < 8 && B[n] != 0; ++n) {
        Wply += H[n] * B[n] * B[n] / 4;
        A += B[n] * H[n];
    }
    // First moments about the top of the halves above and below the plastic neutral axis.
    const double moitie = A / 2;
    // The plate that straddles the half-area level is split there. One plate 1 wide and 2 high is
    // cut at depth 1: haut = 1 · 0.5, bas = 1 · 1.5.
    double haut = 0, bas = 0, cumul = 0, z = 0;
    for (int i = 0; i < n; ++i) {
        const double a = B[i] * H[i];
        if (cumul + a <= moitie) {
            haut += a * (z + H[i] / 2);
        } else if (cumul >= moitie) {
            bas += a * (z + H[i] / 2);
        } else {
            const double dessus = moitie - cumul;
            const double hd = dessus / B[i];
            haut += dessus * (z + hd / 2);
            bas += (a - dessus) * (z + hd + (H[i] - hd) / 2);
        }
        cumul += a;
        z += H[i];
    }
    // Both halves have the same area, so the choice of the top as reference cancels out in the
    // difference. The single plate above gives 1.5 - 0.5 = 1, which is B·H²/4.
    Wplz = bas - haut;
}

double AireCisaillementEmpile(const double* B, const double* H, qint32 n, double zn, double I)
{
    // Over a layer of width b from depth z0, S(u) = S0 + b·(zn - z0)·u - b·u²/2 is integrated
    // exactly.
    double S = 0, integrale = 0, z0 = 0;
    for (qint32 i = 0; i < n && B[i] != 0; ++i) {
        const double b = B[i], h = H[i];
        // p and q are the linear and quadratic coefficients of S(u) inside the layer; the sum
        // below is the integral of its square, term by term.
        const double p = b * (zn - z0), q = -b / 2;
        const double h2 = h * h, h3 = h2 * h, h4 = h3 * h, h5 = h4 * h;
        integrale +=
            (S * S * h + S * p * h2 + (p * p + 2 * S * q) * h3 / 3 + p * q * h4 / 2 + q * q * h5 / 5) / b;
        // Carries S to the bottom of the layer, where the next one starts.
        S += p * h + q * h2;
        z0 += h;
    }
    return I * I / integrale;
}

// w is the width, d the height and e the wall thickness, 0 for a solid section. The result takes z
// as vertical, so y is the axis that bends the height d; a caller with y vertical must exchange
// the axes afterwards.
void CarMecaRectangle(TCarMeca& cm, double w, double d, double e)
{
    const double petit = std::min(d, w), grand = std::max(d, w);
    cm.HtSec = d;
    cm.Bve = d;
    cm.Bho = w;
    cm.Vsup.y = d / 2;
    cm.Vsup.z = w / 2;
    cm.RectEngl = TV2R(w, d);
    cm.AxeMomDevRect = d > w ? 2 : 3;
    cm.RatioDevRect1 = petit * petit / grand;
    cm.RatioDevRect2 = petit / grand;
    cm.InerSector = 0;
    cm.Wcistorsw = 0;
    double& A = cm.ASec.x;
    if (e > 0) {
        cm.bsem = w;
        cm.tsem = e;
        cm.hweb = d - 2 * e;
        cm.tweb = e;
        cm.htot = d;
        cm.epmax = e;
        cm.rayapo = e;
        // Outer rectangle less the inner one, so e must stay below half of the smaller side.
        A = d * w - (w - 2 * e) * (d - 2 * e);
        cm.ASec.y = 2 * e * (w - 2 * e) * 5 / 6;
        cm.ASec.z = 2 * e * (d - 2 * e) * 5 / 6;
        // Closed thin-walled section: four times the squared area inside the wall's centre line,
        // over the sum of length / thickness around it.
        cm.ISec.x = 2 * e * Carre(w - e) * Carre(d - e) / ((w - e) + (d - e));
        cm.ISec.y = InertieRect(d, w) - InertieRect(d - 2 * e, w - 2 * e);
        cm.ISec.z = InertieRect(w, d) - InertieRect(w - 2 * e, d - 2 * e);
        cm.Wel.x = 2 * e * (w - e) * (d - e);
        cm.Wpl.x = cm.Wel.x;
        cm.Wpl.y = ModulePlastiqueI(2 * e, d, e, w);
        cm.Wpl.z = ModulePlastiqueI(2 * e, w, e, d);
        // Each direction treats the walls parallel to the shear as the web and one perpendicular
        // wall as the flange; the web area is what remains of A without the two perpendicular
        // walls.
        cm.SecTy = AireCisaillementAme(A - 2 * d * e, d * e);
        cm.SecTz = AireCisaillementAme(A - 2 * w * e, w * e);
        cm.SecTrPlas = TV2R(w * A / (d + w), d * A / (d + w));
        cm.Wcistorsplt = 2 * e * (d * w - e * (d + w) + 1.33 * e * e);
    } else {
        cm.epmax = petit;
        A = d * w;
        cm.ASec.y = cm.ASec.z = 5 * A / 6;
        UCarMeca::TorsionRectangle(grand, petit, cm.ISec.x, cm.Wel.x);
        cm.ISec.y = d * d * d * w / 12;
        cm.ISec.z = w * w * w * d / 12;
        cm.SecTy = cm.SecTz = A / 1.5;
        cm.Wpl.x = cm.Wel.x;
        // Three times the inertia over the depth is d²·w/4, the plastic modulus of a solid
        // rectangle.
        cm.Wpl.y = 3 * cm.ISec.y / d;
        cm.Wpl.z = 3 * cm.ISec.z / w;
        cm.SecTrPlas = TV2R(A, A);
        cm.Wcistorsplt = petit * petit * (3 * grand - petit) / 6;
    }
    cm.Wel.y = 2 * cm.ISec.y / d;
    cm.Wel.z = 2 * cm.ISec.z / w;
    RayonsDeGiration(cm);
}

// A thickness e of 0 means a solid bar. In a tube the bending inertia is exact, while the torsion
// terms treat the wall as thin, concentrated at the mean radius (D - e) / 2.
void CarMecaRond(TCarMeca& cm, double D, double e)
{
    cm.HtSec = D;
    cm.Vsup.y = cm.Vsup.z = D / 2;
    cm.RectEngl = TV2R(D, D);
    cm.tsem = cm.tweb = e;
    cm.InerSector = 0;
    cm.Wcistorsw = 0;
    double& A = cm.ASec.x;
    if (e > 0) {
        const double Di = D - 2 * e;
        A = pi * (D * D - Di * Di) / 4;
        cm.ASec.y = cm.ASec.z = 0.6 * A;
        cm.ISec.y = cm.ISec.z = pi * (D * D * D * D - Di * Di * Di * Di) / 64;
        const double r = (D - e) / 2;
        cm.ISec.x = 2 * pi * e * r * r * r;
        cm.Wel.x = 2 * pi * e * r * r;
        cm.SecTy = cm.SecTz = 0.5 * A;
        cm.epmax = e;
        cm.Wpl.x = cm.Wel.x;
        // This is (D³ - Di³) / 6 expanded, with 4/3 rounded to 1.33.
        cm.Wpl.y = cm.Wpl.z = e * (1.33 * e * e + D * D - 2 * D * e);
        cm.SecTrPlas = TV2R(2 * A / pi, 2 * A / pi);
        cm.Wcistorsplt = (3 * D * D - 6 * e * D + 4 * e * e) * pi * e / 6;
    } else {
        A = pi * D * D / 4;
        cm.ASec.y = cm.ASec.z = 0.9 * A;
        cm.ISec.y = cm.ISec.z = pi * D * D * D * D / 64;
        cm.ISec.x = 2 * cm.ISec.y;
        cm.Wel.x = 2 * cm.ISec.x / D;
        cm.SecTy = cm.SecTz = 0.75 * A;
        cm.epmax = D;
        cm.Wpl.x = cm.Wel.x;
        cm.Wpl.y = cm.Wpl.z = D * D * D / 6;
        cm.SecTrPlas = TV2R(A, A);
        cm.Wcistorsplt = pi * D * D * D / 12;
    }
    cm.Wel.y = cm.Wel.z = 2 * cm.ISec.y / D;
    RayonsDeGiration(cm);
}

// g is the horizontal axis and d the vertical one. With g = d the areas and bending inertias fall
// back to those of CarMecaRond.
void CarMecaEllipse(TCarMeca& cm, double g, double d, double e)
{
    cm.HtSec = d;
    cm.Vsup = TV3R(0, d / 2, g / 2);
    cm.RectEngl = TV2R(g, d);
    cm.tsem = cm.tweb = e;
    cm.InerSector = 0;
    cm.Wcistorsw = 0;
    const double o = d * g, v = std::max(d, g);
    double& A = cm.ASec.x;
    if (e > 0) {
        const double di = d - 2 * e, gi = g - 2 * e, B = gi * di;
        A = pi * (o - B) / 4;
        cm.ASec.y = cm.ASec.z = 0.6 * A;
        cm.ISec.x = pi * (d * d * g * g - di * di * gi * gi) / 32;
        cm.ISec.y = pi * (o * d * d - B * di * di) / 64;
        cm.ISec.z = pi * (o * g * g - B * gi * gi) / 64;
        cm.Wel.x = 2 * cm.ISec.x / v;
        cm.SecTy = cm.SecTz = 0.5 * A;
        cm.epmax = e;
        cm.Wpl.x = cm.Wel.x;
        cm.Wpl.y = e * (1.33 * e * e + o - 2 * e * d);
        cm.Wpl.z = e * (1.33 * e * e + o - 2 * e * g);
        cm.SecTrPlas = TV2R(2 * A / pi, 2 * A / pi);
        cm.Wcistorsplt = (3 * o - 6 * e * (d + g) / 2 + 4 * e * e) * pi * e / 6;
        cm.Wel.y = 2 * cm.ISec.y / d;
        cm.Wel.z = 2 * cm.ISec.z / g;
    } else {
        A = pi * o / 4;
        cm.ASec.y = cm.ASec.z = 0.9 * A;
        cm.ISec.x = pi * d * d * g * g / 32;
        cm.ISec.y = pi * o * d * d / 64;
        cm.ISec.z = pi * o * g * g / 64;
        cm.Wel.x = 2 * cm.ISec.x / v;
        cm.SecTy = cm.SecTz = 0.75 * A;
        cm.epmax = std::min(d, g);
        cm.Wpl.x = cm.Wel.x;
        cm.Wel.y = 2 * cm.ISec.y / d;
        cm.Wel.z = 2 * cm.ISec.z / g;
        // A solid ellipse takes its elastic moduli as plastic ones, so these lines must come after
        // Wel is set.
        cm.Wpl.y = cm.Wel.y;
        cm.Wpl.z = cm.Wel.z;
        cm.SecTrPlas = TV2R(A, A);
        cm.Wcistorsplt = pi * Carre((d + g) / 2) * ((d + g) / 2) / 12;
    }
    RayonsDeGiration(cm);
}

// Besides filling the record, this sets the buckling, lateral-torsional and thermal-gradient flags
// of the type. They are only ever switched on here; a type that does not qualify keeps what it
// had.
void CarMecaDepuisType(TCarMeca& cm, TTypeBarre& type)
{
    ValeursStockees(cm, {type.Ht, type.Bs, type.es, type.ea, type.h1, type.CATray, type.Section, type.Inertie,
                         type.Welas, type.Wplas, type.YZsc, type.RGirMax, type.STy, type.STz, type.Fibres,
                         type.CLtype, 0});
    // h1 divides in CtrVoilement, so a section without a web height gets neither the reference
    // value nor the flags.
    if (type.h1 > 0) {
        type.CalVoil = true;
        type.SectionDeversante = true;
        cm.CtrRefVoil = CtrVoilement(type.ea, type.h1);
    }
    if (type.CLtype < 3)
        type.FAccepteGradientThSurY = type.FAccepteGradientThSurZ = true;
}

// Unlike a bar type, a profile supplies a stored torsion value for class 255, passed as the last
// item.
void CarMecaDepuisProfil(TCarMeca& cm, const TProfile& p)
{
    ValeursStockees(cm, {p.Ht, p.Bs, p.es, p.ea, p.H1, p.raywf, p.Se, p.Inr, p.Wel, p.Wpl, p.YZsc, p.RGirMax,
                         p.STy, p.STz, p.Fib, p.CLtypeP, p.WplCistorsStV});
    cm.CtrRefVoil = CtrVoilement(p.ea, p.H1);
}

} // namespace UCarMeca

// ---------------------------------------------------------------------------------------------
// The characteristics of a bar type.

using namespace UCarMeca;

// Returns the record for a position in hundredths of the bar's length, 0 at the origin and 100 at
// the end. Records are kept in the chain of the type and shared by later callers with the same
// position.
PCarMeca TTypeBarre::CarMecaSec(qint32 PosSec100)
{
    // The section verification's thread and the listings may ask at once; a record is linked
    // into the chain only whole.
    static QRecursiveMutex verrou;
    QMutexLocker garde(&verrou);
    // A constant section has a single record: a request for position 37 returns the one of
    // position 0.
    if (!ProfilVar)
        PosSec100 = 0;
    for (PCarMeca c = tblcarmeca; c; c = c->chn)
        if (c->posisec100 == PosSec100)
            return c;
    auto* cm = new TCarMeca;
    // Linked before it is filled. If the calculation throws, the record remains in the chain and a
    // later request for the same position returns it without a new calculation.
    cm->chn = tblcarmeca;
    tblcarmeca = cm;
    cm->typebarre = this;
    cm->posisec100 = PosSec100;
    FixerFibresCarMeca(*cm, Fibres);
    bool calcule = false;
    try {
        calcule = CalculerCarMeca(*cm, PosSec100 / 100.0);
    } catch (...) {
        // the record stays as far as it got
        if (PosSec100 == 0)
            PCMor = cm;
        throw;
    }
    if (calcule) {
        // Read after the calculation because CalculerCarMeca may itself switch UtiliserW on.
        cm->CMUtiliserW = UtiliserW;
        for (qint32 k = 1; k <= cm->CMnbfib; ++k) {
            cm->MaxFibYZ.x = std::max(cm->MaxFibYZ.x, std::abs(cm->CMfib(k, 1)));
            cm->MaxFibYZ.y = std::max(cm->MaxFibYZ.y, std::abs(cm->CMfib(k, 2)));
        }
    }
    // PCMor follows the origin record, even when the calculation code was not recognised.
    if (PosSec100 == 0)
        PCMor = cm;
    return cm;
}

// x is the same position as a fraction from 0 to 1. Returns false for a code it does not know,
// before the later adjustments; true means that the record went through all the steps.
bool TTypeBarre::CalculerCarMeca(TCarMeca& cm, double x)
{
    const bool axeZ = UGlobAnalyse::AxeVerticalZ != 0;
    const qint32 pos = cm.posisec100;
    // The outline of the position: the origin's, the end's, or one of its own.
    std::unique_ptr<TTraVecPro> propre;
    TTraVecPro* tv = nullptr;
    // The type keeps the outlines of its two ends for later use. An intermediate outline serves
    // only during this call and is freed on return.
    if (pos == 0) {
        if (!TraVecProOr)
            TraVecProOr = std::make_unique<TTraVecPro>();
        tv = TraVecProOr.get();
    } else if (pos == 100) {
        if (!TraVecProEx)
            TraVecProEx = std::make_unique<TTraVecPro>();
        tv = TraVecProEx.get();
    } else {
        propre = std::make_unique<TTraVecPro>();
        tv = propre.get();
    }
    // References into the record: the shape routines and axis exchanges below change these same
    // values.
    TV3R& A = cm.ASec;
    TV3R& I = cm.ISec;

    const qint32 code = FCodeCalP;
    switch (code) {
    case 0: {
        A = Section;
        I = Inertie;
        // Zero entries become tiny values, because areas and inertias are divisors further on, the
        // radii of gyration first of all.
        for (int k = 1; k <= 3; ++k) {
            if (A(k) == 0)
                A(k) = 1e-10;
            if (I(k) == 0)
                I(k) = 1e-20;
        }
        cm.Wel = cm.Wpl = TV3R(1e-15, 1e-15, 1e-15);
        RayonsDeGiration(cm);
        cm.HtSec = 1e-5;
        // The shear area of the section stands in when the type gives a smaller one, or none.
        cm.SecTy = std::max(STy, A.y);
        cm.SecTz = std::max(STz, A.z);
        FAccepteGradientThSurY = FAccepteGradientThSurZ = false;
        // The equivalent rectangle only draws the section: a very stiff direct section (a huge
        // area) is drawn at the largest size the outline holds rather than refused.
        ConstruireContour(*this, cm, *tv, [&] {
            TracerRecRond(*tv, 1, std::min(Bre, TailleTraceeMaxi), std::min(Hre, TailleTraceeMaxi), 0, axeZ);
        });
        break;
    }
    case 1:
    case 129:
    // 1 is a solid rectangle, 129 a tube with wall Ep and 257 a plate whose size varies along the
    // bar, hence the interpolation for that one alone.
    case 257: {
        double w = Bre, d = Hre;
        const double e = code == 129 ? Ep : 0;
        if (code == 257) {
            const TV2R p = Plaque(*this, 1, x);
            w = p.x;
            d = p.y;
        }
        CarMecaRectangle(cm, w, d, e);
        CalVoil = false;
        FAccepteGradientThSurY = FAccepteGradientThSurZ = true;
        // CarMecaRectangle assumes that z is vertical. With y vertical the components are
        // exchanged, and 5 minus the axis number turns 2 into 3 and 3 into 2.
        if (!axeZ) {
            cm.AxeMomDevRect = 5 - cm.AxeMomDevRect;
            EchangerYZ(cm);
        }
        ConstruireContour(*this, cm, *tv, [&] {
            if (code == 257)
                TracerPlaques(*tv, {TV2R(w, d)}, d / 2, axeZ);
            else
                TracerRecRond(*tv, 1, w, d, e, axeZ);
        });
        break;
    }
    case 2:
    case 130: {
        const double e = code == 130 ? Ep : 0;
        CarMecaRond(cm, Diam, e);
        FAccepteGradientThSurY = FAccepteGradientThSurZ = true;
        ConstruireContour(*this, cm, *tv, [&] { TracerRecRond(*tv, 2, Diam, Diam, e, axeZ); });
        break;
    }
    case 4:
        CarMecaDepuisType(cm, *this);
        break;
    case 8:
    case 32: {
        const bool caisson = code == 32;
        // Plate 1 is the flange, used both above and below, and plate 2 the web. In a box, a is
        // the distance between the centres of the two webs.
        const TV2R semelle = Plaque(*this, 1, x), ame = Plaque(*this, 2, x);
        const double b = semelle.x, tf = semelle.y, tw = ame.x, hw = ame.y;
        const double h = 2 * tf + hw;
        const double a = caisson ? (1 - x) * eaacaissO + x * eaacaissE : 0;
        // These dimensions are written on the type itself, so for a varying section they are those
        // of the position computed last.
        Bs = b;
        es = tf;
        ea = tw;
        Ht = h;
        cm.bsem = b;
        cm.tsem = tf;
        cm.hweb = hw;
        cm.tweb = tw;
        cm.htot = h;
        cm.RectEngl = TV2R(b, h);
        cm.HtSec = h;
        cm.Vsup.y = h / 2;
        cm.Vsup.z = b / 2;
        cm.rayapo = PRSapoth;
        cm.eaA = a;
        if (ModeFrancais()) {
            const bool semelles =
                caisson ? (b - a - tw) / tf > 30.001 || (a - tw) / tf > 45.001 : b / tf > 30.001;
            if (semelles)
                cm.TexteAv = QStringLiteral("élancement excessif des semelles");
            if (tw / hw < 0.0059999)
                cm.TexteAv = QStringLiteral("élancement excessif de l'âme");
        }
        cm.epmax = std::max(tf, tw);
        const double Af = b * tf;
        A.y = 2 * Af * 5 / 6;
        if (!caisson) {
            cm.Wcistorsplt = (b - tf / 3) * tf * tf + tw * (tw / 3 + h) / 2 - tf * tw * tw;
            cm.Wcistorsw = 0;
            A.x = 2 * Af + tw * hw;
            A.z = tw * hw;
            // Diameter of the circle inscribed where web and flange meet, which adds stiffness in
            // torsion. With 10 mm for both it is (25 + 100) / 10 = 12.5 mm.
            const double t = (Carre(tw / 2) + tf * tf) / tf;
            I.x = 2.0 / 3 * tf * tf * tf * (b - 0.63 * tf) + tw * tw * tw * hw / 3 +
                  2 * 0.145 * (tw / tf) * t * t * t * t;
            I.y = b * h * h * h / 12 - (b - tw) * hw * hw * hw / 12;
            I.z = 2 * tf * b * b * b / 12 + hw * tw * tw * tw / 12;
            cm.InerSector = tf * b * b * b * Carre(h - tf) / 24;
            cm.Wel.x = I.x / cm.epmax;
            cm.Wpl.y = ModulePlastiqueI(tw, h, tf, b);
            cm.Wpl.z = b * b * tf / 2 + tw * tw * hw / 4;
        } else {
            CalVoil = false;
            cm.InerSector = 0;
            A.x = 2 * Af + 2 * hw * tw;
            A.z = 2 * hw * tw;
            const double m = hw + tf;
            // Closed-section torsion along the centre lines of the walls, a wide and m high.
            I.x = 2 * a * a * m * m * tf * tw / (a * tw + m * tf);
            I.y = b * h * h * h / 12 - (b - 2 * tw) * hw * hw * hw / 12;
            I.z = 2 * tf * b * b * b / 12 + hw * Carre(a + tw) * (a + tw) / 12 -
                  hw * Carre(a - tw) * (a - tw) / 12;
            // L vanishes when m·tf equals a·tw, as in a square box of uniform thickness: such a
            // box does not warp and its warping inertia is 0.
            const double L = m * a / 4 * (1 - 2 * m * tf / (m * tf + a * tw));
            cm.InerSector = L * L * (a * tf + m * tw) * 2 / 3;
            cm.Wel.x = 2 * m * a * std::min(tf, tw);
            cm.Wpl.y = ModulePlastiqueI(2 * tw, h, tf, b);
            cm.Wpl.z = hw * tw * a + b * b * tf / 2;
            cm.Wcistorsplt = a * m * (tf + tw);
            cm.Wcistorsw = 0;
        }
        cm.Wel.y = 2 * I.y / h;
        cm.Wel.z = 2 * I.z / b;
        cm.Wpl.x = cm.Wel.x;
        RayonsDeGiration(cm);
        // Taken while A.z is still the web area, before the exchange of y and z at the end of the
        // case.
        const double Aw = A.z;
        cm.SecTz = AireCisaillementAme(Aw, Af);
        cm.SecTzSimp = Aw;
        cm.SecTy = cm.SecTySimp = 2 * Af / 1.5;
        cm.SecTrPlas = TV2R(2 * Af, Aw);
        ConstruireContour(*this, cm, *tv, [&] {
            // The middle plate of the box is as wide as the outer faces of the two webs;
            // TracerPlaques then cuts the hole in it.
            TracerPlaques(*tv, {semelle, caisson ? TV2R(a + tw, hw) : ame, semelle}, h / 2, axeZ, caisson, a,
                          tw);
        });
        if (caisson) {
            // Twice the area inside the centre lines; times a wall's thickness it gives the
            // modulus for the torsion shear stress in that wall.
            const double s = 2 * a * (hw + tf);
            cm.ModTorsAile = tf * s;
            cm.ModTorsAme = tw * s;
        } else {
            cm.ModTorsAile = cm.ModTorsAme = 0;
        }
        cm.CtrRefVoil = CtrVoilement(tw, hw);
        CalVoil = true;
        // The moduli of vertical and horizontal bending at the webs: strong and weak axis here,
        // before the exchange of y and z, whatever the vertical axis of the model.
        cm.ModFlexVertAme = cm.Wel.y * hw / h;
        cm.ModFlexHorAme = caisson ? cm.Wel.z * a / b : 0;
        if (!axeZ)
            EchangerYZ(cm);
        FAccepteGradientThSurY = FAccepteGradientThSurZ = true;
        break;
    }
    case 16: {
        std::vector<TV2R> plaques;
        // The stack ends at the first plate of zero width and never exceeds eight plates.
        for (int i = 1; i <= std::min(nbrecOE, 8); ++i) {
            const TV2R p = Plaque(*this, i, x);
            if (p.x == 0)
                break;
            plaques.push_back(p);
        }
        CalVoil = false;
        cm.eaA = 0;
        // S and I.z are first summed about the top edge and moved to the centroid after the loop.
        // In this case z is the axis that bends the height, contrary to the other shapes.
        double S = 0, F = 0, Bmax = 0, Bmin = std::numeric_limits<double>::max(), prof = 0;
        bool semelles = false;
        for (const TV2R& p : plaques) {
            const double Ai = p.x * p.y;
            const double zi = prof + p.y / 2;
            A.x += Ai;
            S += Ai * zi;
            I.z += Ai * (p.y * p.y / 12 + zi * zi);
            I.y += Ai * p.x * p.x;
            const double t = std::min(p.x, p.y);
            cm.epmax = std::max(cm.epmax, t);
            double J = 0, Wt = 0;
            TorsionRectangle(std::max(p.x, p.y), t, J, Wt);
            I.x += J;
            cm.Wel.x += Wt;
            // A plate more than five times wider than high counts as a flange for horizontal
            // shear: 200 × 20 does, 200 × 50 does not. If none qualifies, the whole area is used.
            if (p.x > 5 * p.y) {
                F += Ai;
                semelles = true;
            }
            prof += p.y;
            Bmax = std::max(Bmax, p.x);
            Bmin = std::min(Bmin, p.x);
        }
        cm.HtSec = prof;
        cm.RectEngl = TV2R(Bmax, cm.HtSec);
        if (!semelles)
            F = A.x;
        const double zg = S / A.x;
        cm.Vsup.y = zg;
        cm.Vsup.z = Bmax / 2;
        FAccepteGradientThSurY = true;
        FAccepteGradientThSurZ = false;
        // Parallel-axis shift from the top to the centroid: S·zg equals A·zg².
        I.z -= S * zg;
        I.y /= 12;
        cm.Wel.y = 2 * I.y / Bmax;
        // The farther edge governs when the centroid is not at mid-height.
        cm.Wel.z = I.z / std::max(zg, cm.HtSec - zg);
        RayonsDeGiration(cm);
        // First moment about the centroid of the part above it, plate by plate from the top.
        double Q = 0;
        prof = 0;
        for (const TV2R& p : plaques) {
            // Only the part of the plate above the centroid counts, so the plate that contains it
            // is cut there.
            const double bas = std::min(prof + p.y, zg);
            if (bas > prof)
                Q += p.x * (bas - prof) * (zg - (prof + bas) / 2);
            prof += p.y;
            if (prof >= zg)
                break;
        }
        // Shear area for the peak stress at the centroid, taking the narrowest plate as the width
        // there. A single plate gives (b·h³/12) · b / (b·h²/8) = b·h / 1.5.
        cm.SecTy = I.z * Bmin / Q;
        cm.SecTz = F / 1.5;
        TPlaques B = {}, H = {};
        const int n = int(plaques.size());
        for (int i = 0; i < n; ++i) {
            B[i] = plaques[i].x;
            H[i] = plaques[i].y;
        }
        ModulesPlastiquesEmpiles(B, H, cm.Wpl.y, cm.Wpl.z);
        ConstruireContour(*this, cm, *tv, [&] { TracerPlaques(*tv, plaques, zg, axeZ); });
        A.y = AireCisaillementEmpile(B.data(), H.data(), n, zg, I.z);
        // Seen from the side, the plates by decreasing width form layers from both edges inwards:
        // half the differences of successive widths thick, as wide as the heights above them.
        if (n > 0) {
            std::vector<TV2R> tri = plaques;
            std::stable_sort(tri.begin(), tri.end(), [](const TV2R& a, const TV2R& b) { return a.x > b.x; });
            std::vector<double> largeurs, epaisseurs;
            double cumul = 0;
            for (int k = 0; k < n; ++k) {
                cumul += tri[k].y;
                largeurs.push_back(cumul);
                // Plates 300 × 20 and 100 × 200 give layers 100, 100 and 100 thick, with widths
                // 20, 220 and 20. The narrowest plate keeps its full width as the middle layer,
                // and the loop below mirrors the others.
                epaisseurs.push_back(k + 1 < n ? (tri[k].x - tri[k + 1].x) / 2 : tri[k].x);
            }
            for (int k = n - 2; k >= 0; --k) {
                largeurs.push_back(largeurs[k]);
                epaisseurs.push_back(epaisseurs[k]);
            }
            A.z = AireCisaillementEmpile(largeurs.data(), epaisseurs.data(), qint32(largeurs.size()),
                                         Bmax / 2, I.y);
        }
        // The condition is the reverse of the one for the other shapes, because this case was
        // worked out with z as the strong axis.
        if (axeZ) {
            Echanger(I);
            Echanger(A);
            Echanger(cm.Wel);
            Echanger(cm.Wpl);
            Echanger(cm.Rgir);
            std::swap(cm.SecTy, cm.SecTz);
            std::swap(FAccepteGradientThSurY, FAccepteGradientThSurZ);
        }
        break;
    }
    default:
        return false;
    }
    // Other codes leave UtiliserW as the type had it.
    switch (code) {
    case 1:
    case 2:
    case 8:
    case 32:
    case 129:
    case 130:
    case 257:
        UtiliserW = true;
        break;
    default:
        break;
    }
    // For directly entered values the type's own setting decides whether the fibres count as
    // defined.
    if (code == 0)
        cm.CMdeffib = deffibrestype;
    if (code == 16)
        cm.htot = 0;

    // Doubling by symmetry of the record of one half.
    if (SymAxe != 0) {
        // Number of the axis across which the halves are set apart: 2 for y, 3 for z.
        const int n = SymAxeYZ + 1;
        // Kept aside because A.x is doubled below, while the shift of the inertias needs the area
        // of one half.
        const double Ademi = A.x;
        I.x *= 2;
        cm.Wel.x *= 2;
        cm.Wpl.x *= 2;
        A.x *= 2;
        A.y *= 2;
        A.z *= 2;
        cm.SecTy *= 2;
        cm.SecTz *= 2;
        cm.SecTrPlas.x *= 2;
        cm.SecTrPlas.y *= 2;
        cm.Wcistorsplt *= 2;
        cm.Wcistorsw *= 2;
        for (int axe = 2; axe <= 3; ++axe) {
            if (SymComp && axe == n) {
                // Half the distance between the centroids of the two halves. The sign changes only
                // the side to which the fibres move, since the inertia uses c².
                double c = SymDistG / 2;
                if (SymClair < 0)
                    c = -c;
                // Each half is moved to the common axis. With I = 100, an area of 10 and a
                // centroid distance of 10, c is 5 and the pair has 2 · (100 + 250) = 700.
                I(axe) = 2 * (I(axe) + c * c * Ademi);
                cm.Wel(axe) = 2 * I(axe) / SymDistW;
                cm.Wpl(axe) = cm.Wel(axe);
                // the halves lie across the axis: along z for y, along y for z
                const int travers = axe == 2 ? 2 : 1;
                for (int k = 1; k <= 4; ++k)
                    cm.CMfib(k, travers) -= c;
                // the bounding rectangle is (horizontal, vertical)
                const bool horizontal = (axe == 2) != axeZ;
                double& taille = horizontal ? cm.RectEngl.x : cm.RectEngl.y;
                // Overall size of the pair: two halves and the clear gap, so 0.10 and 0.01 give
                // 0.21.
                taille = 2 * taille + SymClair;
                cm.Vsup(axe) = taille / 2;
                if (axe == 2)
                    FAccepteGradientThSurY = true;
                else
                    FAccepteGradientThSurZ = true;
            } else {
                // About this axis the halves are not set apart, so their values simply add up.
                I(axe) *= 2;
                cm.Wel(axe) *= 2;
                cm.Wpl(axe) *= 2;
            }
        }
        // Inertias and area no longer grow in the same ratio, so the radii are computed again. The
        // stored cap described one half and is cleared on the type.
        RayonsDeGiration(cm);
        RGirMax = 0;
        if (pos == 0 && TraVecProOr) {
            TTraVecPro& o = *TraVecProOr;
            // Mirroring moves points away by half the centroid distance, so the furthest
            // coordinate plus this shift must still fit in 16 bits.
            const double d = std::abs(Arrondi(SymDistG * 1000 / 2));
            qint32 m = 0;
            for (qint32 i = 0; i < o.NbPtsTVP; ++i)
                m = std::max({m, qint32(std::abs(o.PtsTVP[i].Yp)), qint32(std::abs(o.PtsTVP[i].Zp))});
            if (!(m + d <= 32767))
                Uerr::SignalerErreur(189);
            o.Symetriser(n == 2, u'D', SymDistG, SymClair > 0);
        }
        if (SymComp && (CodeAnaP & 1) && SymAxe == 1) {
            cm.Bho = SymDistW;
            // The pair is treated as one rectangle of overall width SymDistW, so the ratios of the
            // single half are replaced.
            const double petit = std::min(cm.Bho, cm.Bve), grand = std::max(cm.Bho, cm.Bve);
            cm.RatioDevRect1 = petit * petit / grand;
            cm.RatioDevRect2 = petit / grand;
        }
    }

    // An odd number of quarter turns puts each axis in the other's place, while a half turn
    // changes nothing here. The outline was already turned in ConstruireContour.
    if (RotQuart % 2 == 1) {
        Echanger(A);
        Echanger(I);
        Echanger(cm.Wel);
        std::swap(cm.SecTy, cm.SecTz);
        Echanger(cm.Rgir);
        std::swap(cm.Bho, cm.Bve);
        cm.AxeMomDevRect = 5 - cm.AxeMomDevRect;
    }

    if (CoefBlocageLat > 1) {
        // Lateral bending is about the vertical axis: z or y, depending on the model.
        const int axe = axeZ ? 3 : 2;
        I(axe) *= CoefBlocageLat;
        cm.Wel(axe) *= CoefBlocageLat;
        // The radius varies as the square root of the inertia: a coefficient of 4 doubles it,
        // which keeps it consistent with the unchanged area.
        cm.Rgir(axe) *= std::sqrt(CoefBlocageLat);
    }
    return true;
}
