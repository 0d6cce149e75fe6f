/*
 * Checks a symmetric skyline matrix from its storage through factorisation and solution to its
 * values file and text dumps. Helpers draw reproducible column heights and values from a seed,
 * load them into a TMatSky, and compute dense references to compare with. The order of calls is
 * fixed: MinHtCol gives each column a height, InitCiel allocates, the values go in, Cholesky_tri
 * replaces them by the factor, and the solve procedures read that factor. Since the factorisation
 * works in place, tests that need the assembled values again keep a copy or the dense matrix. The
 * fixture starts and releases the module's shared state, which holds the chosen kernel set and
 * thread count.
 */
#include "common/MessageDe.h"
#include "foundation/Exception.h"
#include "numeric/UMatSky.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

// LAPACK's Fortran routine takes its arguments by address; the trailing size_t is the hidden
// length of the character argument uplo.
extern "C" void dposv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda, double* b,
                       const int* ldb, int* info, size_t);

namespace {

using Dense = std::vector<std::vector<double>>;

// A matrix of the given heights, filled from a dense symmetric one inside the profile.
std::unique_ptr<TMatSky> Sky(const QString& nom, const std::vector<int>& hauteurs, const Dense& a)
{
    const int n = int(hauteurs.size());
    auto m = std::make_unique<TMatSky>(nom, n);
    // The heights must all be given before InitCiel, which refuses a column left at 0 and forbids
    // MinHtCol afterwards.
    for (int j = 1; j <= n; ++j)
        m->MinHtCol(j, hauteurs[j - 1]);
    m->InitCiel();
    // DebutColStd(j) is j - height + 1, so only the upper triangle inside the profile is copied.
    // With heights 1, 2, 2, column 3 starts at row 2 and a value of the dense matrix at (1, 3)
    // would be dropped without a word.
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
    // h[j - 1] counts the stored entries of column j from the diagonal upwards, so it lies between
    // 1 and j.
    std::vector<int> h;
    // Full symmetric matrix, both triangles filled, zero outside the profile; the tests index it
    // from 0 and the skyline from 1.
    Dense a;
};

// Noeuds: the profile of a frame numbered along its members: six equations per node with one first
// row, most nodes coupled to the node before, some to a node up to hmax rows back.
enum class Forme { Bande, Irreguliere, Portique, Noeuds };

// Draws one height per column, in column order. The generator is passed by reference and goes on
// to produce the values in Aleatoire, so an extra draw here changes the whole matrix of a given
// seed. Portique and Noeuds need hmax of at least 6, because they count in nodes of six equations.
std::vector<int> Hauteurs(int n, int hmax, std::mt19937& g, Forme forme)
{
    std::vector<int> h(static_cast<size_t>(n));
    int premiere = 1; // first row of the current node (1-based)
    for (int j = 1; j <= n; ++j) {
        // The band is the default; the first columns are cut to j because a column cannot rise
        // above row 1.
        int hj = std::min(j, hmax);
        // For hmax = 48 the heights run 43 to 48 within each node: column 49 gets 43 and column 54
        // gets 48, and both start at row 7.
        if (forme == Forme::Portique)
            hj = std::min(j, 6 * (hmax / 6 - 1) + (j - 1) % 6 + 1);
        // About one column in ten holds its diagonal alone and one in ten reaches row 1 whatever
        // hmax says; the others draw a height from 1 to min(j, hmax).
        if (forme == Forme::Irreguliere) {
            const int tirage = int(g() % 10);
            if (tirage == 0)
                hj = 1;
            else if (tirage == 1)
                hj = j; // a column up to row 1
            else
                hj = 1 + int(g() % unsigned(std::min(j, hmax)));
        }
        if (forme == Forme::Noeuds) {
            // Integer division finds the node: for j = 9, 8 / 6 * 6 + 1 = 7.
            const int noeud = (j - 1) / 6 * 6 + 1; // first equation of the node
            // Drawn only at the node's first equation and kept for the five that follow. One node
            // in three on average reaches back 1 to hmax / 6 nodes, the others just one node; the
            // clamp to 1 serves the first nodes.
            if (j == noeud)
                premiere = g() % 3 == 0 ? std::max(1, noeud - 6 * int(1 + g() % unsigned(hmax / 6)))
                                        : std::max(1, noeud - 6);
            // Six equations with one first row give heights that grow by one. A node coupled to
            // the one before has 7 to 12; a jump of the full hmax, a multiple of 6, gives hmax + 1
            // to hmax + 6, so hmax bounds the jump and not the height.
            hj = j - premiere + 1;
        }
        h[size_t(j - 1)] = hj;
    }
    return h;
}

// The same arguments give the same matrix again. The positive, strictly dominant diagonal makes it
// positive definite, so a factorisation that fails on it is an error of the kernel and not of the
// data.
Cas Aleatoire(int n, int hmax, unsigned graine, Forme forme)
{
    std::mt19937 g(graine);
    std::uniform_real_distribution<double> u(-1, 1);
    Cas c;
    c.h = Hauteurs(n, hmax, g, forme);
    c.a = Zeros(n);
    // Only entries inside the profile are drawn, each mirrored at once into the lower triangle; a
    // column of height 1 draws none.
    for (int j = 1; j <= n; ++j)
        for (int i = j - c.h[j - 1] + 1; i < j; ++i)
            c.a[i - 1][j - 1] = c.a[j - 1][i - 1] = u(g);
    // The sum starts at 1, so a row without couplings still gets a positive diagonal. The factor
    // lies between 1 and 2, which keeps the diagonal above the sum of the other magnitudes by at
    // least 1.
    for (int i = 0; i < n; ++i) {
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
    // Row i of U needs only the rows above it, which are finished by then. The square root expects
    // a positive d: the function has no test for a failing pivot and is meant for positive
    // definite input.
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

// The same in long double: the reference of every kernel.
std::vector<std::vector<long double>> CholeskyLong(const Dense& a)
{
    // Where long double is wider than double, the rounding of this reference is small beside that
    // of the kernels, so the measured difference is theirs.
    const int n = int(a.size());
    std::vector<std::vector<long double>> u(size_t(n), std::vector<long double>(size_t(n), 0.0L));
    for (int i = 0; i < n; ++i) {
        long double d = a[i][i];
        for (int k = 0; k < i; ++k)
            d -= u[k][i] * u[k][i];
        u[i][i] = std::sqrt(d);
        for (int j = i + 1; j < n; ++j) {
            long double v = a[i][j];
            for (int k = 0; k < i; ++k)
                v -= u[k][i] * u[k][j];
            u[i][j] = v / u[i][i];
        }
    }
    return u;
}

// Both kernel sets where the processor runs them.
std::vector<UMatSky::TJeuNoyaux> Jeux()
{
    // SSE2 is listed without a question, AVX2 with FMA only if the processor has it; a loop over
    // this list never selects a set that cannot run.
    std::vector<UMatSky::TJeuNoyaux> j{UMatSky::TJeuNoyaux::Sse2};
    if (UMatSky::JeuDisponible(UMatSky::TJeuNoyaux::Avx2Fma))
        j.push_back(UMatSky::TJeuNoyaux::Avx2Fma);
    return j;
}

// A matrix too large for a dense reference, filled in place: values in [-1, 1] inside the profile,
// a dominant diagonal. Large enough that its panels go to the threads.
std::unique_ptr<TMatSky> Grande(const std::vector<int>& h, unsigned graine)
{
    const int n = int(h.size());
    auto m = std::make_unique<TMatSky>(QStringLiteral("matrig"), n);
    for (int j = 1; j <= n; ++j)
        m->MinHtCol(j, h[size_t(j - 1)]);
    m->InitCiel();
    std::mt19937 g(graine);
    std::uniform_real_distribution<double> u(-1, 1);
    // Starts at 1 for the same reason as in Aleatoire: the diagonal stays strictly dominant even
    // in a row without couplings.
    std::vector<double> somme(size_t(n), 1.0);
    for (int j = 1; j <= n; ++j) {
        // The entries of a column are contiguous, diagonal first, so c[p - 1] is position p and
        // stands for row j - p + 1.
        double* c = m->PCellSky(j, 1);
        // Each value counts in two rows of the symmetric matrix: its column's own (index j - 1)
        // and that of its row (index j - p). For j = 5, p = 3 the entry is (3, 5) and adds to
        // indices 4 and 2.
        for (int p = 2; p <= h[size_t(j - 1)]; ++p) {
            c[p - 1] = u(g);
            somme[size_t(j - 1)] += std::fabs(c[p - 1]);
            somme[size_t(j - p)] += std::fabs(c[p - 1]);
        }
    }
    // The diagonals wait for a second pass because later columns still add to the sums of earlier
    // rows.
    for (int j = 1; j <= n; ++j)
        m->SetCellSky(j, 1, somme[size_t(j - 1)] * (1 + 0.25 * (u(g) + 1)));
    return m;
}

// 1500 equations for Noeuds and 1200 for the other shapes; the seed here shapes the profile only,
// the values have their own seed in Grande.
std::vector<int> HauteursGrandes(Forme forme, unsigned graine)
{
    std::mt19937 g(graine);
    return forme == Forme::Noeuds ? Hauteurs(1500, 600, g, forme) : Hauteurs(1200, 240, g, forme);
}

// Bits of every stored value.
bool MemesBits(const std::vector<double>& a, const std::vector<double>& b)
{
    // memcmp is stricter than ==: it tells 0.0 from -0.0. The sizes are compared first so that it
    // cannot read past the shorter vector.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// An independent solution from LAPACK, which factorises and solves in one call and overwrites both
// arrays; hence the copies of a and b.
std::vector<double> SolutionLapack(const Dense& a, const std::vector<double>& b)
{
    const int n = int(a.size());
    std::vector<double> m(size_t(n) * n);
    // LAPACK stores by columns: entry (i, j) goes to j * n + i.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            m[size_t(j) * n + i] = a[i][j];
    std::vector<double> x = b;
    const int un = 1;
    int info = 0;
    // A positive info would name the leading block that is not positive definite, and x would then
    // hold no solution.
    dposv_("U", &n, &un, m.data(), &n, x.data(), &n, &info, 1);
    EXPECT_EQ(info, 0);
    return x;
}

// The largest magnitude, 0 for an empty vector; it serves as the scale of the relative tolerances.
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
    // Diagonal first, then up each column, the order also used by the values file: Petite gives 4,
    // 5, 2, 3, -1.
    std::vector<double> v;
    for (int j = 1; j <= m.NbCols(); ++j)
        for (int p = 1; p <= m.HtCol(j); ++p)
            v.push_back(m.GetCellSky(j, p));
    return v;
}

QByteArray LireOctets(const QString& chemin)
{
    // A file that cannot be opened reads as an empty array, just like an empty file.
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void EcrireOctets(const QString& chemin, const QByteArray& b)
{
    // The helper returns void because ASSERT needs it, and a failed ASSERT leaves only this
    // helper, not the calling test. The file closes on return, so the bytes are written out before
    // the test loads them.
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(b), b.size());
}

// dim 3, heights 1, 2, 2: (1,1), (1,2), (2,2), (2,3), (3,3) stored; (1,3) outside the profile.
std::unique_ptr<TMatSky> Petite()
{
    // Its leading minors are 4, 16 and 44, so it is positive definite and can be factorised as
    // well as read.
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
    // Starting afresh also brings back the default kernel set and thread count, so a choice made
    // in one test does not leak into the next.
    void SetUp() override { UMatSky::InitialiserMatSky(); }
    void TearDown() override { UMatSky::LibererMatSky(); }
};

} // namespace

TEST_F(MatSky, StorageByColumnAndPosition)
{
    auto m = Petite();
    EXPECT_EQ(m->NbCols(), 3);
    // 1 + 2 + 2 stored values, against 6 in a full upper triangle.
    EXPECT_EQ(m->NbElts(), 5);
    EXPECT_EQ(m->DebutColStd(3), 2);
    EXPECT_EQ(m->GetCellSky(2, 1), 5); // diagonal first
    EXPECT_EQ(m->GetCellSky(2, 2), 2); // then up the column
    EXPECT_EQ(m->GetCellSky(3, 2), -1);
    EXPECT_EQ(m->GetCellStd(3, 2), -1); // either triangle
    EXPECT_EQ(m->GetCellStd(2, 3), -1);
    // CellSky gives a reference to the stored value, so the write shows through the row and column
    // access as well: position 2 of column 3 is (2, 3).
    m->CellSky(3, 2) = 7;
    EXPECT_EQ(m->CellStd(2, 3), 7);
    // Given below the diagonal, the entry is the same stored cell as (2, 3); there is no second
    // copy to keep in step.
    m->SetCellStd(3, 2, -1);
    EXPECT_EQ(*m->PCellSky(3, 2), -1);
    EXPECT_TRUE(m->InMat(1, 2));
    // Inside the matrix but above the top of column 3; the next two are outside the matrix itself.
    EXPECT_FALSE(m->InMat(1, 3));
    EXPECT_FALSE(m->InMat(0, 1));
    EXPECT_FALSE(m->InMat(2, 4));
}

TEST_F(MatSky, AccessOutsideTheMatrixOrItsProfile)
{
    auto m = Petite();
    // Above the profile: 0 for CellStd0, an error naming the side for CellStd.
    EXPECT_EQ(m->GetCellStd0(1, 3), 0);
    // The zero is returned for either triangle and even for indices outside the matrix, so a
    // caller cannot tell an unstored entry from a wrong index.
    EXPECT_EQ(m->GetCellStd0(3, 1), 0);
    EXPECT_EQ(m->GetCellStd0(4, 4), 0);
    EXPECT_EQ(m->GetCellStd0(0, 2), 0);
    // The side named is the one the caller passed, not the one after the indices are ordered: (1,
    // 3) and (3, 1) are the same entry, yet the first blames the row and the second the column.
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
    // Reading and writing must refuse the same positions with the same text.
    for (const auto& c : cas) {
        EXPECT_EQ(MessageDe([&] { m->GetCellStd(c.lig, c.col); }), c.texte) << c.lig << "," << c.col;
        EXPECT_EQ(MessageDe([&] { m->SetCellStd(c.lig, c.col, 1); }), c.texte) << c.lig << "," << c.col;
    }
    EXPECT_EQ(MessageDe([&] { m->GetCellSky(0, 1); }), "colonne hors limites");
    EXPECT_EQ(MessageDe([&] { m->GetCellSky(4, 1); }), "colonne hors limites");
    // Column 2 has height 2, so its positions are 1 and 2; 0 and 3 lie just outside on each side.
    EXPECT_EQ(MessageDe([&] { m->GetCellSky(2, 3); }), "position hors de la colonne");
    EXPECT_EQ(MessageDe([&] { m->GetCellSky(2, 0); }), "position hors de la colonne");
    EXPECT_EQ(MessageDe([&] { m->DebutColStd(4); }), "colonne hors limites");
}

TEST_F(MatSky, ShapeIsFixedByInitCiel)
{
    TMatSky m(QStringLiteral("matrig"), 3);
    // Column 2 is left without a height on purpose.
    m.MinHtCol(1, 1);
    m.MinHtCol(3, 2);
    m.MinHtCol(3, 1); // never lowers
    EXPECT_EQ(m.HtCol(3), 2);
    // A refused InitCiel names the column and leaves the matrix unallocated but still open to
    // MinHtCol, so the missing height can be given below and the call repeated.
    EXPECT_EQ(MessageDe([&] { m.InitCiel(); }), "matrig : hcol=0 en 2");
    EXPECT_EQ(MessageDe([&] { m.GetCellSky(1, 1); }), "matrig : matrice non allouée (InitCiel)");
    // A height of 3 in column 2 would start it at row 0.
    EXPECT_EQ(MessageDe([&] { m.MinHtCol(2, 3); }), "ligne hors limites");
    m.MinHtCol(2, 2);
    m.InitCiel();
    EXPECT_EQ(m.NbElts(), 5);
    // Nothing was written after InitCiel, so the storage starts at zero.
    EXPECT_EQ(m.GetCellSky(3, 2), 0);
    EXPECT_EQ(MessageDe([&] { m.MinHtCol(1, 1); }), "MinHtCol interdit après InitCiel");
    // Names are cut to 16 characters.
    EXPECT_EQ(TMatSky(QStringLiteral("0123456789abcdefXYZ"), 1).Nom(), "0123456789abcdef");
}

TEST_F(MatSky, OneByOne)
{
    // The status is 0 on success, else the number of the failing column counted from 1. NaN must
    // count as a failure too, although it is neither below nor equal to zero.
    const struct
    {
        double a;
        qint32 statut;
    } cas[] = {{4, 0}, {2.25, 0}, {0, 1}, {-1, 1}, {std::nan(""), 1}};
    for (const auto& c : cas) {
        auto m = Sky(QStringLiteral("K"), {1}, Dense{{c.a}});
        EXPECT_EQ(m->Cholesky_tri(1, nullptr, 10), c.statut) << c.a;
        EXPECT_EQ(m->Triangulee(), c.statut == 0);
        if (c.statut == 0) {
            // Exact comparison is possible because 4 and 2.25 have the exact roots 2 and 1.5.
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
    // The solution overwrites b. The forward sweep gives 8 / 2 = 4 and (9 - 4) / 2 = 2.5, the
    // backward one 2.5 / 2 = 1.25 and (4 - 1.25) / 2 = 1.375.
    double b[2] = {8, 9}; // x = (1.375, 1.25)
    EXPECT_EQ(m->Cholesky_solve(b, 2, nullptr, 10), 0);
    EXPECT_NEAR(b[0], 1.375, 1e-15);
    EXPECT_NEAR(b[1], 1.25, 1e-15);
}

TEST_F(MatSky, SingularMatricesFailAtTheirColumn)
{
    // A zero pivot after the update.
    auto m = Sky(QStringLiteral("K"), {1, 2}, Dense{{1, 1}, {1, 1}});
    // The second pivot is 1 - 1 * 1 = 0.
    EXPECT_EQ(m->Cholesky_tri(2, nullptr, 10), 2);
    EXPECT_FALSE(m->Triangulee());
    // A negative pivot.
    auto n = Sky(QStringLiteral("K"), {1, 2}, Dense{{1, 2}, {2, 1}});
    // The second pivot is 1 - 2 * 2 = -3, though the diagonal itself is positive: only the
    // elimination reveals it.
    EXPECT_EQ(n->Cholesky_tri(2, nullptr, 10), 2);
    // A free chain of two springs: a rigid-body mode.
    auto r = Sky(QStringLiteral("K"), {1, 2, 2}, Dense{{1, -1, 0}, {-1, 2, -1}, {0, -1, 1}});
    // The pivots are 1, 2 - 1 = 1 and 1 - 1 = 0, so the fault shows only in the last column.
    EXPECT_EQ(r->Cholesky_tri(3, nullptr, 10), 3);
    // A non-positive diagonal is found before anything is computed.
    auto d = Sky(QStringLiteral("K"), {1, 2, 1}, Dense{{1, 0.5, 0}, {0.5, 2, 0}, {0, 0, -3}});
    // Had the columns been worked through in order up to the bad one, the diagonal of column 2
    // would already read the root of 1.75 instead of 2.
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
    // Five free vectors of eight components; the sixth follows from them, so the loss of rank
    // appears only at the last pivot.
    for (int k = 0; k < 5; ++k)
        for (double& x : v[k])
            x = u(g);
    for (int i = 0; i < 8; ++i)
        v[5][i] = 0.3 * v[0][i] - 1.7 * v[2][i] + 0.25 * v[4][i];
    Dense a = Zeros(6);
    // Each entry is the scalar product of two of the vectors, summed onto the zeros of a.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 8; ++k)
                a[i][j] += v[i][k] * v[j][k];
    auto m = Sky(QStringLiteral("K"), {1, 2, 3, 4, 5, 6}, a);
    // Column 6 must be reported whichever sign the rounding leaves. A plain test for a positive
    // pivot would let a tiny positive one through, and dividing by its root would give huge
    // values.
    EXPECT_EQ(m->Cholesky_tri(6, nullptr, 10), 6);
    EXPECT_FALSE(m->Triangulee());
}

TEST_F(MatSky, PartialFactorisationLeavesTheLastColumnsUnchanged)
{
    // A band as high as the dimension is a full triangle, so columns 4 and 5 do have entries in
    // the rows being factorised.
    Cas c = Aleatoire(5, 5, 3, Forme::Bande);
    auto m = Sky(QStringLiteral("K"), c.h, c.a);
    EXPECT_EQ(m->Cholesky_tri(3, nullptr, 10), 0);
    // Factorising the first columns alone is enough to mark the matrix as factorised.
    EXPECT_TRUE(m->Triangulee());
    for (int j = 4; j <= 5; ++j)
        for (int i = m->DebutColStd(j); i <= j; ++i)
            EXPECT_EQ(m->GetCellStd(i, j), c.a[i - 1][j - 1]) << i << "," << j;
    // The leading block holds the factor of the leading block.
    Dense a3 = Zeros(3);
    // Column j of the factor depends on columns 1 to j only, so the factor of the 3 x 3 block can
    // be compared entry by entry.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a3[i][j] = c.a[i][j];
    const Dense u = CholeskyDense(a3);
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= j; ++i)
            EXPECT_NEAR(m->GetCellStd(i, j), u[i - 1][j - 1], 1e-14 * std::fabs(u[0][0]));
}

TEST_F(MatSky, EachKernelFactorsRandomProfilesAsALongDoubleReference)
{
    // n: the columns factorised, the others left as they are.
    const struct
    {
        // dim is the size of the matrix; where n is smaller, as in the last two rows of the table,
        // the columns from n + 1 on must keep their values.
        int dim, n, hmax;
        Forme forme;
    } formes[] = {{1, 1, 1, Forme::Bande},
                  {2, 2, 2, Forme::Bande},
                  {7, 7, 7, Forme::Bande},
                  {40, 40, 40, Forme::Irreguliere},
                  {250, 250, 90, Forme::Irreguliere},
                  {400, 400, 60, Forme::Bande},
                  {333, 333, 333, Forme::Irreguliere},
                  {300, 300, 48, Forme::Portique},
                  {400, 400, 200, Forme::Portique},
                  {400, 400, 240, Forme::Noeuds},
                  {600, 600, 560, Forme::Portique},
                  {300, 211, 120, Forme::Noeuds},
                  {260, 97, 60, Forme::Irreguliere}};
    for (const UMatSky::TJeuNoyaux jeu : Jeux()) {
        UMatSky::ChoisirJeu(jeu);
        // Restarted for each kernel set, so all the sets factor the same matrices.
        unsigned graine = 11;
        for (const auto& f : formes) {
            const Cas c = Aleatoire(f.dim, f.hmax, graine++, f.forme);
            auto m = Sky(QStringLiteral("matrig"), c.h, c.a);
            SCOPED_TRACE(UMatSky::NomJeu(jeu).toStdString() + " n = " + std::to_string(f.n));
            ASSERT_EQ(m->Cholesky_tri(f.n, nullptr, 10), 0);
            // The references see the leading block only, as the factorisation does.
            Dense a = Zeros(f.n);
            for (int i = 0; i < f.n; ++i)
                for (int j = 0; j < f.n; ++j)
                    a[i][j] = c.a[i][j];
            const auto u = CholeskyLong(a);
            long double umax = 0;
            for (const auto& ligne : u)
                for (long double x : ligne)
                    umax = std::max(umax, std::fabs(x));
            // The factor keeps the skyline's shape: the dense factor is zero above each column's top.
            long double ecart = 0;
            for (int j = 1; j <= f.n; ++j)
                for (int i = 1; i <= j; ++i) {
                    // An entry outside the profile must vanish in the reference. GetCellStd0 then
                    // returns 0 for it, so the difference below covers the whole triangle and not
                    // just the stored part.
                    if (!m->InMat(i, j)) {
                        EXPECT_LT(std::fabs(u[i - 1][j - 1]), 1e-14L * umax);
                    }
                    ecart = std::max(ecart, std::fabs(m->GetCellStd0(i, j) - u[i - 1][j - 1]));
                }
            EXPECT_LT(ecart, 1e-13L * umax);
            for (int j = f.n + 1; j <= f.dim; ++j)
                for (int i = m->DebutColStd(j); i <= j; ++i)
                    EXPECT_EQ(m->GetCellStd(i, j), c.a[i - 1][j - 1]) << i << "," << j;

            // graine was already advanced when the matrix was drawn, so the right-hand side comes
            // from another seed than the matrix.
            std::mt19937 g(graine);
            std::uniform_real_distribution<double> d(-10, 10);
            std::vector<double> b(size_t(f.n));
            for (double& x : b)
                x = d(g);
            const std::vector<double> ref = SolutionLapack(a, b);
            std::vector<double> x = b;
            ASSERT_EQ(m->Cholesky_solve(x.data(), f.n, nullptr, 10), 0);
            std::vector<double> diff(size_t(f.n));
            for (int i = 0; i < f.n; ++i)
                diff[i] = x[i] - ref[i];
            // The tolerance is relative to the largest component of the solution, so a component
            // close to zero is not held to its own size.
            EXPECT_LT(NormeMax(diff), 1e-12 * NormeMax(ref));
        }
    }
}

TEST_F(MatSky, TheFactorIsTheSameToTheBitWhateverTheThreadCount)
{
    for (const UMatSky::TJeuNoyaux jeu : Jeux()) {
        UMatSky::ChoisirJeu(jeu);
        for (const Forme forme : {Forme::Portique, Forme::Irreguliere, Forme::Noeuds}) {
            const std::vector<int> h = HauteursGrandes(forme, 5);
            // Kept as assembled; each run factorises its own copy.
            const auto original = Grande(h, 17);
            std::vector<double> reference;
            // One thread comes first and sets the reference. Going from 4 back to 3 also checks
            // that the count can be lowered and that an uneven share of the work changes nothing.
            for (const int threads : {1, 4, 3}) {
                SCOPED_TRACE(UMatSky::NomJeu(jeu).toStdString() + " " + std::to_string(int(forme)) + ", " +
                             std::to_string(threads) + " threads");
                UMatSky::FixerNbThreads(threads);
                EXPECT_EQ(UMatSky::NbThreads(), threads);
                // The last argument false copies the values with the shape; true would leave
                // zeros.
                TMatSky m(QStringLiteral("matrig"), *original, false);
                ASSERT_EQ(m.Cholesky_tri(m.NbCols(), nullptr, 10), 0);
                if (reference.empty())
                    reference = Valeurs(m);
                else
                    EXPECT_TRUE(MemesBits(Valeurs(m), reference));
            }
        }
    }
}

TEST_F(MatSky, AFailingPivotIsReportedAtTheSameColumnByEveryKernelAndThreadCount)
{
    // Column m made a mechanism (its pivot zero but for the rounding) or given a negative pivot:
    // its diagonal becomes the sum of the squares of the column's factor above it, less d.
    const std::vector<int> h = HauteursGrandes(Forme::Portique, 3);
    const auto original = Grande(h, 23);
    // A column in the middle of a node and far from both ends of the 1200, so many columns precede
    // it and many follow.
    const int m = 917;
    // The factor above the diagonal of column m does not depend on that diagonal, so it can be
    // read from the intact matrix and used to choose the failing value.
    TMatSky facteur(QStringLiteral("facteur"), *original, false);
    ASSERT_EQ(facteur.Cholesky_tri(facteur.NbCols(), nullptr, 10), 0);
    long double carres = 0;
    // The pivot is the diagonal less this sum of squares, so a diagonal of carres - d leaves a
    // pivot of -d. The sum is kept in long double to bring d = 0 as near to zero as double storage
    // allows.
    for (int p = 2; p <= facteur.HtCol(m); ++p)
        carres += (long double)facteur.GetCellSky(m, p) * facteur.GetCellSky(m, p);
    const double diagonale = original->GetCellSky(m, 1);
    for (const double d : {0.0, 1e-3 * diagonale}) {
        auto singuliere = std::make_unique<TMatSky>(QStringLiteral("matrig"), *original, false);
        // Only this one value changes; the columns before m still factorise, so m is the first
        // that can fail.
        singuliere->SetCellSky(m, 1, double(carres - d));
        for (const UMatSky::TJeuNoyaux jeu : Jeux()) {
            UMatSky::ChoisirJeu(jeu);
            for (const int threads : {1, 4}) {
                UMatSky::FixerNbThreads(threads);
                // A new copy for each run, since a failed factorisation leaves part of the columns
                // changed.
                TMatSky k(QStringLiteral("matrig"), *singuliere, false);
                EXPECT_EQ(k.Cholesky_tri(k.NbCols(), nullptr, 10), m)
                    << UMatSky::NomJeu(jeu).toStdString() << " " << threads << " threads, d = " << d;
                EXPECT_FALSE(k.Triangulee());
            }
        }
    }
}

TEST_F(MatSky, AStopWithThreadsLeavesTheColumnsFromTheStoppedOneUntouched)
{
    const std::vector<int> h = HauteursGrandes(Forme::Noeuds, 9);
    const auto original = Grande(h, 29);
    TMatSky entier(QStringLiteral("entier"), *original, false);
    ASSERT_EQ(entier.Cholesky_tri(entier.NbCols(), nullptr, 10), 0);
    UMatSky::FixerNbThreads(4);
    // A progress procedure may touch things that belong to the calling thread, so it must not be
    // run from a worker.
    const std::thread::id appelant = std::this_thread::get_id();
    int appels = 0;
    bool autreThread = false;
    // Once set, autreThread stays true, so one call from another thread is enough to fail the
    // test.
    const TProcMatSkyProgress arretAuSeptieme = [&](bool& stop) {
        autreThread = autreThread || std::this_thread::get_id() != appelant;
        stop = ++appels == 7;
    };
    TMatSky m(QStringLiteral("matrig"), *original, false);
    EXPECT_EQ(m.Cholesky_tri(m.NbCols(), arretAuSeptieme, 100), -1);
    EXPECT_EQ(appels, 7);
    EXPECT_FALSE(autreThread);
    EXPECT_FALSE(m.Triangulee());
    // Stopped before column 700: from it on the values are those of the matrix, before it those of
    // the factor.
    for (int j = 1; j <= m.NbCols(); ++j)
        for (int p = 1; p <= m.HtCol(j); ++p) {
            // The seventh call at one per 100 columns comes before column 700. Equality is exact
            // from there on: no thread may have worked ahead into those columns.
            if (j >= 700)
                ASSERT_EQ(m.GetCellSky(j, p), original->GetCellSky(j, p)) << j << "," << p;
            else
                ASSERT_NEAR(m.GetCellSky(j, p), entier.GetCellSky(j, p), 1e-13 * entier.GetCellSky(j, 1))
                    << j << "," << p;
        }
    // Without a stop: one call every 100 columns, all from the calling thread.
    appels = 0;
    const TProcMatSkyProgress compter = [&](bool&) {
        autreThread = autreThread || std::this_thread::get_id() != appelant;
        ++appels;
    };
    TMatSky n(QStringLiteral("matrig"), *original, false);
    EXPECT_EQ(n.Cholesky_tri(n.NbCols(), compter, 100), 0);
    // 1500 / 100 = 15 calls.
    EXPECT_EQ(appels, n.NbCols() / 100);
    EXPECT_FALSE(autreThread);
}

TEST_F(MatSky, SeveralVectorsAtOnceAgreeWithOneVectorSolutions)
{
    const Cas c = Aleatoire(300, 120, 41, Forme::Noeuds);
    // The factor covers 290 of the 300 columns, and each vector takes 307 places, so 17 values
    // after the system in each vector must survive.
    const int n = 290; // the last rows of the vectors are not part of the system
    const qint64 ld = 307;
    for (const UMatSky::TJeuNoyaux jeu : Jeux()) {
        UMatSky::ChoisirJeu(jeu);
        auto m = Sky(QStringLiteral("matrig"), c.h, c.a);
        ASSERT_EQ(m->Cholesky_tri(n, nullptr, 10), 0);
        for (const int k : {1, 2, 3, 5, 16, 37}) {
            SCOPED_TRACE(UMatSky::NomJeu(jeu).toStdString() + " k = " + std::to_string(k));
            // Seeded by k, so each kernel set solves for the same vectors.
            std::mt19937 g(static_cast<unsigned>(k));
            std::uniform_real_distribution<double> d(-10, 10);
            std::vector<double> b(size_t(ld) * k);
            for (double& x : b)
                x = d(g);
            // One copy is solved vector by vector, the other in a single call; vector v starts at
            // v * ld in both.
            std::vector<double> un = b;
            for (int v = 0; v < k; ++v)
                ASSERT_EQ(m->Cholesky_solve(un.data() + v * ld, n, nullptr, 10), 0);
            std::vector<double> tous = b;
            ASSERT_EQ(m->Cholesky_solve_plusieurs(tous.data(), ld, k, n, nullptr, 10), 0);
            for (int v = 0; v < k; ++v) {
                double xmax = 0;
                double ecart = 0;
                for (int i = 0; i < n; ++i) {
                    xmax = std::max(xmax, std::fabs(un[size_t(v * ld + i)]));
                    ecart = std::max(ecart, std::fabs(tous[size_t(v * ld + i)] - un[size_t(v * ld + i)]));
                }
                // Close but not bit for bit: the two solutions may round differently. The
                // comparison allows equality, so a difference of exactly 0 passes even if the
                // solution is zero.
                EXPECT_LE(ecart, 1e-14 * xmax) << v;
                for (qint64 i = n; i < ld; ++i)
                    EXPECT_EQ(tous[size_t(v * ld + i)], b[size_t(v * ld + i)]) << v; // rows past n untouched
            }
        }
    }
}

TEST_F(MatSky, ProgressAndStopOfTheSeveralVectorSolution)
{
    const Cas c = Aleatoire(100, 30, 21, Forme::Irreguliere);
    auto m = Sky(QStringLiteral("matrig"), c.h, c.a);
    ASSERT_EQ(m->Cholesky_tri(100, nullptr, 10), 0);
    std::vector<double> b(300, 1.0);
    // As many calls as three one-vector solutions, 10 each; a stop leaves the vectors as they were.
    int appels = 0;
    const TProcMatSkyProgress compter = [&](bool&) { ++appels; };
    EXPECT_EQ(m->Cholesky_solve_plusieurs(b.data(), 100, 3, 100, compter, 10), 0);
    // 3 vectors x 10 calls each.
    EXPECT_EQ(appels, 30);
    std::vector<double> b2(300, 1.0);
    appels = 0;
    const TProcMatSkyProgress arretAuVingtieme = [&](bool& stop) { stop = ++appels == 20; };
    // The stop comes after two thirds of the calls, yet none of the three vectors may show partial
    // results, so a caller can simply try again with the same data.
    EXPECT_EQ(m->Cholesky_solve_plusieurs(b2.data(), 100, 3, 100, arretAuVingtieme, 10), -1);
    EXPECT_EQ(appels, 20);
    EXPECT_EQ(b2, std::vector<double>(300, 1.0));
    // Nothing to solve, a vector step shorter than the system, an unfactorised matrix.
    EXPECT_EQ(m->Cholesky_solve_plusieurs(b2.data(), 100, 0, 100, compter, 10), 0);
    // With a step of 99 the last row of one vector would be the first of the next.
    EXPECT_EQ(MessageDe([&] { m->Cholesky_solve_plusieurs(b2.data(), 99, 3, 100, nullptr, 10); }),
              "nombre ou pas des vecteurs incorrect");
    EXPECT_EQ(MessageDe([&] { m->Cholesky_solve_plusieurs(b2.data(), 100, -1, 100, nullptr, 10); }),
              "nombre ou pas des vecteurs incorrect");
    // The count and step are valid here, so the missing factor is what gets reported.
    auto brute = Petite();
    EXPECT_EQ(MessageDe([&] { brute->Cholesky_solve_plusieurs(b2.data(), 3, 2, 3, nullptr, 10); }),
              "K : la matrice n'est pas triangulée");
}

TEST_F(MatSky, KernelsAndThreadsOfTheModule)
{
    EXPECT_TRUE(UMatSky::JeuDisponible(UMatSky::TJeuNoyaux::Sse2));
    EXPECT_TRUE(UMatSky::JeuDisponible(UMatSky::MeilleurJeu()));
    // The module has just been started by the fixture, so this is the default choice.
    EXPECT_EQ(UMatSky::JeuChoisi(), UMatSky::MeilleurJeu());
    EXPECT_EQ(UMatSky::NomJeu(UMatSky::TJeuNoyaux::Sse2), "SSE2");
    EXPECT_EQ(UMatSky::NomJeu(UMatSky::TJeuNoyaux::Avx2Fma), "AVX2+FMA");
    for (const UMatSky::TJeuNoyaux jeu : Jeux()) {
        UMatSky::ChoisirJeu(jeu);
        EXPECT_EQ(UMatSky::JeuChoisi(), jeu);
    }
    UMatSky::FixerNbThreads(3);
    EXPECT_EQ(UMatSky::NbThreads(), 3);
    // 0 asks for the module's own choice of count, which depends on the machine; only the lower
    // bound can be checked.
    UMatSky::FixerNbThreads(0);
    EXPECT_GE(UMatSky::NbThreads(), 1);

    // Before the start of the module, nothing runs.
    UMatSky::LibererMatSky();
    // Building and filling a matrix does not need the module; only the numeric work does.
    auto m = Petite();
    const QString attendu = "UMatSky non initialisé (InitialiserMatSky)";
    EXPECT_EQ(MessageDe([&] { m->Cholesky_tri(3, nullptr, 10); }), attendu);
    EXPECT_EQ(MessageDe([&] { UMatSky::JeuChoisi(); }), attendu);
    // The refused call left the matrix unfactorised, otherwise this one would fail as a second
    // factorisation.
    UMatSky::InitialiserMatSky();
    ASSERT_EQ(m->Cholesky_tri(3, nullptr, 10), 0);
    // The matrix keeps its factor after the release, but solving with it still needs the module.
    // TearDown then releases a second time, which must do no harm.
    UMatSky::LibererMatSky();
    double b[3] = {1, 2, 3};
    EXPECT_EQ(MessageDe([&] { m->Cholesky_solve(b, 3, nullptr, 10); }), attendu);
    EXPECT_EQ(MessageDe([&] { m->Cholesky_solve_plusieurs(b, 3, 1, 3, nullptr, 10); }), attendu);
}

TEST_F(MatSky, ProductWithAVectorUsesBothTriangles)
{
    Cas c = Aleatoire(30, 12, 5, Forme::Irreguliere);
    auto m = Sky(QStringLiteral("K"), c.h, c.a);
    std::vector<double> v(30);
    for (int i = 0; i < 30; ++i)
        v[i] = 1.0 + i * 0.5;
    // With n = 17 the product uses the leading block only: the sum over columns stops at n as well
    // as the rows.
    for (int n : {30, 17}) {
        // A value the product would hardly give, so a write past row n shows.
        std::vector<double> r(30, -99);
        m->MxV(r.data(), v.data(), n);
        for (int l = 0; l < n; ++l) {
            double s = 0;
            for (int k = 0; k < n; ++k)
                s += c.a[l][k] * v[k];
            // The absolute term keeps the test meaningful where the terms nearly cancel and s is
            // close to 0.
            EXPECT_NEAR(r[l], s, 1e-12 * std::fabs(s) + 1e-12) << n << " " << l;
        }
        for (int l = n; l < 30; ++l)
            EXPECT_EQ(r[l], -99); // rows past n are not touched
    }
    // In place.
    std::vector<double> w = v;
    // Source and result are the same array: a result written before its source value was last read
    // would spoil later rows, so the outcome is compared exactly with the product into a separate
    // array.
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
    // The flag must arrive as false at each call; the procedure only has to set it to ask for a
    // stop.
    const TProcMatSkyProgress arretAuTroisieme = [&](bool& stop) {
        EXPECT_FALSE(stop);
        stop = ++appels == 3;
    };
    EXPECT_EQ(m->Cholesky_tri(100, arretAuTroisieme, 10), -1);
    EXPECT_EQ(appels, 3);
    EXPECT_FALSE(m->Triangulee());
    // Stopped before column 30: the columns from 30 on are untouched, those before are final.
    const Dense u = CholeskyDense(c.a);
    for (int j = 1; j <= 100; ++j)
        for (int i = m->DebutColStd(j); i <= j; ++i) {
            // The third call at one per 10 columns comes before column 30.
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
    EXPECT_EQ(p->Cholesky_tri(100, compter, 0), 0);
    EXPECT_EQ(appels, 0);

    // The solution calls every 2 x 10 rows in each sweep.
    std::vector<double> b(100, 1.0);
    appels = 0;
    EXPECT_EQ(n->Cholesky_solve(b.data(), 100, compter, 10), 0);
    // 100 / 20 = 5 calls in each of the two sweeps.
    EXPECT_EQ(appels, 10);
    std::vector<double> b2(100, 1.0);
    appels = 0;
    // The sixth call falls in the second sweep, when the first is complete, and the caller's
    // vector must still hold its original values.
    const TProcMatSkyProgress arretAuSixieme = [&](bool& stop) { stop = ++appels == 6; };
    EXPECT_EQ(n->Cholesky_solve(b2.data(), 100, arretAuSixieme, 10), -1);
    EXPECT_EQ(appels, 6);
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
    // The values are now those of the factor, so factorising again would give the factor of the
    // wrong matrix.
    EXPECT_EQ(MessageDe([&] { m->Cholesky_tri(3, nullptr, 10); }), "K : la matrice est déjà triangulée");
    // Four equations asked of a matrix of three columns.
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
    // CreateCopy returns a plain pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<TMatSky> copie(TMatSky::CreateCopy(QStringLiteral("copie"), *m, false));
    EXPECT_EQ(Valeurs(*copie), Valeurs(*m));
    // The values copied are those of the factor, but the mark is not: the copy counts as an
    // ordinary matrix and cannot be solved with.
    EXPECT_FALSE(copie->Triangulee());
    TMatSky vide(QStringLiteral("vide"), *m, true);
    EXPECT_EQ(Valeurs(vide), std::vector<double>(5, 0.0));
    EXPECT_EQ(vide.HtCol(3), 2);

    // Same shape but one factorised: incompatible.
    EXPECT_FALSE(copie->CheckCompat(*m, false));
    // The second argument turns the answer false into an exception that names both matrices.
    EXPECT_EQ(MessageDe([&] { copie->CheckCompat(*m, true); }), "copie , K : structures incompatibles");
    EXPECT_EQ(MessageDe([&] { copie->Add(1, *m); }), "copie , K : structures incompatibles");
    // Same dimension, but column 2 is one shorter: compatibility depends on each height and not on
    // the number of columns.
    auto autre = Sky(QStringLiteral("autre"), {1, 1, 2}, Zeros(3));
    EXPECT_EQ(MessageDe([&] { vide.CopyData(*autre); }), "vide , autre : structures incompatibles");

    auto a = Petite();
    auto b = Petite();
    EXPECT_TRUE(a->CheckCompat(*b, true));
    // Adds the multiple to the matrix in place: 4 - 0.5 * 4 = 2, and -1 + 0.5 = -0.5 for the last
    // value.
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
    // One byte for the state, then 5 values of 8 bytes.
    ASSERT_EQ(b.size(), 41);
    EXPECT_EQ(b[0], 0);
    // Column 1, then column 2 diagonal first, then column 3.
    const double attendu[] = {4, 5, 2, 3, -1};
    // Value k starts at byte 1 + 8k, little-endian on disk whatever the machine.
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
    // The first byte is 1 for a factor and 0 for an assembled matrix.
    EXPECT_EQ(LireOctets(chemin)[0], 1);
    // relu was not factorised until now: loading replaces its state together with its values.
    EXPECT_EQ(relu.LoadData(chemin), "");
    EXPECT_TRUE(relu.Triangulee());
    EXPECT_EQ(Valeurs(relu), Valeurs(*m));
}

TEST_F(MatSky, TruncatedOrCorruptValuesFilesAreRefused)
{
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("matrig.tmp"));
    // The messages show the path with the platform's separators, so the expected texts must use
    // them too.
    const QString natif = QDir::toNativeSeparators(chemin);
    auto m = Petite();
    ASSERT_EQ(m->SaveData(chemin), "");
    const QByteArray b = LireOctets(chemin);

    TMatSky relu(QStringLiteral("relu"), *m, true);
    const QString taille = QStringLiteral("la taille du fichier ") + natif +
                           QStringLiteral(" ne correspond pas à la matrice relu");
    // 40 bytes is one short of the 41 expected, and the next file is one value too long; the size
    // must match exactly.
    EcrireOctets(chemin, b.left(40));
    EXPECT_EQ(relu.LoadData(chemin), taille);
    EcrireOctets(chemin, b + QByteArray(8, '\0'));
    EXPECT_EQ(relu.LoadData(chemin), taille);
    QByteArray c = b;
    // The size is right this time, so only the state byte, neither 0 nor 1, can give the file
    // away.
    c[0] = char(7);
    EcrireOctets(chemin, c);
    EXPECT_EQ(relu.LoadData(chemin), QStringLiteral("fichier de matrice incorrect ou tronqué : ") + natif);
    // None of the refused files may have changed a value.
    EXPECT_EQ(Valeurs(relu), std::vector<double>(5, 0.0));
    // Another shape.
    TMatSky grande(QStringLiteral("grande"), 4);
    // Four columns of height 1 need 1 + 4 * 8 = 33 bytes, not 41.
    for (int j = 1; j <= 4; ++j)
        grande.MinHtCol(j, 1);
    grande.InitCiel();
    EcrireOctets(chemin, b);
    EXPECT_EQ(grande.LoadData(chemin), QStringLiteral("la taille du fichier ") + natif +
                                           QStringLiteral(" ne correspond pas à la matrice grande"));
    const QString absent = dir.filePath(QStringLiteral("absent.tmp"));
    EXPECT_EQ(relu.LoadData(absent),
              QStringLiteral("impossible d'ouvrir le fichier ") + QDir::toNativeSeparators(absent));
    // The folders do not exist and saving does not create them.
    const QString impossible = dir.filePath(QStringLiteral("pas/de/dossier.tmp"));
    EXPECT_EQ(m->SaveData(impossible),
              QStringLiteral("impossible de créer le fichier ") + QDir::toNativeSeparators(impossible));
}

TEST_F(MatSky, TextDumps)
{
    auto m = Petite();
    // The lower triangle is left as empty fields, while the unstored entry (1, 3) is written as a
    // zero.
    EXPECT_EQ(m->TexteMat(false), "4.000E+00\t2.000E+00\t0.000E+00\r\n"
                                  "\t5.000E+00\t-1.000E+00\r\n"
                                  "\t\t3.000E+00\r\n");
    // Here the unstored entry is an empty field, so it can be told from a stored zero.
    EXPECT_EQ(m->TexteMat2(false), "4.000E+00\t2.000E+00\t\r\n"
                                   "\t5.000E+00\t-1.000E+00\r\n"
                                   "\t\t3.000E+00\r\n");
    // With true a line break replaces the tab between fields, so each field has its own line and
    // the empty ones become blank lines.
    EXPECT_EQ(m->TexteMat2(true), "4.000E+00\r\n2.000E+00\r\n\r\n"
                                  "\r\n5.000E+00\r\n-1.000E+00\r\n"
                                  "\r\n\r\n3.000E+00\r\n");
}
