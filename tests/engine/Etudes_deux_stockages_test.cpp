// The same study texts solved on the skyline and on the compressed columns: every displacement,
// reaction and bar force agrees to 1e-10 of the largest of its kind.
#include "EtudeTexteTest.h"

#include "engine/MVOCAGL.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class DeuxStockages : public EtudeTexteTest
{
protected:
    void TearDown() override
    {
        MVOCAGL::ModeMatrig = MVOCAGL::TModeMatrig::Auto;
        EtudeTexteTest::TearDown();
    }

    // A space frame of nx x ny bays and nz storeys, every member of nbtron segments, the bases
    // fixed but one on springs and one settled, with lies two top corners of one line moving
    // together along it; case 1 a
    // horizontal load on every top node, case 2 a uniform load on the beams along X, combination 3.
    static QStringList Portique(qint32 nx, qint32 ny, qint32 nz, qint32 nbtron, bool lies)
    {
        QStringList l{QStringLiteral("OPTIONS PS Y"), QStringLiteral("TITRE portique"),
                      QStringLiteral("NOEUDS")};
        const auto num = [&](qint32 i, qint32 j, qint32 k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
        for (qint32 k = 0; k <= nz; ++k)
            for (qint32 j = 0; j <= ny; ++j)
                for (qint32 i = 0; i <= nx; ++i)
                    l << QStringLiteral("%1 %2 %3 %4")
                             .arg(num(i, j, k))
                             .arg(6.0 * i)
                             .arg(3.5 * k)
                             .arg(5.0 * j);
        l << QStringLiteral("BARRES") << QStringLiteral("CARMAT ACIER 210000 81000 7850")
          << QStringLiteral("NBTRON %1").arg(nbtron) << QStringLiteral("TYPE 5E-3 2E-3 2E-3 1E-5 8E-6 6E-6");
        qint32 b = 1;
        QStringList poutres;
        for (qint32 k = 0; k <= nz; ++k)
            for (qint32 j = 0; j <= ny; ++j)
                for (qint32 i = 0; i <= nx; ++i) {
                    if (k < nz)
                        l << QStringLiteral("%1 %2 %3").arg(b++).arg(num(i, j, k)).arg(num(i, j, k + 1));
                    if (k > 0 && i < nx) {
                        poutres << QStringLiteral("B %1 U G 0 -300").arg(b);
                        l << QStringLiteral("%1 %2 %3").arg(b++).arg(num(i, j, k)).arg(num(i + 1, j, k));
                    }
                    if (k > 0 && j < ny)
                        l << QStringLiteral("%1 %2 %3").arg(b++).arg(num(i, j, k)).arg(num(i, j + 1, k));
                }
        l << QStringLiteral("LIAISONS");
        for (qint32 j = 0; j <= ny; ++j)
            for (qint32 i = 0; i <= nx; ++i)
                if (i != 0 || j != 0)
                    l << QStringLiteral("A %1 *BBBBBB").arg(num(i, j, 0));
        l << QStringLiteral("A 1 KTX 1E6 KTY 1E7 KTZ 1E6 BRX BRY BRZ");
        if (lies)
            l << QStringLiteral("DL %1,%2 TX").arg(num(0, 0, nz)).arg(num(nx, 0, nz));
        l << QStringLiteral("CHARGES") << QStringLiteral("CAS 1");
        for (qint32 j = 0; j <= ny; ++j)
            for (qint32 i = 0; i <= nx; ++i)
                l << QStringLiteral("N %1 50 0 20").arg(num(i, j, nz));
        l << QStringLiteral("D %1 0 -0.002 0").arg(num(nx, 0, 0));
        l << QStringLiteral("CAS 2") << poutres << QStringLiteral("COMBI 3 : 1 1.5 2 1.35");
        return l;
    }

    // Every result of the solved model, grouped by kind (node displacements, reactions, bar forces).
    // The supports are the nodes 1 .. nbAppuis.
    std::vector<std::vector<double>> Resultats(qint32 nbNoeuds, qint32 nbAppuis, qint32 nbBarres)
    {
        std::vector<std::vector<double>> r(3);
        for (qint32 cas = 1; cas <= 3; ++cas) {
            for (qint32 n = 1; n <= nbNoeuds; ++n)
                for (qint32 c = 1; c <= 6; ++c) {
                    r[0].push_back(Dep(n, c, cas));
                    if (n <= nbAppuis)
                        r[1].push_back(Reac(n, c, cas));
                }
            for (qint32 b = 1; b <= nbBarres; ++b)
                for (qint32 s : {0, -1})
                    for (qint32 c = 1; c <= 6; ++c)
                        r[2].push_back(Eff(b, s, c, cas));
        }
        return r;
    }
};

} // namespace

// Without links to 1e-10; with the penalty coupling of linked nodes (1e5 times the largest
// diagonal, which multiplies the condition number of the system as much) to the residual check's
// 1e-6: there the round-off moves with the elimination order (a few 1e-7 between orderings of the
// skyline alone).
TEST_F(DeuxStockages, SpaceFrameAgrees)
{
    const qint32 nx = 3, ny = 2, nz = 3;
    const qint32 noeuds = (nx + 1) * (ny + 1) * (nz + 1);
    const qint32 barres = (nx + 1) * (ny + 1) * nz + nz * (nx * (ny + 1) + ny * (nx + 1));
    for (bool lies : {false, true}) {
        SCOPED_TRACE(lies);
        std::vector<std::vector<double>> resultats[2];
        for (int voie = 0; voie < 2; ++voie) {
            SCOPED_TRACE(voie);
            MVOCAGL::ModeMatrig = voie == 0 ? MVOCAGL::TModeMatrig::Profil : MVOCAGL::TModeMatrig::Creuse;
            ASSERT_TRUE(Resoudre(Portique(nx, ny, nz, 3, lies))) << Messages.join('\n').toStdString();
            EXPECT_TRUE(MessagesDe('E').isEmpty());
            EXPECT_TRUE(MessagesDe('C').isEmpty()) << MessagesDe('C').join('\n').toStdString();
            EXPECT_EQ(Messages.filter(QStringLiteral("stockage creux")).size(), voie);
            EXPECT_EQ(Messages.filter(QStringLiteral("déséquilibre")).size(), 0)
                << Messages.join(QLatin1Char(10)).toStdString();
            resultats[voie] = Resultats(noeuds, (nx + 1) * (ny + 1), barres);
        }
        const double tolerance = lies ? 1e-6 : 1e-10;
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            double echelle = 0;
            for (double v : resultats[0][k])
                echelle = std::max(echelle, std::abs(v));
            ASSERT_GT(echelle, 0);
            for (size_t i = 0; i < resultats[0][k].size(); ++i)
                ASSERT_NEAR(resultats[1][k][i], resultats[0][k][i], tolerance * echelle) << i;
        }
    }
}

// A mechanism on the compressed path: the 'E' message names the node and the component, as the
// skyline's does, and nothing is listed.
TEST_F(DeuxStockages, MechanismOnBothPaths)
{
    for (auto mode : {MVOCAGL::TModeMatrig::Profil, MVOCAGL::TModeMatrig::Creuse}) {
        MVOCAGL::ModeMatrig = mode;
        // A plane truss bar hinged at both ends on a pin and a roller: the roller's FX is held by
        // nothing in Y: a bar free to spin.
        EXPECT_FALSE(Resoudre({"OPTIONS PP Y", "TITRE essai", "NOEUDS", "1 0 0", "2 4 0", "BARRES",
                               "CARMAT ACIER 210000 81000 7850", "TYPE 5E-3 0 8E-6", "1 1 2", "LIAISONS",
                               "A 1 *BB---L", "CHARGES", "CAS 1", "N 2 0 -100 0"}));
        const QStringList e = MessagesDe('E');
        ASSERT_EQ(e.size(), 1) << Messages.join('\n').toStdString();
        EXPECT_TRUE(e.at(0).contains(
            QRegularExpression(QStringLiteral("erreur au noeud [12], composante (FX|FY|MZ)"))))
            << e.at(0).toStdString();
    }
}
