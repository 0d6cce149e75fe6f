#include "common/MessageDe.h"
#include "foundation/Exception.h"
#include "numeric/UMatCreuse.h"
#include "numeric/UMatSky.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// A system made of elements: each couples a few equations (the DOF of one element) with a small
// symmetric positive block, as an assembly does. The same lists shape both storages.
struct Systeme
{
    qint32 n = 0;
    std::vector<std::vector<qint32>> listes;
    // The entries each element adds: (row, column, value), row <= column.
    struct Entree
    {
        qint32 i, j;
        double v;
    };
    std::vector<Entree> entrees;
};

Systeme Aleatoire(qint32 n, qint32 elements, std::mt19937& g)
{
    Systeme s;
    s.n = n;
    std::uniform_int_distribution<qint32> eq(1, n), taille(1, 6);
    std::uniform_real_distribution<double> val(-1, 1);
    // Every equation in some element (a chain), then random couplings far apart.
    for (qint32 r = 1; r < n; ++r)
        s.listes.push_back({r, r + 1});
    for (qint32 e = 0; e < elements; ++e) {
        std::vector<qint32> l;
        for (qint32 k = taille(g); k > 0; --k)
            l.push_back(eq(g));
        s.listes.push_back(l);
    }
    for (const auto& l : s.listes) {
        // B^T B + m I on the element's distinct equations.
        std::vector<qint32> u = l;
        std::sort(u.begin(), u.end());
        u.erase(std::unique(u.begin(), u.end()), u.end());
        const size_t m = u.size();
        std::vector<double> B(m * m);
        for (double& b : B)
            b = val(g);
        for (size_t a = 0; a < m; ++a)
            for (size_t c = a; c < m; ++c) {
                double v = a == c ? double(m) : 0.0;
                for (size_t k = 0; k < m; ++k)
                    v += B[k * m + a] * B[k * m + c];
                s.entrees.push_back({u[a], u[c], v});
            }
    }
    return s;
}

std::unique_ptr<TMatSky> Matrice(const Systeme& s, bool creuse)
{
    auto K = std::make_unique<TMatSky>(QStringLiteral("K"), s.n);
    if (creuse)
        K->RendreCreuse();
    for (const auto& l : s.listes) {
        const qint32 smin = *std::min_element(l.begin(), l.end());
        for (qint32 r : l)
            K->MinHtCol(r, r - smin + 1);
        if (creuse)
            K->AjouterListeCreuse(l.data(), qint32(l.size()));
    }
    K->InitCiel();
    for (const auto& e : s.entrees)
        K->CellStd(e.i, e.j) += e.v;
    return K;
}

QByteArray Lire(const QString& f)
{
    QFile q(f);
    return q.open(QIODevice::ReadOnly) ? q.readAll() : QByteArray();
}

} // namespace

// The two storages of the same assembled system: the same entries, the same values file (the
// skyline's layout), the same product, and solutions equal to 1e-10 relative; the compressed one
// stores far fewer values.
TEST(MatCreuse, SameSystemBothWays)
{
    std::mt19937 g(7);
    const Systeme s = Aleatoire(400, 300, g);
    auto P = Matrice(s, false);
    auto C = Matrice(s, true);
    ASSERT_TRUE(C->Creuse());
    EXPECT_EQ(C->NbElts(), P->NbElts());
    EXPECT_LT(C->NbValeursStockees(), P->NbValeursStockees() / 2);
    for (qint32 j = 1; j <= s.n; ++j) {
        EXPECT_EQ(C->HtCol(j), P->HtCol(j));
        for (qint32 i = 1; i <= j; ++i)
            ASSERT_EQ(C->GetCellStd0(i, j), P->GetCellStd0(i, j)) << i << " " << j;
    }

    QTemporaryDir d;
    const QString fp = d.filePath(QStringLiteral("p.tmp")), fc = d.filePath(QStringLiteral("c.tmp"));
    EXPECT_EQ(P->SaveData(fp), QString());
    EXPECT_EQ(C->SaveData(fc), QString());
    EXPECT_EQ(Lire(fc), Lire(fp));
    EXPECT_FALSE(QFile::exists(fc + QStringLiteral(".part")));

    std::vector<double> x(size_t(s.n)), yp(size_t(s.n)), yc(size_t(s.n));
    for (qint32 i = 0; i < s.n; ++i)
        x[size_t(i)] = std::sin(double(i));
    P->MxV(yp.data(), x.data(), s.n);
    C->MxV(yc.data(), x.data(), s.n);
    for (qint32 i = 0; i < s.n; ++i)
        EXPECT_NEAR(yc[size_t(i)], yp[size_t(i)], 1e-12 * (1 + std::fabs(yp[size_t(i)])));

    UMatSky::InitialiserMatSky();
    const qint32 nb = 3;
    std::vector<double> bp(size_t(nb) * size_t(s.n + 5)), bc;
    for (size_t k = 0; k < bp.size(); ++k)
        bp[k] = std::cos(double(k));
    bc = bp;
    std::vector<double> avant(size_t(s.n));
    for (qint32 j = 1; j <= s.n; ++j)
        avant[size_t(j - 1)] = C->GetCellStd0(j, j);
    ASSERT_EQ(P->Cholesky_tri(s.n, nullptr, 0), 0);
    ASSERT_EQ(C->Cholesky_tri(s.n, nullptr, 0), 0);
    EXPECT_TRUE(C->Triangulee());
    ASSERT_EQ(P->Cholesky_solve_plusieurs(bp.data(), s.n + 5, nb, s.n, nullptr, 0), 0);
    ASSERT_EQ(C->Cholesky_solve_plusieurs(bc.data(), s.n + 5, nb, s.n, nullptr, 0), 0);
    double norme = 0;
    for (double v : bp)
        norme = std::max(norme, std::fabs(v));
    for (size_t k = 0; k < bp.size(); ++k)
        EXPECT_NEAR(bc[k], bp[k], 1e-10 * norme);
    // The values stay as assembled beside the factor.
    for (qint32 j = 1; j <= s.n; j += 37)
        EXPECT_EQ(C->GetCellStd0(j, j), avant[size_t(j - 1)]);
    UMatSky::LibererMatSky();
}

// The sparse factor and solution are the same to the bit on one thread and on eight: a system
// large enough for supernodes of thousands of entries (CHOLMOD's OpenMP loops and the BLAS).
TEST(MatCreuse, SameBitsWhateverTheThreadCount)
{
    std::mt19937 g(5);
    const Systeme s = Aleatoire(2500, 2500, g);
    const qint32 nb = 2;
    std::vector<double> solutions[2];
    const int avant = omp_get_max_threads();
    UMatSky::InitialiserMatSky();
    for (int k = 0; k < 2; ++k) {
        omp_set_num_threads(k == 0 ? 1 : 8);
        auto C = Matrice(s, true);
        ASSERT_EQ(C->Cholesky_tri(s.n, nullptr, 0), 0);
        std::vector<double>& b = solutions[k];
        b.resize(size_t(nb) * size_t(s.n));
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = std::cos(double(i));
        ASSERT_EQ(C->Cholesky_solve_plusieurs(b.data(), s.n, nb, s.n, nullptr, 0), 0);
    }
    omp_set_num_threads(avant);
    UMatSky::LibererMatSky();
    ASSERT_EQ(solutions[0].size(), solutions[1].size());
    EXPECT_EQ(std::memcmp(solutions[0].data(), solutions[1].data(), solutions[0].size() * sizeof(double)), 0);
}

// The leading block only: the columns beyond n are neither factorised nor needed.
TEST(MatCreuse, LeadingBlock)
{
    std::mt19937 g(11);
    const Systeme s = Aleatoire(60, 40, g);
    auto P = Matrice(s, false);
    auto C = Matrice(s, true);
    UMatSky::InitialiserMatSky();
    const qint32 n = 45;
    ASSERT_EQ(P->Cholesky_tri(n, nullptr, 0), 0);
    ASSERT_EQ(C->Cholesky_tri(n, nullptr, 0), 0);
    std::vector<double> bp(size_t(n), 1.0), bc(size_t(n), 1.0);
    P->Cholesky_solve(bp.data(), n, nullptr, 0);
    C->Cholesky_solve(bc.data(), n, nullptr, 0);
    for (qint32 i = 0; i < n; ++i)
        EXPECT_NEAR(bc[size_t(i)], bp[size_t(i)], 1e-10 * (1 + std::fabs(bp[size_t(i)])));
    EXPECT_THROW(C->Cholesky_solve(bc.data(), n - 1, nullptr, 0), Exception);
    UMatSky::LibererMatSky();
}

// A matrix that is not positive definite: the failing equation in the matrix's own numbering, the
// matrix not marked factorised. Exact singularity, a mechanism that rounding keeps positive, and a
// diagonal that is not positive.
TEST(MatCreuse, FailingEquation)
{
    struct TCas
    {
        double a11, a12, a22;
        std::vector<qint32> attendues;
    };
    for (const TCas& t :
         {TCas{1, 1, 1, {1, 2}}, TCas{1, 1, 1 + 1e-15, {1, 2}}, TCas{1, 0, -1, {2}}, TCas{0, 0, 1, {1}}}) {
        SCOPED_TRACE(t.a22);
        TMatSky K(QStringLiteral("K"), 3);
        K.RendreCreuse();
        const qint32 l[2] = {1, 2}, m[1] = {3};
        K.MinHtCol(2, 2);
        K.MinHtCol(1, 1);
        K.MinHtCol(3, 1);
        K.AjouterListeCreuse(l, 2);
        K.AjouterListeCreuse(m, 1);
        K.InitCiel();
        K.CellStd(1, 1) = t.a11;
        K.CellStd(1, 2) = t.a12;
        K.CellStd(2, 2) = t.a22;
        K.CellStd(3, 3) = 5;
        const qint32 statut = K.Cholesky_tri(3, nullptr, 0);
        EXPECT_NE(std::find(t.attendues.begin(), t.attendues.end(), statut), t.attendues.end()) << statut;
        EXPECT_FALSE(K.Triangulee());
    }
}

// Outside the pattern (inside the profile): nothing to write, a zero to read; a values file with a
// value there is refused and the matrix keeps its values; a factorised compressed matrix has no
// values file; a copy keeps the pattern.
// The places of a column's entries found together are those found one by one: rows repeated,
// rows outside the pattern, a column with its diagonal alone.
TEST(MatCreuse, EntriesOfAColumnTogetherAreThoseFoundOneByOne)
{
    TMatSky K(QStringLiteral("K"), 6);
    K.RendreCreuse();
    const qint32 a[3] = {1, 3, 6}, b[2] = {2, 5}, c[1] = {4};
    for (qint32 col = 1; col <= 6; ++col)
        K.MinHtCol(col, col);
    K.AjouterListeCreuse(a, 3);
    K.AjouterListeCreuse(b, 2);
    K.AjouterListeCreuse(c, 1);
    K.InitCiel();
    TMatCreuse& m = *K.StockageCreux();
    const struct
    {
        qint32 col;
        std::vector<qint32> lignes;
    } cas[] = {
        {6, {1, 2, 3, 3, 4, 6}}, {5, {2, 5}}, {5, {1, 3, 4}}, {4, {4}}, {3, {1, 1, 2, 3}}, {1, {1}},
    };
    for (const auto& k : cas) {
        std::vector<double*> p(k.lignes.size());
        m.EntreesColonne(k.col, k.lignes.data(), qint32(k.lignes.size()), p.data());
        for (size_t i = 0; i < k.lignes.size(); ++i)
            EXPECT_EQ(p[i], m.Entree(k.lignes[i], k.col)) << k.col << " " << k.lignes[i];
    }
}

TEST(MatCreuse, PatternBounds)
{
    TMatSky K(QStringLiteral("K"), 3);
    K.RendreCreuse();
    const qint32 a[2] = {1, 3}, b[1] = {2};
    K.MinHtCol(3, 3);
    K.MinHtCol(1, 1);
    K.MinHtCol(2, 1);
    K.AjouterListeCreuse(a, 2);
    K.AjouterListeCreuse(b, 1);
    K.InitCiel();
    EXPECT_EQ(K.NbValeursStockees(), 4);
    EXPECT_EQ(K.NbElts(), 5);
    K.CellStd(1, 1) = 4;
    K.CellStd(3, 1) = 1;
    K.CellStd(2, 2) = 3;
    K.CellStd(3, 3) = 2;
    EXPECT_TRUE(K.InMat(2, 3));
    EXPECT_EQ(K.GetCellStd0(2, 3), 0);
    EXPECT_EQ(K.GetCellStd(2, 3), 0);
    EXPECT_EQ(K.GetCellSky(3, 2), 0);
    EXPECT_EQ(MessageDe([&] { K.CellStd(2, 3) = 1; }), QStringLiteral("position hors de la colonne"));
    EXPECT_EQ(MessageDe([&] { K.SetCellSky(3, 2, 1); }), QStringLiteral("position hors de la colonne"));

    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("k.tmp"));
    ASSERT_EQ(K.SaveData(f), QString());
    EXPECT_EQ(QFileInfo(f).size(), 1 + 5 * 8);
    // A skyline matrix of the same profile with a value at (2, 3).
    TMatSky S(QStringLiteral("S"), 3);
    S.MinHtCol(3, 3);
    S.MinHtCol(1, 1);
    S.MinHtCol(2, 1);
    S.InitCiel();
    S.CellStd(2, 3) = 7;
    S.CellStd(1, 1) = 1;
    const QString g = d.filePath(QStringLiteral("s.tmp"));
    ASSERT_EQ(S.SaveData(g), QString());
    EXPECT_TRUE(K.LoadData(g).contains(QStringLiteral("hors du motif")));
    EXPECT_EQ(K.GetCellStd(1, 1), 4);
    EXPECT_EQ(K.LoadData(f), QString());
    EXPECT_EQ(K.GetCellStd(1, 3), 1);

    std::unique_ptr<TMatSky> copie(TMatSky::CreateCopy(QStringLiteral("C"), K, true));
    EXPECT_TRUE(copie->Creuse());
    EXPECT_EQ(copie->GetCellStd(1, 1), 0);
    EXPECT_TRUE(copie->CheckCompat(K, false));
    EXPECT_FALSE(S.CheckCompat(K, false));

    ASSERT_EQ(K.Cholesky_tri(3, nullptr, 0), 0);
    EXPECT_FALSE(K.SaveData(f).isEmpty());
    EXPECT_EQ(K.GetCellStd(1, 1), 4);
    K.ClearData();
    EXPECT_FALSE(K.Triangulee());
    EXPECT_EQ(K.GetCellStd(1, 1), 0);
}

// The compressed pattern is exactly the diagonal and every pair of each list, lists with repeated
// and unordered numbers included, whatever the count of lists touching a column.
TEST(MatCreuse, PatternIsEveryPairOfEachList)
{
    std::mt19937 g(7);
    for (qint32 n : {1, 7, 200}) {
        SCOPED_TRACE(n);
        std::uniform_int_distribution<qint32> eq(1, n), taille(1, 9);
        TMatCreuse M(n);
        std::vector<std::set<qint32>> attendu(size_t(n) + 1);
        for (qint32 j = 1; j <= n; ++j)
            attendu[size_t(j)].insert(j);
        for (qint32 l = 0; l < 3 * n; ++l) {
            std::vector<qint32> liste;
            for (qint32 k = taille(g); k > 0; --k)
                liste.push_back(eq(g));
            if (l % 5 == 0)
                liste.push_back(liste.front());
            for (qint32 a : liste)
                for (qint32 b : liste)
                    attendu[size_t(std::max(a, b))].insert(std::min(a, b));
            M.AjouterListe(liste.data(), qint32(liste.size()));
        }
        M.Construire();
        qint64 total = 0;
        for (qint32 j = 1; j <= n; ++j) {
            const std::vector<qint32> lignes(M.LignesColonne(j), M.LignesColonne(j) + M.NbEntreesColonne(j));
            std::vector<qint32> voulues;
            for (qint32 r : attendu[size_t(j)])
                voulues.push_back(r - 1);
            ASSERT_EQ(lignes, voulues) << j;
            EXPECT_EQ(M.PremiereLigne(j), voulues.front() + 1);
            total += qint64(voulues.size());
        }
        EXPECT_EQ(M.NbEntrees(), total);
    }
}

// The progress procedure is heard before the factorisation and each solution: a stop returns -1.
TEST(MatCreuse, ProgressStops)
{
    std::mt19937 g(3);
    const Systeme s = Aleatoire(50, 20, g);
    auto C = Matrice(s, true);
    qint32 appels = 0;
    const TProcMatSkyProgress arret = [&](bool& stop) {
        ++appels;
        stop = true;
    };
    EXPECT_EQ(C->Cholesky_tri(s.n, arret, 10), -1);
    EXPECT_FALSE(C->Triangulee());
    EXPECT_EQ(C->Cholesky_tri(s.n, nullptr, 0), 0);
    std::vector<double> b(size_t(s.n), 1.0);
    EXPECT_EQ(C->Cholesky_solve(b.data(), s.n, arret, 10), -1);
    EXPECT_EQ(b[0], 1.0);
    EXPECT_EQ(appels, 2);
}

// The factor's size is known after the analysis, before any numeric work.
TEST(MatCreuse, FactorSizeBeforeFactorising)
{
    std::mt19937 g(5);
    const Systeme s = Aleatoire(200, 100, g);
    auto C = Matrice(s, true);
    const qint64 octets = C->OctetsFactorisation(s.n);
    EXPECT_GT(octets, 8 * C->NbValeursStockees() / 2);
    EXPECT_LT(octets, 8 * qint64(s.n) * s.n);
    EXPECT_GT(UMatCreuse::MemoireDisponible(), 0);
    EXPECT_EQ(UMatCreuse::TexteTaille(1234567), QStringLiteral("1 234 567 octets"));
}
