// The inner calculation points of subdivided bars: the skyline of a subdivided frame stays near the
// profile of the same grid with explicit nodes, whatever order its bars are read in, and the
// results do not depend on the numbering.
#include "EtudeTexteTest.h"

#include "engine/MVOCAGL.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

enum class TOrdre { Etages, FilesDePoteaux, PoutresDabord };

class PointsInternes : public EtudeTexteTest
{
protected:
    void SetUp() override
    {
        EtudeTexteTest::SetUp();
        MVOCAGL::ModeMatrig = MVOCAGL::TModeMatrig::Profil;
    }

    void TearDown() override
    {
        MVOCAGL::ModeMatrig = MVOCAGL::TModeMatrig::Auto;
        MVOCAGL::NumerotationSansOptimisation = false;
        EtudeTexteTest::TearDown();
    }

    static constexpr qint32 Segments = 5; // the default subdivision of new bars

    struct TCadre
    {
        qint32 nx, nz;
        qint32 Grille() const { return (nx + 1) * (nz + 1); }
        qint32 Membres() const { return (nx + 1) * nz + nx * nz; }
    };

    // A plane frame (Y vertical) of nx bays of 6 m and nz storeys of 3.5 m, fixed bases; case 1 a
    // horizontal load of 50 daN on every floor node, case 2 a uniform load of 300 daN/m down on
    // every beam. Members read storey by storey (each column, then the beam to its right), column
    // line by column line then the beams, or the beams first. With explicit, each member is
    // Segments bars through explicit nodes (numbered after the grid's), one segment each;
    // otherwise one bar per member with the default subdivision. Membres gets, per member (its
    // two grid nodes), its first and last bar.
    QStringList Portique(const TCadre& c, TOrdre ordre, bool explicite)
    {
        const auto num = [&](qint32 i, qint32 k) { return 1 + i + (c.nx + 1) * k; };
        QStringList noeuds, barres, poutres;
        Membres.clear();
        qint32 suivant = c.Grille() + 1, b = 1;
        const auto membre = [&](qint32 i1, qint32 k1, qint32 i2, qint32 k2) {
            const bool poutre = k1 == k2;
            const qint32 premiere = b;
            qint32 a = num(i1, k1);
            for (qint32 m = 1; m <= (explicite ? Segments : 1); ++m) {
                qint32 z = num(i2, k2);
                if (explicite && m < Segments) {
                    z = suivant++;
                    const double t = double(m) / Segments;
                    noeuds << QStringLiteral("%1 %2 %3")
                                  .arg(z)
                                  .arg(6.0 * (i1 + t * (i2 - i1)), 0, 'g', 17)
                                  .arg(3.5 * (k1 + t * (k2 - k1)), 0, 'g', 17);
                }
                if (poutre)
                    poutres << QStringLiteral("B %1 U G 0 -300").arg(b);
                barres << QStringLiteral("%1 %2 %3").arg(b++).arg(a).arg(z);
                a = z;
            }
            Membres[{num(i1, k1), num(i2, k2)}] = {premiere, b - 1};
        };
        const auto poteaux = [&](qint32 k) {
            for (qint32 i = 0; i <= c.nx; ++i)
                membre(i, k, i, k + 1);
        };
        const auto poutresEtage = [&](qint32 k) {
            for (qint32 i = 0; i < c.nx; ++i)
                membre(i, k, i + 1, k);
        };
        for (qint32 k = 0; k <= c.nz; ++k)
            for (qint32 i = 0; i <= c.nx; ++i)
                noeuds << QStringLiteral("%1 %2 %3").arg(num(i, k)).arg(6.0 * i).arg(3.5 * k);
        switch (ordre) {
        case TOrdre::Etages:
            for (qint32 k = 0; k < c.nz; ++k)
                for (qint32 i = 0; i <= c.nx; ++i) {
                    membre(i, k, i, k + 1);
                    if (i < c.nx)
                        membre(i, k + 1, i + 1, k + 1);
                }
            break;
        case TOrdre::FilesDePoteaux:
            for (qint32 i = 0; i <= c.nx; ++i)
                for (qint32 k = 0; k < c.nz; ++k)
                    membre(i, k, i, k + 1);
            for (qint32 k = 1; k <= c.nz; ++k)
                poutresEtage(k);
            break;
        case TOrdre::PoutresDabord:
            for (qint32 k = 1; k <= c.nz; ++k)
                poutresEtage(k);
            for (qint32 k = 0; k < c.nz; ++k)
                poteaux(k);
            break;
        }
        QStringList l{QStringLiteral("OPTIONS PP Y"), QStringLiteral("TITRE portique"),
                      QStringLiteral("NOEUDS")};
        l << noeuds << QStringLiteral("BARRES") << QStringLiteral("CARMAT ACIER 210000 81000 7850");
        if (explicite)
            l << QStringLiteral("NBTRON 1");
        l << QStringLiteral("TYPE 5E-3 2E-3 4E-5") << barres << QStringLiteral("LIAISONS");
        for (qint32 i = 0; i <= c.nx; ++i)
            l << QStringLiteral("A %1 *BB---B").arg(num(i, 0));
        l << QStringLiteral("CHARGES") << QStringLiteral("CAS 1");
        for (qint32 k = 1; k <= c.nz; ++k)
            for (qint32 i = 0; i <= c.nx; ++i)
                l << QStringLiteral("N %1 50 0 0").arg(num(i, k));
        l << QStringLiteral("CAS 2") << poutres;
        return l;
    }

    // The stored values of "matrig", from the statistics line.
    qint64 ValeursProfil() const
    {
        const QStringList l = Messages.filter(QStringLiteral("taille de la matrice"));
        EXPECT_EQ(l.size(), 1) << Messages.join('\n').toStdString();
        if (l.isEmpty())
            return 0;
        QString t = l.at(0).section(QLatin1Char(':'), 1);
        t.remove(QStringLiteral("octets")).remove(QLatin1Char(' ')).remove(QChar(0xA0));
        return t.toLongLong() / 8;
    }

    // Solved on the skyline: the profile, and the results by kind (grid node displacements TX, TY,
    // RZ; base reactions; member end forces by member), both cases; the base reactions balance
    // the loads (results in N, loads in daN).
    qint64 Calculer(const TCadre& c, TOrdre ordre, bool explicite, bool nop,
                    std::vector<std::vector<double>>& r)
    {
        QStringList etude = Portique(c, ordre, explicite);
        if (nop)
            etude[0] += QStringLiteral(" NOP");
        ResoudreSansErreur(etude);
        if (HasFatalFailure())
            return 0;
        EXPECT_EQ(MVOCAGL::NbNoeudsCalcul, c.Grille() + c.Membres() * (Segments - 1));
        EXPECT_EQ(Messages.filter(QStringLiteral("stockage creux")).size(), 0);
        r.assign(3, {});
        for (qint32 cas = 1; cas <= 2; ++cas) {
            double fx = 0, fy = 0;
            for (qint32 n = 1; n <= c.Grille(); ++n)
                for (qint32 comp : {1, 2, 6}) {
                    r[0].push_back(Dep(n, comp, cas));
                    if (n <= c.nx + 1)
                        r[1].push_back(Reac(n, comp, cas));
                }
            for (qint32 n = 1; n <= c.nx + 1; ++n) {
                fx += Reac(n, 1, cas);
                fy += Reac(n, 2, cas);
            }
            const double h = 10 * 50.0 * (c.Grille() - c.nx - 1), v = 10 * 300.0 * 6 * c.nx * c.nz;
            EXPECT_NEAR(fx, cas == 1 ? -h : 0.0, 1e-9 * h);
            EXPECT_NEAR(fy, cas == 2 ? v : 0.0, 1e-9 * v);
            for (const auto& [noeuds, barres] : Membres)
                for (qint32 comp : {1, 2, 6}) {
                    r[2].push_back(Eff(barres.first, 0, comp, cas));
                    r[2].push_back(Eff(barres.second, -1, comp, cas));
                }
        }
        return ValeursProfil();
    }

    // Every result within tol of the largest of its kind.
    static void Comparer(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b,
                         double tol)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k) {
            SCOPED_TRACE(k);
            double echelle = 0;
            for (double v : b[k])
                echelle = std::max(echelle, std::abs(v));
            ASSERT_GT(echelle, 0);
            ASSERT_EQ(a[k].size(), b[k].size());
            for (size_t i = 0; i < a[k].size(); ++i)
                ASSERT_NEAR(a[k][i], b[k][i], tol * echelle) << i;
        }
    }

    std::map<std::pair<qint32, qint32>, std::pair<qint32, qint32>> Membres;
};

} // namespace

// The explicit grid read storey by storey is the well-numbered reference. The subdivided frame,
// read in each order, keeps within 1.6 times its profile; its results agree with the node-table
// numbering (NOP) of the same frame to 1e-10 and with the explicit grid, a model of other
// round-off (its nodes' coordinates and bar lengths), to 1e-8.
TEST_F(PointsInternes, SubdividedFrameKeepsNearTheExplicitGridsProfile)
{
    for (const TCadre& c : {TCadre{6, 10}, TCadre{12, 4}, TCadre{3, 16}}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.nx).arg(c.nz).toStdString());
        std::vector<std::vector<double>> reference, nop, r;
        const qint64 profilReference = Calculer(c, TOrdre::Etages, true, false, reference);
        ASSERT_FALSE(HasFatalFailure());
        Calculer(c, TOrdre::Etages, false, true, nop);
        ASSERT_FALSE(HasFatalFailure());
        for (TOrdre ordre : {TOrdre::Etages, TOrdre::FilesDePoteaux, TOrdre::PoutresDabord}) {
            SCOPED_TRACE(int(ordre));
            const qint64 profil = Calculer(c, ordre, false, false, r);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_LE(double(profil), 1.6 * double(profilReference)) << profil << " / " << profilReference;
            Comparer(r, nop, 1e-10);
            Comparer(r, reference, 1e-8);
        }
    }
}
