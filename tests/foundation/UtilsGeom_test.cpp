/*
 * Checks plane and space geometry against tables of cases worked out by hand. Outside the degree
 * conversions angles are in radians; matrices are indexed from 1 and hold the axes of the local
 * frame as rows, so a matrix applied to a global vector gives local coordinates and its transpose
 * leads back. Degenerate input shows up as a false return, an extreme distance, a zero result or
 * an exception, and several tests preset the output to an odd value to tell whether a failing call
 * wrote to it.
 */
#include "foundation/UtilsGeom.h"

#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace KQZR::UtilsVect;
using namespace UtilsGeom;

namespace {

constexpr double Pi = 3.14159265358979323846;

void ExpectV3(const TV3R& v, double x, double y, double z, double tol)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void ExpectMat(const TV3x3R& m, const TV3x3R& attendu, double tol)
{
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(m(i, j), attendu(i, j), tol) << "(" << i << "," << j << ")";
}

const TV3x3R Identite(1, 0, 0, 0, 1, 0, 0, 0, 1);

// Rotation matrices written out by hand, for products checked against them.
TV3x3R Rx(double a)
{
    // The sine signs are those of a change of frame: with the same convention Rz(Pi / 2) takes (1,
    // 0, 0) to (0, -1, 0), the x axis as seen from a frame a quarter turn ahead.
    return TV3x3R(1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a));
}
TV3x3R Ry(double a)
{
    return TV3x3R(std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a));
}
TV3x3R Rz(double a)
{
    return TV3x3R(std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1);
}

} // namespace

TEST(UtilsGeom, TolerantComparisons)
{
    // The tolerance lies between 1e-31 and 1e-29 and is probed around 0, where doubles are fine
    // enough to show it; next to 1 they are already about 2e-16 apart.
    EXPECT_TRUE(EgalTol(0, 1e-31));
    EXPECT_FALSE(EgalTol(0, 1e-29));
    EXPECT_TRUE(SupEgalTol(0, 1e-31));
    EXPECT_FALSE(SupEgalTol(0, 1e-29));
    EXPECT_TRUE(SupEgalTol(1e-29, 0));
    EXPECT_TRUE(InfEgalTol(1e-31, 0));
    EXPECT_FALSE(InfEgalTol(1e-29, 0));
    EXPECT_TRUE(InfEgalTol(-5, 3));
}

TEST(UtilsGeom, DegreesAndRadians)
{
    ExpectV3(DegEnRadV3R(V3R(180, 90, -45)), Pi, Pi / 2, -Pi / 4, 1e-15);
    ExpectV3(RadEnDegV3R(V3R(Pi, Pi / 2, -Pi / 4)), 180, 90, -45, 1e-13);
}

TEST(UtilsGeom, AngleDeCosinus)
{
    struct Cas
    {
        double sinus, cosinus, angle;
    };
    // The sign of the sine picks the half turn, and its size need not match the cosine: (-1, 0.5)
    // gives 2 Pi - Pi / 3. Cosines a rounding step past 1 or -1 must give 0 and Pi, where a bare
    // acos would return NaN. With a negative sine, a cosine of 1 gives 2 Pi and not 0.
    const Cas cas[] = {
        {1, 1.0000000000000002, 0},
        {1, -1.0000000000000002, Pi},
        {-1, 0, 3 * Pi / 2},
        {1, 0, Pi / 2},
        {1, 0.5, Pi / 3},
        {-1, 0.5, 2 * Pi - Pi / 3},
        {1, -0.5, 2 * Pi / 3},
        {-1, -0.5, 4 * Pi / 3},
        {-1, 1, 2 * Pi},
    };
    for (const Cas& c : cas)
        EXPECT_NEAR(AngleDeCosinus(c.sinus, c.cosinus), c.angle, 1e-15) << c.sinus << " " << c.cosinus;
}

TEST(UtilsGeom, Angle0a2Pi)
{
    struct Cas
    {
        double x, attendu;
    };
    // Whole turns are added or removed: -7 Pi / 2 gains 4 Pi and becomes Pi / 2, and 13 loses 4
    // Pi. The upper bound belongs to the range, so 2 Pi is not folded to 0.
    const Cas cas[] = {
        {-Pi / 2, 3 * Pi / 2}, {5 * Pi, Pi},      {2 * Pi, 2 * Pi}, {0, 0}, {1, 1},
        {-7 * Pi / 2, Pi / 2}, {13, 13 - 4 * Pi},
    };
    for (const Cas& c : cas)
        EXPECT_NEAR(Angle0a2Pi(c.x), c.attendu, 1e-14) << c.x;
    EXPECT_EQ(Angle0a2Pi(2 * Pi), 2 * Pi);
}

TEST(UtilsGeom, AngleV2RInEachQuadrant)
{
    struct Cas
    {
        TV2R v;
        double symetrique, de0a2Pi;
    };
    // The symmetric form includes Pi, so (-1, 0) gives Pi and not -Pi. The other form adds 2 Pi to
    // negative angles: -3 Pi / 4 becomes 5 Pi / 4.
    const Cas cas[] = {
        {V2R(1, 0), 0, 0},
        {V2R(2, 2), Pi / 4, Pi / 4},
        {V2R(0, 3), Pi / 2, Pi / 2},
        {V2R(-1, 1), 3 * Pi / 4, 3 * Pi / 4},
        {V2R(-1, 0), Pi, Pi},
        {V2R(-1, -1), -3 * Pi / 4, 5 * Pi / 4},
        {V2R(0, -1), -Pi / 2, 3 * Pi / 2},
        {V2R(std::sqrt(3.0), -1), -Pi / 6, 11 * Pi / 6},
    };
    for (const Cas& c : cas) {
        EXPECT_NEAR(AngleV2R(c.v, false), c.symetrique, 1e-14) << c.v.x << "," << c.v.y;
        EXPECT_NEAR(AngleV2R(c.v, true), c.de0a2Pi, 1e-14) << c.v.x << "," << c.v.y;
    }
    // The zero vector has no direction: 0 rather than NaN.
    EXPECT_EQ(AngleV2R(TV2R(), false), 0);
    EXPECT_EQ(AngleV2R(TV2R(), true), 0);
}

TEST(UtilsGeom, AngleEntreV2RAndAngleTroisPoints)
{
    struct Cas
    {
        TV2R a, b;
        double symetrique, de0a2Pi;
    };
    // The angle runs from the first vector to the second, counterclockwise positive, so swapping
    // (1, 0) and (0, 2) turns Pi / 2 into -Pi / 2. Lengths play no part, as (3, 4) and (6, 8)
    // show.
    const Cas cas[] = {
        {V2R(1, 0), V2R(0, 2), Pi / 2, Pi / 2},
        {V2R(0, 2), V2R(1, 0), -Pi / 2, 3 * Pi / 2},
        {V2R(1, 1), V2R(-1, 1), Pi / 2, Pi / 2},
        {V2R(1, 0), V2R(-1, 1), 3 * Pi / 4, 3 * Pi / 4},
        {V2R(1, 0), V2R(-1, -1), -3 * Pi / 4, 5 * Pi / 4},
        {V2R(0, 1), V2R(1, -1), -3 * Pi / 4, 5 * Pi / 4},
        {V2R(3, 0), V2R(-2, 0), Pi, Pi},
        {V2R(3, 4), V2R(6, 8), 0, 0},
    };
    for (const Cas& c : cas) {
        EXPECT_NEAR(AngleEntreV2R(c.a, c.b, false), c.symetrique, 1e-14);
        EXPECT_NEAR(AngleEntreV2R(c.a, c.b, true), c.de0a2Pi, 1e-14);
    }
    EXPECT_EQ(AngleEntreV2R(TV2R(), V2R(1, 0), false), 0);

    EXPECT_NEAR(AngleTroisPoints(V2R(1, 0), V2R(0, 0), V2R(0, 1), false), Pi / 2, 1e-15);
    EXPECT_NEAR(AngleTroisPoints(V2R(0, 1), V2R(0, 0), V2R(1, 0), false), -Pi / 2, 1e-15);
    EXPECT_NEAR(AngleTroisPoints(V2R(0, 1), V2R(0, 0), V2R(1, 0), true), 3 * Pi / 2, 1e-15);
    EXPECT_NEAR(AngleTroisPoints(V2R(3, 1), V2R(2, 1), V2R(1, 2), false), 3 * Pi / 4, 1e-15);
}

TEST(UtilsGeom, Distances)
{
    EXPECT_EQ(DistanceXY(Txy{1, 1}, Txy{4, 5}), 5);
    EXPECT_EQ(Distance2D(V2R(1, 1), V2R(4, 5)), 5);
    EXPECT_EQ(Dist2XY(V2R(1, 1), V2R(4, 5)), 25);

    struct Cas
    {
        TV2R a, b, p;
        double attendu;
    };
    // The squared distance is given only when the foot of the perpendicular falls on the segment.
    // For (12, 3) the foot (12, 0) lies past the end, so the answer is DBL_MAX and not the
    // distance to the nearest end; for (0, 4) the foot (2, 2) gives 4 + 4 = 8.
    const Cas cas[] = {
        {V2R(0, 0), V2R(10, 0), V2R(5, 3), 9},
        {V2R(0, 0), V2R(10, 0), V2R(12, 3), DBL_MAX},
        {V2R(0, 0), V2R(10, 0), V2R(-1, 0), DBL_MAX},
        {V2R(0, 0), V2R(10, 0), V2R(10, -2), 4}, // foot on the end
        {V2R(0, 0), V2R(4, 4), V2R(0, 4), 8},
        {V2R(3, 3), V2R(3, 3), V2R(3, 3), DBL_MAX}, // zero length
    };
    for (const Cas& c : cas)
        EXPECT_NEAR(Dist2PointSegment2D(c.a, c.b, c.p), c.attendu, 1e-12) << c.p.x << "," << c.p.y;
}

TEST(UtilsGeom, Dist2PointSegmentV2I)
{
    struct Cas
    {
        TV2I a, b, p;
        qint64 attendu;
    };
    // The same rule holds for integers, with 2147483647 when no foot falls on the segment. (0, 3)
    // has its foot at (1.5, 1.5), so 2.25 + 2.25 = 4.5 becomes 4. In the last case the squared
    // length alone is 4e10.
    const Cas cas[] = {
        {V2I(0, 0), V2I(10, 0), V2I(5, 3), 9},
        {V2I(0, 0), V2I(10, 0), V2I(12, 3), 2147483647},
        {V2I(0, 0), V2I(3, 3), V2I(0, 3), 4}, // 4.5 truncated
        {V2I(5, 5), V2I(5, 5), V2I(1, 2), 2147483647},
        // Far beyond what 32-bit products hold: exact all the same.
        {V2I(0, 0), V2I(200000, 0), V2I(100000, 100000), qint64(10000000000)},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Dist2PointSegmentV2I(c.a, c.b, c.p), c.attendu) << c.p.x << "," << c.p.y;
}

TEST(UtilsGeom, Seg2D)
{
    TSeg2D s(Txy{0, 0}, Txy{4, 0});
    EXPECT_EQ(s.lg_seg(), 4);
    EXPECT_TRUE(s.SegmentValide());
    EXPECT_EQ(s.sinS(), 0);
    EXPECT_EQ(s.cosS(), 1);
    EXPECT_EQ(s.a2b2, 1);

    Txy prj;
    double dist = 0;
    qint32 pclg = 0;
    EXPECT_TRUE(s.ProjPoint(prj, dist, pclg, Txy{1, 3}));
    EXPECT_EQ(prj.X, 1);
    EXPECT_EQ(prj.Y, 0);
    EXPECT_EQ(dist, 3);
    EXPECT_EQ(pclg, 25);
    // A foot off the segment still fills the projection and the percentage, here 5 out of 4, so
    // the return value must be checked.
    EXPECT_FALSE(s.ProjPoint(prj, dist, pclg, Txy{5, 1}));
    EXPECT_EQ(prj.X, 5);
    EXPECT_EQ(prj.Y, 0);
    EXPECT_EQ(pclg, 125);
    EXPECT_TRUE(s.ProjPoint(prj, dist, pclg, Txy{4, -2})); // on the end
    EXPECT_EQ(pclg, 100);
    EXPECT_EQ(s.distance(Txy{1, 3}), 3);

    // An oblique segment: (0, 0) to (3, 4).
    s.CalParams(Txy{0, 0}, Txy{3, 4});
    EXPECT_EQ(s.lg_seg(), 5);
    EXPECT_NEAR(s.sinS(), 0.8, 1e-15);
    EXPECT_NEAR(s.cosS(), 0.6, 1e-15);
    // Along the direction (0.6, 0.8) the point reaches 5.5 * 0.6 - 0.8 = 2.5, which puts the foot
    // at (1.5, 2). The offset (4, -3) then has length 5.
    EXPECT_TRUE(s.ProjPoint(prj, dist, pclg, Txy{5.5, -1}));
    EXPECT_NEAR(prj.X, 1.5, 1e-14);
    EXPECT_NEAR(prj.Y, 2, 1e-14);
    EXPECT_NEAR(dist, 5, 1e-14);
    EXPECT_NEAR(s.distance(Txy{5.5, -1}), 5, 1e-14);
    // The foot lies 5 behind p1, yet the percentage reads 100 just as at p2, so it does not tell
    // the two apart by itself.
    EXPECT_FALSE(s.ProjPoint(prj, dist, pclg, Txy{-3, -4}));
    EXPECT_NEAR(prj.X, -3, 1e-14);
    EXPECT_NEAR(prj.Y, -4, 1e-14);
    EXPECT_EQ(pclg, 100); // never negative: the distance of the foot from p1

    // Zero length: only the length changes; no projection, no distance.
    s.CalParams(Txy{2, 2}, Txy{2, 2});
    EXPECT_EQ(s.lg_seg(), 0);
    EXPECT_FALSE(s.SegmentValide());
    // The 3 is left from the preceding call with (3, 4), so the length must be checked before the
    // other fields are used.
    EXPECT_EQ(s.p2.X, 3);
    prj = Txy{-9, -9};
    EXPECT_FALSE(s.ProjPoint(prj, dist, pclg, Txy{1, 1}));
    EXPECT_EQ(prj.X, -9);
    EXPECT_EQ(s.distance(Txy{1, 1}), DBL_MAX);

    // A percentage beyond any 32-bit integer fails instead of wrapping.
    const TSeg2D court(Txy{0, 0}, Txy{1e-300, 0});
    pclg = -1;
    EXPECT_FALSE(court.ProjPoint(prj, dist, pclg, Txy{1, 1}));
    EXPECT_EQ(pclg, -1);

    const TSeg2D vide;
    EXPECT_EQ(vide.lg_seg(), 0);
    EXPECT_EQ(vide.s_a, 0);
    EXPECT_FALSE(vide.SegmentValide());
}

TEST(UtilsGeom, Lines)
{
    // The coefficients are (-dy, dx, c), not normalised: the direction (2, 4) gives -4 and 2, and
    // c = 4 * 1 - 2 * 2 = 0. Comparing lines coefficient by coefficient therefore needs directions
    // of the same length and sense.
    const TV3R l = DroiteDeuxPoints(V2R(1, 2), V2R(3, 6));
    // a·x + b·y + c vanishes on both points.
    EXPECT_EQ(l.x * 1 + l.y * 2 + l.z, 0);
    EXPECT_EQ(l.x * 3 + l.y * 6 + l.z, 0);
    EXPECT_TRUE(EgalV3R(l, V3R(-4, 2, 0)));
    EXPECT_TRUE(EgalV3R(DroitePointDirection(V2R(1, 2), V2R(2, 4)), l));

    TV2R p;
    EXPECT_TRUE(IntersectionDroites(DroiteDeuxPoints(V2R(0, 1), V2R(1, 1)),
                                    DroiteDeuxPoints(V2R(2, 0), V2R(2, 5)), p));
    EXPECT_TRUE(EgalV2R(p, V2R(2, 1)));
    p = V2R(-7, -7);
    EXPECT_FALSE(IntersectionDroites(DroiteDeuxPoints(V2R(0, 0), V2R(1, 1)),
                                     DroiteDeuxPoints(V2R(0, 1), V2R(2, 3)), p));
    EXPECT_TRUE(EgalV2R(p, V2R(-7, -7)));
}

TEST(UtilsGeom, IntersectionSegments2D)
{
    struct Cas
    {
        const char* nom;
        TV2R p1, p2, p3, p4;
        bool resultat;
        bool pointConnu;
        TV2R r;
    };
    // There are three outcomes. Segments that meet, ends included, give true and the point. Lines
    // that meet outside the segments give false but still the point, here y = x and y = 4 - x at
    // (2, 2). Parallel lines give false and leave the point alone, even where the segments
    // overlap.
    const Cas cas[] = {
        {"crossing", V2R(0, 0), V2R(2, 2), V2R(0, 2), V2R(2, 0), true, true, V2R(1, 1)},
        {"lines meet beyond", V2R(0, 0), V2R(1, 1), V2R(0, 4), V2R(4, 0), false, true, V2R(2, 2)},
        {"touching at an end", V2R(0, 0), V2R(1, 1), V2R(1, 1), V2R(2, 0), true, true, V2R(1, 1)},
        {"T at an end", V2R(0, 0), V2R(4, 0), V2R(2, 0), V2R(2, 3), true, true, V2R(2, 0)},
        {"vertical and horizontal", V2R(1, -1), V2R(1, 1), V2R(-3, 0.5), V2R(3, 0.5), true, true,
         V2R(1, 0.5)},
        {"parallel", V2R(0, 0), V2R(2, 0), V2R(0, 1), V2R(2, 1), false, false, TV2R()},
        {"collinear overlapping", V2R(0, 0), V2R(2, 2), V2R(1, 1), V2R(3, 3), false, false, TV2R()},
    };
    for (const Cas& c : cas) {
        TV2R r(-99, -99);
        EXPECT_EQ(IntersectionSegments(c.p1, c.p2, c.p3, c.p4, r), c.resultat) << c.nom;
        if (c.pointConnu) {
            EXPECT_NEAR(r.x, c.r.x, 1e-15) << c.nom;
            EXPECT_NEAR(r.y, c.r.y, 1e-15) << c.nom;
        } else {
            EXPECT_TRUE(EgalV2R(r, V2R(-99, -99))) << c.nom;
        }
    }
}

TEST(UtilsGeom, StrictCrossing)
{
    struct Cas
    {
        const char* nom;
        TV2R p1, p2, p3, p4;
        bool croise;
    };
    // A contact at an end does not count here, unlike in IntersectionSegments: a shared end point
    // or a T gives false. Both functions must agree on the whole table.
    const Cas cas[] = {
        {"crossing", V2R(0, 0), V2R(2, 2), V2R(0, 2), V2R(2, 0), true},
        {"shared end point", V2R(0, 0), V2R(1, 1), V2R(1, 1), V2R(2, 0), false},
        {"end on the other", V2R(0, 0), V2R(4, 0), V2R(2, 0), V2R(2, 3), false},
        {"collinear overlapping", V2R(0, 0), V2R(2, 2), V2R(1, 1), V2R(3, 3), false},
        {"parallel", V2R(0, 0), V2R(2, 0), V2R(0, 1), V2R(2, 1), false},
        {"lines meet beyond", V2R(0, 0), V2R(1, 1), V2R(0, 4), V2R(4, 0), false},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(CroisementSegments(c.p1, c.p2, c.p3, c.p4), c.croise) << c.nom;
        EXPECT_EQ(SegmentsSeCroisent(c.p1, c.p2, c.p3, c.p4), c.croise) << c.nom;
    }
}

TEST(UtilsGeom, PlaneRotations)
{
    double lg = -1;
    TV2x2R m;
    // The rows are the unit direction and the normal to its left: (3, 4) / 5 gives (0.6, 0.8),
    // then (-0.8, 0.6).
    RepereSegment2D(V2R(0, 0), V2R(3, 4), lg, m);
    EXPECT_EQ(lg, 5);
    EXPECT_NEAR(m(1, 1), 0.6, 1e-15);
    EXPECT_NEAR(m(1, 2), 0.8, 1e-15);
    EXPECT_NEAR(m(2, 1), -0.8, 1e-15);
    EXPECT_NEAR(m(2, 2), 0.6, 1e-15);
    // The segment's direction becomes the local x axis, and back.
    const TV2R loc = AppliquerMatV2x2R(m, V2R(3, 4));
    EXPECT_NEAR(loc.x, 5, 1e-14);
    EXPECT_NEAR(loc.y, 0, 1e-14);
    const TV2R glob = AppliquerTRot2D(m, V2R(5, 0));
    EXPECT_NEAR(glob.x, 3, 1e-14);
    EXPECT_NEAR(glob.y, 4, 1e-14);

    // The nines show that a zero-length segment writes a zero matrix instead of leaving the old
    // one. A length of 0 is the sign to look for.
    m = TV2x2R(9, 9, 9, 9);
    RepereSegment2D(V2R(2, 2), V2R(2, 2), lg, m);
    EXPECT_EQ(lg, 0);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            EXPECT_EQ(m(i, j), 0);

    TV2x2R a, b;
    MatriceSegment2D(V2R(1, 1), V2R(1, 3), a);
    RotationSegment2D(V2R(1, 1), V2R(1, 3), b);
    const TV2x2R c = MatRotation2D(Pi / 2);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            EXPECT_EQ(a(i, j), b(i, j));
            EXPECT_NEAR(a(i, j), c(i, j), 1e-15);
        }
    EXPECT_EQ(a(1, 2), 1);
    EXPECT_EQ(a(2, 1), -1);
}

TEST(UtilsGeom, InterpolerLineaire)
{
    // The arguments are x, the two ends of its range, then the values there. Outside the range the
    // line is extended, so 12 gives 120. For a range of width 0 or 1e-310, where a division would
    // give NaN or overflow, the result is the middle of 2 and 4.
    EXPECT_EQ(InterpolerLineaire(5, 0, 10, 0, 100), 50);
    EXPECT_EQ(InterpolerLineaire(12, 0, 10, 0, 100), 120);
    EXPECT_EQ(InterpolerLineaire(3, 3, 3, 2, 4), 3);
    EXPECT_EQ(InterpolerLineaire(7, 0, 1e-310, 2, 4), 3);
}

TEST(UtilsGeom, FramesFromPoints)
{
    struct Cas
    {
        const char* nom;
        bool (*calc)(const TV3R&, const TV3R&, const TV3R&, bool, TV3x3R&);
        TV3R o, p1, p2;
        // When true, the points are taken as direction vectors and the origin is ignored, which
        // (7, 7, 7) would reveal.
        bool vecteurs;
        TV3x3R attendu;
    };
    const double r2 = std::sqrt(0.5);
    // For the shifted origin, x is (2, 2, 0) made unit; the second arm (-1, 4, 0) loses its part
    // along x, (1.5, 1.5, 0), and the rest (-2.5, 2.5, 0) gives y. The z variant takes z from the
    // second point and points x away from the first, hence -1, -1, 1 on the diagonal of the first
    // case.
    const Cas cas[] = {
        {"axe z", CalcRepereAxeZ, V3R(0, 0, 0), V3R(1, 0, 0), V3R(0, 0, 1), false,
         TV3x3R(-1, 0, 0, 0, -1, 0, 0, 0, 1)},
        {"axe x plan xy", CalcRepereAxeXPlanXY, V3R(0, 0, 0), V3R(1, 0, 0), V3R(0, 1, 0), false, Identite},
        {"axe x plan xz", CalcRepereAxeXPlanXZ, V3R(0, 0, 0), V3R(1, 0, 0), V3R(0, 0, 1), false, Identite},
        // Shifted origin; the second point need not be square to the first.
        {"axe x plan xy, origin", CalcRepereAxeXPlanXY, V3R(1, 1, 1), V3R(3, 3, 1), V3R(0, 5, 1), false,
         TV3x3R(r2, r2, 0, -r2, r2, 0, 0, 0, 1)},
        {"axe x plan xz, vectors", CalcRepereAxeXPlanXZ, V3R(7, 7, 7), V3R(0, 2, 0), V3R(0.5, 3, 0), true,
         TV3x3R(0, 1, 0, 0, 0, 1, 1, 0, 0)},
        {"axe z, vectors", CalcRepereAxeZ, V3R(7, 7, 7), V3R(0, 0, 1), V3R(1, 0, 0), true,
         TV3x3R(0, 0, -1, 0, 1, 0, 1, 0, 0)},
    };
    for (const Cas& c : cas) {
        TV3x3R m;
        EXPECT_TRUE(c.calc(c.o, c.p1, c.p2, c.vecteurs, m)) << c.nom;
        ExpectMat(m, c.attendu, 1e-15);
        // Every frame is orthonormal and right-handed.
        double det;
        TV3x3R inv;
        InverseTV3x3R(m, det, inv);
        EXPECT_NEAR(det, 1, 1e-14) << c.nom;
        ExpectMat(ProdMatTV3x3R(m, m), Identite, 1e-15);
    }

    TV3x3R m;
    EXPECT_TRUE(RepereAxeZ(m, V3R(0, 0, 0), V3R(1, 0, 0), V3R(0, 0, 1), false));
    ExpectMat(m, TV3x3R(-1, 0, 0, 0, -1, 0, 0, 0, 1), 0);
    EXPECT_TRUE(RepereAxeXPlanXZ(m, V3R(0, 0, 0), V3R(1, 0, 0), V3R(0, 0, 1), false));
    ExpectMat(m, Identite, 0);
    EXPECT_TRUE(RepereAxeXPlanXY(m, V3R(0, 0, 0), V3R(1, 0, 0), V3R(0, 1, 0), false));
    ExpectMat(m, Identite, 0);
}

TEST(UtilsGeom, DegenerateFramesRaiseOrFail)
{
    struct Cas
    {
        const char* nom;
        TV3R o, p1, p2;
    };
    // Each case leaves a zero vector to normalise. In the second, (3, 3, 0) minus its part along
    // (1, 1, 0) is nothing, so no plane is defined.
    const Cas cas[] = {
        {"first point on the origin", V3R(1, 2, 3), V3R(1, 2, 3), V3R(0, 1, 0)},
        {"second point on the line", V3R(0, 0, 0), V3R(1, 1, 0), V3R(3, 3, 0)},
        {"both on the origin", V3R(0, 0, 0), V3R(0, 0, 0), V3R(0, 0, 0)},
    };
    const TV3x3R garde(9, 9, 9, 9, 9, 9, 9, 9, 9);
    for (const Cas& c : cas) {
        TV3x3R m = garde;
        try {
            // The Calc form throws where the forms below return false. The matrix is not reset in
            // between, so the first comparison with garde also covers the thrown call: neither may
            // leave a half-written frame.
            CalcRepereAxeXPlanXY(c.o, c.p1, c.p2, false, m);
            ADD_FAILURE() << c.nom;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "normer vecteur") << c.nom;
        }
        EXPECT_FALSE(RepereAxeXPlanXY(m, c.o, c.p1, c.p2, false)) << c.nom;
        ExpectMat(m, garde, 0);
        EXPECT_FALSE(RepereAxeXPlanXZ(m, c.o, c.p1, c.p2, false)) << c.nom;
        ExpectMat(m, garde, 0);
    }
    TV3x3R m = garde;
    EXPECT_FALSE(RepereAxeZ(m, V3R(0, 0, 0), V3R(0, 0, 2), V3R(0, 0, 1), false));
    ExpectMat(m, garde, 0);

    TV3R u;
    EXPECT_THROW(UnitaireV3R(V3R(0, 1e-31, 0), u), Exception);
    EXPECT_TRUE(UnitaireV3R(V3R(0, -2, 0), u));
    EXPECT_TRUE(EgalV3R(u, V3R(0, -1, 0)));
}

TEST(UtilsGeom, PointsBetweenFrames)
{
    const double r2 = std::sqrt(0.5);
    const TV3x3R m(r2, r2, 0, -r2, r2, 0, 0, 0, 1);
    const TV3R o(1, 1, 1);
    const TV3R g(3, 3, 2);
    // The local point is m * (g - o): (2, 2, 1) gives 4 * r2, about 2.83, along the first row and
    // 0 along the second.
    const TV3R l = PointGlobEnLoc(m, o, g);
    ExpectV3(l, 2 * std::sqrt(2.0), 0, 1, 1e-15);
    ExpectV3(PointLocEnGlob(m, o, l), 3, 3, 2, 1e-15);
    TPlanXY plan;
    plan.plori = o;
    plan.plmcb = m;
    ExpectV3(PointGlobEnPlan(plan, g), 2 * std::sqrt(2.0), 0, 1, 1e-15);
}

TEST(UtilsGeom, RotationsFromAngles)
{
    ExpectMat(MatriceRotation(V3R(0, 0, Pi / 2)), TV3x3R(0, 1, 0, -1, 0, 0, 0, 0, 1), 1e-15);
    ExpectMat(MatriceRotation(V3R(0, 0, 0)), Identite, 0);
    ExpectMat(MatriceRotation(V3R(Pi / 2, 0, 0)), TV3x3R(1, 0, 0, 0, 0, 1, 0, -1, 0), 1e-15);
    ExpectMat(MatriceRotation(V3R(0, Pi / 2, 0)), TV3x3R(0, 0, -1, 0, 1, 0, 1, 0, 0), 1e-15);

    const TV3R angles[] = {V3R(0.3, -0.4, 0.7), V3R(1.2, 0.5, -2.5), V3R(0, 0.9, 0), V3R(-0.2, 0, 3)};
    for (const TV3R& a : angles) {
        // The order matters: applied to a vector, the z rotation acts first and the x rotation
        // last. The checks above cannot show this, as they turn about one axis at most.
        const TV3x3R attendu = ProdMatV3x3R(ProdMatV3x3R(Rx(a.x), Ry(a.y)), Rz(a.z));
        TV3x3R m;
        MatRotationAngles(a, m);
        ExpectMat(m, attendu, 1e-15);
        ExpectMat(MatriceRotation(a), attendu, 1e-15);

        // Turning a frame applies the rotation in front of it.
        const TV3x3R f = Rz(0.25);
        TV3x3R t = f;
        TournerV3x3R(t, a);
        ExpectMat(t, ProdMatV3x3R(attendu, f), 1e-15);

        // The closed Cardan form is Rx(-ax)·Ry(ay)·Rz(-az).
        const TV3x3R cardan = ProdMatV3x3R(ProdMatV3x3R(Rx(-a.x), Ry(a.y)), Rz(-a.z));
        ExpectMat(MatRotationCardan(a), cardan, 1e-14);
    }
    ExpectMat(MatRotationCardan(V3R(0, 0, 0)), Identite, 0);
}

// Turning a matrix back into angles tests the sign conventions and the positions where one angle
// is lost. In Rx * Ry * Rz the element m13 is -sin ay, while AnglesDeMatRotation reads m13 = 1 as
// +Pi / 2, which fits its angles coming out opposite.
TEST(UtilsGeom, AnglesBackFromRotations)
{
    // Reading MatRotationAngles back gives the opposite angles.
    ExpectV3(AnglesDeMatRotation(MatriceRotation(V3R(0.3, -0.4, 0.7))), -0.3, 0.4, -0.7, 1e-14);
    ExpectV3(AnglesDeMatRotation(MatriceRotation(V3R(-1.2, 1.1, 2.9))), 1.2, -1.1, -2.9, 1e-14);
    // Gimbal cases: m13 at 1 and at -1.
    ExpectV3(AnglesDeMatRotation(TV3x3R(0, 0, 1, 0, 1, 0, -1, 0, 0)), 0, Pi / 2, 0, 1e-15);
    const TV3R bas = AnglesDeMatRotation(TV3x3R(0, 0, -1, std::sin(0.4), std::cos(0.4), 0, 0, 0, 0));
    ExpectV3(bas, -0.4, -Pi / 2, 0, 1e-15);
    // At a quarter turn about y (sin ay rounds to exactly ±1) only ax ± az is known: the
    // opposite of the angles read back, az being 0, still rebuilds the same rotation.
    const TV3R quartsDeTour[] = {V3R(0.3, Pi / 2, 0.1),   V3R(0.3, -Pi / 2, 0.1), V3R(-1.1, Pi / 2, 0.4),
                                 V3R(0.5, -Pi / 2, -0.2), V3R(0, Pi / 2, 0.7),    V3R(0.6, Pi / 2, 0)};
    for (const TV3R& a : quartsDeTour) {
        const TV3x3R m = MatriceRotation(a);
        ASSERT_EQ(std::fabs(m(1, 3)), 1) << a.x << " " << a.y << " " << a.z;
        // With ay = Pi / 2 only ax - az remains in the matrix: 0.3 and 0.1 are read back as (-0.2,
        // -Pi / 2, 0). With ay = -Pi / 2 it is ax + az, read back as (-0.4, Pi / 2, 0).
        const TV3R lu = AnglesDeMatRotation(m);
        EXPECT_EQ(lu.z, 0);
        ExpectMat(MatriceRotation(OpposeV3R(lu)), m, 1e-15);
    }

    // Cardan: the angles back from the transpose.
    const TV3R angles[] = {V3R(0.3, -0.4, 0.7), V3R(-1.5, 1.2, 3.0), V3R(2.5, -0.1, -2.0), V3R(0, 0, 0)};
    for (const TV3R& a : angles)
        ExpectV3(AnglesCardanDeMat(TransposeeV3x3R(MatRotationCardan(a))), a.x, a.y, a.z, 1e-14);
    // At the gimbal lock (cos ay below 0.005) ax is taken as 0 and az holds the whole turn
    // about the common axis; the angles still rebuild the same rotation.
    struct Blocage
    {
        TV3R angles, attendu;
    };
    // At Pi / 2 the matrix keeps only az - ax, 0.6 - 0.2 = 0.4; at -Pi / 2 it keeps only az + ax,
    // 0.6 + 0.2 = 0.8.
    const Blocage blocages[] = {
        {V3R(0, Pi / 2, 0.6), V3R(0, Pi / 2, 0.6)},
        {V3R(0.2, Pi / 2, 0.6), V3R(0, Pi / 2, 0.4)},
        {V3R(0.2, -Pi / 2, 0.6), V3R(0, -Pi / 2, 0.8)},
    };
    for (const Blocage& b : blocages) {
        const TV3x3R m = MatRotationCardan(b.angles);
        const TV3R g = AnglesCardanDeMat(TransposeeV3x3R(m));
        // Near a quarter turn the sine is almost flat: a rounding of 1e-16 in it moves the angle
        // by about 1e-8, hence the wider tolerance.
        ExpectV3(g, b.attendu.x, b.attendu.y, b.attendu.z, 1e-7);
        ExpectMat(MatRotationCardan(g), m, 1e-7);
    }
    // A sine rounded just beyond 1 is still a quarter turn, not NaN.
    const TV3R h = AnglesCardanDeMat(TV3x3R(0, 0, 0, 0, 1, 0, -1.0000000000000002, 0, 0));
    EXPECT_NEAR(h.y, Pi / 2, 1e-15);
    EXPECT_FALSE(std::isnan(h.z));
}

TEST(UtilsGeom, PlanesAndAreas)
{
    TV3R plan;
    // The plane is stored as a * x + b * y + z + c = 0. Heights 1, 3 and 2 give z = 1 + 2x + y,
    // hence (-2, -1, -1) and a height of 4 at (1, 1).
    EXPECT_TRUE(PlanParTroisPoints(plan, V2R(0, 0), V2R(1, 0), V2R(0, 1), 1, 3, 2));
    ExpectV3(plan, -2, -1, -1, 1e-15);
    EXPECT_NEAR(CotePlan(plan, 1, 1), 4, 1e-15);
    EXPECT_NEAR(CotePlan(plan, 0, 0), 1, 1e-15);

    // Points on one line: no plane, but still true with non-finite coefficients.
    EXPECT_TRUE(PlanParTroisPoints(plan, V2R(0, 0), V2R(1, 1), V2R(2, 2), 0, 1, 2));
    EXPECT_FALSE(std::isfinite(plan.x) && std::isfinite(plan.y) && std::isfinite(plan.z));

    EXPECT_EQ(AireTriangleV3R(V3R(0, 0, 0), V3R(1, 0, 0), V3R(0, 1, 0)), 0.5);
    EXPECT_EQ(AireTriangleV3R(V3R(1, 1, 1), V3R(1, 4, 1), V3R(1, 1, 5)), 6);
}

TEST(UtilsGeom, CylindricalCoordinates)
{
    struct Cas
    {
        TV3R v;
        int axe;
        TV3R c, c02pi;
    };
    // A result holds the radius, the angle and the height along the axis. Axis 0 or 3 is z with
    // the angle from x to y, 1 is x with the angle from y to z, and 2 is y with the angle from z
    // to x, so (4, 9, 3) gives atan2(4, 3). CartEnCylindrique returns both -Pi / 2 and 5 Pi / 4,
    // so code that needs a fixed range of one turn from 0 takes the other function.
    const Cas cas[] = {
        {V3R(0, 2, 5), 0, V3R(2, Pi / 2, 5), V3R(2, Pi / 2, 5)},
        {V3R(-1, 0, 0), 0, V3R(1, Pi, 0), V3R(1, Pi, 0)},
        {V3R(0, -3, 1), 0, V3R(3, -Pi / 2, 1), V3R(3, 3 * Pi / 2, 1)},
        {V3R(1, -1, 0), 0, V3R(std::sqrt(2.0), -Pi / 4, 0), V3R(std::sqrt(2.0), 7 * Pi / 4, 0)},
        {V3R(-1, -1, 2), 3, V3R(std::sqrt(2.0), 5 * Pi / 4, 2), V3R(std::sqrt(2.0), 5 * Pi / 4, 2)},
        {V3R(-1, 1, 2), 0, V3R(std::sqrt(2.0), 3 * Pi / 4, 2), V3R(std::sqrt(2.0), 3 * Pi / 4, 2)},
        {V3R(7, 0, 2), 1, V3R(2, Pi / 2, 7), V3R(2, Pi / 2, 7)},
        {V3R(4, 9, 3), 2, V3R(5, std::atan2(4.0, 3.0), 9), V3R(5, std::atan2(4.0, 3.0), 9)},
        {V3R(0, 0, 8), 0, V3R(0, 0, 8), V3R(0, 0, 8)},
    };
    for (const Cas& k : cas) {
        TV3R c, c2, v;
        CartEnCylindrique(k.v, k.axe, c);
        ExpectV3(c, k.c.x, k.c.y, k.c.z, 1e-15);
        CartEnCylindrique02Pi(k.v, k.axe, c2);
        ExpectV3(c2, k.c02pi.x, k.c02pi.y, k.c02pi.z, 1e-14);
        CylindriqueEnCart(c, k.axe, v);
        ExpectV3(v, k.v.x, k.v.y, k.v.z, 1e-15);
        CylindriqueEnCart(c2, k.axe, v);
        ExpectV3(v, k.v.x, k.v.y, k.v.z, 1e-14);
    }
}

TEST(UtilsGeom, IntersectionSegments3D)
{
    struct Cas
    {
        const char* nom;
        TV3R p1, p2, p3, p4;
        bool resultat;
        TV3R r;
    };
    // The last two arguments allow a gap between the segments and some lengthening past their
    // ends, both 0.01 here: a gap of 0.001 passes and 0.1 fails, 0.005 past the end passes and
    // 0.05 fails. Across a gap the point reported is the one on the first segment, with z = 0 and
    // not 0.001.
    const Cas cas[] = {
        {"crossing just above", V3R(0, 0, 0), V3R(10, 0, 0), V3R(5, -5, 0.001), V3R(5, 5, 0.001), true,
         V3R(5, 0, 0)},
        {"skew, too far apart", V3R(0, 0, 0), V3R(10, 0, 0), V3R(5, -5, 0.1), V3R(5, 5, 0.1), false, TV3R()},
        {"parallel", V3R(0, 0, 0), V3R(10, 0, 0), V3R(0, 1, 0), V3R(10, 1, 0), false, TV3R()},
        {"collinear overlapping", V3R(0, 0, 0), V3R(10, 0, 0), V3R(5, 0, 0), V3R(15, 0, 0), false, TV3R()},
        {"touching at an end", V3R(0, 0, 0), V3R(2, 2, 2), V3R(2, 2, 2), V3R(4, 0, 2), true, V3R(2, 2, 2)},
        {"within the lengthening", V3R(0, 0, 0), V3R(10, 0, 0), V3R(10.005, -1, 0), V3R(10.005, 1, 0), true,
         V3R(10.005, 0, 0)},
        {"beyond the lengthening", V3R(0, 0, 0), V3R(10, 0, 0), V3R(10.05, -1, 0), V3R(10.05, 1, 0), false,
         TV3R()},
        {"oblique in a tilted plane", V3R(1, 1, 1), V3R(3, 3, 3), V3R(3, 1, 1), V3R(1, 3, 3), true,
         V3R(2, 2, 2)},
        {"zero length", V3R(1, 1, 1), V3R(1, 1, 1), V3R(0, 0, 0), V3R(2, 2, 2), false, TV3R()},
    };
    for (const Cas& c : cas) {
        TV3R r(-9, -9, -9);
        EXPECT_EQ(IntersectionSegments3D(c.p1, c.p2, c.p3, c.p4, r, 0.01, 0.01), c.resultat) << c.nom;
        if (c.resultat)
            ExpectV3(r, c.r.x, c.r.y, c.r.z, 1e-12);
    }
}

TEST(UtilsGeom, ResultanteTrapeze)
{
    struct Cas
    {
        double va, vb, l;
        TV3R attendu;
    };
    // The result holds the total, the value at the point where it acts, and the distance of that
    // point from the first end. For 6 falling to 0 over 3, the total 9 acts at 1, where the value
    // is 6 - 2 = 4. When the total is 0, as for 1 and -1, no such point exists and all three are
    // 0.
    const Cas cas[] = {
        {2, 2, 3, V3R(6, 2, 1.5)}, {6, 0, 3, V3R(9, 4, 1)}, {0, 6, 3, V3R(9, 4, 2)},
        {1, -1, 2, V3R(0, 0, 0)},  {5, 7, 0, V3R(0, 0, 0)},
    };
    for (const Cas& c : cas)
        ExpectV3(ResultanteTrapeze(c.va, c.vb, c.l), c.attendu.x, c.attendu.y, c.attendu.z, 1e-14);
}
