/*
 * Checks the symmetric skyline matrix: its storage, Cholesky factorisation, solution, vector
 * product, copies, value files and text dumps. Small matrices are compared with hand-worked
 * numbers, random ones with a plain dense Cholesky and with LAPACK. The helpers go from a dense
 * matrix and a list of column heights to a filled TMatSky, always in the order heights, InitCiel,
 * values. Cholesky_tri then replaces the values by the factor, which Cholesky_solve needs, so the
 * tests keep the dense original as their reference. Misuse is reported by exceptions, a failed
 * pivot or a stop by a status, and file troubles by a returned text.
 */
#include "engine/UMatSky.h"
#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

// The Fortran routine takes its arguments by address; the last one is the hidden length of the
// character argument uplo.
extern "C" void dposv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda, double* b,
                       const int* ldb, int* info, size_t);

namespace {

// Runs f and gives the message of the Exception it throws. The text returned when nothing is
// thrown matches no expected message, so a missing error shows up in the comparison; exceptions of
// another type pass through.
template <typename F> QString MessageDe(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<aucune exception>");
}

using Dense = std::vector<std::vector<double>>;

// A matrix of the given heights, filled from a dense symmetric one inside the profile.
std::unique_ptr<TMatSky> Sky(const QString& nom, const std::vector<int>& hauteurs, const Dense& a)
{
    const int n = int(hauteurs.size());
    auto m = std::make_unique<TMatSky>(nom, n);
    for (int j = 1; j <= n; ++j)
        m->MinHtCol(j, hauteurs[j - 1]);
    // InitCiel allocates the cells from the heights, so the heights come before it and the values
    // after.
    m->InitCiel();
    // Just the upper triangle from the top of each column is copied; what the dense matrix holds
    // above the profile is dropped.
    for (int j = 1; j <= n; ++j)
        for (int i = m->DebutColStd(j); i <= j; ++i)
            m->CellStd(i, j) = a[i - 1][j - 1];
    return m;
}

Dense Zeros(int n)
{
    return Dense(size_t(n), std::vector<double>(size_t(n), 0.0));
}

// A random symmetric positive definite matrix on a skyline: a band, a random profile (columns of
// height 1, columns up to row 1) or the saw-tooth of a frame (six equations per node, each node
// coupled to the node hmax / 6 earlier); values in [-1, 1], dominant diagonal.
struct Cas
{
    // h[j - 1] counts the cells of column j from the diagonal upward, diagonal included; a holds
    // both triangles in full.
    std::vector<int> h;
    Dense a;
};

enum class Forme { Bande, Irreguliere, Portique };

// The seed fixes the draw, so a failing form can be run again. Heights are drawn first, then the
// off-diagonal terms, and last the diagonal, which depends on whole rows.
Cas Aleatoire(int n, int hmax, unsigned graine, Forme forme)
{
    std::mt19937 g(graine);
    std::uniform_real_distribution<double> u(-1, 1);
    Cas c;
    c.h.resize(size_t(n));
    for (int j = 1; j <= n; ++j) {
        int h = std::min(j, hmax);
        // The six columns of a node all start at the same row. With hmax = 48 the columns 97 to
        // 102 have heights 43 to 48 and all start at row 55, the first equation of a node; min(j,
        // ...) cuts the first columns at row 1.
        if (forme == Forme::Portique)
            h = std::min(j, 6 * (hmax / 6 - 1) + (j - 1) % 6 + 1);
        if (forme == Forme::Irreguliere) {
            // On average one column in ten is a lone diagonal and one in ten is full height, even
            // beyond hmax; the others have a height from 1 to min(j, hmax).
            const int tirage = int(g() % 10);
            if (tirage == 0)
                h = 1;
            else if (tirage == 1)
                h = j; // a column up to row 1
            else
                h = 1 + int(g() % unsigned(std::min(j, hmax)));
        }
        c.h[j - 1] = h;
    }
    c.a = Zeros(n);
    // Each term is written on both sides of the diagonal, keeping the dense matrix symmetric and
    // zero outside the profile.
    for (int j = 1; j <= n; ++j)
        for (int i = j - c.h[j - 1] + 1; i < j; ++i)
            c.a[i - 1][j - 1] = c.a[j - 1][i - 1] = u(g);
    for (int i = 0; i < n; ++i) {
        // Starting from 1 makes the diagonal strictly greater than the sum of the other magnitudes
        // in its row, hence a positive definite matrix. Off-diagonals 0.5 and -0.25 give s = 1.75,
        // and the diagonal lies between 1.75 and 3.5.
        double s = 1;
        for (int k = 0; k < n; ++k)
            if (k != i)
                s += std::fabs(c.a[i][k]);
        c.a[i][i] = s * (1 + 0.5 * (u(g) + 1));
    }
    return c;
}

// Plain dense Cholesky A = Ut.U (upper U), the reference of the factor.
Dense CholeskyDense(const Dense& a)
{
    const int n = int(a.size());
    Dense u = Zeros(n);
    // Row i uses the finished rows above it. For [[4, 2], [2, 5]]: 2 and 2 / 2 = 1 in the first
    // row, then √(5 - 1) = 2. The root is taken without a test, so the matrix must be positive
    // definite.
    for (int i = 0; i < n; ++i) {
        double d = a[i][i];
        for (int k = 0; k < i; ++k)
            d -= u[k][i] * u[k][i];
        u[i][i] = std::sqrt(d);
        for (int j = i + 1; j < n; ++j) {
            double v = a[i][j];
            for (int k = 0; k < i; ++k)
                v -= u[k][i] * u[k][j];
            u[i][j] = v / u[i][i];
        }
    }
    return u;
}

// Reference solution by LAPACK. The matrix and the right-hand side are copied because dposv
// overwrites them with the factor and the solution.
std::vector<double> SolutionLapack(const Dense& a, const std::vector<double>& b)
{
    const int n = int(a.size());
    std::vector<double> m(size_t(n) * n);
    // LAPACK expects the columns one after the other.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            m[size_t(j) * n + i] = a[i][j];
    std::vector<double> x = b;
    const int un = 1;
    int info = 0;
    dposv_("U", &n, &un, m.data(), &n, x.data(), &n, &info, 1);
    // EXPECT rather than ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(info, 0);
    return x;
}

double NormeMax(const std::vector<double>& v)
{
    double m = 0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

// Every stored value of a matrix, column after column.
std::vector<double> Valeurs(const TMatSky& m)
{
    // Each column is read from the diagonal upward, the order that the values file also follows.
    // Petite gives 4, 5, 2, 3, -1.
    std::vector<double> v;
    for (int j = 1; j <= m.NbCols(); ++j)
        for (int p = 1; p <= m.HtCol(j); ++p)
            v.push_back(m.GetCellSky(j, p));
    return v;
}

QByteArray LireOctets(const QString& chemin)
{
    // An unreadable file gives an empty array, which the size check of the caller then rejects.
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void EcrireOctets(const QString& chemin, const QByteArray& b)
{
    // Opening for writing empties an existing file, so a shorter content really shortens it; the
    // file is closed on return, before the matrix reads it.
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(b), b.size());
}

// dim 3, heights 1, 2, 2: (1,1), (1,2), (2,2), (2,3), (3,3) stored; (1,3) outside the profile.
std::unique_ptr<TMatSky> Petite()
{
    // The pivots are 4, 5 - 1 = 4 and 3 - 0.25 = 2.75, so this matrix can also be factorised.
    Dense a = Zeros(3);
    a[0][0] = 4;
    a[0][1] = a[1][0] = 2;
    a[1][1] = 5;
    a[1][2] = a[2][1] = -1;
    a[2][2] = 3;
    return Sky(QStringLiteral("K"), {1, 2, 2}, a);
}

// Every test runs with the module started, as the program runs it.
class MatSky : public ::testing::Test
{
protected:
    void SetUp() override { UMatSky::InitialiserMatSky(); }
    void TearDown() override { UMatSky::LibererMatSky(); }
};

} // namespace

// A cell has two addresses: by row and column, or by column and position, where row = column -
// position + 1. Both must reach the same storage.
TEST_F(MatSky, StorageByColumnAndPosition)
{
    auto m = Petite();
    EXPECT_EQ(m->NbCols(), 3);
    // The heights add up: 1 + 2 + 2.
    EXPECT_EQ(m->NbElts(), 5);
    EXPECT_EQ(m->DebutColStd(3), 2);
    EXPECT_EQ(m->GetCellSky(2, 1), 5); // diagonal first
    EXPECT_EQ(m->GetCellSky(2, 2), 2); // then up the column
    EXPECT_EQ(m->GetCellSky(3, 2), -1);
    EXPECT_EQ(m->GetCellStd(3, 2), -1); // either triangle
    EXPECT_EQ(m->GetCellStd(2, 3), -1);
    m->CellSky(3, 2) = 7;
    EXPECT_EQ(m->CellStd(2, 3), 7);
    // Writing through the lower triangle changes the cell read below at position 2 of column 3.
    m->SetCellStd(3, 2, -1);
    EXPECT_EQ(*m->PCellSky(3, 2), -1);
    // InMat tests the profile as well as the dimensions: (1,3) lies within the 3 x 3 matrix but
    // has no cell.
    EXPECT_TRUE(m->InMat(1, 2));
    EXPECT_FALSE(m->InMat(1, 3));
    EXPECT_FALSE(m->InMat(0, 1));
    EXPECT_FALSE(m->InMat(2, 4));
}

TEST_F(MatSky, AccessOutsideTheMatrixOrItsProfile)
{
    auto m = Petite();
    // Above the profile: 0 for CellStd0, an error naming the side for CellStd.
    EXPECT_EQ(m->GetCellStd0(1, 3), 0);
    // The zero answer holds for the mirrored cell and for indices beyond the dimensions too.
    EXPECT_EQ(m->GetCellStd0(3, 1), 0);
    EXPECT_EQ(m->GetCellStd0(4, 4), 0);
    EXPECT_EQ(m->GetCellStd0(0, 2), 0);
    // The message names the argument as the caller gave it. In (3,1) the row that is too high for
    // column 3 was passed as the column, hence "colonne".
    const struct
    {
        int lig, col;
        const char* texte;
    } cas[] = {
        {1, 3, "ligne hors limites"},   // above the diagonal, above the profile
        {3, 1, "colonne hors limites"}, // below the diagonal, above the profile
        {1, 4, "colonne hors limites"}, {4, 1, "ligne hors limites"},
        {0, 2, "ligne hors limites"},   {2, 0, "colonne hors limites"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(MessageDe([&] { m->GetCellStd(c.lig, c.col); }), c.texte) << c.lig << "," << c.col;
        // Writing is refused like reading, as there is no cell to receive the value.
        EXPECT_EQ(MessageDe([&] { m->SetCellStd(c.lig, c.col, 1); }), c.texte) << c.lig << "," << c.col;
    }
    EXPECT_EQ(MessageDe([&] { m->GetCellSky(0, 1); }), "colonne hors limites");
    EXPECT_EQ(MessageDe([&] { m->GetCellSky(4, 1); }), "colonne hors limites");
    // Column 2 has height 2, so its positions are 1 and 2.
    EXPECT_EQ(MessageDe([&] { m->GetCellSky(2, 3); }), "position hors de la colonne");
    EXPECT_EQ(MessageDe([&] { m->GetCellSky(2, 0); }), "position hors de la colonne");
    EXPECT_EQ(MessageDe([&] { m->DebutColStd(4); }), "colonne hors limites");
}

TEST_F(MatSky, ShapeIsFixedByInitCiel)
{
    TMatSky m(QStringLiteral("matrig"), 3);
    m.MinHtCol(1, 1);
    m.MinHtCol(3, 2);
    m.MinHtCol(3, 1); // never lowers
    EXPECT_EQ(m.HtCol(3), 2);
    // Column 2 was given no height, and a column must hold at least its diagonal.
    EXPECT_EQ(MessageDe([&] { m.InitCiel(); }), "matrig : hcol=0 en 2");
    EXPECT_EQ(MessageDe([&] { m.GetCellSky(1, 1); }), "matrig : matrice non allouée (InitCiel)");
    // A height of 3 in column 2 would start at row 0.
    EXPECT_EQ(MessageDe([&] { m.MinHtCol(2, 3); }), "ligne hors limites");
    // The failed InitCiel left the shape open, so the missing height can be added and the call
    // repeated.
    m.MinHtCol(2, 2);
    m.InitCiel();
    EXPECT_EQ(m.NbElts(), 5);
    // Cells start at zero after the allocation.
    EXPECT_EQ(m.GetCellSky(3, 2), 0);
    EXPECT_EQ(MessageDe([&] { m.MinHtCol(1, 1); }), "MinHtCol interdit après InitCiel");
    // The name keeps its first 16 characters.
    EXPECT_EQ(TMatSky(QStringLiteral("0123456789abcdefXYZ"), 1).Nom(), "0123456789abcdef");
}

TEST_F(MatSky, OneByOne)
{
    const struct
    {
        double a;
        // The expected status is 0 on success, otherwise the number of the column whose pivot
        // fails; a NaN counts as a failure.
        qint32 statut;
    } cas[] = {{4, 0}, {2.25, 0}, {0, 1}, {-1, 1}, {std::nan(""), 1}};
    for (const auto& c : cas) {
        auto m = Sky(QStringLiteral("K"), {1}, Dense{{c.a}});
        EXPECT_EQ(m->Cholesky_tri(1, nullptr, 10), c.statut) << c.a;
        EXPECT_EQ(m->Triangulee(), c.statut == 0);
        if (c.statut == 0) {
            // Exact equality is meant here: the factor of a single cell is its square root, such
            // as 1.5 for 2.25.
            EXPECT_EQ(m->GetCellSky(1, 1), std::sqrt(c.a));
        }
    }
}

TEST_F(MatSky, TwoByTwo)
{
    // [[4, 2], [2, 5]] = Ut.U with U = [[2, 1], [0, 2]].
    auto m = Sky(QStringLiteral("K"), {1, 2}, Dense{{4, 2}, {2, 5}});
    EXPECT_EQ(m->Cholesky_tri(2, nullptr, 10), 0);
    EXPECT_TRUE(m->Triangulee());
    EXPECT_DOUBLE_EQ(m->GetCellStd(1, 1), 2);
    EXPECT_DOUBLE_EQ(m->GetCellStd(1, 2), 1);
    EXPECT_DOUBLE_EQ(m->GetCellStd(2, 2), 2);
    // Solved in place. Ut.y = b gives y = (4, 2.5), then U.x = y gives x2 = 2.5 / 2 = 1.25 and x1
    // = (4 - 1.25) / 2 = 1.375.
    double b[2] = {8, 9}; // x = (1.375, 1.25)
    EXPECT_EQ(m->Cholesky_solve(b, 2, nullptr, 10), 0);
    EXPECT_NEAR(b[0], 1.375, 1e-15);
    EXPECT_NEAR(b[1], 1.25, 1e-15);
}

TEST_F(MatSky, SingularMatricesFailAtTheirColumn)
{
    // A zero pivot after the update.
    auto m = Sky(QStringLiteral("K"), {1, 2}, Dense{{1, 1}, {1, 1}});
    // The second pivot is 1 - 1 x 1 = 0.
    EXPECT_EQ(m->Cholesky_tri(2, nullptr, 10), 2);
    EXPECT_FALSE(m->Triangulee());
    // A negative pivot.
    auto n = Sky(QStringLiteral("K"), {1, 2}, Dense{{1, 2}, {2, 1}});
    // Here it is 1 - 2 x 2 = -3.
    EXPECT_EQ(n->Cholesky_tri(2, nullptr, 10), 2);
    // A free chain of two springs: a rigid-body mode.
    auto r = Sky(QStringLiteral("K"), {1, 2, 2}, Dense{{1, -1, 0}, {-1, 2, -1}, {0, -1, 1}});
    // The pivots are 1, 2 - 1 = 1 and 1 - 1 = 0: nothing holds the chain, and this appears at the
    // last column.
    EXPECT_EQ(r->Cholesky_tri(3, nullptr, 10), 3);
    // A non-positive diagonal is found before anything is computed.
    auto d = Sky(QStringLiteral("K"), {1, 2, 1}, Dense{{1, 0.5, 0}, {0.5, 2, 0}, {0, 0, -3}});
    // Columns 1 and 2 could be factorised, so unchanged values show that the diagonal is examined
    // first.
    const std::vector<double> avant = Valeurs(*d);
    EXPECT_EQ(d->Cholesky_tri(3, nullptr, 10), 3);
    EXPECT_EQ(Valeurs(*d), avant);
}

TEST_F(MatSky, AMechanismWithRoundingIsAFailureNotInfinities)
{
    // Gram matrix of six vectors, the last a combination of others: rank 5, and the rounding of
    // the elimination leaves a tiny pivot of either sign instead of an exact zero.
    std::mt19937 g(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<std::vector<double>> v(6, std::vector<double>(8));
    for (int k = 0; k < 5; ++k)
        for (double& x : v[k])
            x = u(g);
    // The sixth vector depends on the first, third and fifth, which puts the failing pivot in the
    // last column.
    for (int i = 0; i < 8; ++i)
        v[5][i] = 0.3 * v[0][i] - 1.7 * v[2][i] + 0.25 * v[4][i];
    Dense a = Zeros(6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 8; ++k)
                a[i][j] += v[i][k] * v[j][k];
    auto m = Sky(QStringLiteral("K"), {1, 2, 3, 4, 5, 6}, a);
    // A test for pivots at or below zero would let a tiny positive one through, and the solution
    // would then divide by it.
    EXPECT_EQ(m->Cholesky_tri(6, nullptr, 10), 6);
    EXPECT_FALSE(m->Triangulee());
}

TEST_F(MatSky, PartialFactorisationLeavesTheLastColumnsUnchanged)
{
    // With n = hmax = 5 the band covers the whole triangle.
    Cas c = Aleatoire(5, 5, 3, Forme::Bande);
    auto m = Sky(QStringLiteral("K"), c.h, c.a);
    // The first argument limits the factorisation to the leading columns; the matrix still counts
    // as factorised.
    EXPECT_EQ(m->Cholesky_tri(3, nullptr, 10), 0);
    EXPECT_TRUE(m->Triangulee());
    // Columns 4 and 5 keep their original values exactly: they are not even reduced by the first
    // three.
    for (int j = 4; j <= 5; ++j)
        for (int i = m->DebutColStd(j); i <= j; ++i)
            EXPECT_EQ(m->GetCellStd(i, j), c.a[i - 1][j - 1]) << i << "," << j;
    // The leading block holds the factor of the leading block.
    Dense a3 = Zeros(3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a3[i][j] = c.a[i][j];
    const Dense u = CholeskyDense(a3);
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= j; ++i)
            EXPECT_NEAR(m->GetCellStd(i, j), u[i - 1][j - 1], 1e-14 * std::fabs(u[0][0]));
}

TEST_F(MatSky, FactorAndSolutionOfRandomSkylinesAgreeWithDenseReferences)
{
    // The forms go from a small full triangle to long profiles. For the saw-tooth hmax is an upper
    // bound: 200 / 6 gives 33, so the full columns have heights 193 to 198.
    const struct
    {
        int n, hmax;
        Forme forme;
    } formes[] = {{7, 7, Forme::Bande},       {40, 40, Forme::Irreguliere},   {250, 90, Forme::Irreguliere},
                  {400, 60, Forme::Bande},    {333, 333, Forme::Irreguliere}, {300, 48, Forme::Portique},
                  {500, 200, Forme::Portique}};
    unsigned graine = 11;
    for (const auto& f : formes) {
        Cas c = Aleatoire(f.n, f.hmax, graine++, f.forme);
        auto m = Sky(QStringLiteral("matrig"), c.h, c.a);
        ASSERT_EQ(m->Cholesky_tri(f.n, nullptr, 10), 0) << f.n;

        // The factor keeps the skyline's shape: the dense factor is zero above each column's top.
        const Dense u = CholeskyDense(c.a);
        // The largest term of the factor sets the scale of the tolerances.
        double umax = 0;
        for (const auto& ligne : u)
            for (double x : ligne)
                umax = std::max(umax, std::fabs(x));
        double ecart = 0;
        for (int j = 1; j <= f.n; ++j)
            for (int i = 1; i <= j; ++i) {
                // GetCellStd0 gives 0 above the profile, so the whole upper triangle can be
                // compared without testing each cell.
                const double sky = m->GetCellStd0(i, j);
                if (!m->InMat(i, j)) {
                    EXPECT_LT(std::fabs(u[i - 1][j - 1]), 1e-13 * umax);
                }
                ecart = std::max(ecart, std::fabs(sky - u[i - 1][j - 1]));
            }
        EXPECT_LT(ecart, 1e-12 * umax) << f.n;

        // The seed has already been advanced, so the right-hand side uses another draw than the
        // matrix: 12 against 11 for the first form.
        std::mt19937 g(graine);
        std::uniform_real_distribution<double> d(-10, 10);
        std::vector<double> b(size_t(f.n));
        for (double& x : b)
            x = d(g);
        // The reference works from the dense original, since m now holds the factor.
        const std::vector<double> ref = SolutionLapack(c.a, b);
        std::vector<double> x = b;
        ASSERT_EQ(m->Cholesky_solve(x.data(), f.n, nullptr, 10), 0);
        std::vector<double> diff(size_t(f.n));
        for (int i = 0; i < f.n; ++i)
            diff[i] = x[i] - ref[i];
        EXPECT_LT(NormeMax(diff), 1e-10 * NormeMax(ref)) << f.n;
    }
}

TEST_F(MatSky, ProductWithAVectorUsesBothTriangles)
{
    Cas c = Aleatoire(30, 12, 5, Forme::Irreguliere);
    auto m = Sky(QStringLiteral("K"), c.h, c.a);
    std::vector<double> v(30);
    for (int i = 0; i < 30; ++i)
        v[i] = 1.0 + i * 0.5;
    // With 17 the product uses the leading 17 x 17 block alone; terms of v beyond it must not
    // enter.
    for (int n : {30, 17}) {
        std::vector<double> r(30, -99);
        m->MxV(r.data(), v.data(), n);
        for (int l = 0; l < n; ++l) {
            double s = 0;
            for (int k = 0; k < n; ++k)
                s += c.a[l][k] * v[k];
            // The absolute part of the tolerance serves rows whose sum is close to zero.
            EXPECT_NEAR(r[l], s, 1e-12 * std::fabs(s) + 1e-12) << n << " " << l;
        }
        for (int l = n; l < 30; ++l)
            EXPECT_EQ(r[l], -99); // rows past n are not touched
    }
    // In place.
    std::vector<double> w = v;
    // Result and operand may be the same array; the outcome must equal the separate product to the
    // last bit.
    m->MxV(w.data(), w.data(), 30);
    std::vector<double> r(30);
    m->MxV(r.data(), v.data(), 30);
    EXPECT_EQ(w, r);
}

TEST_F(MatSky, StopRequestOfTheFactorisation)
{
    Cas c = Aleatoire(100, 30, 21, Forme::Irreguliere);
    auto m = Sky(QStringLiteral("matrig"), c.h, c.a);
    int appels = 0;
    // The procedure receives stop as false and asks for the end by setting it, here at its third
    // call.
    const TProcMatSkyProgress arretAuTroisieme = [&](bool& stop) {
        EXPECT_FALSE(stop);
        stop = ++appels == 3;
    };
    // -1 marks a stop, distinct from 0 and from the column number of a failed pivot.
    EXPECT_EQ(m->Cholesky_tri(100, arretAuTroisieme, 10), -1);
    EXPECT_EQ(appels, 3);
    EXPECT_FALSE(m->Triangulee());
    // Stopped before column 30: the columns from 30 on are untouched, those before are final.
    const Dense u = CholeskyDense(c.a);
    // With a period of 10 the third call comes at column 30, so 29 columns are already factorised.
    for (int j = 1; j <= 100; ++j)
        for (int i = m->DebutColStd(j); i <= j; ++i) {
            if (j >= 30) {
                EXPECT_EQ(m->GetCellStd(i, j), c.a[i - 1][j - 1]);
            } else {
                EXPECT_NEAR(m->GetCellStd(i, j), u[i - 1][j - 1], 1e-12 * u[0][0]);
            }
        }

    // Without a stop: one call every 10 columns; none with a period of 0 or no procedure.
    auto n = Sky(QStringLiteral("matrig"), c.h, c.a);
    appels = 0;
    const TProcMatSkyProgress compter = [&](bool&) { ++appels; };
    EXPECT_EQ(n->Cholesky_tri(100, compter, 10), 0);
    EXPECT_EQ(appels, 10);
    auto p = Sky(QStringLiteral("matrig"), c.h, c.a);
    appels = 0;
    // A period of 0 turns the calls off while the factorisation runs to its end.
    EXPECT_EQ(p->Cholesky_tri(100, compter, 0), 0);
    EXPECT_EQ(appels, 0);

    // The solution calls every 2 x 10 rows in each sweep.
    std::vector<double> b(100, 1.0);
    appels = 0;
    EXPECT_EQ(n->Cholesky_solve(b.data(), 100, compter, 10), 0);
    // 100 rows at one call per 20 make 5 calls in each sweep, 10 for the two.
    EXPECT_EQ(appels, 10);
    std::vector<double> b2(100, 1.0);
    appels = 0;
    // The sixth call falls in the second sweep, after the first has finished.
    const TProcMatSkyProgress arretAuSixieme = [&](bool& stop) { stop = ++appels == 6; };
    EXPECT_EQ(n->Cholesky_solve(b2.data(), 100, arretAuSixieme, 10), -1);
    EXPECT_EQ(appels, 6);
    // The right-hand side is still the original one after a stop, so the caller can solve again
    // with it.
    EXPECT_EQ(b2, std::vector<double>(100, 1.0));
}

TEST_F(MatSky, FactorisingTwiceOrSolvingWithoutFactorIsAFaultOfUse)
{
    auto m = Petite();
    EXPECT_EQ(MessageDe([&] {
                  double b[3] = {};
                  m->Cholesky_solve(b, 3, nullptr, 10);
              }),
              "K : la matrice n'est pas triangulée");
    ASSERT_EQ(m->Cholesky_tri(3, nullptr, 10), 0);
    // The cells now hold the factor, not the matrix, so a second factorisation is refused by an
    // exception.
    EXPECT_EQ(MessageDe([&] { m->Cholesky_tri(3, nullptr, 10); }), "K : la matrice est déjà triangulée");
    // A size of 4 exceeds the three columns of the matrix.
    EXPECT_EQ(MessageDe([&] {
                  double b[4] = {};
                  m->Cholesky_solve(b, 4, nullptr, 10);
              }),
              "colonne hors limites");
}

TEST_F(MatSky, CopiesAndWholeMatrixOperations)
{
    auto m = Petite();
    ASSERT_EQ(m->Cholesky_tri(3, nullptr, 10), 0);
    // The last argument chooses between shape alone (true, cells at zero) and shape with values
    // (false). The caller owns the returned object.
    std::unique_ptr<TMatSky> copie(TMatSky::CreateCopy(QStringLiteral("copie"), *m, false));
    EXPECT_EQ(Valeurs(*copie), Valeurs(*m));
    // The values copied are those of the factor, but the factorised state does not follow them.
    EXPECT_FALSE(copie->Triangulee());
    TMatSky vide(QStringLiteral("vide"), *m, true);
    EXPECT_EQ(Valeurs(vide), std::vector<double>(5, 0.0));
    EXPECT_EQ(vide.HtCol(3), 2);

    // Same shape but one factorised: incompatible.
    EXPECT_FALSE(copie->CheckCompat(*m, false));
    EXPECT_EQ(MessageDe([&] { copie->CheckCompat(*m, true); }), "copie , K : structures incompatibles");
    EXPECT_EQ(MessageDe([&] { copie->Add(1, *m); }), "copie , K : structures incompatibles");
    // The dimension is the same, but column 2 has height 1 instead of 2.
    auto autre = Sky(QStringLiteral("autre"), {1, 1, 2}, Zeros(3));
    EXPECT_EQ(MessageDe([&] { vide.CopyData(*autre); }), "vide , autre : structures incompatibles");

    auto a = Petite();
    auto b = Petite();
    EXPECT_TRUE(a->CheckCompat(*b, true));
    // Adds -0.5 times b to a; both being equal, each value is halved: 4 gives 2, 5 gives 2.5, -1
    // gives -0.5.
    a->Add(-0.5, *b);
    EXPECT_EQ(Valeurs(*a), (std::vector<double>{2, 2.5, 1, 1.5, -0.5}));
    vide.ClearData();
    TMatSky c2(QStringLiteral("c2"), *b, true);
    c2.CopyData(*b);
    EXPECT_EQ(Valeurs(c2), Valeurs(*b));
    b->ClearData();
    EXPECT_EQ(Valeurs(*b), std::vector<double>(5, 0.0));
}

TEST_F(MatSky, ValuesFileByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chemin = dir.filePath(QStringLiteral("matrig.tmp"));
    auto m = Petite();
    EXPECT_EQ(m->SaveData(chemin), "");
    const QByteArray b = LireOctets(chemin);
    // One state byte, then five doubles of eight bytes.
    ASSERT_EQ(b.size(), 41);
    EXPECT_EQ(b[0], 0);
    // Column 1, then column 2 diagonal first, then column 3.
    const double attendu[] = {4, 5, 2, 3, -1};
    // The doubles are little-endian in the file whatever the machine, and start right after the
    // state byte.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(qFromLittleEndian<double>(b.constData() + 1 + 8 * k), attendu[k]) << k;

    // Reloaded into an empty copy and saved again: the same bytes.
    TMatSky relu(QStringLiteral("relu"), *m, true);
    EXPECT_EQ(relu.LoadData(chemin), "");
    EXPECT_EQ(Valeurs(relu), Valeurs(*m));
    const QString chemin2 = dir.filePath(QStringLiteral("matrig2.tmp"));
    EXPECT_EQ(relu.SaveData(chemin2), "");
    EXPECT_EQ(LireOctets(chemin2), b);

    // The factor keeps its state through the file.
    ASSERT_EQ(m->Cholesky_tri(3, nullptr, 10), 0);
    EXPECT_EQ(m->SaveData(chemin), "");
    // The first byte is 1 for a factorised matrix, 0 otherwise.
    EXPECT_EQ(LireOctets(chemin)[0], 1);
    // Loading replaces both the values and the state of a matrix that was already filled.
    EXPECT_EQ(relu.LoadData(chemin), "");
    EXPECT_TRUE(relu.Triangulee());
    EXPECT_EQ(Valeurs(relu), Valeurs(*m));
}

TEST_F(MatSky, TruncatedOrCorruptValuesFilesAreRefused)
{
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("matrig.tmp"));
    const QString natif = QDir::toNativeSeparators(chemin);
    auto m = Petite();
    ASSERT_EQ(m->SaveData(chemin), "");
    const QByteArray b = LireOctets(chemin);

    // Same shape with zero cells, so that any value taken from a refused file would show.
    TMatSky relu(QStringLiteral("relu"), *m, true);
    const QString taille = QStringLiteral("la taille du fichier ") + natif +
                           QStringLiteral(" ne correspond pas à la matrice relu");
    // One byte short of the 41 expected, then one double too many.
    EcrireOctets(chemin, b.left(40));
    EXPECT_EQ(relu.LoadData(chemin), taille);
    EcrireOctets(chemin, b + QByteArray(8, '\0'));
    EXPECT_EQ(relu.LoadData(chemin), taille);
    QByteArray c = b;
    // The length is right here, so the refusal comes from the state byte, with another message.
    c[0] = char(7);
    EcrireOctets(chemin, c);
    EXPECT_EQ(relu.LoadData(chemin), QStringLiteral("fichier de matrice incorrect ou tronqué : ") + natif);
    // None of the refused files has changed the cells.
    EXPECT_EQ(Valeurs(relu), std::vector<double>(5, 0.0));
    // Another shape.
    TMatSky grande(QStringLiteral("grande"), 4);
    for (int j = 1; j <= 4; ++j)
        grande.MinHtCol(j, 1);
    grande.InitCiel();
    EcrireOctets(chemin, b);
    EXPECT_EQ(grande.LoadData(chemin), QStringLiteral("la taille du fichier ") + natif +
                                           QStringLiteral(" ne correspond pas à la matrice grande"));
    const QString absent = dir.filePath(QStringLiteral("absent.tmp"));
    EXPECT_EQ(relu.LoadData(absent),
              QStringLiteral("impossible d'ouvrir le fichier ") + QDir::toNativeSeparators(absent));
    // The folder does not exist, so the file cannot be created.
    const QString impossible = dir.filePath(QStringLiteral("pas/de/dossier.tmp"));
    EXPECT_EQ(m->SaveData(impossible),
              QStringLiteral("impossible de créer le fichier ") + QDir::toNativeSeparators(impossible));
}

TEST_F(MatSky, TextDumps)
{
    auto m = Petite();
    // TexteMat writes a zero for the cell (1,3) above the profile and leaves the lower triangle
    // blank, one tab per column.
    EXPECT_EQ(m->TexteMat(false), "4.000E+00\t2.000E+00\t0.000E+00\r\n"
                                  "\t5.000E+00\t-1.000E+00\r\n"
                                  "\t\t3.000E+00\r\n");
    // TexteMat2 leaves the cell above the profile blank but keeps its tab, so the columns stay
    // aligned.
    EXPECT_EQ(m->TexteMat2(false), "4.000E+00\t2.000E+00\t\r\n"
                                   "\t5.000E+00\t-1.000E+00\r\n"
                                   "\t\t3.000E+00\r\n");
    // With true a line break replaces each tab: one cell per line, blank cells included.
    EXPECT_EQ(m->TexteMat2(true), "4.000E+00\r\n2.000E+00\r\n\r\n"
                                  "\r\n5.000E+00\r\n-1.000E+00\r\n"
                                  "\r\n\r\n3.000E+00\r\n");
}
