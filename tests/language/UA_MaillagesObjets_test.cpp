// Mesh lines, contours and the regular surfaces and volumes of the MAILLAGES block, read from
// whole studies with the real readers and checked against their geometry.
#include "AnalyseTest.h"

#include "language/UA_Maillages.h"
#include "model/UO_ElFi.h"
#include "model/UO_Front.h"
#include "model/UO_Groupe.h"
#include "model/UO_MailGeneration.h"
#include "model/UO_MailLignes.h"
#include "model/UO_Maillages.h"

#include <cmath>
#include <set>

using namespace KQZR::UtilsVect;

namespace {

class MaillagesObjets : public AnalyseTest
{
protected:
    // The nodes as "n x y z" lines, then the mesh block.
    static QStringList Etude(const QStringList& noeuds, const QStringList& maillages)
    {
        QStringList t = Entete(QStringLiteral("OPTIONS PS Z"));
        t << "NOEUDS" << noeuds << "BARRES"
          << "CARMAT ACIER 210000 80769.2307692 7850"
          << "MAILLAGES" << maillages;
        return t;
    }

    // The text ends in the mesh block: its elements are made as when the next block starts.
    void LireSansErreur(const QStringList& l)
    {
        ASSERT_TRUE(Lire(l)) << TexteErreur().toStdString();
        UA_Maillages::FigerElementsFinis();
    }

    template <typename T> static T* Objet(qint32 n)
    {
        return dynamic_cast<T*>(UO_Maillages::TrouverMaillage(n));
    }

    static double X(TNoeud* nd) { return nd ? nd->Co.x : NAN; }

    // The rectangle a × b: corners 1 (0, 0), 2 (a, 0), 3 (a, b), 4 (0, b).
    static QStringList Rectangle(double a, double b)
    {
        return {QStringLiteral("1 0 0 0"), QStringLiteral("2 %1 0 0").arg(a),
                QStringLiteral("3 %1 %2 0").arg(a).arg(b), QStringLiteral("4 0 %1 0").arg(b)};
    }
};

} // namespace

// A straight line of length 10, densities 1 and 1, LSEGDEF 3: three nodes at 2.5, 5 and 7.5;
// with densities 1 and 3 and three nodes the parameters (√(2k+1) − 1)/2, segments summing to L.
TEST_F(MaillagesObjets, StraightLinesAndGradedPositions)
{
    LireSansErreur(
        Etude({"1 0 0 0", "2 10 0 0"}, {"LSEGDEF 3", "LIGNE 10 1 2 DRT", "LIGNE 11 1 D 1 2 D 3 DRT 3"}));
    auto* L = Objet<TMailLigne>(10);
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(L->nbptsint, 3);
    for (qint32 k = 0; k < 3; ++k)
        EXPECT_NEAR(L->NdsInt[size_t(k)]->Co.x, 2.5 * (k + 1), 1e-12);
    EXPECT_NEAR(L->minseg, 2.5, 1e-12);
    EXPECT_EQ(L->nbnds(), 5);
    EXPECT_EQ(L->Noeud(1, true), L->NdOE[1]);
    EXPECT_EQ(L->Noeud(5, true), L->NdOE[0]);
    EXPECT_EQ(L->Noeud(6, false), nullptr);
    auto* G = Objet<TMailLigne>(11);
    ASSERT_NE(G, nullptr);
    ASSERT_EQ(G->nbptsint, 3);
    double somme = 0, prec = 0, segPrec = 1e300;
    for (qint32 k = 0; k < 3; ++k) {
        const double t = (std::sqrt(2.0 * (k + 1) + 1) - 1) / 2;
        EXPECT_NEAR(G->NdsInt[size_t(k)]->Co.x, 10 * t, 1e-12);
        const double seg = G->NdsInt[size_t(k)]->Co.x - prec;
        EXPECT_LT(seg, segPrec);
        segPrec = seg;
        somme += seg;
        prec = G->NdsInt[size_t(k)]->Co.x;
    }
    EXPECT_NEAR(somme + (10 - prec), 10, 1e-12);
    // The first density given to a node is remembered.
    EXPECT_DOUBLE_EQ(G->NdOE[1]->DensiteMaillage, 3);
}

// Densities remembered by a shared node; the text of a line.
TEST_F(MaillagesObjets, RememberedDensities)
{
    LireSansErreur(Etude({"1 0 0 0", "2 10 0 0", "3 20 0 0"},
                         {"LIGNE 1 1 2 D 3 DRT 3", "LIGNE 2 2 D 5 3 DRT 3", "LIGNE 3 2 3 DRT 3"}));
    EXPECT_DOUBLE_EQ(Objet<TMailLigne>(2)->densOE[0], 5);
    EXPECT_DOUBLE_EQ(Objet<TMailLigne>(3)->densOE[0], 3);
    const QString t = Objet<TMailLigne>(1)->ListerDonnees(false);
    EXPECT_TRUE(t.contains(QStringLiteral("  type : DRT, 3 points intérieurs\r\n"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("  densités :      1.000      3.000\r\n"))) << t.toStdString();
}

// A circle of radius R and n nodes: every node on the circle, chords 2R·sin(π/(n + 1)), length
// (n + 1) chords; an arc a quarter turn: equal chords of the same law.
TEST_F(MaillagesObjets, CirclesAndArcs)
{
    constexpr double R = 2;
    for (qint32 n : {3, 7, 12}) {
        SCOPED_TRACE(n);
        LireSansErreur(Etude({"1 0 0 0", "2 2 0 0", "3 0 0 1", "4 0 2 0"},
                             {QStringLiteral("LIGNE 1 CER 1 3 2 %1").arg(n), "LIGNE 2 2 4 ARC 1 3"}));
        auto* C = Objet<TMailLigne>(1);
        ASSERT_NE(C, nullptr);
        ASSERT_EQ(qint32(C->NdsInt.size()), n);
        const double corde = 2 * R * std::sin(M_PI / (n + 1));
        std::vector<TNoeud*> nds = C->ListeDesNoeuds();
        nds.push_back(C->NdOE[0]);
        for (size_t i = 0; i + 1 < nds.size(); ++i) {
            EXPECT_NEAR(NormeV3R(nds[i]->Co), R, 1e-12);
            EXPECT_NEAR(DistV3R(nds[i]->Co, nds[i + 1]->Co), corde, 1e-12);
        }
        EXPECT_NEAR(C->MLlgr, (n + 1) * corde, 1e-12);
        EXPECT_TRUE(C->LigneFermee());
        EXPECT_EQ(C->nbnds(), n + 1);
        auto* A = Objet<TMailLigne>(2);
        const std::vector<TNoeud*> a = A->ListeDesNoeuds();
        ASSERT_EQ(a.size(), 5u);
        for (size_t i = 0; i + 1 < a.size(); ++i) {
            EXPECT_NEAR(NormeV3R(a[i]->Co), R, 1e-12);
            EXPECT_NEAR(DistV3R(a[i]->Co, a[i + 1]->Co), 2 * R * std::sin(M_PI / 16), 1e-12);
        }
        EXPECT_TRUE(A->ListerDonnees(true).contains(QStringLiteral("nd.orientation = 0")));
    }
}

// REGLER on a contour of sides with 3, 2, 3 and 2 nodes: 4 × 3 nodes, 3 × 2 cells, the uniform
// grid of an evenly spaced rectangle.
TEST_F(MaillagesObjets, RuledSurface)
{
    LireSansErreur(Etude(Rectangle(3, 2), {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 2", "LIGNE 2 2 3 DRT 1",
                                           "LIGNE 3 3 4 DRT 2", "LIGNE 4 4 1 DRT 1",
                                           "CONTOUR 5 1 : 2 : 3 : 4", "SURFACE 6 REGLER 5"}));
    auto* C = Objet<TMailContour>(5);
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->nbrcotes(), 4);
    EXPECT_EQ(C->NbNdsCote(0), 3);
    EXPECT_EQ(C->NbNdsCote(1), 2);
    EXPECT_EQ(C->nbnds(), 10);
    auto* S = Objet<TMailSurface>(6);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(S->MSnbndsU, 4);
    EXPECT_EQ(S->MSnbndsV, 3);
    EXPECT_EQ(S->MSnbmU, 3);
    EXPECT_EQ(S->MSnbmV, 2);
    for (qint32 v = 0; v < 3; ++v)
        for (qint32 u = 0; u < 4; ++u) {
            EXPECT_NEAR(S->NoeudMaillage(u, v, 0)->Co.x, u, 1e-12);
            EXPECT_NEAR(S->NoeudMaillage(u, v, 0)->Co.y, v, 1e-12);
            EXPECT_NEAR(S->NoeudMaillage(u, v, 0)->Co.z, 0, 1e-12);
        }
    // Two triangles per cell after the block.
    EXPECT_EQ(S->MSNbElFis, 12);
    double aire = 0;
    for (TMaille* m : S->ToutesLesMailles())
        aire += m->SurfMaille;
    EXPECT_NEAR(aire, 6, 1e-12);
}

// The split of a quadrangle: along 2–4 when that diagonal is not the longer, else along 1–3;
// four triangles around one new centre node with C.
TEST_F(MaillagesObjets, QuadrangleSplits)
{
    struct Cas
    {
        const char* n3;
        const char* n4;
        const char* c;
        std::vector<std::array<qint32, 3>> triangles;
    };
    const Cas cas[] = {
        {"3 2.2 1 0", "4 0 1 0", "", {{1, 2, 4}, {2, 3, 4}}},
        {"3 2 1 0", "4 -0.5 1 0", "", {{1, 2, 3}, {1, 3, 4}}},
        {"3 2 1 0", "4 0 1 0", "", {{1, 2, 4}, {2, 3, 4}}},
        {"3 2 1 0", "4 0 1 0", "C ", {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 1, 0}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.n3) + " " + c.n4 + " " + c.c);
        LireSansErreur(Etude({"1 0 0 0", "2 2 0 0", c.n3, c.n4},
                             {"ELFI DKT18 ACIER 0.01", "LIGNE 1 LISTE 1,2", "LIGNE 2 LISTE 2,3",
                              "LIGNE 3 LISTE 3,4", "LIGNE 4 LISTE 4,1", "CONTOUR 5 1 : 2 : 3 : 4",
                              QStringLiteral("SURFACE 6 REGLER %1 5").arg(c.c)}));
        auto* S = Objet<TMailSurface>(6);
        ASSERT_NE(S, nullptr);
        const std::vector<TElFi*> e = S->ListeDesElfis();
        ASSERT_EQ(e.size(), c.triangles.size());
        TNoeud* centre = nullptr;
        for (size_t i = 0; i < e.size(); ++i)
            for (size_t k = 0; k < 3; ++k) {
                const qint32 attendu = c.triangles[i][k];
                if (attendu == 0) {
                    // The centre node: one per cell, shared by the four.
                    if (!centre)
                        centre = e[i]->Nds[k];
                    EXPECT_EQ(e[i]->Nds[k], centre);
                    EXPECT_GT(centre->NumExOXQ, 4);
                } else {
                    EXPECT_EQ(e[i]->Nds[k]->NumExOXQ, attendu) << i << " " << k;
                }
            }
    }
}

// TRS (V × 3, W × 2): layers at V, 2V, 3V, 3V + W, 3V + 2W; DEC gives the same offsets.
TEST_F(MaillagesObjets, ExtrusionByTranslations)
{
    for (const char* mode :
         {"TRS VECTABS(1, 0, 0) 3 VECTABS(0, 0, 2) 2", "DEC 1 0 0 1 0 0 1 0 0 0 0 2 0 0 2"}) {
        SCOPED_TRACE(mode);
        LireSansErreur(Etude({"1 0 0 0", "2 0 1 0"}, {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 1",
                                                      QStringLiteral("SURFACE 2 EXTRUDER 1 %1").arg(mode)}));
        auto* S = Objet<TMailSurface>(2);
        ASSERT_NE(S, nullptr);
        ASSERT_EQ(S->MSnbndsV, 6);
        ASSERT_EQ(S->MSnbndsU, 3);
        const TV3R attendu[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 2}, {3, 0, 4}};
        for (qint32 v = 0; v < 6; ++v)
            for (qint32 u = 0; u < 3; ++u) {
                const TV3R p = S->NoeudMaillage(u, v, 0)->Co;
                EXPECT_NEAR(DistV3R(p, SommeV3R(attendu[v], TV3R(0, 0.5 * u, 0))), 0, 1e-12) << u << " " << v;
            }
        EXPECT_EQ(S->MSNbMailles, 10);
        EXPECT_EQ(S->ndscontour.size(), 14u);
    }
}

// ROT without angle, n = 8: 8 rows, the last cells closing on the first row, radii kept; RAD
// DEC c: each layer c further from the axis; RAD HOMO c: at c times the distance.
TEST_F(MaillagesObjets, RotationAndRadialSweeps)
{
    LireSansErreur(
        Etude({"1 1 0 0", "2 2 0 1", "10 0 0 0", "11 0 0 1"},
              {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 2", "SURFACE 2 EXTRUDER 1 ROT 10 11 8",
               "SURFACE 3 EXTRUDER 1 RAD 10 11 DEC 0.5 0.25", "SURFACE 4 EXTRUDER 1 RAD 10 11 HOMO 2 3"}));
    auto* S = Objet<TMailSurface>(2);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(S->MSnbndsV, 8);
    EXPECT_EQ(S->MSnbmV, 8);
    for (qint32 v = 0; v < 8; ++v)
        for (qint32 u = 0; u < 4; ++u) {
            const TV3R p0 = S->NoeudMaillage(u, 0, 0)->Co, p = S->NoeudMaillage(u, v, 0)->Co;
            EXPECT_NEAR(std::hypot(p.x, p.y), std::hypot(p0.x, p0.y), 1e-12);
            EXPECT_NEAR(p.z, p0.z, 1e-12);
            const double r0 = std::hypot(p0.x, p0.y);
            EXPECT_NEAR(p.x, r0 * std::cos(v * M_PI / 4), 1e-12);
            EXPECT_NEAR(p.y, r0 * std::sin(v * M_PI / 4), 1e-12);
        }
    // The last row of cells closes on row 0.
    TMaille& m = S->Maille(7 * 3);
    EXPECT_EQ(S->NoeudDeTable(m.ndsm[1]).NdMa, S->NoeudMaillage(0, 0, 0));
    auto* R = Objet<TMailSurface>(3);
    auto* H = Objet<TMailSurface>(4);
    ASSERT_NE(R, nullptr);
    ASSERT_NE(H, nullptr);
    for (qint32 u = 0; u < 4; ++u) {
        const double r0 = std::hypot(R->NoeudMaillage(u, 0, 0)->Co.x, R->NoeudMaillage(u, 0, 0)->Co.y);
        EXPECT_NEAR(R->NoeudMaillage(u, 1, 0)->Co.x, r0 + 0.5, 1e-12);
        EXPECT_NEAR(R->NoeudMaillage(u, 2, 0)->Co.x, r0 + 0.75, 1e-12);
        EXPECT_NEAR(H->NoeudMaillage(u, 1, 0)->Co.x, 2 * r0, 1e-12);
        EXPECT_NEAR(H->NoeudMaillage(u, 2, 0)->Co.x, 3 * r0, 1e-12);
        EXPECT_NEAR(H->NoeudMaillage(u, 2, 0)->Co.z, R->NoeudMaillage(u, 0, 0)->Co.z, 1e-12);
    }
}

// A volume swept from a surface: bricks whose first cell fixes the handedness for all; the
// faces of a brick cell hold four edges each; a face of the volume as a surface.
TEST_F(MaillagesObjets, ExtrudedVolumes)
{
    for (const char* dz : {"1", "-1"}) {
        SCOPED_TRACE(dz);
        LireSansErreur(
            Etude(Rectangle(2, 1),
                  {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 1", "SURFACE 2 EXTRUDER 1 TRS VECTNDS(2, 3) 1",
                   "ELFI CUBE8 ACIER", QStringLiteral("VOLUME 3 EXTRUDER 2 DEC 0 0 %1 0 0 %1").arg(dz),
                   "SELECTION 3 M 1 1 1 2 1 2", "ELFI DKT18 ACIER 0.01", "SURFACE 4 SELECTION 3 0"}));
        auto* V = Objet<TMailVolume>(3);
        ASSERT_NE(V, nullptr);
        EXPECT_EQ(V->MVSensMaille, dz[0] == '-' ? 1 : 2);
        EXPECT_EQ(V->MSNbMailles, 4);
        EXPECT_EQ(UO_Maillages::MaillesSelectionnees.size(), 4u);
        for (TMaille* m : V->ToutesLesMailles()) {
            auto P = [&](qint32 i) { return V->NoeudDeTable(m->ndsm[size_t(i)]).NdMa->Co; };
            EXPECT_GT(ProdScalV3R(ProdVectV3R(DiffV3R(P(1), P(0)), DiffV3R(P(3), P(0))), DiffV3R(P(4), P(0))),
                      0);
            EXPECT_EQ(m->nbfm, 6);
            for (qint32 f = 0; f < 6; ++f)
                EXPECT_EQ(m->facesm[size_t(f)].nb, 4) << f;
            EXPECT_EQ(m->nbelf, 1);
        }
        // 3 × 2 × 3 grid nodes, 4 cells: 33 distinct edges.
        EXPECT_EQ(V->Aretes.size(), 33u);
        auto* F = Objet<TMailSurface>(4);
        ASSERT_NE(F, nullptr);
        EXPECT_EQ(F->MSnbndsU, 3);
        EXPECT_EQ(F->MSnbndsV, 2);
        EXPECT_EQ(F->NoeudMaillage(2, 1, 0), V->NoeudMaillage(2, 1, 2));
    }
}

// A child window of a cell selection shares its parent's nodes; suppressed cells drop out of a
// regular mesh's cells; SUPP and EP act on the selection.
TEST_F(MaillagesObjets, SelectionsAndChildren)
{
    LireSansErreur(
        Etude({"1 0 0 0", "2 4 0 0", "3 0 3 0"},
              {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 3", "SURFACE 2 EXTRUDER 1 TRS VECTNDS(1, 3) 3",
               "SELECTION 2 M 2 2 2 1", "SURFACE 3 SELECTION", "EP 0.05", "SELECTION 2 M 1 3 1 1", "SUPP",
               "SELECTION 2 N 1 1 2 2 GRP COIN"}));
    auto* S = Objet<TMailSurface>(2);
    auto* E = Objet<TMailSurface>(3);
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->MSparent, S);
    EXPECT_EQ(E->NoeudMaillage(0, 0, 0), S->NoeudMaillage(1, 1, 0));
    EXPECT_EQ(E->NoeudMaillage(2, 1, 0), S->NoeudMaillage(3, 2, 0));
    EXPECT_EQ(E->ndscontour.size(), 6u);
    EXPECT_DOUBLE_EQ(S->Maille(1 * 4 + 1).ep, 0.05);
    EXPECT_DOUBLE_EQ(S->Maille(0).ep, 0.01);
    EXPECT_TRUE(S->Maille(2 * 4 + 0).supp);
    EXPECT_EQ(S->ToutesLesMailles().size(), 11u);
    // The child makes no element; the root two per remaining cell.
    EXPECT_EQ(E->MSNbElFis, 0);
    EXPECT_EQ(S->MSNbElFis, 22);
    // The child knows the edges of its window's cells.
    EXPECT_EQ(E->Aretes.size(), 7u);
    EXPECT_EQ(UA_Maillages::SelectionNoeuds.size(), 4u);
    TGroupe* g = UO_Groupe::TrouverGroupe(QStringLiteral("COIN"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->NbElts(), 4);
}

// Copies: a translated and a mirrored contour; a closed line duplicated gives one node for both ends.
TEST_F(MaillagesObjets, Copies)
{
    LireSansErreur(Etude({"1 0 0 0", "2 2 0 0", "3 0 0 1"},
                         {"LIGNE 1 1 2 DRT 1", "CONTOUR 2 1", "COPITRANS 3 VECTABS(0, 5, 0) 2",
                          "COPISYM 4 PY 2", "LIGNE 5 CER 1 3 2 3", "COPITRANS 6 VECTABS(0, 0, 4) 5"}));
    auto* C = Objet<TMailContour>(3);
    ASSERT_NE(C, nullptr);
    // A contour of one open line gets its end appended.
    ASSERT_EQ(C->nbnds(), 3);
    EXPECT_NEAR(C->NoeudDuCote(0, 2)->Co.x, 2, 1e-12);
    EXPECT_NEAR(C->NoeudDuCote(0, 2)->Co.y, 5, 1e-12);
    EXPECT_NEAR(C->cdg.y, 5, 1e-12);
    auto* L = Objet<TMailLigne>(6);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->NdOE[0], L->NdOE[1]);
    EXPECT_NEAR(L->NdOE[0]->Co.z, 4, 1e-12);
    ASSERT_NE(Objet<TMailContour>(4), nullptr);
}

// Bad input: each line stops with its number (and the text of its prefix).
TEST_F(MaillagesObjets, BadInput)
{
    const QStringList n = Rectangle(3, 2);
    const QStringList lignes4 = {"LIGNE 1 1 2 DRT 2", "LIGNE 2 2 3 DRT 1", "LIGNE 3 3 4 DRT 2",
                                 "LIGNE 4 4 1 DRT 2"};
    const TCasErreur cas[] = {
        {Etude(n, {"LIGNE 1 1 2 DRT"}), 130},
        {Etude(n, {"LIGNE 1 CER 1 4 2 1"}), 136},
        {Etude(n, {"LSEGDEF 0"}), 9},
        {Etude(n, {"LIGNE 1 1 2 XYZ"}), 9},
        {Etude(n, {"LIGNE 1 LISTE 1"}), 22},
        {Etude(n, {"LIGNE 1 SELECTION"}), 149},
        {Etude(n, {"LIGNE 1 1 2 DRT 1", "LIGNE 1 2 3 DRT 1"}), 20},
        {Etude(n, {"LIGNE 1 1 2 DRT 1", "LIGNE 2 3 4 DRT 1", "CONTOUR 3 1 2"}), 132},
        {Etude(n, {"LIGNE 1 1 2 DRT 1", "CONTOUR 3 1 : : 1"}), 133},
        {Etude(n, {"LIGNE 1 1 2 DRT 1", "LIGNE 2 2 3 DRT 1", "CONTOUR 3 1 : 2"}), 148},
        {Etude(n, {"CONTOUR 3 7"}), 131},
        {Etude(n, {"LIGNE 1 1 2 DRT 1", "COPISYM 2 A W 1"}), 9, "axe de symétrie"},
        {Etude(n, {"LIGNE 1 1 2 DRT 1", "COPISYM 2 Q 1"}), 9, "type de symétrie"},
        {Etude(n, QStringList{"ELFI DKT18 ACIER 0.01"} << lignes4 << "CONTOUR 5 1 : 2 : 3 : 4"
                                                       << "SURFACE 6 REGLER 5"),
         134},
        {Etude(n, {"LIGNE 1 1 2 DRT 1", "SURFACE 6 REGLER 1"}), 142},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 1", "SURFACE 6 REGLER 1"}), 144},
        {Etude(n, {"ELFI CUBE8 ACIER", "LIGNE 1 1 2 DRT 1", "SURFACE 6 EXTRUDER 1 TRS VECTNDS(1, 4) 1"}), 0,
         "incompatible avec l'élément fini CUBE8"},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 1", "SURFACE 6 EXTRUDER 1 DEC 1 0"}), 11},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 1", "SURFACE 6 EXTRUDER 1 TRS"}), 178},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 1", "SURFACE 6 EXTRUDER 1 XYZ"}), 9},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 1", "LIGNE 2 CER 1 4 2 3",
                   "SURFACE 6 EXTRUDER 1 SUR 2"}),
         140},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 1", "SURFACE 6 EXTRUDER 1 ROT 1 1 4"}), 125},
        {Etude(n, {"ELFI CUBE8 ACIER", "LIGNE 1 1 2 DRT 1", "VOLUME 6 EXTRUDER 1 TRS VECTNDS(1, 4) 1"}), 140},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 1", "SELECTION 1 M 1 1 1 1"}), 147},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "SURFACE 6 SELECTION"}), 149},
        {Etude(n, {"LIGNE 1 1 2 DRT 1", "IGNORE 1 FLB"}), 31, "maillage 1 :"},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "1 1 2 NUMND 3 E"}), 131},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "LIGNE 3 3 4 DRT 1", "1 1 2 NUMND 3 I 2"}), 51},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "LIGNE 3 3 4 DRT 1", "1 1 2 NUMND 3 X"}), 9},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "LIGNE 3 1 3 DRT 1", "1 1 2 NUMND 3 I 1"}), 0},
        {Etude(n, {"SUPP"}), 0},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 1", "LIGNE 2 2 3 DRT 1 GRP"}), 87},
        {Etude(n, {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 1", "LIGNE 2 2 3 DRT 1 XX"}), 9},
    };
    for (const TCasErreur& c : cas) {
        SCOPED_TRACE(c.lignes.mid(c.lignes.indexOf("MAILLAGES")).join(" | ").toStdString());
        const bool lu = Lire(c.lignes);
        if (c.erreur == 0 && c.texte.isEmpty())
            EXPECT_TRUE(lu) << TexteErreur().toStdString();
        else
            EXPECT_TRUE(ErreurLue(lu, c.erreur, c.texte));
    }
}

// ELFI DKT18 MAT 0.2 then ELFI DKT18 MAT keeps the thickness; LSEGDEF in the length unit.
TEST_F(MaillagesObjets, CurrentValues)
{
    QStringList t = Etude({"1 0 0 0", "2 10000 0 0"}, {"LSEGDEF 2500", "LIGNE 1 1 2 DRT"});
    t.insert(t.indexOf("NOEUDS"), QStringLiteral("UNITES MM"));
    LireSansErreur(t);
    ASSERT_NE(Objet<TMailLigne>(1), nullptr);
    EXPECT_EQ(Objet<TMailLigne>(1)->nbptsint, 4);
    LireSansErreur(Etude({"1 0 0 0"}, {"ELFI DKT18 ACIER 0.2", "ELFI DKT18 ACIER"}));
    EXPECT_DOUBLE_EQ(UA_Maillages::EpaisseurCourante, 0.2);
}

namespace {

struct TBilanTriangles
{
    double aire = 0;
    double angleMin = 1e300;
    qint32 horaires = 0;
    qint32 nb = 0;
};

// The cells of an irregular surface in its own plane.
TBilanTriangles Bilan(TMailSurface* S)
{
    TBilanTriangles b;
    for (TMaille* m : S->ToutesLesMailles()) {
        if (m->supp)
            continue;
        TV2R p[3];
        for (qint32 i = 0; i < 3; ++i)
            p[i] = S->CooLocSurf(S->NoeudDeTable(m->ndsm[size_t(i)]).NdMa);
        const double a = ProdVectV2R(DiffV2R(p[1], p[0]), DiffV2R(p[2], p[0])) / 2;
        if (a <= 0)
            ++b.horaires;
        b.aire += std::abs(a);
        for (qint32 i = 0; i < 3; ++i) {
            const TV2R u = DiffV2R(p[(i + 1) % 3], p[i]), v = DiffV2R(p[(i + 2) % 3], p[i]);
            b.angleMin = std::min(b.angleMin, std::acos(ProdScalV2R(u, v) / (NormeV2R(u) * NormeV2R(v))));
        }
        ++b.nb;
    }
    return b;
}

double AirePolygone(const std::vector<TNoeud*>& nds)
{
    double a = 0;
    for (size_t i = 0; i < nds.size(); ++i) {
        const TV3R p = nds[i]->Co, q = nds[(i + 1) % nds.size()]->Co;
        a += p.x * q.y - q.x * p.y;
    }
    return std::abs(a) / 2;
}

} // namespace

// MAILLER on contours of equal segments h: counter-clockwise triangles covering the contour's
// area, every point consumed, no angle below 15°, about 2.31·A/h² triangles.
TEST_F(MaillagesObjets, AdvancingFront)
{
    struct Cas
    {
        const char* nom;
        QStringList noeuds;
        QStringList lignes;
        double h;
    };
    const double s3 = std::sqrt(3.0) / 2;
    const Cas cas[] = {
        {"carré",
         {"1 0 0 0", "2 1 0 0", "3 1 1 0", "4 0 1 0"},
         {"LIGNE 1 1 2 DRT 7", "LIGNE 2 2 3 DRT 7", "LIGNE 3 3 4 DRT 7", "LIGNE 4 4 1 DRT 7",
          "CONTOUR 9 1 2 3 4"},
         0.125},
        {"L",
         {"1 0 0 0", "2 2 0 0", "3 2 1 0", "4 1 1 0", "5 1 2 0", "6 0 2 0"},
         {"LIGNE 1 1 2 DRT 15", "LIGNE 2 2 3 DRT 7", "LIGNE 3 3 4 DRT 7", "LIGNE 4 4 5 DRT 7",
          "LIGNE 5 5 6 DRT 7", "LIGNE 6 6 1 DRT 15", "CONTOUR 9 1 2 3 4 5 6"},
         0.125},
        {"triangle",
         {"1 0 0 0", "2 1 0 0", QStringLiteral("3 0.5 %1 0").arg(s3, 0, 'g', 17)},
         {"LIGNE 1 1 2 DRT 9", "LIGNE 2 2 3 DRT 9", "LIGNE 3 3 1 DRT 9", "CONTOUR 9 1 2 3"},
         0.1},
        {"40-gone",
         {"1 0 0 0", "2 1 0 0", "3 0 0 1"},
         {"LIGNE 1 CER 1 3 2 39", "CONTOUR 9 1"},
         2 * std::sin(M_PI / 40)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        LireSansErreur(Etude(c.noeuds, QStringList{"ELFI DKT18 ACIER 0.01"} << c.lignes));
        auto* C = Objet<TMailContour>(9);
        ASSERT_NE(C, nullptr);
        auto* S = TObjMail::CreerMaillage<TMailSurface>(50);
        const QString rapport =
            UO_Front::MaillerContour(S, C, {UA_Maillages::TypeElFiCourant, 0.01, nullptr});
        EXPECT_TRUE(rapport.isEmpty()) << rapport.toStdString();
        const TBilanTriangles b = Bilan(S);
        const double A = AirePolygone(C->ListeDesNoeuds());
        EXPECT_EQ(b.horaires, 0);
        EXPECT_NEAR(b.aire, A, 1e-9);
        EXPECT_GE(b.angleMin, 15 * M_PI / 180) << b.angleMin * 180 / M_PI;
        const double attendu = 2.31 * A / (c.h * c.h);
        EXPECT_NEAR(b.nb, attendu, 0.15 * attendu) << b.nb << " " << attendu;
    }
}

// A front of three points whose perimeter is below six target lengths: one triangle; of two
// points: none.
TEST_F(MaillagesObjets, SmallFronts)
{
    LireSansErreur(Etude({"1 0 0 0", "2 1 0 0", "3 0 1 0"}, {"ELFI DKT18 ACIER 0.01"}));
    auto* S = TObjMail::CreerMaillage<TMailSurface>(50);
    S->RangerMcb(TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1));
    std::vector<TNoeud*> nds{UO_Noeud::TrouverNoeud(1, false, 8), UO_Noeud::TrouverNoeud(2, false, 8),
                             UO_Noeud::TrouverNoeud(3, false, 8)};
    {
        TFront F(nds, S, true, {});
        EXPECT_TRUE(F.ResoudreFront(nullptr));
        EXPECT_EQ(S->NbMailles(), 1);
        EXPECT_TRUE(F.Clear().isEmpty());
    }
    {
        TFront F({nds[0], nds[1]}, S, false, {});
        EXPECT_TRUE(F.ResoudreFront(nullptr));
        EXPECT_EQ(S->NbMailles(), 1);
    }
    EXPECT_DOUBLE_EQ(UO_Front::QualiteTriangle({0, 0}, {1, 0}, {0, 1}, M_PI / 6),
                     std::abs(M_PI / 2 / 1.047 - 1) + 2 * std::abs(M_PI / 4 / 1.047 - 1));
    EXPECT_EQ(UO_Front::QualiteTriangle({0, 0}, {0, 1}, {1, 0}, M_PI / 6), -1);
    const TV2R m = UO_Front::PointApex({0, 0}, {2, 0}, 3);
    EXPECT_DOUBLE_EQ(m.x, 1);
    EXPECT_DOUBLE_EQ(m.y, 3);
}

// JoindreFront with a hole at squared distance 9 and segments of length 1: bridges of
// Trunc(9) + 2 = 11 points each way, one ring.
TEST_F(MaillagesObjets, JoinedFronts)
{
    LireSansErreur(Etude({"1 0 0 0"}, {"ELFI DKT18 ACIER 0.01"}));
    auto* S = TObjMail::CreerMaillage<TMailSurface>(50);
    S->RangerMcb(TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1));
    auto anneau = [](double x0, double y0, qint32 n) {
        std::vector<TNoeud*> r;
        for (qint32 k = 0; k < 4 * n; ++k) {
            const qint32 c = k / n, i = k % n;
            const double x = c == 0 ? i : c == 1 ? n : c == 2 ? n - i : 0;
            const double y = c == 0 ? 0 : c == 1 ? i : c == 2 ? n : n - i;
            r.push_back(UO_Noeud::CreerNoeudAuto(TV3R(x0 + x, y0 + y, 0), nullptr, false));
        }
        return r;
    };
    const std::vector<TNoeud*> ext = anneau(0, 0, 10), trou = anneau(3, 3, 1);
    TFront F1(ext, S, true, {});
    TFront F2(trou, S, true, {});
    const qint32 avant = F1.NbPoints() + F2.NbPoints();
    F1.JoindreFront(F2);
    EXPECT_EQ(F1.NbPoints(), avant + 22);
    qint32 nseg = 0;
    double lg = 0;
    F1.TailleFront(nseg, lg);
    EXPECT_EQ(nseg, 40 + 4 + 22);
    // Out along the bridge from the outer ring's point to the hole's, and back.
    EXPECT_NEAR(lg, 40 + 4 + 2 * 3, 1e-12);
    TPtFront* p = F1.front;
    EXPECT_NEAR(p->copf.x, 3, 1e-12);
    EXPECT_NEAR(p->copf.y, 0, 1e-12);
}

// DECOUPER: a square hole in a triangulated square leaves the area less the hole's, no cell
// inside it; the surface's own contour cannot cut it.
TEST_F(MaillagesObjets, CutHole)
{
    const QStringList base = {"ELFI DKT18 ACIER 0.01", "LIGNE 1 1 2 DRT 15", "LIGNE 2 2 3 DRT 15",
                              "LIGNE 3 3 4 DRT 15",    "LIGNE 4 4 1 DRT 15", "CONTOUR 9 1 2 3 4",
                              "SURFACE 10 MAILLER 9",  "LIGNE 11 5 6 DRT 3", "LIGNE 12 6 7 DRT 3",
                              "LIGNE 13 7 8 DRT 3",    "LIGNE 14 8 5 DRT 3", "CONTOUR 15 11 12 13 14"};
    const QStringList nds = {"1 0 0 0",     "2 4 0 0",     "3 4 4 0",     "4 0 4 0",
                             "5 1.5 1.5 0", "6 2.5 1.5 0", "7 2.5 2.5 0", "8 1.5 2.5 0"};
    LireSansErreur(Etude(nds, QStringList(base) << "DECOUPER 10 15"));
    auto* S = Objet<TMailSurface>(10);
    ASSERT_NE(S, nullptr);
    const TBilanTriangles b = Bilan(S);
    EXPECT_EQ(b.horaires, 0);
    EXPECT_NEAR(b.aire, 15, 1e-9);
    for (TMaille* m : S->ToutesLesMailles()) {
        if (m->supp)
            continue;
        TV3R g;
        for (qint32 i = 0; i < 3; ++i)
            g = SommeV3R(g, MultV3R(S->NoeudDeTable(m->ndsm[size_t(i)]).NdMa->Co, 1.0 / 3));
        EXPECT_FALSE(g.x > 1.5 && g.x < 2.5 && g.y > 1.5 && g.y < 2.5) << g.x << " " << g.y;
    }
    EXPECT_EQ(S->decoupeurs.size(), 1u);
    EXPECT_TRUE(ErreurLue(Lire(Etude(nds, QStringList(base) << "DECOUPER 10 9")), 146));
}

// The section cut of a volume: a plane through the four vertical edges of each brick gives a
// loop of four cut edges at their middles; a plane through one vertex alone cuts nothing.
TEST_F(MaillagesObjets, SectionCut)
{
    LireSansErreur(Etude(Rectangle(2, 1),
                         {"ELFI CUBE8 ACIER", "LIGNE 1 1 2 DRT 1",
                          "SURFACE 2 D EXTRUDER 1 TRS VECTNDS(2, 3) 1", "VOLUME 3 EXTRUDER 2 DEC 0 0 1"}));
    auto* V = Objet<TMailVolume>(3);
    ASSERT_NE(V, nullptr);
    ASSERT_EQ(V->MSNbMailles, 2);
    for (TNoeud* nd : V->ListeDesNoeuds())
        nd->CoTmp = TV3R(nd->Co.x, nd->Co.y, nd->Co.z - 0.5);
    V->CoupeDansMaillage();
    ASSERT_EQ(V->ListeMaillesCoupees().size(), 2u);
    for (const TMailleCoupee& c : V->ListeMaillesCoupees()) {
        ASSERT_EQ(c.Aretes.size(), 4u);
        std::set<qint32> distinctes(c.Aretes.begin(), c.Aretes.end());
        EXPECT_EQ(distinctes.size(), 4u);
        for (qint32 ia : c.Aretes) {
            const TArete& a = V->Aretes[size_t(ia)];
            EXPECT_NEAR(a.coef, 0.5, 1e-12);
            EXPECT_NEAR(a.PtCoupe.x, a.extra[0]->Co.x, 1e-12);
            EXPECT_NEAR(a.extra[0]->Co.x, a.extra[1]->Co.x, 1e-12);
        }
        // Consecutive edges of the loop share a face: neighbours in the plane.
        for (size_t i = 0; i < 4; ++i) {
            const TArete& a = V->Aretes[size_t(c.Aretes[i])];
            const TArete& b = V->Aretes[size_t(c.Aretes[(i + 1) % 4])];
            EXPECT_NEAR(std::abs(a.PtCoupe.x - b.PtCoupe.x) + std::abs(a.PtCoupe.y - b.PtCoupe.y), 1, 1e-12);
        }
    }
    for (TNoeud* nd : V->ListeDesNoeuds())
        nd->CoTmp = TV3R(nd->Co.x, nd->Co.y, nd->Co.x + nd->Co.y + nd->Co.z);
    V->CoupeDansMaillage();
    EXPECT_TRUE(V->ListeMaillesCoupees().empty());
}
