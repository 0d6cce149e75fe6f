// The three element formulations on their own (nodes and materials made in memory): stiffness
// entries and rigid modes against closed forms, patch tests with an off-centre inner node solved
// densely, free and restrained heating.
#include "common/ProgrammeTest.h"

#include "engine/UElFi_CUBE8.h"
#include "engine/UElFi_DKT18.h"
#include "engine/UElFi_TETRA4.h"
#include "model/UO_ElFi.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Matrice = std::vector<double>;

// Eigenvalues of a symmetric n x n matrix (cyclic Jacobi), ascending.
std::vector<double> ValeursPropres(Matrice A, size_t n)
{
    // Each sweep rotates every pair (p, q) above the diagonal once. A rotation zeroes its own pair
    // but can refill earlier ones, hence the repeated sweeps. The cap of 100 ends the loop even
    // when rounding keeps the off-diagonal sum above the threshold.
    for (int balayage = 0; balayage < 100; ++balayage) {
        double hors = 0;
        for (size_t p = 0; p < n; ++p)
            for (size_t q = p + 1; q < n; ++q)
                hors += A[p * n + q] * A[p * n + q];
        // The threshold is absolute and applies to a sum of squares, so about 1e-15 per entry.
        // With stiffness terms near 1e10, rounding alone can stay above it, and the sweep cap then
        // ends the work.
        if (hors < 1e-30)
            break;
        for (size_t p = 0; p < n; ++p)
            for (size_t q = p + 1; q < n; ++q) {
                const double apq = A[p * n + q];
                // A zero entry needs no rotation and would divide by zero in theta.
                if (std::abs(apq) < 1e-300)
                    continue;
                // t is the smaller root of t² + 2·theta·t - 1 = 0, which keeps the rotation within
                // 45 degrees and the sweeps convergent. With both diagonal terms 2 and apq = 1:
                // theta = 0, t = 1, c = s = 0.7071, and the diagonal becomes 1 and 3, the two
                // eigenvalues.
                const double theta = (A[q * n + q] - A[p * n + p]) / (2 * apq);
                const double t = (theta >= 0 ? 1 : -1) / (std::abs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                // Columns first, then rows: together they form JᵀAJ, which keeps the matrix
                // symmetric and its eigenvalues unchanged. One of the two loops alone would lose
                // both properties.
                for (size_t k = 0; k < n; ++k) {
                    // Both old values are read before either is written, since each new one needs
                    // the two.
                    const double akp = A[k * n + p], akq = A[k * n + q];
                    A[k * n + p] = c * akp - s * akq;
                    A[k * n + q] = s * akp + c * akq;
                }
                for (size_t k = 0; k < n; ++k) {
                    const double apk = A[p * n + k], aqk = A[q * n + k];
                    A[p * n + k] = c * apk - s * aqk;
                    A[q * n + k] = s * apk + c * aqk;
                }
            }
    }
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = A[i * n + i];
    // The callers rely on ascending order: the zero modes are read from the front and the largest
    // eigenvalue from the back.
    std::sort(v.begin(), v.end());
    return v;
}

// Solves A x = b (dense, partial pivoting).
std::vector<double> Resoudre(Matrice A, std::vector<double> b)
{
    // A must hold n x n terms by rows, n being the size of b, and must be regular: a zero pivot is
    // not tested for and would spread infinities or NaN into x. Both arguments are copies, so the
    // caller's matrix survives the elimination.
    const size_t n = b.size();
    for (size_t k = 0; k < n; ++k) {
        // The row with the largest entry in column k, on or below the diagonal, becomes the pivot
        // row. This keeps the factors f at most 1 in absolute value and copes with a zero on the
        // diagonal. When p stays k the swaps change nothing.
        size_t p = k;
        for (size_t i = k + 1; i < n; ++i)
            if (std::abs(A[i * n + k]) > std::abs(A[p * n + k]))
                p = i;
        for (size_t j = 0; j < n; ++j)
            std::swap(A[k * n + j], A[p * n + j]);
        std::swap(b[k], b[p]);
        for (size_t i = k + 1; i < n; ++i) {
            const double f = A[i * n + k] / A[k * n + k];
            // Starts at column k because everything to its left in these rows is already
            // eliminated.
            for (size_t j = k; j < n; ++j)
                A[i * n + j] -= f * A[k * n + j];
            b[i] -= f * b[k];
        }
    }
    std::vector<double> x(n);
    // The decrement sits in the test because k is unsigned: the body sees n - 1 down to 0 and the
    // loop ends without k having to go below zero.
    for (size_t k = n; k-- > 0;) {
        double s = b[k];
        for (size_t j = k + 1; j < n; ++j)
            s -= A[k * n + j] * x[j];
        x[k] = s / A[k * n + k];
    }
    return x;
}

// Relative comparison for values above 1, absolute below. With tol = 1e-9, stresses of 4e7 may
// differ by 0.04, while displacements of 1e-4 may differ by 1e-9, which is 1e-5 of their size. A
// NaN on either side gives false, so it fails the expectation.
bool Proche(double a, double b, double tol)
{
    return std::abs(a - b) <= tol * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

// Fixture holding one steel-like material and the helpers that build nodes and elements and read
// back results. Elements receive the address of Mat, so a test wanting another E or Nu sets it
// before it builds the element and asks for the stiffness.
class Formulations : public ProgrammeTest
{
protected:
    TMateriau Mat;

    void SetUp() override
    {
        ProgrammeTest::SetUp();
        Mat.NomMateriau = QStringLiteral("ESSAI");
        Mat.ModuleE = 2.1e11;
        Mat.Nu = 0.3;
        Mat.MasseVol = 7850;
        Mat.CoefDilTh = 1.2e-5;
    }

    // Only the coordinates are set; the tests identify nodes by pointer or by position in their
    // own lists.
    static TNoeud* Noeud(double x, double y, double z)
    {
        TNoeud* n = TNoeud::Create();
        n->Co = TV3R(x, y, z);
        return n;
    }

    // Builds an element of type T ready for its stiffness: creation, InitElfi, then GenMcb. The
    // nodes must be in the order and number T expects (3 for DKT18, 4 for TETRA4, 8 for CUBE8). ep
    // is the thickness, given for the shell and left at 0 for the solids.
    template <typename T> T* Element(const std::vector<TNoeud*>& nds, double ep = 0)
    {
        auto* e = TObjXQ::Creer<T>(512);
        TDataElfi d;
        // Every element made here has number 1, which the left-handed test looks for in the error
        // text.
        d.DE_num = 1;
        for (size_t i = 0; i < nds.size(); ++i)
            d.DE_nds[i] = nds[i];
        d.DE_mat = &Mat;
        d.DE_ep = ep;
        e->InitElfi(d);
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        EXPECT_TRUE(e->GenMcb(false));
        return e;
    }

    // The results of one displacement column (six per node, global) through CalculerEfforts.
    static TV6R Efforts(TElFi& e, const std::vector<TV6R>& dep)
    {
        // One row per node and one column, each cell being a whole TV6R (three translations, three
        // rotations). dep must therefore have at least nbndselt entries, in the element's own node
        // order.
        TTableauVar d(QStringLiteral("deplelfi"), {e.nbndselt, 1}, 0, qint32(sizeof(TV6R)), 1);
        for (qint32 i = 0; i < e.nbndselt; ++i)
            d.SetObj({i, 0}, &dep[size_t(i)]);
        TTableauVar r(QStringLiteral("EFcalelfi"), {1, 1, 6}, 3, 0, 1);
        e.CalculerEfforts(r, d);
        TV6R v;
        // The table is indexed from 0 and TV6R from 1, hence the shift.
        for (qint32 k = 0; k < 6; ++k)
            v(k + 1) = r.GetD({0, 0, k});
        return v;
    }
};

// A patch: the elements' stiffness assembled on the node list (ndl DOF per node), the DOF of
// every node but the inner one prescribed by the field, the inner one solved.
std::vector<double> ResoudrePatch(const std::vector<std::pair<std::vector<size_t>, Matrice>>& elements,
                                  size_t nn, size_t ndl, size_t interieur,
                                  const std::function<double(size_t, size_t)>& champ)
{
    // The inner node's equations read Kii·ui + Kib·ub = 0, as no load acts on it. Exact elements
    // must then return the prescribed field at that node too, whatever its position, which is what
    // the patch tests compare.
    const size_t N = nn * ndl;
    Matrice K(N * N, 0.0);
    for (const auto& [nds, k] : elements) {
        const size_t m = nds.size() * ndl;
        // a / ndl is the node's rank in the element and a % ndl its component. With nds = {0, 1,
        // 4} and ndl = 6, local DOF 13 is rank 2, component 1, so global DOF 4 * 6 + 1 = 25. The
        // += sums what neighbouring elements bring to shared nodes.
        for (size_t a = 0; a < m; ++a)
            for (size_t b = 0; b < m; ++b)
                K[(nds[a / ndl] * ndl + a % ndl) * N + nds[b / ndl] * ndl + b % ndl] += k[a * m + b];
    }
    std::vector<double> u(N, 0.0);
    // The inner node is left at 0 so that its columns add nothing when the right-hand side is
    // summed over all N columns below.
    for (size_t i = 0; i < nn; ++i)
        for (size_t c = 0; c < ndl; ++c)
            u[i * ndl + c] = i == interieur ? 0 : champ(i, c);
    // Only the ndl x ndl block of the inner node is solved; the other rows of K would give the
    // reactions and are not used.
    Matrice Kii(ndl * ndl);
    std::vector<double> f(ndl, 0.0);
    for (size_t a = 0; a < ndl; ++a) {
        for (size_t b = 0; b < ndl; ++b)
            Kii[a * ndl + b] = K[(interieur * ndl + a) * N + interieur * ndl + b];
        for (size_t j = 0; j < N; ++j)
            f[a] -= K[(interieur * ndl + a) * N + j] * u[j];
    }
    const std::vector<double> x = Resoudre(Kii, f);
    for (size_t a = 0; a < ndl; ++a)
        u[interieur * ndl + a] = x[a];
    return u;
}

} // namespace

// With E = 1 and Nu = 0 the integrals are simple. The first diagonal term is 1/9 from the x strain
// plus G = 1/2 times (1/9 + 1/9) from the two shears, so 2/9; the u-v coupling at the first node
// is 1/2 · 1/2 · 1/2 · 1/3 = 1/24. By symmetry the 24 diagonal terms are equal, giving a trace of
// 24 · 2/9 = 16/3.
TEST_F(Formulations, Cube8UnitCubeTextbookStiffness)
{
    Mat.ModuleE = 1;
    Mat.Nu = 0;
    std::vector<TNoeud*> n;
    const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto& p : c)
        n.push_back(Noeud(p[0], p[1], p[2]));
    auto* e = Element<TElFi_CUBE8>(n);
    const Matrice K = e->CalculerRigidite();
    EXPECT_NEAR(K[0], 2.0 / 9, 1e-12);
    EXPECT_NEAR(K[1], 1.0 / 24, 1e-12);
    double trace = 0;
    for (size_t i = 0; i < 24; ++i)
        trace += K[i * 24 + i];
    EXPECT_NEAR(trace, 16.0 / 3, 1e-12);
    EXPECT_NEAR(e->EFvol, 1, 1e-12);
    // Exactly six zero eigenvalues are wanted, the three translations and three rotations. A
    // seventh would be a deformation without energy, as an under-integrated brick has.
    const std::vector<double> vp = ValeursPropres(K, 24);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(vp[i], 0, 1e-12) << i;
    EXPECT_GT(vp[6], 1e-3);
}

// A tilted triangle, so that the change from local to global axes is exercised as well. Six zero
// modes are the rigid motions and the seventh is the uniform rotation about the normal; the eighth
// must be positive, so unequal nodal rotations about the normal do meet a stiffness.
TEST_F(Formulations, Dkt18SevenZeroEigenvalues)
{
    auto* e = Element<TElFi_DKT18>({Noeud(0.1, 0.2, 0.3), Noeud(1.3, 0.4, 0.5), Noeud(0.4, 1.1, 0.9)}, 0.05);
    const Matrice K = e->CalculerRigidite();
    const std::vector<double> vp = ValeursPropres(K, 18);
    // The eigenvalues are divided by the largest so that the bounds do not depend on the size of
    // E.
    const double maxi = vp.back();
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(vp[i] / maxi, 0, 1e-9) << i;
    EXPECT_GT(vp[7] / maxi, 1e-12);
    // The seventh: a uniform rotation about the normal costs nothing.
    const TV3R n = e->McbE.Ligne(3);
    // Components 3 to 5 of each node are its rotations; all three nodes get the same one, along
    // the normal, with no translation. K·u is then compared with zero term by term, which pins
    // down the mode and not merely the count.
    std::vector<double> u(18, 0.0), ku(18, 0.0);
    for (int i = 0; i < 3; ++i) {
        u[size_t(6 * i + 3)] = n.x;
        u[size_t(6 * i + 4)] = n.y;
        u[size_t(6 * i + 5)] = n.z;
    }
    for (size_t r = 0; r < 18; ++r)
        for (size_t c = 0; c < 18; ++c)
            ku[r] += K[r * 18 + c] * u[c];
    for (double v : ku)
        EXPECT_NEAR(v / maxi, 0, 1e-9);
}

// Membrane and plate patches: four triangles around an off-centre inner node, in the plane z = 0.
TEST_F(Formulations, Dkt18PatchesMembraneAndCurvature)
{
    const double xy[5][2] = {{0, 0}, {2, 0}, {2, 1.5}, {0, 1.5}, {0.7, 0.4}};
    std::vector<TNoeud*> n;
    for (const auto& p : xy)
        n.push_back(Noeud(p[0], p[1], 0));
    // The four triangles are all listed counter-clockwise seen from +z, so their normals agree and
    // the moments below keep one sign convention.
    const size_t tri[4][3] = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    const double t = 0.1, E = Mat.ModuleE, nu = Mat.Nu;
    std::vector<TElFi_DKT18*> elts;
    std::vector<std::pair<std::vector<size_t>, Matrice>> patch;
    for (const auto& k : tri) {
        elts.push_back(Element<TElFi_DKT18>({n[k[0]], n[k[1]], n[k[2]]}, t));
        patch.push_back({{k[0], k[1], k[2]}, elts.back()->CalculerRigidite()});
    }
    // u = a x + b y, v = c x + d y; w = p x² + q xy + r y² with theta x = w,y, theta y = -w,x.
    const double a = 1e-4, b = 2e-4, c = -0.5e-4, d = 3e-4, p = 1e-3, q = -2e-3, r = 0.5e-3;
    // Component order is u, v, w, then the rotations about x, y and z. At the inner node (0.7,
    // 0.4) the field gives u = 1.5e-4, v = 0.85e-4, w = 1e-5, theta x = -1e-3 and theta y = -6e-4.
    // The linear part gives constant membrane strains, the quadratic w constant curvatures.
    auto champ = [&](size_t i, size_t comp) {
        const double x = xy[i][0], y = xy[i][1];
        switch (comp) {
        case 0:
            return a * x + b * y;
        case 1:
            return c * x + d * y;
        case 2:
            return p * x * x + q * x * y + r * y * y;
        case 3:
            return q * x + 2 * r * y;
        case 4:
            return -(2 * p * x + q * y);
        default:
            return 0.0;
        }
    };
    const std::vector<double> u = ResoudrePatch(patch, 5, 6, 4, champ);
    for (size_t comp = 0; comp < 5; ++comp)
        EXPECT_TRUE(Proche(u[4 * 6 + comp], champ(4, comp), 1e-9)) << comp;
    // dm is the plane stress modulus and D the bending stiffness of the plate: with t = 0.1 they
    // are about 2.308e11 and 1.923e7.
    const double dm = E / (1 - nu * nu), D = E * t * t * t / (12 * (1 - nu * nu));
    for (size_t k = 0; k < 4; ++k) {
        std::vector<TV6R> dep;
        for (size_t j = 0; j < 3; ++j) {
            const size_t i = tri[k][j];
            dep.emplace_back(u[6 * i], u[6 * i + 1], u[6 * i + 2], u[6 * i + 3], u[6 * i + 4], u[6 * i + 5]);
        }
        // The local frame of every triangle is the global one here (x along its first side
        // turned into the plane): the results are turned back to compare.
        const TV6R v = Efforts(*elts[k], dep);
        const TV3x3R& M = elts[k]->McbE;
        // Cosine and sine of the angle from global x to the element's local x. The first triangle
        // starts along x (1, 0); the second starts along y (0, 1), where the rotation swaps sx and
        // sy and changes the sign of txy.
        const double cth = M(1, 1), sth = M(1, 2);
        auto tourner = [&](double sx, double sy, double txy, double& lx, double& ly, double& lxy) {
            lx = cth * cth * sx + sth * sth * sy + 2 * cth * sth * txy;
            ly = sth * sth * sx + cth * cth * sy - 2 * cth * sth * txy;
            lxy = -cth * sth * sx + cth * sth * sy + (cth * cth - sth * sth) * txy;
        };
        double lx, ly, lxy;
        // Membrane results have the opposite sign to the strains, so compression is positive. In
        // global axes sx is -dm · (1e-4 + 0.3 · 3e-4), about -4.385e7. The shear uses b + c, the
        // full engineering strain.
        tourner(-dm * (a + nu * d), -dm * (d + nu * a), -dm * (1 - nu) / 2 * (b + c), lx, ly, lxy);
        EXPECT_TRUE(Proche(v(1), lx, 1e-9)) << k;
        EXPECT_TRUE(Proche(v(2), ly, 1e-9)) << k;
        EXPECT_TRUE(Proche(v(3), lxy, 1e-9)) << k;
        // The curvatures are w,xx = 2p, w,yy = 2r and w,xy = q. In global axes the first moment is
        // D · (2e-3 + 0.3 · 1e-3), about 44231, and the twisting moment D · 0.7 · (-2e-3), about
        // -26923. Unlike the membrane terms they carry no minus sign.
        tourner(D * (2 * p + nu * 2 * r), D * (2 * r + nu * 2 * p), D * (1 - nu) * q, lx, ly, lxy);
        EXPECT_TRUE(Proche(v(4), lx, 1e-9)) << k;
        EXPECT_TRUE(Proche(v(5), ly, 1e-9)) << k;
        EXPECT_TRUE(Proche(v(6), lxy, 1e-9)) << k;
    }
}

// Solid patches: bricks and tetrahedra around an off-centre inner node under a linear field.
TEST_F(Formulations, SolidPatchesLinearField)
{
    const double E = Mat.ModuleE, nu = Mat.Nu;
    const double g[3][3] = {{1e-4, 2e-4, -1e-4}, {0.5e-4, -3e-4, 1e-4}, {2e-4, 1e-4, 4e-4}}; // du_i/dx_j
    auto exactes = [&]() {
        // Three-dimensional elasticity: a is about 4.038e11 here, and (0.5 - nu) · a equals the
        // shear modulus E / (2(1 + nu)), about 8.077e10.
        const double a = E / ((1 + nu) * (1 - 2 * nu));
        const double ex = g[0][0], ey = g[1][1], ez = g[2][2];
        const double gxy = g[0][1] + g[1][0], gzx = g[0][2] + g[2][0], gyz = g[1][2] + g[2][1];
        const double tr = ex + ey + ez;
        // Order of the results: x, y, z, xy, zx, yz, compression positive. With tr = 2e-4 the
        // first is -a · (0.4 · 1e-4 + 0.3 · 2e-4), about -4.038e7. Swapping the last two shears
        // would break the comparison, as gzx and gyz differ.
        return TV6R(-(a * ((1 - 2 * nu) * ex + nu * tr)), -(a * ((1 - 2 * nu) * ey + nu * tr)),
                    -(a * ((1 - 2 * nu) * ez + nu * tr)), -(0.5 - nu) * a * gxy, -(0.5 - nu) * a * gzx,
                    -(0.5 - nu) * a * gyz);
    };
    // A 2 x 2 x 2 block of bricks whose centre node is moved off centre.
    std::vector<TV3R> pts;
    // x varies fastest, then y, then z, so node (i, j, k) has index i + 3j + 9k, as ix computes.
    // The centre (1, 1, 1) is 1 + 3 + 9 = 13, the only node of the block not on its boundary.
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                pts.emplace_back(i, j * 1.2, k * 0.9);
    const size_t centre = 13;
    // Moved from (1, 1.2, 0.9), which makes all eight bricks irregular: with a regular block,
    // errors in the Jacobian's variation could cancel.
    pts[centre] = TV3R(1.15, 1.3, 0.8);
    std::vector<TNoeud*> n;
    for (const TV3R& p : pts)
        n.push_back(Noeud(p.x, p.y, p.z));
    auto ix = [](int i, int j, int k) { return size_t(i + 3 * j + 9 * k); };
    std::vector<std::pair<std::vector<size_t>, Matrice>> briques, tetras;
    std::vector<std::pair<TElFi*, std::vector<size_t>>> elts;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                // The lower face counter-clockwise seen from above, then the upper face in the
                // same order. This gives a positive det J; the reverse order stops with error 195.
                const std::vector<size_t> h = {
                    ix(i, j, k),     ix(i + 1, j, k),     ix(i + 1, j + 1, k),     ix(i, j + 1, k),
                    ix(i, j, k + 1), ix(i + 1, j, k + 1), ix(i + 1, j + 1, k + 1), ix(i, j + 1, k + 1)};
                std::vector<TNoeud*> nh;
                for (size_t q : h)
                    nh.push_back(n[q]);
                auto* b = Element<TElFi_CUBE8>(nh);
                briques.push_back({h, b->CalculerRigidite()});
                elts.push_back({b, h});
                // The brick in six tetrahedra (0, 7, 4, 5), (7, 0, 3, 1), (0, 5, 1, 7), (2, 5, 6, 7),
                // (5, 2, 1, 3), (2, 7, 3, 5).
                const int t6[6][4] = {{0, 7, 4, 5}, {7, 0, 3, 1}, {0, 5, 1, 7},
                                      {2, 5, 6, 7}, {5, 2, 1, 3}, {2, 7, 3, 5}};
                // t6 indexes the brick's eight corners; h turns them into indices of the whole
                // block, so that the tetrahedra assemble on the same 27 nodes as the bricks.
                for (const auto& t : t6) {
                    std::vector<size_t> tn = {h[size_t(t[0])], h[size_t(t[1])], h[size_t(t[2])],
                                              h[size_t(t[3])]};
                    auto* te = Element<TElFi_TETRA4>({n[tn[0]], n[tn[1]], n[tn[2]], n[tn[3]]});
                    tetras.push_back({tn, te->CalculerRigidite()});
                    elts.push_back({te, tn});
                }
            }
    auto champ = [&](size_t i, size_t c) {
        return g[c][0] * pts[i].x + g[c][1] * pts[i].y + g[c][2] * pts[i].z;
    };
    const TV6R s = exactes();
    // Bricks and tetrahedra are solved as two separate meshes over the same nodes, with the same
    // exact field and stresses.
    for (const auto* patch : {&briques, &tetras}) {
        const std::vector<double> u = ResoudrePatch(*patch, pts.size(), 3, centre, champ);
        for (size_t c = 0; c < 3; ++c)
            EXPECT_TRUE(Proche(u[centre * 3 + c], champ(centre, c), 1e-9)) << c;
        for (const auto& [e, nds] : elts) {
            // elts mixes both kinds. The test keeps CUBE8 elements while the bricks are solved and
            // the others while the tetrahedra are, so each is read with the displacements of its
            // own mesh.
            if ((patch == &briques) != (dynamic_cast<TElFi_CUBE8*>(e) != nullptr))
                continue;
            std::vector<TV6R> dep;
            // Solids have three DOF per node; the rotations are filled with zeros because Efforts
            // takes six.
            for (size_t q : nds)
                dep.emplace_back(u[3 * q], u[3 * q + 1], u[3 * q + 2], 0, 0, 0);
            const TV6R v = Efforts(*e, dep);
            for (int k = 1; k <= 6; ++k)
                EXPECT_TRUE(Proche(v(k), s(k), 1e-9)) << e->NomDuType().toStdString() << " " << k;
        }
    }
}

// Free heating: the expansion field gives no stress and balances the thermal forces; restrained,
// the stress is E alpha dT / (1 - nu) in the shell, / (1 - 2 nu) in the solids.
TEST_F(Formulations, FreeAndRestrainedHeating)
{
    const double dT = 25, alpha = Mat.CoefDilTh, E = Mat.ModuleE, nu = Mat.Nu;
    // One element per case: how to build it, the restrained stress expected, and its DOF per node.
    // With E · alpha · dT = 6.3e7 the stress is 9e7 in the shell (divided by 0.7) and 1.575e8 in
    // the solids (divided by 0.4).
    struct TCas
    {
        std::function<TElFi*()> creer;
        double attendu;
        qint32 ndl;
    };
    const TCas cas[] = {
        {[&] {
             return Element<TElFi_DKT18>({Noeud(0, 0, 0), Noeud(1.5, 0.2, 0.3), Noeud(0.3, 1, 0.1)}, 0.02);
         },
         E * alpha * dT / (1 - nu), 6},
        {[&] {
             return Element<TElFi_CUBE8>({Noeud(0, 0, 0), Noeud(2, 0, 0), Noeud(2, 1, 0), Noeud(0, 1, 0),
                                          Noeud(0, 0, 0.5), Noeud(2, 0, 0.5), Noeud(2, 1, 0.5),
                                          Noeud(0, 1, 0.5)});
         },
         E * alpha * dT / (1 - 2 * nu), 3},
        {[&] {
             return Element<TElFi_TETRA4>(
                 {Noeud(0, 0, 0), Noeud(1, 0, 0), Noeud(0, 1, 0), Noeud(0.2, 0.3, 1)});
         },
         E * alpha * dT / (1 - 2 * nu), 3},
    };
    for (const TCas& c : cas) {
        TElFi* e = c.creer();
        SCOPED_TRACE(e->NomDuType().toStdString());
        std::vector<double> K;
        if (auto* d = dynamic_cast<TElFi_DKT18*>(e))
            K = d->CalculerRigidite();
        else if (auto* b = dynamic_cast<TElFi_CUBE8*>(e))
            K = b->CalculerRigidite();
        else
            K = static_cast<TElFi_TETRA4*>(e)->CalculerRigidite();
        double s = 0;
        // s is filled by the call with the stress per degree, and F holds the nodal forces per
        // degree. Both are scaled by dT here.
        const std::vector<TV3R> F = e->ChargesDeDilatation(s);
        // Must be set before Efforts: the restrained element owes its whole stress to this term,
        // and the free one needs it to cancel the stress of its expansion.
        e->CtrThermiques = {s * dT};
        EXPECT_TRUE(Proche(s * dT, c.attendu, 1e-12));
        // Free: u = alpha dT x.
        std::vector<TV6R> libre, bloque(size_t(e->nbndselt));
        std::vector<double> u;
        for (qint32 i = 0; i < e->nbndselt; ++i) {
            // The expansion starts from the origin: alpha · dT is 3e-4, so the brick's node at x =
            // 2 moves by 6e-4. Any other fixed point would only add a rigid translation.
            const TV3R p = KQZR::UtilsVect::MultV3R(e->Nds[size_t(i)]->Co, alpha * dT);
            libre.emplace_back(p.x, p.y, p.z, 0, 0, 0);
            for (qint32 k = 0; k < c.ndl; ++k)
                u.push_back(k < 3 ? p(k + 1) : 0.0);
        }
        const TV6R vl = Efforts(*e, libre), vb = Efforts(*e, bloque);
        // Number of normal stresses to compare: two in the plane of the shell, three in a solid.
        const qint32 normales = c.ndl == 6 ? 2 : 3;
        for (qint32 k = 1; k <= normales; ++k) {
            // Divided by the restrained stress so that the bound is relative; the remainder of two
            // cancelling terms near 1e8 would not pass an absolute 1e-9.
            EXPECT_NEAR(vl(k) / c.attendu, 0, 1e-9) << k;
            EXPECT_TRUE(Proche(vb(k), c.attendu, 1e-9)) << k;
        }
        // K·u_free = -dT·F (the load applied is -F·dT).
        const size_t n = u.size();
        for (size_t r = 0; r < n; ++r) {
            double ku = 0;
            for (size_t q = 0; q < n; ++q)
                ku += K[r * n + q] * u[q];
            const size_t nd = r / size_t(c.ndl), comp = r % size_t(c.ndl);
            // Thermal forces act on translations only, so the shell's rotation rows must balance
            // to zero.
            const double f = comp < 3 ? -dT * F[nd](int(comp) + 1) : 0.0;
            EXPECT_NEAR(ku, f, 1e-9 * std::abs(c.attendu)) << r;
        }
    }
}

// The unit corner tetrahedron has volume 1/6, and its characteristic dimension is the cube root of
// that volume, about 0.55.
TEST_F(Formulations, Tetra4VolumeAndCharacteristicDimension)
{
    auto* e = Element<TElFi_TETRA4>({Noeud(0, 0, 0), Noeud(1, 0, 0), Noeud(0, 1, 0), Noeud(0, 0, 1)});
    // Called before the volume and dimension are read; the matrix itself is not needed.
    e->CalculerRigidite();
    EXPECT_NEAR(e->EFvol, 1.0 / 6, 1e-15);
    EXPECT_NEAR(e->EDimCaract, std::cbrt(1.0 / 6), 1e-15);
    // No results were computed for this element, so the principal stress trace must be zero and
    // marked as not calculated.
    EXPECT_TRUE(e->TraceCtPpales(1)[0].TCt[0].x == 0 && !e->TraceCtPpales(1)[0].calculok);
}

// E <= 0 or ν outside [0, 0.5): error 195 naming the element, before any term is computed.
TEST_F(Formulations, BadMaterialStopsWith195)
{
    // Runs f and returns the last error code and text. The code is reset first so that a call
    // raising nothing yields 0 and fails the comparison with 195. Only the two analysis exceptions
    // are absorbed; another type would escape and fail the test.
    auto code = [](const std::function<void()>& f) {
        UGlobAnalyse::DernierCodeErreur = 0;
        try {
            f();
        } catch (const EAbandonSilencieux&) {
        } catch (const EErreurAnalyse&) {
        }
        return std::make_pair(UGlobAnalyse::DernierCodeErreur, UGlobAnalyse::DernierTexteErreur);
    };
    // The limits and beyond: E zero, E negative, Nu at its excluded upper bound, where 1 - 2·Nu is
    // zero, and Nu negative.
    const double cas[][2] = {{0, 0.3}, {-1, 0.3}, {2.1e11, 0.5}, {2.1e11, -0.1}};
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c[0]) + " " + std::to_string(c[1]));
        Mat.ModuleE = c[0];
        Mat.Nu = c[1];
        // Built by hand rather than with Element, to give the number 7 that the message must name.
        auto* t = TObjXQ::Creer<TElFi_DKT18>(512);
        TDataElfi d;
        d.DE_num = 7;
        d.DE_nds[0] = Noeud(0, 0, 0);
        d.DE_nds[1] = Noeud(1, 0, 0);
        d.DE_nds[2] = Noeud(0, 1, 0);
        d.DE_mat = &Mat;
        d.DE_ep = 0.01;
        t->InitElfi(d);
        const auto r = code([&] { t->CalculerRigidite(); });
        EXPECT_EQ(r.first, 195);
        EXPECT_TRUE(r.second.contains(QStringLiteral("élt. 7"))) << r.second.toStdString();
        std::vector<TNoeud*> n;
        const double p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (const auto& q : p)
            n.push_back(Noeud(q[0], q[1], q[2]));
        auto* b = TObjXQ::Creer<TElFi_CUBE8>(512);
        TDataElfi db;
        db.DE_num = 8;
        for (size_t i = 0; i < 8; ++i)
            db.DE_nds[i] = n[i];
        db.DE_mat = &Mat;
        b->InitElfi(db);
        EXPECT_EQ(code([&] { b->CalculerRigidite(); }).first, 195);
    }
}

// A solid listed left-handed has a negative det J: error 195 naming the element, never a
// negative stiffness.
TEST_F(Formulations, LeftHandedSolidsStopWith195)
{
    auto code = [](const std::function<void()>& f) {
        UGlobAnalyse::DernierCodeErreur = 0;
        // The text is cleared as well, so that the element number found in it comes from this
        // call.
        UGlobAnalyse::DernierTexteErreur.clear();
        try {
            f();
        } catch (const EAbandonSilencieux&) {
        } catch (const EErreurAnalyse&) {
        }
        return std::make_pair(UGlobAnalyse::DernierCodeErreur, UGlobAnalyse::DernierTexteErreur);
    };
    // The second and third nodes are exchanged: the edges from the first node, (0, 1, 0), (1, 0,
    // 0) and (0, 0, 1), have determinant -1. Element still succeeds; the orientation is refused
    // when the stiffness is computed.
    auto* t = Element<TElFi_TETRA4>({Noeud(0, 0, 0), Noeud(0, 1, 0), Noeud(1, 0, 0), Noeud(0, 0, 1)});
    const auto r = code([&] { t->CalculerRigidite(); });
    EXPECT_EQ(r.first, 195);
    EXPECT_TRUE(r.second.contains(QStringLiteral("élt. 1"))) << r.second.toStdString();
    // The unit brick with its second and fourth, sixth and eighth nodes swapped.
    const double c[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},
                            {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
    std::vector<TNoeud*> n;
    for (const auto& p : c)
        n.push_back(Noeud(p[0], p[1], p[2]));
    auto* b = Element<TElFi_CUBE8>(n);
    EXPECT_EQ(code([&] { b->CalculerRigidite(); }).first, 195);
}
