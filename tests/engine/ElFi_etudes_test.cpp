// Finite-element studies read with the real readers and solved by the engine in the driver's
// order: DKT18 plates against the Kirchhoff plate's double sine series (with the material's ν),
// CUBE8 cantilevers against beam theory. Units of the texts: m, daN, MPa (the defaults).
#include "EtudeTexteTest.h"

#include "engine/MVOCAGL.h"
#include "model/UO_ElFi.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double E = 2.1e11;

// Kirchhoff plate, simply supported square of side a, uniform q: the centre deflection and
// bending moment as multiples of q·a⁴/D and q·a², from the double sine series.
double CoefFlecheNavier()
{
    double s = 0;
    for (int m = 1; m < 400; m += 2)
        for (int n = 1; n < 400; n += 2) {
            const double signe = ((m + n) / 2 - 1) % 2 == 0 ? 1.0 : -1.0;
            const double d = double(m * m + n * n);
            s += signe / (double(m) * n * d * d);
        }
    return 16.0 / std::pow(M_PI, 6) * s;
}

double CoefMomentNavier(double nu)
{
    double s = 0;
    for (int m = 1; m < 2000; m += 2)
        for (int n = 1; n < 2000; n += 2) {
            const double signe = ((m + n) / 2 - 1) % 2 == 0 ? 1.0 : -1.0;
            const double d = double(m * m + n * n);
            s += signe * (double(m) * m + nu * n * n) / (double(m) * n * d * d);
        }
    return 16.0 / std::pow(M_PI, 4) * s;
}

class EtudesElFis : public EtudeTexteTest
{
protected:
    void ResoudreSansErreur(const QStringList& l)
    {
        ASSERT_TRUE(Resoudre(l)) << Messages.join('\n').toStdString() << Boites.join('\n').toStdString();
        EXPECT_TRUE(MessagesDe('E').isEmpty()) << Messages.join('\n').toStdString();
        EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 0);
    }

    static QString Liste(const std::vector<qint32>& numeros)
    {
        QStringList l;
        for (qint32 n : numeros)
            l << QString::number(n);
        return l.join(u',');
    }

    static TElFi* ElFi(qint32 n) { return dynamic_cast<TElFi*>(UEltsGlb::TrouverElement(n)); }
    // Component 0..5 of an element's stored result (DKT18: membrane stresses, then moments per
    // unit length, compression positive).
    static double Resultat(qint32 n, qint32 composante, qint32 cas = 1)
    {
        TElFi* e = ElFi(n);
        EXPECT_NE(e, nullptr) << "élt " << n;
        if (!e || !e->EffortsElfi)
            return 0;
        return e->EffortsElfi->GetD({0, qint32(Slot(cas)), composante});
    }

    // A square plate of side a in the XY plane, nc × nc cells of two DKT18 triangles each (nodes
    // counter-clockwise seen from +Z), uniform pressure q downward; in-plane motions and RZ
    // blocked everywhere, the edges simply supported or clamped.
    static QStringList Plaque(qint32 nc, double a, double t, double q, bool encastree)
    {
        const double h = a / nc;
        auto nd = [nc](qint32 i, qint32 j) { return i * (nc + 1) + j + 1; };
        QStringList l{QStringLiteral("OPTIONS PS Z"), QStringLiteral("TITRE plaque"),
                      QStringLiteral("NOEUDS")};
        std::vector<qint32> bord;
        for (qint32 i = 0; i <= nc; ++i)
            for (qint32 j = 0; j <= nc; ++j) {
                l << QStringLiteral("%1 %2 %3 0").arg(nd(i, j)).arg(j * h, 0, 'g', 17).arg(i * h, 0, 'g', 17);
                if (i == 0 || j == 0 || i == nc || j == nc)
                    bord.push_back(nd(i, j));
            }
        l << QStringLiteral("BARRES") << QStringLiteral("CARMAT ACIER 210000 80769.230769230769 7850")
          << QStringLiteral("MAILLAGES") << QStringLiteral("ELFI DKT18 ACIER %1").arg(t, 0, 'g', 17);
        qint32 e = 0;
        for (qint32 i = 0; i < nc; ++i)
            for (qint32 j = 0; j < nc; ++j) {
                l << QStringLiteral("%1 %2 %3 %4")
                         .arg(++e)
                         .arg(nd(i, j))
                         .arg(nd(i, j + 1))
                         .arg(nd(i + 1, j + 1));
                l << QStringLiteral("%1 %2 %3 %4")
                         .arg(++e)
                         .arg(nd(i, j))
                         .arg(nd(i + 1, j + 1))
                         .arg(nd(i + 1, j));
            }
        l << QStringLiteral("LIAISONS") << QStringLiteral("A 1A%1 *BBLLLB").arg(nd(nc, nc))
          << QStringLiteral("A %1 %2").arg(Liste(bord),
                                           encastree ? QStringLiteral("*--BBB-") : QStringLiteral("*--B---"))
          << QStringLiteral("CHARGES") << QStringLiteral("CAS 1")
          << QStringLiteral("EF 1A%1 U G 0 0 %2").arg(e).arg(-q / 10, 0, 'g', 17);
        return l;
    }

    // The material's ν as the engine reads it.
    static double NuAcier() { return 210000.0 / (2 * 80769.230769230769) - 1; }
};

} // namespace

// Simply supported plate, 8 × 8 and 16 × 16 cells: centre deflection within 2% and 1% of the
// series, the error falling at least threefold; the centre elements' moment at 16 × 16.
TEST_F(EtudesElFis, SimplySupportedPlate)
{
    constexpr double a = 1, t = 0.01, q = 1e4;
    const double nu = NuAcier();
    const double D = E * t * t * t / (12 * (1 - nu * nu));
    const double wSerie = CoefFlecheNavier() * q * a * a * a * a / D;
    EXPECT_NEAR(CoefFlecheNavier(), 0.00406235, 1e-7);
    double erreurs[2] = {0, 0};
    const qint32 tailles[2] = {8, 16};
    for (int k = 0; k < 2; ++k) {
        const qint32 nc = tailles[k];
        SCOPED_TRACE(nc);
        ResoudreSansErreur(Plaque(nc, a, t, q, false));
        const qint32 centre = (nc / 2) * (nc + 1) + nc / 2 + 1;
        const double w = -Dep(centre, 3);
        erreurs[k] = std::abs(w - wSerie) / wSerie;
        EXPECT_LT(erreurs[k], k == 0 ? 0.02 : 0.01) << w << " " << wSerie;
        // Every reaction together carries the whole load.
        double r = 0;
        for (qint32 n = 1; n <= (nc + 1) * (nc + 1); ++n)
            r += Reac(n, 3);
        EXPECT_NEAR(r, q * a * a, 1e-6 * q * a * a);
        if (nc == 16) {
            // The six triangles around the centre node; the centre's moment is the same in every
            // direction, so the mean of the two normal moments does not depend on the local axes.
            const qint32 c = 7 * 16 + 7; // cell (7, 7), 0-based
            const qint32 elts[6] = {2 * c + 1,        2 * c + 2,        2 * (c + 1) + 2,
                                    2 * (c + 16) + 1, 2 * (c + 17) + 1, 2 * (c + 17) + 2};
            double m = 0;
            for (qint32 n : elts) {
                m += (Resultat(n, 3) + Resultat(n, 4)) / 2 / 6;
                // Sagging: the upper face compressed, stored positive.
                EXPECT_GT(Resultat(n, 3), 0);
            }
            const double mSerie = CoefMomentNavier(nu) * q * a * a;
            EXPECT_NEAR(CoefMomentNavier(0.3), 0.0479, 5e-5);
            EXPECT_NEAR(m, mSerie, 0.025 * mSerie);
        }
    }
    EXPECT_GE(erreurs[0], 3 * erreurs[1]) << erreurs[0] << " " << erreurs[1];
}

// One DKT18 on the inclined plane through (0, 0, 0), (4, 0, 0), (0, 3, 4): area 10, unit normal
// n = (0, −0.8, 0.6) (first side × second side). A projected load (P) is the load read times
// |n·axis|; a level load (H) is (level − centroid height) × unit weight along n, nothing when the
// centroid (height 4/3) is above the level. Each corner takes a third. The corners hold their
// translations: the reactions give back the nodal forces (daN/m², daN/m³ read; N here).
TEST_F(EtudesElFis, ProjectedAndLevelLoadsOnOneElement)
{
    constexpr double A = 10, ny = -0.8, nz = 0.6;
    const double zc = 4.0 / 3, p = (3 - zc) * 10000;
    struct TCas
    {
        const char* charge;
        double fy, fz; // force at each corner, N
    };
    const TCas cas[] = {
        {"EF 1 U P Z 0 50 -100", 500 * nz * A / 3, -1000 * nz * A / 3},
        {"EF 1 U P Y 0 50 -100", 500 * std::abs(ny) * A / 3, -1000 * std::abs(ny) * A / 3},
        {"EF 1 U P X 0 50 -100", 0, 0},
        {"EF 1 U H 3 1000", ny * p * A / 3, nz * p * A / 3},
        {"EF 1 U H 1 1000", 0, 0},
    };
    QStringList l{
        QStringLiteral("OPTIONS PS Z"),  QStringLiteral("TITRE incline"),
        QStringLiteral("NOEUDS"),        QStringLiteral("1 0 0 0"),
        QStringLiteral("2 4 0 0"),       QStringLiteral("3 0 3 4"),
        QStringLiteral("BARRES"),        QStringLiteral("CARMAT ACIER 210000 80769.230769230769 7850"),
        QStringLiteral("MAILLAGES"),     QStringLiteral("ELFI DKT18 ACIER 0.01"),
        QStringLiteral("1 1 2 3"),       QStringLiteral("LIAISONS"),
        QStringLiteral("A 1A3 *BBBLBB"), QStringLiteral("CHARGES")};
    qint32 k = 0;
    for (const TCas& c : cas)
        l << QStringLiteral("CAS %1").arg(++k) << QString::fromUtf8(c.charge);
    ResoudreSansErreur(l);
    k = 0;
    for (const TCas& c : cas) {
        ++k;
        SCOPED_TRACE(c.charge);
        for (qint32 n = 1; n <= 3; ++n) {
            EXPECT_NEAR(Reac(n, 1, k), 0, 1e-9) << n;
            EXPECT_NEAR(-Reac(n, 2, k), c.fy, 1e-9 * std::max(1.0, std::abs(c.fy))) << n;
            EXPECT_NEAR(-Reac(n, 3, k), c.fz, 1e-9 * std::max(1.0, std::abs(c.fz))) << n;
        }
    }
}

// A simply supported square plate compressed along X on two opposite edges, the others free to
// move in-plane: the buckling multiplier times the applied stress is the plate's critical stress
// 4π²D/(a²t), within 3 % at 8 × 8 cells and 1 % at 16 × 16, the error falling.
TEST_F(EtudesElFis, CompressedPlateBucklesAtItsCriticalStress)
{
    constexpr double a = 1, t = 0.01, sigma = 2e4; // Pa, about a quarter of the critical stress
    const double nu = NuAcier();
    const double D = E * t * t * t / (12 * (1 - nu * nu));
    const double critique = 4 * M_PI * M_PI * D / (a * a * t);
    double erreurs[2] = {0, 0};
    const qint32 tailles[2] = {8, 16};
    for (int k = 0; k < 2; ++k) {
        const qint32 nc = tailles[k];
        SCOPED_TRACE(nc);
        QStringList l = Plaque(nc, a, t, 0, false);
        l = l.mid(0, l.indexOf(QStringLiteral("LIAISONS")));
        auto nd = [nc](qint32 i, qint32 j) { return i * (nc + 1) + j + 1; };
        std::vector<qint32> bord, gauche;
        for (qint32 i = 0; i <= nc; ++i)
            for (qint32 j = 0; j <= nc; ++j)
                if (i == 0 || j == 0 || i == nc || j == nc)
                    bord.push_back(nd(i, j));
        for (qint32 i = 0; i <= nc; ++i)
            gauche.push_back(nd(i, 0));
        l << QStringLiteral("LIAISONS") << QStringLiteral("A 1A%1 *LLLLLB").arg(nd(nc, nc))
          << QStringLiteral("A %1 *--B---").arg(Liste(bord))
          << QStringLiteral("A %1 *B-----").arg(Liste(gauche)) << QStringLiteral("A 1 *-B----")
          << QStringLiteral("CHARGES") << QStringLiteral("CAS 1 FLB 6 = compression");
        // σ·t per metre of the loaded edge, shared between its nodes (half at the corners).
        const double h = a / nc;
        for (qint32 i = 0; i <= nc; ++i) {
            const double f = sigma * t * h * (i == 0 || i == nc ? 0.5 : 1.0);
            l << QStringLiteral("N %1 %2 0 0").arg(nd(i, nc)).arg(-f / 10, 0, 'g', 17);
        }
        ResoudreSansErreur(l);
        if (HasFatalFailure())
            return;
        const TFMatrix& M = MVOCAGL::MatResulVPFlambement;
        ASSERT_GE(M.nco, 1);
        const double lambda = *UMatriceFortran2::PCellMatD(M, MVOCAGL::LigneValeurPropre(), 1);
        erreurs[k] = std::abs(lambda * sigma - critique) / critique;
        EXPECT_LT(erreurs[k], k == 0 ? 0.03 : 0.01) << lambda * sigma << " " << critique;
    }
    EXPECT_GT(erreurs[0], erreurs[1]) << erreurs[0] << " " << erreurs[1];
}

// Clamped plate, 16 × 16 cells: centre deflection within 1.5%.
TEST_F(EtudesElFis, ClampedPlate)
{
    constexpr double a = 1, t = 0.01, q = 1e4;
    const double nu = NuAcier();
    const double D = E * t * t * t / (12 * (1 - nu * nu));
    ResoudreSansErreur(Plaque(16, a, t, q, true));
    const double w = -Dep(8 * 17 + 8 + 1, 3);
    const double wRef = 0.00126532 * q * a * a * a * a / D;
    EXPECT_NEAR(w, wRef, 0.015 * wRef);
}

namespace {

// A CUBE8 cantilever along X of length L, depth H (Y) in nh cells, width B (Z) in one cell,
// n cells long, ν = 0; the face x = 0 fixed. The nodes: (i along X, j along Y, k along Z).
class Cantilever : public EtudesElFis
{
protected:
    static qint32 Nd(qint32 n, qint32 nh, qint32 i, qint32 j, qint32 k)
    {
        (void)n;
        return (i * (nh + 1) + j) * 2 + k + 1;
    }

    static QStringList Poutre(qint32 n, qint32 nh, double L, double H, double B, const QStringList& charges)
    {
        QStringList l{QStringLiteral("OPTIONS PS Z"), QStringLiteral("TITRE console"),
                      QStringLiteral("NOEUDS")};
        std::vector<qint32> encastres;
        for (qint32 i = 0; i <= n; ++i)
            for (qint32 j = 0; j <= nh; ++j)
                for (qint32 k = 0; k <= 1; ++k) {
                    l << QStringLiteral("%1 %2 %3 %4")
                             .arg(Nd(n, nh, i, j, k))
                             .arg(L * i / n, 0, 'g', 17)
                             .arg(H * j / nh - H / 2, 0, 'g', 17)
                             .arg(B * k, 0, 'g', 17);
                    if (i == 0)
                        encastres.push_back(Nd(n, nh, i, j, k));
                }
        l << QStringLiteral("BARRES") << QStringLiteral("CARMAT BETON 210000 105000 0")
          << QStringLiteral("MAILLAGES") << QStringLiteral("ELFI CUBE8 BETON");
        qint32 e = 0;
        for (qint32 i = 0; i < n; ++i)
            for (qint32 j = 0; j < nh; ++j) {
                const qint32 c[8] = {Nd(n, nh, i, j, 0),         Nd(n, nh, i + 1, j, 0),
                                     Nd(n, nh, i + 1, j + 1, 0), Nd(n, nh, i, j + 1, 0),
                                     Nd(n, nh, i, j, 1),         Nd(n, nh, i + 1, j, 1),
                                     Nd(n, nh, i + 1, j + 1, 1), Nd(n, nh, i, j + 1, 1)};
                QString s = QString::number(++e);
                for (qint32 x : c)
                    s += u' ' + QString::number(x);
                l << s;
            }
        l << QStringLiteral("LIAISONS") << QStringLiteral("A 1A%1 *LLLBBB").arg(Nd(n, nh, n, nh, 1))
          << QStringLiteral("A %1 *BBB---").arg(Liste(encastres)) << QStringLiteral("CHARGES")
          << QStringLiteral("CAS 1") << charges;
        return l;
    }
};

} // namespace

// End moment: the end rotation is the beam's ML/EI stiffened by the parasitic shear of the
// fully integrated brick, 1 + ½(a/H)² for cells of length a on the depth H, whatever the number
// of cells across the depth (ν = 0).
TEST_F(Cantilever, EndMoment)
{
    constexpr double L = 2, H = 0.4, B = 0.3, M = 1000;
    struct TCas
    {
        qint32 n, nh;
    };
    for (const TCas c : {TCas{4, 1}, TCas{8, 1}, TCas{4, 2}, TCas{10, 2}}) {
        SCOPED_TRACE(std::to_string(c.n) + " x " + std::to_string(c.nh));
        // The couple as two forces at the top and bottom nodes of the end face.
        const double F = M / (2 * H);
        QStringList charges;
        for (qint32 k = 0; k <= 1; ++k) {
            charges
                << QStringLiteral("N %1 %2 0 0").arg(Nd(c.n, c.nh, c.n, c.nh, k)).arg(-F / 10, 0, 'g', 17);
            charges << QStringLiteral("N %1 %2 0 0").arg(Nd(c.n, c.nh, c.n, 0, k)).arg(F / 10, 0, 'g', 17);
        }
        ResoudreSansErreur(Poutre(c.n, c.nh, L, H, B, charges));
        const double I = B * H * H * H / 12;
        const double a = L / c.n;
        const double theta = M * L / (E * I) / (1 + 0.5 * (a / H) * (a / H));
        const double u1 = Dep(Nd(c.n, c.nh, c.n, c.nh, 0), 1), u0 = Dep(Nd(c.n, c.nh, c.n, 0, 0), 1);
        EXPECT_NEAR(-(u1 - u0) / H, theta, 1e-9 * theta);
    }
}

// Tip load on 2 × 32 cells: the beam's bending and shear deflection, approached from below.
TEST_F(Cantilever, TipLoad)
{
    constexpr double L = 2, H = 0.5, B = 0.3, P = 1000;
    constexpr qint32 n = 32, nh = 2;
    // The parabolic shear of the end face, lumped consistently: 3/16, 10/16, 3/16 over the depth.
    const double parts[3] = {3.0 / 16, 10.0 / 16, 3.0 / 16};
    QStringList charges;
    for (qint32 j = 0; j <= nh; ++j)
        for (qint32 k = 0; k <= 1; ++k)
            charges << QStringLiteral("N %1 0 %2 0")
                           .arg(Nd(n, nh, n, j, k))
                           .arg(-P * parts[j] / 2 / 10, 0, 'g', 17);
    ResoudreSansErreur(Poutre(n, nh, L, H, B, charges));
    const double I = B * H * H * H / 12, G = E / 2, A = B * H;
    const double ref = P * L * L * L / (3 * E * I) + P * L / (5.0 / 6 * G * A);
    const double v = -Dep(Nd(n, nh, n, 1, 0), 2);
    EXPECT_LE(v, ref);
    EXPECT_GE(v, 0.975 * ref) << v << " " << ref;
}
