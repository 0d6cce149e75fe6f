#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QtGlobal>

// Plane and space geometry shared by the model, the mesher, the drawing and the import code.
// Angles are in radians unless a routine says degrees. A frame is a TV3x3R whose rows are the
// local axes in global coordinates. A line of the plane is a TV3R (a, b, c) for
// a·x + b·y + c = 0; a height plane is a TV3R (a, b, c) for z = -(a·x + b·y + c).

// A point of the plane.
struct Txy
{
    double X = 0;
    double Y = 0;
};

// A plane: its origin and its frame.
struct TPlanXY
{
    TV3R plori;
    TV3x3R plmcb;
};

// A segment of the plane with its unit normal (s_a, s_b) = (dy, -dx) / length.
class TSeg2D
{
public:
    TSeg2D() = default;
    TSeg2D(const Txy& po, const Txy& pe);

    // New end points. A segment of zero length keeps nothing but its zero length.
    void CalParams(const Txy& po, const Txy& pe);
    double lg_seg() const { return Flg_seg; }
    bool SegmentValide() const { return Flg_seg > 0; }
    double sinS() const { return s_a; }
    double cosS() const { return -s_b; }
    // Distance from p to the segment's line (the largest finite double for an invalid segment).
    double distance(const Txy& p) const;
    // Foot XYprj of the perpendicular from XY, its distance, and its distance from p1 in whole
    // percent of the length; true when the foot lies on the segment, ends included. An invalid
    // segment gives false and leaves the outputs unchanged.
    bool ProjPoint(Txy& XYprj, double& dist, qint32& pclg, const Txy& XY) const;

    Txy p1;
    Txy p2;
    double a2b2 = 0;
    double s_a = 0;
    double s_b = 0;

private:
    double Flg_seg = 0;
};

namespace UtilsGeom {

// ---------------------------------------------------------------------------
// Comparisons with the geometry tolerance (1e-30): a and b are equal when |a - b| <= 1e-30,
// otherwise ordered as they stand.
bool EgalTol(double a, double b);
bool SupEgalTol(double a, double b);
bool InfEgalTol(double a, double b);

// ---------------------------------------------------------------------------
// Angles
TV3R DegEnRadV3R(const TV3R& v);
TV3R RadEnDegV3R(const TV3R& v);
// The angle in [0, 2π] whose cosine is given, on the side of the sine's sign.
double AngleDeCosinus(double sinus, double cosinus);
// x brought into [0, 2π] by whole turns (2π stays 2π).
double Angle0a2Pi(double x);
// Polar angle of v, in [-π, π], or in [0, 2π] with de0a2Pi; 0 for the zero vector.
double AngleV2R(const TV2R& v, bool de0a2Pi);
// Signed angle from a to b, same ranges; 0 when either is the zero vector.
double AngleEntreV2R(const TV2R& a, const TV2R& b, bool de0a2Pi);
// The angle at p2 from the direction of p1 to that of p3.
double AngleTroisPoints(const TV2R& p1, const TV2R& p2, const TV2R& p3, bool de0a2Pi);

// ---------------------------------------------------------------------------
// Distances
double DistanceXY(const Txy& a, const Txy& b);
double Distance2D(const TV2R& a, const TV2R& b);
double Dist2XY(const TV2R& a, const TV2R& b);
// Squared distance from p to the segment ab when the foot of the perpendicular lies on it;
// otherwise (and for a segment of zero length) the largest finite double.
double Dist2PointSegment2D(const TV2R& a, const TV2R& b, const TV2R& p);
// The integer twin; 2147483647 for no distance.
qint64 Dist2PointSegmentV2I(const TV2I& a, const TV2I& b, const TV2I& p);

// ---------------------------------------------------------------------------
// Lines and segments of the plane
TV3R DroiteDeuxPoints(const TV2R& p1, const TV2R& p2);
TV3R DroitePointDirection(const TV2R& p, const TV2R& d);
// False for parallel lines (zero determinant); otherwise p := the meeting point.
bool IntersectionDroites(const TV3R& l1, const TV3R& l2, TV2R& p);
// True when r lies within the extent of the segment ab along its longer projection.
bool PointDansEmprise(const TV2R& a, const TV2R& b, const TV2R& r);
// True when the segments meet, ends included; r holds the meeting point of the two lines
// whenever they meet, also when the result is false (untouched for parallel lines).
bool IntersectionSegments(const TV2R& p1, const TV2R& p2, const TV2R& p3, const TV2R& p4, TV2R& r);
// True when the segments cross strictly (touching, collinear or overlapping ones do not).
bool CroisementSegments(const TV2R& p1, const TV2R& p2, const TV2R& p3, const TV2R& p4);
bool SegmentsSeCroisent(TV2R p1, TV2R p2, TV2R p3, TV2R p4);

// ---------------------------------------------------------------------------
// Plane rotations
// m := [[c, s], [-s, c]] for the unit direction (c, s) of p1p2; the zero matrix and length 0
// for a segment of zero length.
void RepereSegment2D(const TV2R& p1, const TV2R& p2, double& longueur, TV2x2R& m);
void MatriceSegment2D(const TV2R& p1, const TV2R& p2, TV2x2R& m);
void RotationSegment2D(TV2R p1, TV2R p2, TV2x2R& m);
TV2x2R MatRotation2D(double angle);
TV2R AppliquerTRot2D(const TV2x2R& m, const TV2R& v);

// ---------------------------------------------------------------------------
// Interpolation: the mean of y1 and y2 when x1 and x2 are closer than the smallest normal double.
double InterpolerLineaire(double x, double x1, double x2, double y1, double y2);

// ---------------------------------------------------------------------------
// Frames in space. With vecteurs set, p1 and p2 are the two directions themselves and o is
// not used; otherwise the directions are p1 - o and p2 - o. The Calc routines raise
// Exception "normer vecteur" for a direction shorter than 1e-30; the others return false and
// leave m untouched.
bool UnitaireV3R(const TV3R& v, TV3R& u);
// z along w2, p1 in the local x-z plane on the side of negative x.
bool CalcRepereAxeZ(const TV3R& o, const TV3R& p1, const TV3R& p2, bool vecteurs, TV3x3R& m);
// x along w1, p2 in the local x-z plane on the side of positive z.
bool CalcRepereAxeXPlanXZ(const TV3R& o, const TV3R& p1, const TV3R& p2, bool vecteurs, TV3x3R& m);
// x along w1, p2 in the local x-y plane on the side of positive y.
bool CalcRepereAxeXPlanXY(const TV3R& o, const TV3R& p1, const TV3R& p2, bool vecteurs, TV3x3R& m);
bool RepereAxeZ(TV3x3R& m, TV3R o, TV3R p1, TV3R p2, bool vecteurs);
bool RepereAxeXPlanXZ(TV3x3R& m, TV3R o, TV3R p1, TV3R p2, bool vecteurs);
bool RepereAxeXPlanXY(TV3x3R& m, TV3R o, TV3R p1, TV3R p2, bool vecteurs);
// o + Mᵀ·v: a point of the frame (m, o) in global coordinates.
TV3R PointLocEnGlob(const TV3x3R& m, const TV3R& o, const TV3R& v);
// M·(v - o): the reverse.
TV3R PointGlobEnLoc(const TV3x3R& m, const TV3R& o, const TV3R& v);
TV3R PointGlobEnPlan(const TPlanXY& plan, const TV3R& p);

// ---------------------------------------------------------------------------
// Rotations given by three angles (ax, ay, az) about x, y and z.
// m := Rx·Ry·Rz, a zero angle skipped.
void MatRotationAngles(const TV3R& angles, TV3x3R& m);
TV3x3R MatriceRotation(const TV3R& angles);
// m := MatRotationAngles(angles)·m
void TournerV3x3R(TV3x3R& m, const TV3R& angles);
TV3x3R MatRotationCardan(const TV3R& angles);
// The angles back from the transpose of a MatRotationCardan matrix, each reduced modulo 2π.
TV3R AnglesCardanDeMat(const TV3x3R& m);
// For m = MatRotationAngles(a, b, c) gives (-a, -b, -c).
TV3R AnglesDeMatRotation(const TV3x3R& m);

// ---------------------------------------------------------------------------
// Planes and areas
// The height plane through (p1, z1), (p2, z2), (p3, z3); always true (infinite or NaN
// coefficients for points in a vertical plane).
bool PlanParTroisPoints(TV3R& plan, const TV2R& p1, const TV2R& p2, const TV2R& p3, double z1, double z2,
                        double z3);
double CotePlan(const TV3R& plan, double x, double y);
double AireTriangleV3R(const TV3R& p1, const TV3R& p2, const TV3R& p3);

// ---------------------------------------------------------------------------
// Cylindrical coordinates (r, θ, axial). axe 1: the cylinder's axis is the global x; 2: the
// global y; any other value: the global z. θ in [-π/2, 3π/2), respectively [0, 2π).
void CartEnCylindrique(const TV3R& v, int axe, TV3R& c);
void CartEnCylindrique02Pi(const TV3R& v, int axe, TV3R& c);
void CylindriqueEnCart(const TV3R& c, int axe, TV3R& v);

// ---------------------------------------------------------------------------
// Segments in space and loads
// The meeting point of two segments that come within the tolerance of each other, each
// lengthened by the tolerance at both ends; false when they are nearer to parallel than the
// minimum sine, pass further apart than the tolerance, or one has zero length. r lies on the
// first segment's line.
bool IntersectionSegments3D(TV3R p1, TV3R p2, TV3R p3, TV3R p4, TV3R& r, double tolerance, double sinusMin);
// (resultant, value of the distribution at the resultant, its distance from the start) of a
// distribution varying linearly from va to vb over a length l.
TV3R ResultanteTrapeze(double va, double vb, double l);

} // namespace UtilsGeom
