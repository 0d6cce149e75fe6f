// Studies whose finite elements come from meshes (CONTOUR and REGLER, MAILLER, EXTRUDER), read
// and solved by the engine: plates against the Kirchhoff series, a brick cantilever against
// the beam with the brick's parasitic shear. Units of the texts: m, daN, MPa (the defaults).
#include "EtudeTexteTest.h"

#include "model/UO_Chrgt.h"
#include "model/UO_ElChar.h"
#include "model/UO_ElFi.h"
#include "model/UO_MailLignes.h"
#include "model/UO_Maillages.h"

#include <algorithm>
#include <cmath>

using namespace KQZR::UtilsVect;

namespace {

constexpr double E = 2.1e11;
constexpr double NuAcier = 210000.0 / (2 * 80769.230769230769) - 1;

// Deflection of the simply supported square plate of side a under q at (x, y), times D/(q·a⁴).
double SerieNavier(double x, double y)
{
    double s = 0;
    for (int m = 1; m < 400; m += 2)
        for (int n = 1; n < 400; n += 2) {
            const double d = double(m * m + n * n);
            s += std::sin(m * M_PI * x) * std::sin(n * M_PI * y) / (double(m) * n * d * d);
        }
    return 16.0 / std::pow(M_PI, 6) * s;
}

class EtudesMaillages : public EtudeTexteTest
{
protected:
    static QString Liste(const std::vector<TNoeud*>& nds)
    {
        QStringList l;
        for (TNoeud* nd : nds)
            l << QString::number(nd->NumExOXQ);
        return l.join(u',');
    }

    // A unit square plate in the XY plane: its four edges as lines of nc segments and the
    // contour; the mesh command given; the edges simply supported, in-plane motions and RZ
    // blocked everywhere; uniform q downward on the surface (MS).
    QStringList Plaque(qint32 nc, const QString& surface, double t, double q)
    {
        QStringList l{QStringLiteral("OPTIONS PS Z"),
                      QStringLiteral("TITRE plaque"),
                      QStringLiteral("NOEUDS"),
                      QStringLiteral("1 0 0 0"),
                      QStringLiteral("2 1 0 0"),
                      QStringLiteral("3 1 1 0"),
                      QStringLiteral("4 0 1 0"),
                      QStringLiteral("BARRES"),
                      QStringLiteral("CARMAT ACIER 210000 80769.230769230769 7850"),
                      QStringLiteral("MAILLAGES"),
                      QStringLiteral("ELFI DKT18 ACIER %1").arg(t)};
        for (qint32 i = 0; i < 4; ++i)
            l << QStringLiteral("LIGNE %1 %2 %3 DRT %4 GRP BORD")
                     .arg(i + 1)
                     .arg(i + 1)
                     .arg(i % 4 + 2 > 4 ? 1 : i + 2)
                     .arg(nc - 1);
        l << QStringLiteral("CONTOUR 5 1 : 2 : 3 : 4") << surface;
        if (!Lire(QStringList(l) << QStringLiteral("LIAISONS"))) {
            ADD_FAILURE() << Messages.join('\n').toStdString();
            return l;
        }
        auto* S = dynamic_cast<TMailSurface*>(UO_Maillages::TrouverMaillage(6));
        if (!S) {
            ADD_FAILURE() << "no surface";
            return l;
        }
        std::vector<TNoeud*> tous;
        for (TElFi* e : S->ListeDesElfis())
            for (qint32 k = 0; k < 3; ++k)
                if (std::find(tous.begin(), tous.end(), e->Nds[size_t(k)]) == tous.end())
                    tous.push_back(e->Nds[size_t(k)]);
        std::vector<qint32> elts;
        for (TElFi* e : S->ListeDesElfis())
            elts.push_back(e->NumExOXQ);
        std::sort(elts.begin(), elts.end());
        if (elts.empty()) {
            ADD_FAILURE() << "no element";
            return l;
        }
        Numeros.clear();
        for (TNoeud* nd : tous)
            Numeros.push_back(nd->NumExOXQ);
        l << QStringLiteral("LIAISONS") << QStringLiteral("A %1 *BBLLLB").arg(Liste(tous))
          << QStringLiteral("A BORD *--B---") << QStringLiteral("CHARGES") << QStringLiteral("CAS 1")
          << QStringLiteral("MS 6 G 0 0 %1").arg(-q / 10, 0, 'g', 17);
        return l;
    }

    // The numbers of the surface's nodes (the nodes themselves are those of the reading).
    std::vector<qint32> Numeros;
};

} // namespace

// The plate of CONTOUR and REGLER, 16 × 16 cells: the centre deflection within 1% of the series,
// the reactions carrying the whole load.
TEST_F(EtudesMaillages, RuledPlate)
{
    constexpr double t = 0.01, q = 1e4;
    const double D = E * t * t * t / (12 * (1 - NuAcier * NuAcier));
    const QStringList l = Plaque(16, QStringLiteral("SURFACE 6 REGLER 5"), t, q);
    ResoudreSansErreur(l);
    auto* S = dynamic_cast<TMailSurface*>(UO_Maillages::TrouverMaillage(6));
    ASSERT_NE(S, nullptr);
    TNoeud* centre = S->NoeudMaillage(8, 8, 0);
    EXPECT_NEAR(centre->Co.x, 0.5, 1e-12);
    const double w = -Dep(centre->NumExOXQ, 3), ref = SerieNavier(0.5, 0.5) * q / D;
    EXPECT_NEAR(w, ref, 0.01 * ref) << w << " " << ref;
    double r = 0;
    for (qint32 n : Numeros)
        r += Reac(n, 3);
    EXPECT_NEAR(r, q, 1e-6 * q);
}

// The plate triangulated by MAILLER at h = a/16: the node nearest the centre within 1.5% of the
// series at that node.
TEST_F(EtudesMaillages, AdvancingFrontPlate)
{
    constexpr double t = 0.01, q = 1e4;
    const double D = E * t * t * t / (12 * (1 - NuAcier * NuAcier));
    const QStringList l = Plaque(16, QStringLiteral("SURFACE 6 MAILLER 5"), t, q);
    ResoudreSansErreur(l);
    TNoeud* proche = nullptr;
    for (qint32 n : Numeros)
        if (TNoeud* nd = Noeud(n);
            !proche || DistV3R(nd->Co, TV3R(0.5, 0.5, 0)) < DistV3R(proche->Co, TV3R(0.5, 0.5, 0)))
            proche = nd;
    ASSERT_NE(proche, nullptr);
    const double w = -Dep(proche->NumExOXQ, 3), ref = SerieNavier(proche->Co.x, proche->Co.y) * q / D;
    EXPECT_NEAR(w, ref, 0.015 * ref) << w << " " << ref << " at " << proche->Co.x << " " << proche->Co.y;
}

// A CUBE8 cantilever swept by EXTRUDER (depth line, width, length), ν = 0, under an end moment:
// the end rotation ML/EI stiffened by 1 + ½(a/H)².
TEST_F(EtudesMaillages, ExtrudedBrickCantilever)
{
    constexpr double L = 2, H = 0.4, B = 0.3, M = 1000;
    for (const auto [n, nh] : {std::pair{4, 1}, std::pair{8, 2}}) {
        SCOPED_TRACE(std::to_string(n) + " x " + std::to_string(nh));
        QStringList l{QStringLiteral("OPTIONS PS Z"),
                      QStringLiteral("TITRE console"),
                      QStringLiteral("NOEUDS"),
                      QStringLiteral("1 0 %1 0").arg(-H / 2),
                      QStringLiteral("2 0 %1 0").arg(H / 2),
                      QStringLiteral("BARRES"),
                      QStringLiteral("CARMAT BETON 210000 105000 0"),
                      QStringLiteral("MAILLAGES"),
                      QStringLiteral("ELFI CUBE8 BETON"),
                      QStringLiteral("LSEGDEF 1000"),
                      QStringLiteral("LIGNE 1 1 2 DRT %1").arg(nh - 1),
                      QStringLiteral("SURFACE 2 D EXTRUDER 1 TRS VECTABS(0, 0, %1) 1").arg(B),
                      QStringLiteral("VOLUME 3 EXTRUDER 2 TRS VECTABS(%1, 0, 0) %2").arg(L / n).arg(n)};
        ASSERT_TRUE(Lire(QStringList(l) << QStringLiteral("LIAISONS"))) << Messages.join('\n').toStdString();
        auto* V = dynamic_cast<TMailVolume*>(UO_Maillages::TrouverMaillage(3));
        ASSERT_NE(V, nullptr);
        ASSERT_EQ(V->MSNbElFis, n * nh);
        std::vector<TNoeud*> encastres;
        for (qint32 j = 0; j <= nh; ++j)
            for (qint32 k = 0; k <= 1; ++k)
                encastres.push_back(V->NoeudMaillage(j, k, 0));
        const qint32 haut0 = V->NoeudMaillage(nh, 0, n)->NumExOXQ, bas0 = V->NoeudMaillage(0, 0, n)->NumExOXQ;
        const double F = M / (2 * H);
        l << QStringLiteral("LIAISONS") << QStringLiteral("A %1 *LLLBBB").arg(Liste(V->ListeDesNoeuds()))
          << QStringLiteral("A %1 *BBB---").arg(Liste(encastres)) << QStringLiteral("CHARGES")
          << QStringLiteral("CAS 1");
        for (qint32 k = 0; k <= 1; ++k) {
            l << QStringLiteral("N %1 %2 0 0")
                     .arg(V->NoeudMaillage(nh, k, n)->NumExOXQ)
                     .arg(-F / 10, 0, 'g', 17);
            l << QStringLiteral("N %1 %2 0 0")
                     .arg(V->NoeudMaillage(0, k, n)->NumExOXQ)
                     .arg(F / 10, 0, 'g', 17);
        }
        ResoudreSansErreur(l);
        const double I = B * H * H * H / 12, a = L / n;
        const double theta = M * L / (E * I) / (1 + 0.5 * (a / H) * (a / H));
        EXPECT_NEAR(-(Dep(haut0, 1) - Dep(bas0, 1)) / H, theta, 1e-9 * theta);
    }
}

namespace {

// A 4 × 3 plate of REGLER on the contour 1 (0, 0), 2 (4, 0), 3 (4, 3), 4 (0, 3): bottom line 1
// with nodes at 0, 2, 4, right line 2 at 0, 1, 2, 3; line 20 the single segment from 4 to 1.
// Every node holds its translations (and RZ): the reactions give back the nodal loads.
class ChargesMaillages : public EtudesMaillages
{
protected:
    void ResoudreCharges(const QStringList& charges)
    {
        QStringList l{QStringLiteral("OPTIONS PS Z"),
                      QStringLiteral("TITRE charges"),
                      QStringLiteral("NOEUDS"),
                      QStringLiteral("1 0 0 0"),
                      QStringLiteral("2 4 0 0"),
                      QStringLiteral("3 4 3 0"),
                      QStringLiteral("4 0 3 0"),
                      QStringLiteral("BARRES"),
                      QStringLiteral("CARMAT ACIER 210000 80769.230769230769 7850"),
                      QStringLiteral("MAILLAGES"),
                      QStringLiteral("ELFI DKT18 ACIER 0.01"),
                      QStringLiteral("LIGNE 1 1 2 DRT 1"),
                      QStringLiteral("LIGNE 2 2 3 DRT 2"),
                      QStringLiteral("LIGNE 3 3 4 DRT 1"),
                      QStringLiteral("LIGNE 4 4 1 DRT 2"),
                      QStringLiteral("LIGNE 20 LISTE 4,1"),
                      QStringLiteral("CONTOUR 5 1 : 2 : 3 : 4"),
                      QStringLiteral("SURFACE 6 REGLER 5")};
        ASSERT_TRUE(Lire(QStringList(l) << QStringLiteral("LIAISONS"))) << Messages.join('\n').toStdString();
        S = dynamic_cast<TMailSurface*>(UO_Maillages::TrouverMaillage(6));
        ASSERT_NE(S, nullptr);
        l << QStringLiteral("LIAISONS") << QStringLiteral("A %1 *BBBLLB").arg(Liste(S->ListeDesNoeuds()))
          << QStringLiteral("CHARGES") << charges;
        ResoudreSansErreur(l);
        S = dynamic_cast<TMailSurface*>(UO_Maillages::TrouverMaillage(6));
    }
    // The load that reached a node of the grid, in daN.
    double Charge(qint32 u, qint32 v, qint32 cas = 1)
    {
        return -Reac(S->NoeudMaillage(u, v, 0)->NumExOXQ, 3, cas) / 10;
    }
    double Total(qint32 cas)
    {
        double t = 0;
        for (TNoeud* nd : S->ListeDesNoeuds())
            t -= Reac(nd->NumExOXQ, 3, cas) / 10;
        return t;
    }
    TMailSurface* S = nullptr;
};

} // namespace

// Part of the line loads: a point at 2.5 on two 2 m segments (0.75 and 0.25), 10 per metre on
// three 1 m segments (5, 10, 10, 5), 0 to 6 on one 3 m segment (3 and 6); a surface load of
// equal rectangular cells (corner a quarter of an interior node, q·A in all), projected on Z
// (the same for a level plate), the self weight ρ·g·t·A.
TEST_F(ChargesMaillages, LineAndSurfaceLoads)
{
    ResoudreCharges({"CAS 1", "ML 1 P G 2.5 0 0 -1", "CAS 2", "ML 2 U G 0 0 -10", "CAS 3",
                     "ML 20 R G 0 0 0 : F 3 0 0 -6", "CAS 4", "MS 6 G 0 0 -100", "CAS 5", "G", "CAS 6",
                     "MS 6 P Z 0 0 -100", "CAS 7", "MS 6 G 0 0 -100 : 0 0 C 1 4 0 C 3"});
    EXPECT_NEAR(Charge(1, 0, 1), -0.75, 1e-12);
    EXPECT_NEAR(Charge(2, 0, 1), -0.25, 1e-12);
    EXPECT_NEAR(Charge(0, 0, 1), 0, 1e-12);
    const double ligne2[4] = {-5, -10, -10, -5};
    for (qint32 k = 0; k < 4; ++k)
        EXPECT_NEAR(Charge(2, k, 2), ligne2[k], 1e-12) << k;
    EXPECT_NEAR(Charge(0, 3, 3), -3, 1e-12);
    EXPECT_NEAR(Charge(0, 0, 3), -6, 1e-12);
    for (qint32 cas : {4, 6}) {
        EXPECT_NEAR(Charge(0, 0, cas) / Charge(1, 1, cas), 0.25, 1e-12);
        EXPECT_NEAR(Charge(1, 0, cas) / Charge(1, 1, cas), 0.5, 1e-12);
        EXPECT_NEAR(Total(cas), -100 * 12, 1e-9);
    }
    EXPECT_NEAR(Total(5), -7850 * 9.81 * 0.01 * 12 / 10, 1e-9);
    // The contour's ten nodes keep their forces for the drawing: the plate but the two interior
    // nodes' 2 m² each, in N, and what each of them received.
    const std::vector<TNoeud*> contour = S->NoeudsDuContour();
    ASSERT_EQ(contour.size(), 10u);
    qint32 dessines = 0;
    for (qint32 i = 0; i < S->PCharges->Count(); ++i) {
        auto* pm = dynamic_cast<TElCharPM*>(static_cast<TObjXQ*>(S->PCharges->Items(i)));
        const TDescripteurDessin* d = pm ? pm->TrouverDD(S) : nullptr;
        if (!d || static_cast<const TChrgt*>(pm->FCha)->NumExOXQ != 4)
            continue;
        ++dessines;
        ASSERT_EQ(d->ChargesDessin.size(), 6 * contour.size());
        double somme = 0;
        for (size_t k = 0; k < contour.size(); ++k) {
            EXPECT_NEAR(d->ChargesDessin[6 * k + 2], -Reac(contour[k]->NumExOXQ, 3, 4), 1e-9) << k;
            somme += d->ChargesDessin[6 * k + 2];
        }
        EXPECT_NEAR(somme, -1000 * (12 - 2 * 2), 1e-9);
    }
    EXPECT_EQ(dessines, 1);
    // k from 1 at x = 0 to 3 at x = 4: the mean 2 over the plate.
    EXPECT_NEAR(Total(7), -100 * 12 * 2, 1e-9);
}
