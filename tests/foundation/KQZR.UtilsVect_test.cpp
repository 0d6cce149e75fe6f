/*
 * Checks the fixed-size vector and matrix records and their routines: access, byte equality,
 * arithmetic, norms, products, inverses, changes of frame and the TAB-separated text form. Each
 * test builds its own values and shares only constants and helpers. ExpectV3 and ExpectMat compare
 * within a tolerance, while the Egal routines compare bytes and serve where the result must be
 * exact. Several routines are also called with the result placed over an operand, which callers
 * may rely on.
 */
#include "foundation/KQZR.UtilsVect.h"

#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace KQZR::UtilsVect;

namespace {

constexpr double Pi = 3.14159265358979323846;

// With the default tolerance of zero the values must be equal, but 0 and -0.0 still pass as the
// same. Use EgalV3R where the sign of zero matters.
void ExpectV3(const TV3R& v, double x, double y, double z, double tol = 0)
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

// Rotation about z by a: rows are the local axes.
TV3x3R RotationZ(double a)
{
    // With the axes as rows, this matrix times a vector gives its coordinates in the turned frame,
    // and the transpose leads back. The determinant is cos² + sin² = 1.
    return TV3x3R(std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1);
}

} // namespace

TEST(UtilsVect, RecordsAreNumberedFromOneAndStartZero)
{
    TV3R v;
    ExpectV3(v, 0, 0, 0);
    v(1) = 4;
    v(2) = 5;
    v(3) = 6;
    ExpectV3(v, 4, 5, 6);

    TV6R f(1, 2, 3, 4, 5, 6);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(f(i), i);
    // The call operator counts from 1, but data() is a plain pointer counted from 0.
    EXPECT_EQ(f.data()[0], 1);

    TV3x3R m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(m(1, 1), 1);
    EXPECT_EQ(m(1, 3), 3); // row by row
    EXPECT_EQ(m(3, 1), 7);
    ExpectV3(LigneV3x3R(m, 2), 4, 5, 6);
    // Writing through Ligne changes the matrix itself: m(3,3) goes from 9 to 1.
    m.Ligne(3) = TV3R(0, 0, 1);
    EXPECT_EQ(m(3, 3), 1);

    // Stored row by row, as a record table copies them.
    const double brut[9] = {1, 2, 3, 4, 5, 6, 0, 0, 1};
    // This holds only if the nine reals lie side by side without padding. The last row is the one
    // replaced above.
    EXPECT_EQ(std::memcmp(&m, brut, sizeof brut), 0);

    TV2x2R r(1, 2, 3, 4);
    EXPECT_EQ(r(1, 2), 2);
    EXPECT_EQ(r(2, 1), 3);
    TV2I p = V2I(3, -4);
    EXPECT_EQ(p(1), 3);
    EXPECT_EQ(p(2), -4);
    TV3I q = V3I(1, 2, 3);
    EXPECT_EQ(q(3), 3);
    TV8R h;
    TV8x2R g;
    TV2x3R k;
    // The last element of each record is read, so the zero start must reach the end.
    EXPECT_EQ(h(8), 0);
    EXPECT_EQ(g(8, 2), 0);
    EXPECT_EQ(k(2, 3), 0);
}

TEST(UtilsVect, ConstructorsAndConversions)
{
    ExpectV3(V3R(1, 2, 3), 1, 2, 3);
    ExpectV3(VecteurV3R(1, 2, 3), 1, 2, 3);
    // Going from two to three components sets z to 0; the way back drops z.
    ExpectV3(V3RdeV2R(V2R(7, 8)), 7, 8, 0);
    const TV2R a = V2RdeV3R(V3R(7, 8, 9));
    EXPECT_EQ(a.x, 7);
    EXPECT_EQ(a.y, 8);
}

TEST(UtilsVect, ByteEqualityTellsSignedZerosApartAndMatchesANaNWithItself)
{
    EXPECT_TRUE(EgalV3R(V3R(1, 2, 3), V3R(1, 2, 3)));
    // Arithmetic takes 0 and -0.0 as equal, but their sign bits differ, so the byte comparison
    // tells them apart. NulV3R follows the same rule.
    EXPECT_FALSE(EgalV3R(V3R(0, 0, 0), V3R(0, 0, -0.0)));
    EXPECT_FALSE(NulV3R(V3R(0, 0, -0.0)));
    EXPECT_TRUE(NulV3R(TV3R()));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN is never equal to itself with ==; here both sides hold the same bytes.
    EXPECT_TRUE(EgalV3R(V3R(nan, 0, 0), V3R(nan, 0, 0)));
    EXPECT_TRUE(EgalV2R(V2R(1, 2), V2R(1, 2)));
    // The second value is the next double above 2, so there is no tolerance at all.
    EXPECT_FALSE(EgalV2R(V2R(1, 2), V2R(1, 2.0000000000000004)));
    EXPECT_TRUE(EgalV6R(TV6R(1, 2, 3, 4, 5, 6), TV6R(1, 2, 3, 4, 5, 6)));
    EXPECT_FALSE(EgalV6R(TV6R(1, 2, 3, 4, 5, 6), TV6R(1, 2, 3, 4, 5, 7)));
    // Only the eighth component differs, which shows that the comparison runs to the end.
    EXPECT_FALSE(EgalV8R(TV8R(), TV8R(0, 0, 0, 0, 0, 0, 0, -0.0)));
}

TEST(UtilsVect, ComponentWiseArithmetic)
{
    const TV3R a(1, -2, 3), b(4, 5, -6);
    ExpectV3(OpposeV3R(a), -1, 2, -3);
    ExpectV3(SommeV3R(a, b), 5, 3, -3);
    ExpectV3(DiffV3R(a, b), -3, -7, 9);
    ExpectV3(MultV3R(a, 2), 2, -4, 6);
    // The factor applies to the second vector: 1 + 0.5 * 4 = 3.
    ExpectV3(SommeMultV3R(a, b, 0.5), 3, 0.5, 0);
    // 0 would give a and 1 would give b: 1 + 0.25 * (4 - 1) = 1.75.
    ExpectV3(InterpolerV3R(a, b, 0.25), 1.75, -0.25, 0.75);
    ExpectV3(CombiLinV3R(a, b, 2, -1), -2, -9, 12);
    // Minimum and maximum are taken component by component, so the result can mix both vectors.
    ExpectV3(MinV3R(a, b), 1, -2, -6);
    ExpectV3(MaxV3R(a, b), 4, 5, 3);
    // The letters give the source of each new component: ZXY puts z first, then x, then y. YZX
    // undoes it.
    ExpectV3(PermuterV3RZXY(V3R(1, 2, 3)), 3, 1, 2);
    ExpectV3(PermuterV3RYZX(V3R(1, 2, 3)), 2, 3, 1);

    const TV2R p(1, 2), q(3, -4);
    EXPECT_TRUE(EgalV2R(SommeV2R(p, q), V2R(4, -2)));
    EXPECT_TRUE(EgalV2R(DiffV2R(p, q), V2R(-2, 6)));
    EXPECT_TRUE(EgalV2R(EcartV2R(p, q), V2R(-2, 6)));
    EXPECT_TRUE(EgalV2R(MultV2R(p, 3), V2R(3, 6)));
    EXPECT_TRUE(EgalV2R(ProdCompV2R(p, q), V2R(3, -8)));
    EXPECT_TRUE(EgalV2R(CombiLinV2R(p, q, 1, 2), V2R(7, -6)));
    const TV2I d = DiffV2I(V2I(5, 1), V2I(2, 4));
    EXPECT_EQ(d.x, 3);
    EXPECT_EQ(d.y, -3);
}

TEST(UtilsVect, MinAndMaxTakeTheSecondUnlessTheFirstIsStrictly)
{
    // Equal components: the second, which shows on signed zeros.
    EXPECT_TRUE(EgalV3R(MinV3R(V3R(0, 0, 0), V3R(-0.0, -0.0, -0.0)), V3R(-0.0, -0.0, -0.0)));
    // The x pair is (-0.0, 0) and gives 0, the y pair is (0, -0.0) and gives -0.0. Only the byte
    // comparison can see this.
    EXPECT_TRUE(EgalV3R(MaxV3R(V3R(-0.0, 0, 0), V3R(0, -0.0, 0)), V3R(0, -0.0, 0)));
}

TEST(UtilsVect, SixComponentArithmetic)
{
    const TV6R a(1, 2, 3, 4, 5, 6), b(10, 20, 30, 40, 50, 60), c(1, 1, 1, 1, 1, 1);
    struct Cas
    {
        // Works as two bits: 1 adds the first three components, 2 the last three, 3 both. The half
        // not chosen comes back as zero, not as a copy of an operand.
        int part;
        TV6R attendu;
    };
    const Cas cas[] = {
        {1, TV6R(11, 22, 33, 0, 0, 0)},
        {2, TV6R(0, 0, 0, 44, 55, 66)},
        {3, TV6R(11, 22, 33, 44, 55, 66)},
        {0, TV6R()},
    };
    for (const Cas& k : cas)
        EXPECT_TRUE(EgalV6R(SommePartielleV6R(a, b, k.part), k.attendu)) << "part " << k.part;

    TV6R r = a;
    SommeMultV6R(r, r, b, 0.5); // written over its operand
    EXPECT_TRUE(EgalV6R(r, TV6R(6, 12, 18, 24, 30, 36)));
    EXPECT_TRUE(EgalV6R(DiffV6R(b, a), TV6R(9, 18, 27, 36, 45, 54)));
    EXPECT_TRUE(EgalV6R(MultV6R(a, -1), TV6R(-1, -2, -3, -4, -5, -6)));
    TV6R m;
    CalcMultV6R(m, a, 2);
    EXPECT_TRUE(EgalV6R(m, TV6R(2, 4, 6, 8, 10, 12)));
    EXPECT_TRUE(EgalV6R(CombiLinV6R(a, b, 2, 0.1), TV6R(3, 6, 9, 12, 15, 18)));
    // The three factors follow the order of the vectors: 1 + 10 - 1 = 10.
    EXPECT_TRUE(EgalV6R(CombiLin3V6R(a, b, c, 1, 1, -1), TV6R(10, 21, 32, 43, 54, 65)));
    // The sign is dropped: -7 has the largest absolute value and gives 7.
    EXPECT_EQ(MaxAbsV6R(TV6R(1, -7, 3, 0, 6.5, -2)), 7);
    EXPECT_EQ(MaxAbsV6R(TV6R()), 0);

    const TV8R e(8, 7, 6, 5, 4, 3, 2, 1), f(1, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_TRUE(EgalV8R(DiffV8R(e, f), TV8R(7, 6, 5, 4, 3, 2, 1, 0)));
}

TEST(UtilsVect, NormsAndNormalisation)
{
    // Norme2 is the squared length, 1 + 4 + 4 = 9, without a root; NormeV3R gives 3.
    EXPECT_EQ(Norme2V3R(V3R(1, 2, 2)), 9);
    EXPECT_EQ(SommeCarresV3R(V3R(1, 2, 2)), 9);
    EXPECT_EQ(NormeV3R(V3R(1, 2, 2)), 3);
    EXPECT_EQ(Norme2V2R(V2R(3, 4)), 25);
    EXPECT_EQ(NormeV2R(V2R(3, 4)), 5);
    EXPECT_EQ(DistV3R(V3R(1, 1, 1), V3R(2, 3, 3)), 3);
    EXPECT_EQ(DistV2R(V2R(1, 1), V2R(4, 5)), 5);

    TV3R v(3, 0, 4);
    EXPECT_TRUE(NormerV3R(v));
    ExpectV3(v, 0.6, 0, 0.8, 1e-15);

    // A vector this short counts as null: the call returns false and leaves it as it was. A caller
    // must test the result before using the vector as a unit vector.
    TV3R petit(0, 0, 1e-31);
    EXPECT_FALSE(NormerV3R(petit));
    EXPECT_TRUE(EgalV3R(petit, V3R(0, 0, 1e-31)));

    TV2R w(0, -2);
    // Receives the length before the division, 2 here. For a null vector it is set to 0, replacing
    // the earlier 2.
    double n = 0;
    EXPECT_TRUE(NormerV2R(w, n));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(EgalV2R(w, V2R(0, -1)));
    TV2R z;
    EXPECT_FALSE(NormerV2R(z, n));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(EgalV2R(z, TV2R()));
}

TEST(UtilsVect, DotAndCrossProducts)
{
    struct Cas
    {
        TV3R a, b, produit;
        double scalaire;
    };
    // Axes in cyclic order give the third axis, the reversed order flips the sign, and parallel
    // vectors give zero. For (1,2,3) and (4,5,6), x is 2 * 6 - 3 * 5 = -3 and the dot product is 4
    // + 10 + 18 = 32.
    const Cas cas[] = {
        {V3R(1, 0, 0), V3R(0, 1, 0), V3R(0, 0, 1), 0},    {V3R(0, 1, 0), V3R(0, 0, 1), V3R(1, 0, 0), 0},
        {V3R(0, 0, 1), V3R(1, 0, 0), V3R(0, 1, 0), 0},    {V3R(0, 1, 0), V3R(1, 0, 0), V3R(0, 0, -1), 0},
        {V3R(1, 2, 3), V3R(4, 5, 6), V3R(-3, 6, -3), 32}, {V3R(2, 2, 2), V3R(1, 1, 1), V3R(0, 0, 0), 6},
    };
    for (const Cas& c : cas) {
        EXPECT_TRUE(EgalV3R(ProdVectV3R(c.a, c.b), c.produit));
        EXPECT_EQ(ProdScalV3R(c.a, c.b), c.scalaire);
        // Each component of a cross product needs two others of each operand, so a result stored
        // too early would spoil the next one. The first operand is overwritten here, then the
        // second.
        TV3R r = c.a;
        CalcProdVectV3R(r, r, c.b); // written over its operand
        EXPECT_TRUE(EgalV3R(r, c.produit));
        r = c.b;
        ProdVectXYZ(c.a, r, r);
        EXPECT_TRUE(EgalV3R(r, c.produit));
    }
    EXPECT_EQ(ProdScalV2R(V2R(1, 2), V2R(3, 4)), 11);
    EXPECT_EQ(ProdVectV2R(V2R(1, 2), V2R(3, 4)), -2);

    // The middle point is the corner: the product is (P1 - P2) by (P3 - P2), and swapping the
    // outer points flips its sign.
    EXPECT_EQ(ProdVect3PtsV2R(V2R(1, 0), V2R(0, 0), V2R(0, 1), false), 1);
    EXPECT_EQ(ProdVect3PtsV2R(V2R(1, 0), V2R(0, 0), V2R(0, 1), true), 1);
    EXPECT_EQ(ProdVect3PtsV2R(V2R(0, 1), V2R(0, 0), V2R(1, 0), false), -1);
    // Normalised: the sine without sign of the angle at P2 (here 30 degrees, lengths 2 and 3).
    EXPECT_NEAR(ProdVect3PtsV2R(V2R(3 * std::cos(Pi / 6), -3 * std::sin(Pi / 6)), V2R(0, 0), V2R(2, 0), true),
                0.5, 1e-15);
    // From the corner (1,1) the arms are (5,-1) and (0,4), which gives 5 * 4 - (-1) * 0 = 20.
    EXPECT_EQ(ProdVect3PtsV2R(V2R(6, 0), V2R(1, 1), V2R(1, 5), false), 20);
}

TEST(UtilsVect, MatrixProductsAndTransposes)
{
    // Neither matrix is symmetric, so a mix-up of rows and columns changes the result.
    const TV3x3R a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    const TV3x3R b(2, 0, 1, -1, 3, 0, 0, 1, 4);
    // Worked by hand.
    const TV3x3R ab(0, 9, 13, 3, 21, 28, 6, 34, 47);
    // The transpose is on the left factor: the first entry is 1 * 2 + 4 * (-1) + 7 * 0 = -2.
    const TV3x3R atb(-2, 19, 29, -1, 23, 34, 0, 28, 43);
    // Here the right factor is transposed: the first entry is 1 * 2 + 2 * 0 + 3 * 1 = 5.
    const TV3x3R abt(5, 5, 14, 14, 11, 29, 24, 17, 48);
    ExpectMat(ProdMatV3x3R(a, b), ab, 0);
    ExpectMat(ProdTMatV3x3R(a, b), atb, 0);
    ExpectMat(ProdMatTV3x3R(a, b), abt, 0);
    ExpectMat(TransposeeV3x3R(a), TV3x3R(1, 4, 7, 2, 5, 8, 3, 6, 10), 0);

    TV3x3R r = a;
    // Every entry needs a whole row and a whole column, so the operands must stay readable until
    // the last sum is done.
    CalcProdMatV3x3R(r, r, b); // result over an operand
    ExpectMat(r, ab, 0);
    r = b;
    CalcProdMatV3x3R(r, a, r);
    ExpectMat(r, ab, 0);
    r = a;
    CalcProdTMatV3x3R(r, r, b);
    ExpectMat(r, atb, 0);

    const TV3R v(1, -1, 2);
    // The first component is 1 * 1 + 2 * (-1) + 3 * 2 = 5; with the transpose it is 1 - 4 + 14 =
    // 11. The differently named routines must agree.
    ExpectV3(ProdMatVecV3x3R(a, v), 5, 11, 19);
    ExpectV3(AppliquerMatV3x3R(a, v), 5, 11, 19);
    ExpectV3(ProdTMatVecV3x3R(a, v), 11, 13, 17);
    ExpectV3(MultTMatVecV3x3R(a, v), 11, 13, 17);
    ExpectV3(AppliquerTMatV3x3R(a, v), 11, 13, 17);
    TV3R w = v;
    CalcProdMatVecV3x3R(w, a, w);
    ExpectV3(w, 5, 11, 19);
    w = v;
    CalcProdTMatVecV3x3R(w, a, w);
    ExpectV3(w, 11, 13, 17);

    const TV2x2R m(1, 2, 3, 4);
    const TV2R u(5, 6);
    // 1 * 5 + 2 * 6 = 17 along the row, against 1 * 5 + 3 * 6 = 23 along the column for the
    // transpose.
    EXPECT_TRUE(EgalV2R(ProdMatVecV2x2R(m, u), V2R(17, 39)));
    EXPECT_TRUE(EgalV2R(AppliquerMatV2x2R(m, u), V2R(17, 39)));
    EXPECT_TRUE(EgalV2R(ProdTMatVecV2x2R(m, u), V2R(23, 34)));
    EXPECT_TRUE(EgalV2R(AppliquerTMatV2x2R(m, u), V2R(23, 34)));
}

TEST(UtilsVect, InverseOfThreeByThree)
{
    struct Cas
    {
        TV3x3R m;
        double det;
    };
    // The first determinant, along the top row, is 1 * (1 - 0) - 2 * (0.5 - 6) + 0 = 12.
    const Cas cas[] = {
        {TV3x3R(1, 2, 0, 0.5, 1, 3, 2, 0, 1), 12},
        {TV3x3R(4, 7, 2, 3, 6, 1, 2, 5, 3), 9},
        {TV3x3R(2, 0, 0, 0, 3, 0, 0, 0, 4), 24},
        {RotationZ(0.7), 1},
    };
    for (const Cas& c : cas) {
        double det = 0;
        TV3x3R inv;
        InverseTV3x3R(c.m, det, inv);
        EXPECT_NEAR(det, c.det, 1e-12);
        // The product is checked on both sides, each within rounding.
        ExpectMat(ProdMatV3x3R(c.m, inv), Identite, 1e-12);
        ExpectMat(ProdMatV3x3R(inv, c.m), Identite, 1e-12);
    }

    // Worked by hand: the adjugate of (1 2 0 / 0.5 1 3 / 2 0 1) over 12.
    double det = 0;
    TV3x3R inv;
    InverseTV3x3R(TV3x3R(1, 2, 0, 0.5, 1, 3, 2, 0, 1), det, inv);
    ExpectMat(inv,
              TV3x3R(1.0 / 12, -2.0 / 12, 6.0 / 12, 5.5 / 12, 1.0 / 12, -3.0 / 12, -2.0 / 12, 4.0 / 12, 0),
              1e-15);

    // A rotation's inverse is its transpose.
    const TV3x3R rot = RotationZ(0.7);
    InverseTV3x3R(rot, det, inv);
    ExpectMat(inv, TransposeeV3x3R(rot), 1e-15);

    // Written over its operand.
    TV3x3R m(4, 7, 2, 3, 6, 1, 2, 5, 3);
    // m is overwritten by its inverse, so the product needs this copy of the original.
    const TV3x3R copie = m;
    InverseTV3x3R(m, det, m);
    ExpectMat(ProdMatV3x3R(copie, m), Identite, 1e-12);
}

TEST(UtilsVect, SingularInverseGivesNonFiniteEntriesAndAZeroDeterminant)
{
    // Starts at 1, so the zero must come from the call.
    double det = 1;
    TV3x3R inv;
    // The second row is twice the first, giving -2 - 4 + 6 = 0 exactly. No exception is expected,
    // so a caller has to look at the determinant before using the inverse.
    InverseTV3x3R(TV3x3R(1, 2, 3, 2, 4, 6, 0, 1, 1), det, inv);
    EXPECT_EQ(det, 0);
    bool nonFini = false;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            nonFini = nonFini || !std::isfinite(inv(i, j));
    EXPECT_TRUE(nonFini);
}

TEST(UtilsVect, InverseOfTwoByTwo)
{
    // The determinant is 4 * 6 - 7 * 2 = 10: the diagonal is swapped, the other two entries change
    // sign, and all are divided by 10.
    const TV2x2R inv = InverseV2x2R(TV2x2R(4, 7, 2, 6));
    EXPECT_NEAR(inv(1, 1), 0.6, 1e-15);
    EXPECT_NEAR(inv(1, 2), -0.7, 1e-15);
    EXPECT_NEAR(inv(2, 1), -0.2, 1e-15);
    EXPECT_NEAR(inv(2, 2), 0.4, 1e-15);
}

TEST(UtilsVect, FramesTakeGlobalToLocalAndBack)
{
    // Local x along global y, local y along -x, local z along z.
    const TV3x3R repere(TV3R(0, 1, 0), TV3R(-1, 0, 0), TV3R(0, 0, 1));
    const TV3R global(2, 3, 4);
    // Each local coordinate is the dot product with one row: 3 along (0,1,0), -2 along (-1,0,0), 4
    // along z.
    const TV3R local = AppliquerMatV3x3R(repere, global);
    ExpectV3(local, 3, -2, 4);
    ExpectV3(AppliquerTMatV3x3R(repere, local), 2, 3, 4);

    const TV6R torseur(2, 3, 4, 5, 6, 7);
    struct Cas
    {
        // Bit 1 turns the first three components and bit 2 the last three. A half not chosen is
        // copied unchanged, unlike in SommePartielleV6R, which sets it to zero.
        int moities;
        TV6R local;
    };
    const Cas cas[] = {
        {0, TV6R(2, 3, 4, 5, 6, 7)},
        {1, TV6R(3, -2, 4, 5, 6, 7)},
        {2, TV6R(2, 3, 4, 6, -5, 7)},
        {3, TV6R(3, -2, 4, 6, -5, 7)},
    };
    for (const Cas& c : cas) {
        const TV6R loc = TransformerV6R(repere, torseur, c.moities);
        EXPECT_TRUE(EgalV6R(loc, c.local)) << c.moities;
        // The way back needs the same choice of halves, otherwise a half would be turned only
        // once.
        EXPECT_TRUE(EgalV6R(TransformerTV6R(repere, loc, c.moities), torseur)) << c.moities;
    }
}

TEST(UtilsVect, TextFormIsTabEndedShortestReals)
{
    // The last value has its TAB too, so texts can be joined and still be read field by field.
    EXPECT_EQ(V3RenTexte(V3R(1, 2.5, -3)), "1\t2.5\t-3\t");
    EXPECT_EQ(V2RenTexte(V2R(0.1, 1e20)), "0.1\t1E20\t");
    EXPECT_EQ(V6RenTexte(TV6R(1, 2, 3, 4, 5, 6)), "1\t2\t3\t4\t5\t6\t");
    EXPECT_EQ(V8RenTexte(TV8R(1, 2, 3, 4, 5, 6, 7, -1.5e-7)), "1\t2\t3\t4\t5\t6\t7\t-1.5E-7\t");
    EXPECT_EQ(TexteDeV8R(TV8R()), "0\t0\t0\t0\t0\t0\t0\t0\t");
    const double r[2] = {1.0 / 3, 210000e6};
    // Digits of 1/3 are cut, so a value read back need not match the original bit for bit.
    EXPECT_EQ(ReelsEnTexte(r, 2), "0.333333333333333\t210000000000\t");
    EXPECT_EQ(ReelsEnTexte(r, 0), "");
}

TEST(UtilsVect, TextIsReadBackAndConsumed)
{
    // The text is passed by reference: the fields read are removed from its front.
    QString t = QStringLiteral("1\t2.5\t-3\t");
    EXPECT_TRUE(EgalV3R(TexteEnV3R(t), V3R(1, 2.5, -3)));
    EXPECT_TRUE(t.isEmpty());

    // Only the fields read are consumed; the last field needs no TAB.
    t = QStringLiteral("4\t5\t6\tsuite");
    // The TAB after the 5 goes as well, leaving the text ready for the next read.
    const TV2R a = TexteEnV2R(t);
    EXPECT_TRUE(EgalV2R(a, V2R(4, 5)));
    EXPECT_EQ(t, "6\tsuite");
    t = QStringLiteral("7\t8\t9");
    EXPECT_TRUE(EgalV3R(TexteEnV3R(t), V3R(7, 8, 9)));
    EXPECT_TRUE(t.isEmpty());

    const TV6R v(1.0 / 7, -2e-300, 3, 6.02214076e23, 0, -9.80665);
    t = V6RenTexte(v) + QStringLiteral("fin");
    const TV6R lu = TexteEnV6R(t);
    // The tolerance is relative because the text form rounds; for the zero component it becomes 0
    // and asks for an exact zero.
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(lu(i), v(i), std::fabs(v(i)) * 1e-14);
    EXPECT_EQ(t, "fin");

    // The caller provides the room: the array must hold as many reals as the count passed.
    double d[3];
    t = QStringLiteral("1e3\t.5\t-INF\t");
    TexteEnReels(t, 3, d);
    EXPECT_EQ(d[0], 1000);
    EXPECT_EQ(d[1], 0.5);
    EXPECT_EQ(d[2], -HUGE_VAL);
}

TEST(UtilsVect, MissingOrInvalidFieldRaisesTheConversionError)
{
    struct Cas
    {
        const char* texte;
        const char* message;
    };
    // The message quotes only the field that failed, empty when it is missing. The decimal sign is
    // the point, so "2,5" is refused.
    const Cas cas[] = {
        {"1\t2\t", "«  » n'est pas une valeur réelle correcte"},
        {"1\t\t3\t", "«  » n'est pas une valeur réelle correcte"},
        {"1\t2,5\t3\t", "« 2,5 » n'est pas une valeur réelle correcte"},
        {"1\tabc\t3\t", "« abc » n'est pas une valeur réelle correcte"},
        {"", "«  » n'est pas une valeur réelle correcte"},
    };
    for (const Cas& c : cas) {
        QString t = QString::fromUtf8(c.texte);
        try {
            TexteEnV3R(t);
            // Reached only when no exception came; it records the failure and lets the remaining
            // texts run.
            ADD_FAILURE() << c.texte;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.texte;
        }
    }
}
