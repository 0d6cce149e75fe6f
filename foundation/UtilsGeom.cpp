/*
 * Provides plane and space geometry: angles, distances, intersections, frames, rotations, planes
 * and cylindrical coordinates. The free functions keep no state between calls; TSeg2D alone stores
 * a line, set by CalParams and then read by distance and ProjPoint. Frame matrices hold the local
 * axes as rows, so a plain product goes from global to local and a transposed product goes back.
 * The Calc frame functions throw when a direction cannot be normalised, and the Repere functions
 * beside them turn that into false. IntersectionSegments3D relies on this and reduces the space
 * problem to IntersectionSegments in a plane.
 */
#include "foundation/UtilsGeom.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"

#include <cfloat>
#include <cmath>
#include <limits>

using namespace KQZR::UtilsVect;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DeuxPi = 2 * Pi;
constexpr double DemiPi = Pi / 2;

// An absolute tolerance, so it matters only next to zero: 1.0 and the next double, about 2.2e-16
// apart, still compare as different.
const double TolGeom = 1e-30;
constexpr double TolCylindrique = 1e-20;
// A cosine of 0.005 is reached about 0.29 degrees from a right angle; closer than that,
// AnglesCardanDeMat treats the angles as locked.
constexpr double LimiteCosinusCardan = 0.005;
// Returned in place of a distance when there is no line or when the foot of the perpendicular lies
// outside the segment, so that a search for the smallest distance passes over it.
constexpr double PasDeDistance = DBL_MAX;
constexpr qint64 PasDeDistanceEntier = 2147483647;

// Three-way comparison with an explicit tolerance.
int ComparerTol(double a, double b)
{
    if (std::fabs(a - b) <= TolGeom)
        return 0;
    return a < b ? -1 : 1;
}

// The angle of a direction given by its cosine and sine, by the rules of AngleV2R.
double AngleDeCosSin(double cosinus, double sinus, bool de0a2Pi)
{
    // The arcsine of the absolute sine is a first-quadrant angle, which the two signs then unfold.
    // Cosine -0.6 and sine -0.8 give s = 0.927, hence 4.069 in the 0 to 2π form and -2.214 in the
    // signed form. The cap at 1 absorbs rounding that would make asin return NaN.
    const double s = std::asin(std::fmin(std::fabs(sinus), 1.0));
    const bool xPositif = !(cosinus < 0);
    if (!de0a2Pi) {
        const double a = xPositif ? s : Pi - s;
        return sinus < 0 ? -a : a;
    }
    if (sinus < 0)
        return xPositif ? DeuxPi - s : Pi + s;
    return xPositif ? s : Pi - s;
}

// Positive when v lies counterclockwise from u, zero when they are parallel.
double Cross(const TV2R& u, const TV2R& v)
{
    return u.x * v.y - u.y * v.x;
}

TV3R Unitaire(const TV3R& v)
{
    TV3R u;
    UtilsGeom::UnitaireV3R(v, u);
    return u;
}

// With vecteurs, p1 and p2 are already directions and o is ignored; otherwise they are points seen
// from o.
void Directions(const TV3R& o, const TV3R& p1, const TV3R& p2, bool vecteurs, TV3R& w1, TV3R& w2)
{
    if (vecteurs) {
        w1 = p1;
        w2 = p2;
    } else {
        w1 = DiffV3R(p1, o);
        w2 = DiffV3R(p2, o);
    }
}

TV3x3R RotX(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return TV3x3R(1, 0, 0, 0, c, s, 0, -s, c);
}

TV3x3R RotY(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return TV3x3R(c, 0, -s, 0, 1, 0, s, 0, c);
}

TV3x3R RotZ(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return TV3x3R(c, s, 0, -s, c, 0, 0, 0, 1);
}

// The plane coordinates first, the cylinder's axis last.
TV3R VersAxeCylindre(const TV3R& v, int axe)
{
    if (axe == 1)
        return PermuterV3RYZX(v);
    if (axe == 2)
        return PermuterV3RZXY(v);
    return v;
}

} // namespace

// ---------------------------------------------------------------------------
// TSeg2D

TSeg2D::TSeg2D(const Txy& po, const Txy& pe)
{
    CalParams(po, pe);
}

void TSeg2D::CalParams(const Txy& po, const Txy& pe)
{
    // The length doubles as the validity mark. It is cleared first, and a zero length returns
    // before the divisions, leaving the other fields as they were.
    Flg_seg = 0;
    const double dx = pe.X - po.X;
    const double dy = pe.Y - po.Y;
    Flg_seg = std::sqrt(dx * dx + dy * dy);
    if (Flg_seg == 0)
        return;
    // (s_a, s_b) is the unit normal of the line: from (0,0) to (3,4) the length is 5 and the
    // normal (0.8, -0.6).
    s_a = dy / Flg_seg;
    s_b = -dx / Flg_seg;
    p1 = po;
    p2 = pe;
    a2b2 = s_a * s_a + s_b * s_b;
}

double TSeg2D::distance(const Txy& p) const
{
    // Without a length the normal is not set and there is no line to measure from.
    if (!SegmentValide())
        return PasDeDistance;
    // Measured to the infinite line, not to the ends: with the normal (0.8, -0.6) through the
    // origin, the point (5,0) is at distance 4.
    return std::fabs(s_a * p.X + s_b * p.Y - (s_a * p1.X + s_b * p1.Y));
}

bool TSeg2D::ProjPoint(Txy& XYprj, double& dist, qint32& pclg, const Txy& XY) const
{
    if (!SegmentValide())
        return false;
    const double a = s_a, b = s_b;
    const double c = -(a * p1.X + b * p1.Y);
    // c places the line along its normal and d places XY along its direction (-b, a); the foot
    // combines the two. For the segment (0,0)-(3,4) and the point (5,0), c = 0 and d = 3, so the
    // foot is (1.8, 2.4), at distance 4.
    const double d = a * XY.Y - b * XY.X;
    XYprj.X = -(a * c + b * d) / a2b2;
    XYprj.Y = (a * d - b * c) / a2b2;
    dist = UtilsGeom::DistanceXY(XYprj, XY);
    const double e1 = UtilsGeom::DistanceXY(XYprj, p1);
    const double e2 = UtilsGeom::DistanceXY(XYprj, p2);
    // The foot is between the ends exactly when it is no farther from either end than the length.
    // When it is outside, XYprj, dist and pclg are still filled in if the percentage fits, and
    // only the result says so.
    const bool dedans = Flg_seg >= e1 && Flg_seg >= e2;
    // A percentage that no 32-bit integer holds fails, as the conversion would.
    const double pc = std::trunc(100 * e1 / Flg_seg);
    // Written as a negation so that NaN is refused too.
    if (!(pc >= 0 && pc <= 2147483647.0))
        return false;
    pclg = qint32(pc);
    return dedans;
}

namespace UtilsGeom {

// ---------------------------------------------------------------------------
// Comparisons

bool EgalTol(double a, double b)
{
    return ComparerTol(a, b) == 0;
}

bool SupEgalTol(double a, double b)
{
    return ComparerTol(a, b) >= 0;
}

bool InfEgalTol(double a, double b)
{
    return ComparerTol(a, b) <= 0;
}

// ---------------------------------------------------------------------------
// Angles

TV3R DegEnRadV3R(const TV3R& v)
{
    return TV3R(Pi * v.x / 180, Pi * v.y / 180, Pi * v.z / 180);
}

TV3R RadEnDegV3R(const TV3R& v)
{
    return TV3R(180 * v.x / Pi, 180 * v.y / Pi, 180 * v.z / Pi);
}

// Only the sign of sinus counts; it chooses the half turn. Cosine 0 with sine -1 gives 2π - π/2 =
// 3π/2.
double AngleDeCosinus(double sinus, double cosinus)
{
    if (cosinus > 1)
        cosinus = 1;
    else if (cosinus < -1)
        cosinus = -1;
    const double a = std::acos(cosinus);
    return sinus < 0 ? DeuxPi - a : a;
}

double Angle0a2Pi(double x)
{
    double v = x;
    // floor brings negative values up: -π/2 gives floor(-0.25) = -1 and so 3π/2. Above 2π, trunc
    // removes whole turns: 5π becomes π. Exactly 2π is kept and does not become 0.
    if (v < 0)
        v = v - std::floor(v / DeuxPi) * DeuxPi;
    if (v > DeuxPi)
        v = v - std::trunc(v / DeuxPi) * DeuxPi;
    return v;
}

double AngleV2R(const TV2R& v, bool de0a2Pi)
{
    const double n = NormeV2R(v);
    if (n == 0)
        return 0;
    return AngleDeCosSin(v.x / n, v.y / n, de0a2Pi);
}

double AngleEntreV2R(const TV2R& a, const TV2R& b, bool de0a2Pi)
{
    const double n = std::sqrt(Norme2V2R(a) * Norme2V2R(b));
    if (n == 0)
        return 0;
    // The cross product supplies the sine, so the angle is oriented from a to b: from (1,0) to
    // (0,-1) it is 3π/2, or -π/2 in the signed form.
    return AngleDeCosSin(ProdScalV2R(a, b) / n, (a.x * b.y - a.y * b.x) / n, de0a2Pi);
}

double AngleTroisPoints(const TV2R& p1, const TV2R& p2, const TV2R& p3, bool de0a2Pi)
{
    // The angle at p2, turning from p1 towards p3.
    return AngleEntreV2R(DiffV2R(p1, p2), DiffV2R(p3, p2), de0a2Pi);
}

// ---------------------------------------------------------------------------
// Distances

double DistanceXY(const Txy& a, const Txy& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    return std::sqrt(dx * dx + dy * dy);
}

double Distance2D(const TV2R& a, const TV2R& b)
{
    return std::sqrt(Dist2XY(a, b));
}

double Dist2XY(const TV2R& a, const TV2R& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

double Dist2PointSegment2D(const TV2R& a, const TV2R& b, const TV2R& p)
{
    const TV2R pa = DiffV2R(a, p);
    const TV2R pb = DiffV2R(b, p);
    const double cr = std::fabs(pa.x * pb.y - pa.y * pb.x);
    const double l2 = Dist2XY(a, b);
    if (!(l2 > 0))
        return PasDeDistance;
    // cr is twice the area of the triangle, so cr²/l2 is the squared height. By Pythagoras, the
    // foot is within the segment when neither squared side exceeds l2 + h2. For a = (0,0), b =
    // (4,0), p = (1,3): cr = 12, l2 = 16, h2 = 9, and the squared sides 10 and 18 stay below 25.
    // Outside, the distance to the nearer end is not used.
    const double h2 = cr * cr / l2;
    if (Norme2V2R(pa) <= l2 + h2 && Norme2V2R(pb) <= l2 + h2)
        return h2;
    return PasDeDistance;
}

qint64 Dist2PointSegmentV2I(const TV2I& a, const TV2I& b, const TV2I& p)
{
    // Exact in wide integers: the differences of 32-bit coordinates need 33 bits and their
    // products 66, which 32-bit arithmetic would wrap around.
    using I128 = __int128;
    const qint64 pax = qint64(a.x) - p.x, pay = qint64(a.y) - p.y;
    const qint64 pbx = qint64(b.x) - p.x, pby = qint64(b.y) - p.y;
    const qint64 abx = qint64(a.x) - b.x, aby = qint64(a.y) - b.y;
    I128 cr = I128(pax) * pby - I128(pay) * pbx;
    if (cr < 0)
        cr = -cr;
    const I128 l2 = I128(abx) * abx + I128(aby) * aby;
    if (l2 == 0)
        return PasDeDistanceEntier;
    I128 h2;
    // Below 2^63 the square stays below 2^126 and fits a signed 128-bit integer. The division
    // drops the fraction: for (0,0)-(2,1) and the point (1,0), 1/5 gives 0 although the point is
    // off the line.
    if (cr < (I128(1) << 63)) {
        h2 = cr * cr / l2;
    } else {
        // Only for coordinates near the ends of the 32-bit range: cr² no longer fits.
        const long double q = (long double)cr * (long double)cr / (long double)l2;
        // The cap leaves room for the sums l2 + h2 below.
        h2 = q >= 1.7e38L ? (I128(1) << 126) : I128(q);
    }
    const I128 pa2 = I128(pax) * pax + I128(pay) * pay;
    const I128 pb2 = I128(pbx) * pbx + I128(pby) * pby;
    if (pa2 <= l2 + h2 && pb2 <= l2 + h2)
        return h2 > I128(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                             : qint64(h2);
    return PasDeDistanceEntier;
}

// ---------------------------------------------------------------------------
// Lines and segments of the plane

TV3R DroiteDeuxPoints(const TV2R& p1, const TV2R& p2)
{
    // Coefficients of a·x + b·y + c = 0, not normalised: they grow with the distance between the
    // points. Two equal points give all zeros, which IntersectionDroites rejects through its
    // determinant.
    const double a = p1.y - p2.y;
    const double b = p2.x - p1.x;
    return TV3R(a, b, -a * p1.x - b * p1.y);
}

TV3R DroitePointDirection(const TV2R& p, const TV2R& d)
{
    return DroiteDeuxPoints(p, SommeV2R(p, d));
}

bool IntersectionDroites(const TV3R& l1, const TV3R& l2, TV2R& p)
{
    const double det = l1.x * l2.y - l1.y * l2.x;
    // With so small a tolerance, nearly parallel lines still pass and may meet very far away. On
    // failure p is not touched.
    if (EgalTol(det, 0))
        return false;
    p.x = -(l2.y * l1.z - l1.y * l2.z) / det;
    p.y = (l2.x * l1.z - l1.x * l2.z) / det;
    return true;
}

bool PointDansEmprise(const TV2R& a, const TV2R& b, const TV2R& r)
{
    // r is expected on the line already, so the longer extent alone decides. Testing the short one
    // as well would refuse good points: on a horizontal segment, the slightest rounding of r.y
    // exceeds the tolerance.
    if (std::fabs(a.y - b.y) < std::fabs(a.x - b.x))
        return SupEgalTol(r.x, std::fmin(a.x, b.x)) && InfEgalTol(r.x, std::fmax(a.x, b.x));
    return SupEgalTol(r.y, std::fmin(a.y, b.y)) && InfEgalTol(r.y, std::fmax(a.y, b.y));
}

bool IntersectionSegments(const TV2R& p1, const TV2R& p2, const TV2R& p3, const TV2R& p4, TV2R& r)
{
    const TV3R l1 = DroiteDeuxPoints(p1, p2);
    const TV3R l2 = DroiteDeuxPoints(p3, p4);
    if (!IntersectionDroites(l1, l2, r))
        return false;
    // Contact at an end counts here, unlike in CroisementSegments. r holds the crossing of the two
    // lines even when the result is false; overlapping collinear segments give false.
    return PointDansEmprise(p1, p2, r) && PointDansEmprise(p3, p4, r);
}

bool CroisementSegments(const TV2R& p1, const TV2R& p2, const TV2R& p3, const TV2R& p4)
{
    const TV2R d12 = DiffV2R(p2, p1);
    // A negative product puts p3 and p4 strictly on opposite sides of the first line. An end that
    // only touches it gives 0 and does not count as a crossing.
    if (!(Cross(d12, DiffV2R(p3, p1)) * Cross(d12, DiffV2R(p4, p1)) < 0))
        return false;
    const TV2R d34 = DiffV2R(p4, p3);
    return Cross(d34, DiffV2R(p1, p3)) * Cross(d34, DiffV2R(p2, p3)) < 0;
}

bool SegmentsSeCroisent(TV2R p1, TV2R p2, TV2R p3, TV2R p4)
{
    return CroisementSegments(p1, p2, p3, p4);
}

// ---------------------------------------------------------------------------
// Plane rotations

void RepereSegment2D(const TV2R& p1, const TV2R& p2, double& longueur, TV2x2R& m)
{
    TV2R d = DiffV2R(p2, p1);
    NormerV2R(d, longueur);
    // First row the unit direction, second row its left normal: towards (3,4) this is (0.6, 0.8)
    // and (-0.8, 0.6).
    m = TV2x2R(d.x, d.y, -d.y, d.x);
}

void MatriceSegment2D(const TV2R& p1, const TV2R& p2, TV2x2R& m)
{
    double longueur;
    RepereSegment2D(p1, p2, longueur, m);
}

void RotationSegment2D(TV2R p1, TV2R p2, TV2x2R& m)
{
    double longueur;
    RepereSegment2D(p1, p2, longueur, m);
}

TV2x2R MatRotation2D(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return TV2x2R(c, s, -s, c);
}

TV2R AppliquerTRot2D(const TV2x2R& m, const TV2R& v)
{
    // The transpose turns v counterclockwise by the angle given to MatRotation2D: for π/2, (1,0)
    // becomes (0,1).
    return ProdTMatVecV2x2R(m, v);
}

// ---------------------------------------------------------------------------
// Interpolation

double InterpolerLineaire(double x, double x1, double x2, double y1, double y2)
{
    // Practically equal abscissas leave no slope, so the mean of the two values is returned. An x
    // outside x1 to x2 is extrapolated.
    if (std::fabs(x2 - x1) < DBL_MIN)
        return (y1 + y2) / 2;
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

// ---------------------------------------------------------------------------
// Frames in space

bool UnitaireV3R(const TV3R& v, TV3R& u)
{
    u = v;
    // Failure is reported by the exception, not by the result, which is true whenever the function
    // returns.
    if (!NormerV3R(u))
        throw Exception(QStringLiteral("normer vecteur"));
    return true;
}

bool CalcRepereAxeZ(const TV3R& o, const TV3R& p1, const TV3R& p2, bool vecteurs, TV3x3R& m)
{
    TV3R w1, w2;
    Directions(o, p1, p2, vecteurs, w1, w2);
    const TV3R z = Unitaire(w2);
    // y is taken perpendicular to w1 and z, then x completes a right-handed frame. x therefore
    // points away from w1: w1 = (1,0,0) and w2 = (0,0,1) give y = (0,-1,0) and x = (-1,0,0).
    // Parallel directions give a null product, which cannot be normalised.
    const TV3R y = Unitaire(ProdVectV3R(w1, z));
    const TV3R x = Unitaire(ProdVectV3R(y, z));
    m = TV3x3R(x, y, z);
    return true;
}

bool CalcRepereAxeXPlanXZ(const TV3R& o, const TV3R& p1, const TV3R& p2, bool vecteurs, TV3x3R& m)
{
    TV3R w1, w2;
    Directions(o, p1, p2, vecteurs, w1, w2);
    const TV3R x = Unitaire(w1);
    // The order w2 × x puts w2 on the positive z side; reversing it would flip both y and z.
    const TV3R y = Unitaire(ProdVectV3R(w2, x));
    const TV3R z = Unitaire(ProdVectV3R(x, y));
    m = TV3x3R(x, y, z);
    return true;
}

bool CalcRepereAxeXPlanXY(const TV3R& o, const TV3R& p1, const TV3R& p2, bool vecteurs, TV3x3R& m)
{
    TV3R w1, w2;
    Directions(o, p1, p2, vecteurs, w1, w2);
    const TV3R x = Unitaire(w1);
    // The order x × w2 puts w2 on the positive y side of the plane.
    const TV3R z = Unitaire(ProdVectV3R(x, w2));
    const TV3R y = Unitaire(ProdVectV3R(z, x));
    m = TV3x3R(x, y, z);
    return true;
}

namespace {
// The frame computed by calcul, or false (m unchanged) when it cannot be built.
template <typename F> bool RepereSansErreur(TV3x3R& m, F calcul)
{
    // Only Exception becomes false; anything else thrown passes through to the caller.
    try {
        TV3x3R r;
        calcul(r);
        m = r;
        return true;
    } catch (const Exception&) {
        return false;
    }
}
} // namespace

bool RepereAxeZ(TV3x3R& m, TV3R o, TV3R p1, TV3R p2, bool vecteurs)
{
    return RepereSansErreur(m, [&](TV3x3R& r) { CalcRepereAxeZ(o, p1, p2, vecteurs, r); });
}

bool RepereAxeXPlanXZ(TV3x3R& m, TV3R o, TV3R p1, TV3R p2, bool vecteurs)
{
    return RepereSansErreur(m, [&](TV3x3R& r) { CalcRepereAxeXPlanXZ(o, p1, p2, vecteurs, r); });
}

bool RepereAxeXPlanXY(TV3x3R& m, TV3R o, TV3R p1, TV3R p2, bool vecteurs)
{
    return RepereSansErreur(m, [&](TV3x3R& r) { CalcRepereAxeXPlanXY(o, p1, p2, vecteurs, r); });
}

TV3R PointLocEnGlob(const TV3x3R& m, const TV3R& o, const TV3R& v)
{
    // The inverse of PointGlobEnLoc for the same m and o, provided that m is a rotation, whose
    // transpose is its inverse.
    return SommeV3R(o, ProdTMatVecV3x3R(m, v));
}

TV3R PointGlobEnLoc(const TV3x3R& m, const TV3R& o, const TV3R& v)
{
    return ProdMatVecV3x3R(m, DiffV3R(v, o));
}

TV3R PointGlobEnPlan(const TPlanXY& plan, const TV3R& p)
{
    return ProdMatVecV3x3R(plan.plmcb, DiffV3R(p, plan.plori));
}

// ---------------------------------------------------------------------------
// Rotations given by three angles

void MatRotationAngles(const TV3R& angles, TV3x3R& m)
{
    // The product is X, then Y, then Z from left to right, and its order matters. Null angles are
    // skipped, so three zeros give the exact identity.
    TV3x3R r(1, 0, 0, 0, 1, 0, 0, 0, 1);
    if (angles.x != 0)
        r = ProdMatV3x3R(r, RotX(angles.x));
    if (angles.y != 0)
        r = ProdMatV3x3R(r, RotY(angles.y));
    if (angles.z != 0)
        r = ProdMatV3x3R(r, RotZ(angles.z));
    m = r;
}

TV3x3R MatriceRotation(const TV3R& angles)
{
    TV3x3R m;
    MatRotationAngles(angles, m);
    return m;
}

void TournerV3x3R(TV3x3R& m, const TV3R& angles)
{
    // Multiplying on the left combines the rows of m, so the frame turns about its own axes and
    // not the global ones.
    m = ProdMatV3x3R(MatriceRotation(angles), m);
}

// Not interchangeable with MatriceRotation: a rotation about x or z alone has its sines with the
// opposite sign, while one about y alone is the same in both.
TV3x3R MatRotationCardan(const TV3R& angles)
{
    const double cx = std::cos(angles.x), sx = std::sin(angles.x);
    const double cy = std::cos(angles.y), sy = std::sin(angles.y);
    const double cz = std::cos(angles.z), sz = std::sin(angles.z);
    return TV3x3R(cy * cz, -cy * sz, -sy,                                    //
                  -sx * sy * cz + cx * sz, sx * sy * sz + cx * cz, -sx * cy, //
                  cx * sy * cz + sx * sz, -cx * sy * sz + sx * cz, cx * cy);
}

TV3R AnglesCardanDeMat(const TV3x3R& m)
{
    // The formulas read the transpose because it has the layout that MatRotationCardan writes; m
    // is thus expected to be the transpose of such a matrix.
    const TV3x3R t = TransposeeV3x3R(m);
    // A rounded rotation can hold a sine just beyond 1: read it as 1, not as NaN.
    const double s = std::fmax(-1.0, std::fmin(1.0, t(1, 3)));
    const double ay = -std::asin(s);
    // ay lies between -π/2 and π/2, so k is not negative and dividing by it keeps the quadrants
    // that atan2 finds.
    const double k = std::cos(ay);
    double ax, az;
    if (std::fabs(k) > LimiteCosinusCardan) {
        ax = std::atan2(-t(2, 3) / k, t(3, 3) / k);
        az = std::atan2(-t(1, 2) / k, t(1, 1) / k);
    } else {
        // At the lock only az - ax (ay = π/2) or az + ax (ay = -π/2) is known: with ax = 0 the
        // second row of T is (sin az, cos az, 0). Reading it as atan2(-T21, T22) would turn
        // the frame the wrong way about z.
        ax = 0;
        az = std::atan2(t(2, 1), t(2, 2));
    }
    return TV3R(KQZR::Utils::ModuloReel(ax, DeuxPi), KQZR::Utils::ModuloReel(ay, DeuxPi),
                KQZR::Utils::ModuloReel(az, DeuxPi));
}

TV3R AnglesDeMatRotation(const TV3x3R& m)
{
    // The angles have the opposite sign of those given to MatRotationAngles: a rotation of 0.3
    // about z puts sin 0.3 in m(1,2), and az comes back as -0.3.
    const double m13 = m(1, 3);
    if (m13 > -1 && m13 < 1)
        return TV3R(std::atan2(-m(2, 3), m(3, 3)), std::asin(m13), std::atan2(-m(1, 2), m(1, 1)));
    if (m13 >= 1)
        return TV3R(std::atan2(m(2, 1), m(2, 2)), DemiPi, 0);
    // m13 <= -1 (a NaN entry gives NaN angles): the matrix was built with ay = π/2, where only
    // ax - az counts; with az = 0 its second row is (sin ax, cos ax, 0), so the opposite of ax is
    // atan2(-m21, m22). Negating it once more would turn the frame the wrong way about x.
    if (m13 <= -1)
        return TV3R(std::atan2(-m(2, 1), m(2, 2)), -DemiPi, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return TV3R(nan, nan, nan);
}

// ---------------------------------------------------------------------------
// Planes and areas

bool PlanParTroisPoints(TV3R& plan, const TV2R& p1, const TV2R& p2, const TV2R& p3, double z1, double z2,
                        double z3)
{
    const TV3R q1(p1.x, p1.y, z1), q2(p2.x, p2.y, z2), q3(p3.x, p3.y, z3);
    const TV3R n = ProdVectV3R(DiffV3R(q2, q1), DiffV3R(q3, q1));
    // Dividing by n.z gives the plane the form a·x + b·y + z + c = 0, so the three points must not
    // be aligned in plan. c is the mean over the three points, which spreads the rounding. Heights
    // 1, 2, 1 at (0,0), (1,0), (0,1) give (-1, 0, -1), and CotePlan returns 2 at (1,0).
    const double a = n.x / n.z;
    const double b = n.y / n.z;
    const double c = -(a * (p1.x + p2.x + p3.x) + b * (p1.y + p2.y + p3.y) + (z1 + z2 + z3)) / 3;
    plan = TV3R(a, b, c);
    return true;
}

double CotePlan(const TV3R& plan, double x, double y)
{
    return -(plan.x * x + plan.y * y + plan.z);
}

double AireTriangleV3R(const TV3R& p1, const TV3R& p2, const TV3R& p3)
{
    return NormeV3R(ProdVectV3R(DiffV3R(p3, p1), DiffV3R(p2, p1))) / 2;
}

// ---------------------------------------------------------------------------
// Cylindrical coordinates

void CartEnCylindrique(const TV3R& v, int axe, TV3R& c)
{
    const TV3R w = VersAxeCylindre(v, axe);
    const double r = std::sqrt(w.x * w.x + w.y * w.y);
    double theta;
    if (std::fabs(r) < TolCylindrique) {
        theta = 0;
    } else {
        const double cx = w.x / r, sy = w.y / r;
        if (std::fabs(cx) < TolCylindrique) {
            theta = KQZR::Utils::AvecSigneDe(sy, DemiPi);
        } else {
            // atan covers only the right half plane, so π is added on the left, and the angle runs
            // from -π/2 to 3π/2: (1,-1) gives -π/4 and (-1,-1) gives 5π/4.
            theta = std::atan(sy / cx);
            if (cx < 0)
                theta += Pi;
        }
    }
    c = TV3R(r, theta, w.z);
}

void CartEnCylindrique02Pi(const TV3R& v, int axe, TV3R& c)
{
    const TV3R w = VersAxeCylindre(v, axe);
    const double r = std::sqrt(w.x * w.x + w.y * w.y);
    double theta;
    if (std::fabs(r) < TolCylindrique) {
        theta = 0;
    } else {
        const double cx = w.x / r, sy = w.y / r;
        if (std::fabs(cx) < TolCylindrique) {
            theta = sy >= 0 ? DemiPi : 3 * DemiPi;
        } else {
            // The acute angle is found first, then placed by quadrant, so the result stays between
            // 0 and 2π: (1,-1) gives 7π/4 where CartEnCylindrique gives -π/4.
            const double t = std::atan(std::fabs(sy) / std::fabs(cx));
            if (cx < 0 && sy < 0)
                theta = Pi + t;
            else if (cx < 0)
                theta = Pi - t;
            else if (sy < 0)
                theta = DeuxPi - t;
            else
                theta = t;
        }
    }
    c = TV3R(r, theta, w.z);
}

void CylindriqueEnCart(const TV3R& c, int axe, TV3R& v)
{
    const TV3R w(c.x * std::cos(c.y), c.x * std::sin(c.y), c.z);
    // Each axis needs the permutation opposite to the one in VersAxeCylindre, to put the
    // coordinates back in place.
    if (axe == 1)
        v = PermuterV3RZXY(w);
    else if (axe == 2)
        v = PermuterV3RYZX(w);
    else
        v = w;
}

// ---------------------------------------------------------------------------
// Segments in space and loads

bool IntersectionSegments3D(TV3R p1, TV3R p2, TV3R p3, TV3R p4, TV3R& r, double tolerance, double sinusMin)
{
    const TV3R u = DiffV3R(p2, p1);
    TV3R v = DiffV3R(p4, p3);
    const TV3R w = ProdVectV3R(u, v);
    const double nu = NormeV3R(u), nv = NormeV3R(v);
    // A segment of zero length has no direction to meet along.
    if (!(nu > 0) || !(nv > 0))
        return false;
    // The sine of the angle between the segments; sinusMin sets how close to parallel they may be.
    const double sinus = NormeV3R(w) / std::fmax(nu, nv) / std::fmin(nu, nv);
    if (sinusMin > sinus)
        return false;

    // Each segment is lengthened by tolerance at both ends, so that segments stopping just short
    // of each other still meet.
    TV3R e = MultV3R(u, tolerance / nu);
    p1 = DiffV3R(p1, e);
    p2 = SommeV3R(p2, e);
    e = MultV3R(v, tolerance / nv);
    p3 = DiffV3R(p3, e);
    p4 = SommeV3R(p4, e);

    v = DiffV3R(p4, p3);
    TV3x3R m;
    // Passing p1 + v as the third point makes the local xy plane contain both directions. p3 and
    // p4 then have the same local z, which is the gap between the two lines, so checking q3 alone
    // is enough.
    if (!RepereAxeXPlanXY(m, p1, p2, SommeV3R(p1, v), false))
        return false;
    const TV3R q3 = ProdMatVecV3x3R(m, DiffV3R(p3, p1));
    if (std::fabs(q3.z) > tolerance)
        return false;
    const TV3R q4 = ProdMatVecV3x3R(m, DiffV3R(p4, p1));
    const TV3R q2 = ProdMatVecV3x3R(m, DiffV3R(p2, p1));
    TV2R s;
    if (!IntersectionSegments(TV2R(0, 0), V2RdeV3R(q2), V2RdeV3R(q3), V2RdeV3R(q4), s))
        return false;
    // The point is taken on the first line, at local z = 0. For (0,0,0)-(4,0,0) and
    // (2,-1,0.01)-(2,1,0.01) with tolerance 0.05, the gap 0.01 passes, s.x is 2.05 from the moved
    // p1, and r is (2,0,0).
    r = SommeV3R(p1, ProdTMatVecV3x3R(m, TV3R(s.x, s.y, 0)));
    return true;
}

TV3R ResultanteTrapeze(double va, double vb, double l)
{
    // The load is split into a rectangle of height vb, centred at l/2, and a triangle of height va
    // - vb, centred at l/3 from the va end. For va = 6, vb = 0, l = 3 the resultant is 9, at xg =
    // 1, where the load is 4, so (9, 4, 1) is returned.
    const double rect = vb * l;
    const double tri = l * (va - vb) / 2;
    const double resultante = rect + tri;
    // Opposite end values cancel out and leave no position to divide for.
    if (resultante == 0)
        return TV3R();
    const double xg = (l * rect / 2 + l * tri / 3) / resultante;
    const double valeur = va - (va - vb) * xg / l;
    return TV3R(resultante, valeur, xg);
}

} // namespace UtilsGeom
