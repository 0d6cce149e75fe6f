// Meshes built by hand as the mesh commands build them: grids of nodes, quadrangle, brick and
// prism cells, irregular cells. Checked against the rules of the mesh classes and hand geometry:
// faces and edges of the element kinds, the splits of a cell into elements, child windows and
// their nodes, the section cut and the results carried onto it.
#include "NoeudsEltsTest.h"

#include "ElFiTest.h"
#include "model/UO_ElFi.h"
#include "model/UO_Maillages.h"
#include "model/UO_Materiau.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

using namespace KQZR::UtilsVect;

namespace {

// A six-node solid standing for a prism formulation (no such type is registered).
class TPrismeTest : public TElFiVol
{
public:
    TPrismeTest() { nbndselt = 6; }
    TObjXQ* NouvelObjetNu() const override { return new TPrismeTest; }
    TNomElt NomDuType() const override { return QStringLiteral("PRISME6"); }
    qint32 NbNdsDuType() const override { return 6; }
    void InitElfi(TDataElfi& d) override
    {
        NumExOXQ = d.DE_num;
        Nds = d.DE_nds;
        matE = d.DE_mat;
    }
};

TIdentMaille Ident(qint32 u, qint32 v, qint32 w = 0)
{
    TIdentMaille id;
    id.mailU0 = quint16(u);
    id.mailV0 = quint16(v);
    id.mailW0 = quint16(w);
    return id;
}

double VolumeSigne(const TV3R& a, const TV3R& b, const TV3R& c, const TV3R& d)
{
    return ProdScalV3R(ProdVectV3R(DiffV3R(b, a), DiffV3R(c, a)), DiffV3R(d, a)) / 6;
}

class MaillagesModeleTest : public NoeudsEltsTest
{
protected:
    TMateriau Mat;

    void SetUp() override
    {
        NoeudsEltsTest::SetUp();
        UO_Maillages::InitialiserMaillages();
        Mat.NomMateriau = QStringLiteral("ESSAI");
        Mat.ModuleE = 2.1e11;
        Mat.Nu = 0.3;
        Mat.MasseVol = 7850;
    }

    void TerminerAnalyse() override
    {
        UO_Maillages::LibererMaillages();
        NoeudsEltsTest::TerminerAnalyse();
    }

    static qint32 Type(const char* nom)
    {
        const qint32 ix = UO_Elts::IndexTypeElFi(QString::fromLatin1(nom));
        EXPECT_GE(ix, 0) << nom;
        return ix;
    }

    // The node numbers of mesh num start at this base.
    static qint32 Base(qint32 num) { return 100000 * (num - 1); }

    // A regular surface of nu x nv cells, node (u, v) numbered Base + 1000 + 100 v + u at
    // pos(u, v), frame x along (1, 0, 0) unless given.
    TMailSurface* Surface(qint32 num, qint32 nu, qint32 nv, const std::function<TV3R(qint32, qint32)>& pos,
                          qint32 type, qint32 parMaille = 2,
                          const TV3x3R& mcb = TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1))
    {
        auto* s = TObjMail::CreerMaillage<TMailSurface>(num);
        s->InitTableNoeudsMailles(nu + 1, nu, nv + 1, nv, 1, 0);
        s->MSNbElFisParMaille = parMaille;
        s->RangerMcb(mcb);
        s->MSori = pos(0, 0);
        for (qint32 v = 0; v <= nv; ++v)
            for (qint32 u = 0; u <= nu; ++u) {
                const TV3R p = pos(u, v);
                s->RangerNoeudMaillage(Noeud(Base(num) + 1000 + 100 * v + u, p.x, p.y, p.z), TV3R(u, v, 0), u,
                                       v, 0);
            }
        for (qint32 v = 0; v < nv; ++v)
            for (qint32 u = 0; u < nu; ++u)
                s->CreerMailleQuad(u, v, u + 1, v, u + 1, v + 1, u, v + 1, Ident(u, v), 0.2, type, &Mat);
        return s;
    }

    // A regular volume of bricks, node (u, v, w) numbered Base + 10000 + 1000 w + 100 v + u.
    TMailVolume* Volume(qint32 num, qint32 nu, qint32 nv, qint32 nw,
                        const std::function<TV3R(qint32, qint32, qint32)>& pos, qint32 type)
    {
        auto* m = TObjMail::CreerMaillage<TMailVolume>(num);
        m->InitTableNoeudsMailles(nu + 1, nu, nv + 1, nv, nw + 1, nw);
        m->RangerMcb(TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1));
        for (qint32 w = 0; w <= nw; ++w)
            for (qint32 v = 0; v <= nv; ++v)
                for (qint32 u = 0; u <= nu; ++u) {
                    const TV3R p = pos(u, v, w);
                    m->RangerNoeudMaillage(Noeud(Base(num) + 10000 + 1000 * w + 100 * v + u, p.x, p.y, p.z),
                                           p, u, v, w);
                }
        for (qint32 w = 0; w < nw; ++w)
            for (qint32 v = 0; v < nv; ++v)
                for (qint32 u = 0; u < nu; ++u) {
                    const std::array<qint32, 24> c = {u, v,     w,     u + 1, v,     w, u + 1, v + 1,
                                                      w, u,     v + 1, w,     u,     v, w + 1, u + 1,
                                                      v, w + 1, u + 1, v + 1, w + 1, u, v + 1, w + 1};
                    m->CreerMailleCube(c, Ident(u, v, w), type, &Mat);
                }
        return m;
    }

    // A regular volume of one layer of right prisms over the triangle (0,0), (1,0), (0,1),
    // height h (negative: the mesh is left-handed); node (u, w) numbered Base + 20 + 10 w + u.
    TMailVolume* Prisme(qint32 num, double h, qint32 type)
    {
        auto* m = TObjMail::CreerMaillage<TMailVolume>(num);
        m->InitTableNoeudsMailles(3, 1, 1, 1, 2, 1);
        const TV3R base[3] = {TV3R(0, 0, 0), TV3R(1, 0, 0), TV3R(0, 1, 0)};
        for (qint32 w = 0; w < 2; ++w)
            for (qint32 u = 0; u < 3; ++u)
                m->RangerNoeudMaillage(Noeud(Base(num) + 20 + 10 * w + u, base[u].x, base[u].y, w * h),
                                       TV3R(), u, 0, w);
        m->CreerMaillePrisme({0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 1, 1, 0, 1, 2, 0, 1}, Ident(0, 0), type, &Mat);
        return m;
    }

    static std::vector<qint32> Numeros(const TElFi* e)
    {
        std::vector<qint32> r;
        for (qint32 i = 0; i < e->nbndselt; ++i)
            r.push_back(e->Nds[size_t(i)] ? e->Nds[size_t(i)]->NumExOXQ : 0);
        return r;
    }

    static std::vector<qint32> Numeros(const std::vector<TNoeud*>& nds)
    {
        std::vector<qint32> r;
        for (const TNoeud* nd : nds)
            r.push_back(nd ? nd->NumExOXQ : 0);
        return r;
    }

    // The node pairs of a cell's mesh-node list, as user numbers.
    static std::vector<qint32> NumerosMaille(TMailSupportElFis* m, TMaille& M)
    {
        std::vector<qint32> r;
        for (const TNoeudMaillage* n : m->NoeudsDeLaMaille(M))
            r.push_back(n->NdMa->NumExOXQ);
        return r;
    }

    static std::set<std::pair<qint32, qint32>> Aretes(TMailSupportElFis* m)
    {
        std::set<std::pair<qint32, qint32>> r;
        for (const TArete& a : m->Aretes)
            r.emplace(a.extra[0]->NumExOXQ, a.extra[1]->NumExOXQ);
        return r;
    }

    static std::vector<std::vector<TV3R>> Faces(TElFi* e, qint32 n)
    {
        std::vector<std::vector<TV3R>> r;
        for (qint32 i = 0; i < n; ++i)
            r.push_back(e->FaceSuivante(0));
        return r;
    }

    static void ExpectPoints(const std::vector<TV3R>& a, const std::vector<TV3R>& b, double tol = 1e-12)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_LT(DistV3R(a[i], b[i]), tol) << "point " << i;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The element kinds: edges and faces.

TEST_F(MaillagesModeleTest, EdgesOfEachElementKind)
{
    std::vector<TNoeud*> n;
    const TV3R p[8] = {TV3R(0, 0, 0), TV3R(1, 0, 0), TV3R(1, 1, 0), TV3R(0, 1, 0),
                       TV3R(0, 0, 1), TV3R(1, 0, 1), TV3R(1, 1, 1), TV3R(0, 1, 1)};
    for (qint32 i = 0; i < 8; ++i)
        n.push_back(Noeud(i + 1, p[i].x, p[i].y, p[i].z));
    struct Cas
    {
        const char* type;
        size_t nnds;
        std::vector<qint32> paires;
    };
    const Cas cas[] = {
        {"DKT18", 3, {1, 2, 2, 3, 3, 1}},
        {"TETRA4", 4, {1, 2, 2, 3, 3, 1, 1, 4, 2, 4, 3, 4}},
        {"CUBE8", 8, {1, 2, 2, 3, 3, 4, 4, 1, 5, 6, 6, 7, 7, 8, 8, 5, 1, 5, 2, 6, 3, 7, 4, 8}},
    };
    for (const Cas& c : cas) {
        TElFi* e = CreerElFiDeNom(c.type, std::vector<TNoeud*>(n.begin(), n.begin() + qsizetype(c.nnds)));
        EXPECT_EQ(Numeros(e->ListeDesAretes()), c.paires) << c.type;
    }
}

TEST_F(MaillagesModeleTest, VolumeFacesInTheirOrderThenNothing)
{
    const TV3R p[8] = {TV3R(0, 0, 0), TV3R(2, 0, 0), TV3R(2, 2, 0), TV3R(0, 2, 0),
                       TV3R(0, 0, 2), TV3R(2, 0, 2), TV3R(2, 2, 2), TV3R(0, 2, 2)};
    std::vector<TNoeud*> n;
    for (qint32 i = 0; i < 8; ++i)
        n.push_back(Noeud(i + 1, p[i].x, p[i].y, p[i].z));
    struct Cas
    {
        const char* type;
        size_t nnds;
        std::vector<std::vector<int>> faces;
    };
    const Cas cas[] = {
        {"TETRA4", 4, {{1, 3, 2}, {1, 4, 3}, {1, 2, 4}, {2, 3, 4}}},
        {"CUBE8", 8, {{1, 4, 3, 2}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.type);
        TElFi* e = CreerElFiDeNom(c.type, std::vector<TNoeud*>(n.begin(), n.begin() + qsizetype(c.nnds)));
        // Shrunk by one half towards the centroid.
        TV3R g;
        for (size_t i = 0; i < c.nnds; ++i)
            g = SommeV3R(g, p[i]);
        g = MultV3R(g, 1.0 / double(c.nnds));
        e->InitListerFaces(0.5, 0);
        for (const auto& f : c.faces) {
            std::vector<TV3R> attendu;
            for (int k : f)
                attendu.push_back(SommeMultV3R(g, DiffV3R(p[k - 1], g), 0.5));
            ExpectPoints(e->FaceSuivante(0), attendu);
        }
        EXPECT_TRUE(e->FaceSuivante(0).empty());
        EXPECT_TRUE(e->FaceSuivante(0).empty());
        // A new enumeration starts again from the first face; true size at coef 1.
        e->InitListerFaces(1, 0);
        std::vector<TV3R> premiere;
        for (int k : c.faces[0])
            premiere.push_back(p[k - 1]);
        ExpectPoints(e->FaceSuivante(0), premiere);
    }
}

TEST_F(MaillagesModeleTest, TriangleIsDrawnAsAPrismOfItsThickness)
{
    TNoeud* a = Noeud(1, 0, 0, 0);
    TNoeud* b = Noeud(2, 3, 0, 0);
    TNoeud* c = Noeud(3, 0, 3, 0);
    auto* e = dynamic_cast<TElFiTri*>(CreerElFiDeNom("DKT18", {a, b, c}, 0.4));
    ASSERT_NE(e, nullptr);
    // Normal +z: half thickness 0.2 up and down.
    const TV3R h(0, 0, 0.2);
    const TV3R P[3] = {a->Co, b->Co, c->Co};
    auto haut = [&](int i) { return SommeV3R(P[i], h); };
    auto bas = [&](int i) { return DiffV3R(P[i], h); };
    for (int passe = 0; passe < 2; ++passe) {
        e->InitListerFaces(1, 0);
        const auto f = Faces(e, 7);
        ExpectPoints(f[0], {haut(0), haut(1), haut(2)});
        ExpectPoints(f[1], {bas(2), bas(1), bas(0)});
        // Side i: upper previous, lower previous, lower i, upper i.
        ExpectPoints(f[2], {haut(2), bas(2), bas(0), haut(0)});
        ExpectPoints(f[3], {haut(0), bas(0), bas(1), haut(1)});
        ExpectPoints(f[4], {haut(1), bas(1), bas(2), haut(2)});
        EXPECT_TRUE(f[5].empty());
        EXPECT_TRUE(f[6].empty());
    }
    // A display thickness replaces the element's.
    e->InitListerFaces(1, 2);
    ExpectPoints(e->FaceSuivante(0), {SommeV3R(P[0], TV3R(0, 0, 1)), SommeV3R(P[1], TV3R(0, 0, 1)),
                                      SommeV3R(P[2], TV3R(0, 0, 1))});
    // The mid-surface, shrunk about the centroid (1, 1, 0).
    ExpectPoints(e->FeuilletMoyen(1), {P[0], P[1], P[2]});
    ExpectPoints(e->FeuilletMoyen(0.5), {TV3R(0.5, 0.5, 0), TV3R(2, 0.5, 0), TV3R(0.5, 2, 0)});
}

TEST_F(MaillagesModeleTest, SameShrinkTwiceKeepsTheShrunkPositions)
{
    std::vector<TNoeud*> n = {Noeud(1, 0, 0, 0), Noeud(2, 1, 0, 0), Noeud(3, 0, 1, 0), Noeud(4, 0, 0, 1)};
    TElFi* e = CreerElFiDeNom("TETRA4", n);
    e->InitListerFaces(0.5, 0);
    const std::vector<TV3R> avant = e->FaceSuivante(0);
    n[0]->Co = TV3R(-4, -4, -4);
    e->InitListerFaces(0.5, 0);
    ExpectPoints(e->FaceSuivante(0), avant);
    // Another coefficient rebuilds them from the nodes.
    e->InitListerFaces(1, 0);
    EXPECT_LT(DistV3R(e->FaceSuivante(0)[0], TV3R(-4, -4, -4)), 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Surfaces: splits of the quadrangles, frames, edges.

TEST_F(MaillagesModeleTest, QuadrangleSplitAlongTheShorterDiagonal)
{
    const qint32 dkt = Type("DKT18");
    struct Cas
    {
        const char* nom;
        std::array<TV3R, 4> coins; // nodes 1 to 4 of the cell
        std::vector<std::vector<qint32>> triangles;
    };
    // Cell nodes: 1 = 1000, 2 = 1001, 3 = 1101, 4 = 1100.
    const Cas cas[] = {
        // Equal diagonals take the second branch: along 2-4.
        {"carré",
         {TV3R(0, 0, 0), TV3R(1, 0, 0), TV3R(1, 1, 0), TV3R(0, 1, 0)},
         {{1000, 1001, 1100}, {1001, 1101, 1100}}},
        // N1N3 shorter than N2N4: along 1-3.
        {"1-3 court",
         {TV3R(0, 0, 0), TV3R(2, 0, 0), TV3R(1.5, 1, 0), TV3R(0, 1, 0)},
         {{1000, 1001, 1101}, {1000, 1101, 1100}}},
        // N2N4 shorter: along 2-4.
        {"2-4 court",
         {TV3R(0, 0, 0), TV3R(1, 0, 0), TV3R(2, 1, 0), TV3R(0.5, 1, 0)},
         {{1000, 1001, 1100}, {1001, 1101, 1100}}},
    };
    qint32 num = 1;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto pos = [&](qint32 u, qint32 v) { return c.coins[size_t(v == 0 ? u : 3 - u)]; };
        TMailSurface* s = Surface(num++, 1, 1, pos, dkt);
        s->CreerLesElfi();
        TMaille& M = s->Maille(0);
        ASSERT_EQ(M.nbelf, 2);
        EXPECT_EQ(s->MSNbElFis, 2);
        std::vector<std::vector<qint32>> t;
        double aire = 0;
        for (qint32 k = 0; k < 2; ++k) {
            t.push_back(Numeros(M.elfs[size_t(k)]));
            EXPECT_EQ(M.elfs[size_t(k)]->EFmaille, &M);
            EXPECT_DOUBLE_EQ(dynamic_cast<TElFiPlan*>(M.elfs[size_t(k)])->EFep, 0.2);
            EXPECT_EQ(M.elfs[size_t(k)]->matE, &Mat);
            aire += dynamic_cast<TElFiPlan*>(M.elfs[size_t(k)])->EFsurf;
        }
        std::vector<std::vector<qint32>> attendu = c.triangles;
        for (auto& tri : attendu)
            for (qint32& n : tri)
                n += Base(num - 1);
        EXPECT_EQ(t, attendu);
        // The cell's area is the sum of its triangles', that of the quadrangle.
        const TV3R d13 = DiffV3R(c.coins[2], c.coins[0]), d24 = DiffV3R(c.coins[3], c.coins[1]);
        const double quad = std::abs(d13.x * d24.y - d13.y * d24.x) / 2;
        EXPECT_NEAR(aire, quad, 1e-12);
        EXPECT_NEAR(M.SurfMaille, quad, 1e-12);
        // Both are registered among the model's elements.
        EXPECT_EQ(s->ListeDesElfis().size(), 2u);
        EXPECT_TRUE(UO_Elts::ElementsCourants->Contient(M.elfs[0]));
    }
}

TEST_F(MaillagesModeleTest, FourTrianglesShareOneCentreNodePerCell)
{
    const qint32 dkt = Type("DKT18");
    const qint32 noeudsAvant = UO_Noeud::NoeudsCourants->Count();
    TMailSurface* s = Surface(
        1, 2, 1, [](qint32 u, qint32 v) { return TV3R(2.0 * u, 1.0 * v + 0.5 * u, 0); }, dkt, 4);
    EXPECT_EQ(UO_Noeud::NoeudsCourants->Count(), noeudsAvant + 6);
    s->CreerLesElfi();
    EXPECT_EQ(s->MSNbElFis, 8);
    std::set<const TNoeud*> centres;
    for (qint32 c = 0; c < 2; ++c) {
        TMaille& M = s->Maille(c);
        ASSERT_EQ(M.nbelf, 4);
        const std::vector<qint32> coins = NumerosMaille(s, M);
        TNoeud* centre = M.elfs[0]->Nds[2];
        // At the mean of the four corners.
        TV3R g;
        for (const TNoeudMaillage* n : s->NoeudsDeLaMaille(M))
            g = SommeV3R(g, n->NdMa->Co);
        EXPECT_LT(DistV3R(centre->Co, MultV3R(g, 0.25)), 1e-12);
        for (qint32 i = 0; i < 4; ++i) {
            EXPECT_EQ(Numeros(M.elfs[size_t(i)]),
                      (std::vector<qint32>{coins[size_t(i)], coins[size_t((i + 1) % 4)], centre->NumExOXQ}));
            EXPECT_EQ(M.elfs[size_t(i)]->Nds[2], centre);
        }
        centres.insert(centre);
    }
    // One new node per cell, never a corner.
    EXPECT_EQ(centres.size(), 2u);
    EXPECT_EQ(UO_Noeud::NoeudsCourants->Count(), noeudsAvant + 6 + 2);
}

TEST_F(MaillagesModeleTest, InvertedFrameSwapsTheLastTwoNodesAndElementsFollowTheMeshAxis)
{
    const qint32 dkt = Type("DKT18");
    // Mesh axis x along global y.
    TMailSurface* s = Surface(
        1, 1, 1, [](qint32 u, qint32 v) { return TV3R(u, v, 0); }, dkt, 2,
        TV3x3R(0, 1, 0, -1, 0, 0, 0, 0, 1));
    s->MSinvRepere = true;
    s->CreerLesElfi();
    TMaille& M = s->Maille(0);
    ASSERT_EQ(M.nbelf, 2);
    EXPECT_EQ(Numeros(M.elfs[0]), (std::vector<qint32>{1000, 1100, 1001}));
    EXPECT_EQ(Numeros(M.elfs[1]), (std::vector<qint32>{1001, 1100, 1101}));
    for (qint32 k = 0; k < 2; ++k) {
        const TV3x3R& R = M.elfs[size_t(k)]->McbE;
        ExpectV3R(R.Ligne(1), 0, 1, 0);
        // Swapped nodes: the normal points down.
        ExpectV3R(R.Ligne(3), 0, 0, -1);
        ExpectV3R(R.Ligne(2), ProdVectV3R(R.Ligne(3), R.Ligne(1)).x, ProdVectV3R(R.Ligne(3), R.Ligne(1)).y,
                  ProdVectV3R(R.Ligne(3), R.Ligne(1)).z);
    }
}

TEST_F(MaillagesModeleTest, SurfaceEdgesAreSharedOrderedAndWalked)
{
    const qint32 dkt = Type("DKT18");
    TMailSurface* s = Surface(
        1, 2, 1, [](qint32 u, qint32 v) { return TV3R(u, v, 0); }, dkt);
    s->CreerLesElfi();
    // 2 x 1 cells: 4 edges along u, 3 along v, the middle one shared.
    const std::set<std::pair<qint32, qint32>> attendu = {
        {1000, 1001}, {1001, 1002}, {1100, 1101}, {1101, 1102}, {1000, 1100}, {1001, 1101}, {1002, 1102}};
    EXPECT_EQ(s->Aretes.size(), 7u);
    EXPECT_EQ(Aretes(s), attendu);
    for (const TArete& a : s->Aretes)
        EXPECT_LT(a.extra[0]->NumExOXQ, a.extra[1]->NumExOXQ);
    // Each cell's single face lists its four sides.
    for (qint32 c = 0; c < 2; ++c) {
        const TFaceMaille& f = s->Maille(c).facesm[0];
        ASSERT_EQ(f.nb, 4);
        std::set<qint32> nds;
        for (qint32 k = 0; k < 4; ++k) {
            nds.insert(s->Aretes[size_t(f.aretes[size_t(k)])].extra[0]->NumExOXQ);
            nds.insert(s->Aretes[size_t(f.aretes[size_t(k)])].extra[1]->NumExOXQ);
        }
        const std::vector<qint32> coins = NumerosMaille(s, s->Maille(c));
        EXPECT_EQ(nds, std::set<qint32>(coins.begin(), coins.end()));
    }
    // The edge list as node pairs, and the enumeration with its restart.
    const std::vector<qint32> paires = Numeros(s->ListeDesAretes());
    ASSERT_EQ(paires.size(), 14u);
    qint32 vus = 0;
    for (const TArete* a = s->EnumererSegments(true); a; a = s->EnumererSegments(false)) {
        EXPECT_EQ(a->extra[0]->NumExOXQ, paires[size_t(2 * vus)]);
        ++vus;
    }
    EXPECT_EQ(vus, 7);
    EXPECT_EQ(s->EnumererSegments(false), nullptr);
    EXPECT_EQ(s->EnumererSegments(true), &s->Aretes[0]);
}

TEST_F(MaillagesModeleTest, SuppressedDescriptiveAndQuadrangleOnlyCells)
{
    const qint32 dkt = Type("DKT18");
    const auto plan = [](qint32 u, qint32 v) { return TV3R(2.0 * u, 3.0 * v, 0); };
    // A suppressed cell gives nothing and is skipped.
    TMailSurface* s = Surface(1, 2, 1, plan, dkt);
    s->Maille(1).supp = true;
    EXPECT_EQ(s->ToutesLesMailles().size(), 1u);
    s->CreerLesElfi();
    EXPECT_EQ(s->MSNbElFis, 2);
    EXPECT_EQ(s->Maille(1).nbelf, 0);
    // A descriptive surface only measures its cells.
    TMailSurface* d = Surface(
        2, 2, 1, [&](qint32 u, qint32 v) { return SommeV3R(plan(u, v), TV3R(0, 0, 5)); }, dkt);
    d->OMSuppDescriptif = true;
    d->CreerLesElfi();
    EXPECT_EQ(d->MSNbElFis, 0);
    EXPECT_EQ(d->Aretes.size(), 7u);
    EXPECT_NEAR(d->Maille(0).SurfMaille, 6, 1e-12);
    EXPECT_NEAR(d->Maille(1).SurfMaille, 6, 1e-12);
    // A type filling quadrangles only: a quadrangle cell creates nothing ...
    UO_Elts::EnregistrerTypeElFi(
        QStringLiteral("QUADESS"), [] { return nullptr; }, 4, QStringLiteral("essai"), u'Q', u'S', 63);
    const qint32 quad = Type("QUADESS");
    TMailSurface* q = Surface(
        3, 1, 1, [&](qint32 u, qint32 v) { return SommeV3R(plan(u, v), TV3R(0, 0, 9)); }, quad);
    q->CreerLesElfi();
    EXPECT_EQ(q->MSNbElFis, 0);
    // ... and a triangular cell stops the analysis, naming the mesh and the type.
    auto* t = TObjMail::CreerMaillage<TMailSurface>(4);
    t->RangerMcb(TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1));
    UO_Maillages::AjouterMailleIrreguliere(
        t, 2, quad, {Noeud(1, 0, 0, 0), Noeud(2, 1, 0, 0), Noeud(3, 0, 1, 0)}, 0.1, &Mat);
    EXPECT_THROW(t->CreerLesElfi(), EAbandonSilencieux);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().Texte, QStringLiteral("** erreur maillage ") + t->NumObj(0) +
                                           QStringLiteral(" incompatible avec l'élément fini QUADESS"));
}

TEST_F(MaillagesModeleTest, DegenerateTriangleStopsNamingTheMesh)
{
    auto* t = TObjMail::CreerMaillage<TMailSurface>(7);
    t->RangerMcb(TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1));
    UO_Maillages::AjouterMailleIrreguliere(
        t, 2, Type("DKT18"), {Noeud(1, 0, 0, 0), Noeud(2, 1, 0, 0), Noeud(3, 2, 0, 0)}, 0.1, &Mat);
    const QString e = ErreurDe([&] { t->CreerLesElfi(); });
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 195);
    EXPECT_TRUE(e.startsWith(QStringLiteral("Maillage ") + t->NumObj(0))) << e.toStdString();
    EXPECT_TRUE(e.contains(QStringLiteral("mauvaise définition d'élément fini"))) << e.toStdString();
}

TEST_F(MaillagesModeleTest, NinthElementOfACellIsRefusedWithAMessage)
{
    TMailSurface* s = Surface(
        1, 1, 1, [](qint32 u, qint32 v) { return TV3R(u, v, 0); }, Type("DKT18"));
    TMaille& M = s->Maille(0);
    for (qint32 k = 0; k < 8; ++k)
        ASSERT_NE(s->CreerElFiDeBase(M), nullptr);
    EXPECT_EQ(s->CreerElFiDeBase(M), nullptr);
    EXPECT_EQ(M.nbelf, 8);
    EXPECT_EQ(s->MSNbElFis, 8);
    EXPECT_EQ(MessagesBoites(), QStringList{QStringLiteral("trop d'elfis par maille")});
}

// ---------------------------------------------------------------------------------------------
// Irregular cells.

TEST_F(MaillagesModeleTest, IrregularCellsByTheirCodes)
{
    const qint32 dkt = Type("DKT18");
    auto* s = TObjMail::CreerMaillage<TMailSurface>(1);
    s->RangerMcb(TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1));
    TNoeud* a = Noeud(1, 0, 0, 0);
    TNoeud* b = Noeud(2, 1, 0, 0);
    TNoeud* c = Noeud(3, 1, 1, 0);
    TNoeud* d = Noeud(4, 0, 1, 0);
    TNoeud* e = Noeud(5, 3, 0.5, 0);
    UO_Maillages::AjouterMailleIrreguliere(s, 2, dkt, {a, b, c}, 0.1, &Mat);
    // A square: along 2-4, (1, 2, 4) and (2, 3, 4).
    UO_Maillages::AjouterMailleIrreguliere(s, 3, dkt, {a, b, c, d}, 0.1, &Mat);
    // N2N4 longer than N1N3: (1, 2, 3) and (3, 4, 1).
    UO_Maillages::AjouterMailleIrreguliere(s, 3, dkt, {b, e, c, a}, 0.1, &Mat);
    // Another code adds nodes but no cell.
    UO_Maillages::AjouterMailleIrreguliere(s, 9, dkt, {a, b, c}, 0.1, &Mat);
    // Each node joins the table once, in the order met.
    EXPECT_EQ(Numeros(s->ListeDesNoeuds()), (std::vector<qint32>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s->MSnbndsU, 5);
    EXPECT_EQ(s->MSnbndsV, 1);
    EXPECT_EQ(s->MSnbndsW, 1);
    ASSERT_EQ(s->NbMailles(), 5);
    EXPECT_EQ(s->MSNbMailles, 5);
    const std::vector<std::vector<qint32>> attendu = {{1, 2, 3}, {1, 2, 4}, {2, 3, 4}, {2, 5, 3}, {3, 1, 2}};
    for (qint32 i = 0; i < 5; ++i) {
        EXPECT_EQ(NumerosMaille(s, s->Maille(i)), attendu[size_t(i)]) << i;
        EXPECT_EQ(s->Maille(i).nbfm, 1);
        EXPECT_EQ(s->Maille(i).IndexMaille, i);
    }
    // An irregular mesh lists every cell, suppressed or not; one triangle per cell.
    s->Maille(4).supp = true;
    EXPECT_EQ(s->ToutesLesMailles().size(), 5u);
    s->CreerLesElfi();
    EXPECT_EQ(s->MSNbElFis, 4);

    // Volumes: 4 tetrahedron, 5 hexahedron, 6 prism.
    auto* v = TObjMail::CreerMaillage<TMailVolume>(2);
    std::vector<TNoeud*> n8;
    for (qint32 i = 0; i < 8; ++i)
        n8.push_back(Noeud(11 + i, i & 1, (i >> 1) & 1, i >> 2));
    struct Cas
    {
        qint32 code;
        qint32 noeuds;
        qint32 faces;
    };
    for (const Cas& k : {Cas{4, 4, 4}, Cas{5, 8, 6}, Cas{6, 6, 5}, Cas{2, 0, 0}, Cas{3, 0, 0}}) {
        const qint32 avant = v->NbMailles();
        UO_Maillages::AjouterMailleIrreguliere(v, k.code, Type("TETRA4"), n8, 0, &Mat);
        if (k.noeuds == 0) {
            EXPECT_EQ(v->NbMailles(), avant) << k.code;
            continue;
        }
        ASSERT_EQ(v->NbMailles(), avant + 1) << k.code;
        EXPECT_EQ(v->Maille(avant).nbnm, k.noeuds);
        EXPECT_EQ(v->Maille(avant).nbfm, k.faces);
    }
    EXPECT_EQ(v->MSNbNoeuds, 8);
}

// ---------------------------------------------------------------------------------------------
// Volumes: senses, splits, edges.

TEST_F(MaillagesModeleTest, BrickCellsGiveOneCube8EachInTheirOrder)
{
    TMailVolume* m = Volume(
        1, 2, 1, 1, [](qint32 u, qint32 v, qint32 w) { return TV3R(u, v, w); }, Type("CUBE8"));
    EXPECT_EQ(m->MVSensMaille, 1);
    m->CreerLesElfi();
    EXPECT_EQ(m->MSNbElFis, 2);
    for (qint32 c = 0; c < 2; ++c) {
        TMaille& M = m->Maille(c);
        ASSERT_EQ(M.nbelf, 1);
        const qint32 b = 10000 + c;
        EXPECT_EQ(Numeros(M.elfs[0]),
                  (std::vector<qint32>{b, b + 1, b + 101, b + 100, b + 1000, b + 1001, b + 1101, b + 1100}));
        EXPECT_EQ(M.elfs[0]->EFmaille, &M);
        ExpectV3R(M.elfs[0]->EFcdg, c + 0.5, 0.5, 0.5);
        ExpectV3R(M.elfs[0]->McbE.Ligne(1), 1, 0, 0);
    }
    // 3 x 2 x 2 nodes: 8 edges along u, 6 along v, 6 along w.
    EXPECT_EQ(m->Aretes.size(), 20u);
    // Faces: bottom, top, then the sides from edge k = 0..3 of the bottom.
    TMaille& M = m->Maille(0);
    const std::vector<qint32> nds = NumerosMaille(m, M);
    const std::vector<std::vector<int>> faces = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                 {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (size_t f = 0; f < 6; ++f) {
        ASSERT_EQ(M.facesm[f].nb, 4) << f;
        std::set<qint32> vus, attendus;
        for (qint32 k = 0; k < 4; ++k) {
            const TArete& a = m->Aretes[size_t(M.facesm[f].aretes[size_t(k)])];
            vus.insert(a.extra[0]->NumExOXQ);
            vus.insert(a.extra[1]->NumExOXQ);
        }
        for (int i : faces[f])
            attendus.insert(nds[size_t(i)]);
        EXPECT_EQ(vus, attendus) << "face " << f + 1;
    }
    EXPECT_EQ(M.facesm[6].nb, 0);
}

TEST_F(MaillagesModeleTest, LeftHandedBrickMeshIsRenumberedInEveryCell)
{
    // v runs towards -y: the first cell is left-handed.
    TMailVolume* m = Volume(
        1, 2, 1, 1, [](qint32 u, qint32 v, qint32 w) { return TV3R(u, -v, w); }, Type("CUBE8"));
    EXPECT_EQ(m->MVSensMaille, 2);
    m->CreerLesElfi();
    for (qint32 c = 0; c < 2; ++c) {
        TElFi* e = m->Maille(c).elfs[0];
        ASSERT_NE(e, nullptr);
        const qint32 b = 10000 + c;
        // Nodes 2 and 4, 6 and 8 swapped.
        EXPECT_EQ(Numeros(e),
                  (std::vector<qint32>{b, b + 100, b + 101, b + 1, b + 1000, b + 1100, b + 1101, b + 1001}));
        // Now right-handed.
        const TV3R P0 = e->Nds[0]->Co;
        EXPECT_GT(ProdScalV3R(ProdVectV3R(DiffV3R(e->Nds[1]->Co, P0), DiffV3R(e->Nds[3]->Co, P0)),
                              DiffV3R(e->Nds[4]->Co, P0)),
                  0);
    }
}

TEST_F(MaillagesModeleTest, BrickSplitIntoSixTetrahedraOrTwoPrisms)
{
    const auto cube = [](qint32 u, qint32 v, qint32 w) { return TV3R(2.0 * u, 3.0 * v, 0.5 * w); };
    TMailVolume* m = Volume(1, 1, 1, 1, cube, Type("TETRA4"));
    m->CreerLesElfi();
    TMaille& M = m->Maille(0);
    ASSERT_EQ(M.nbelf, 6);
    const std::vector<qint32> c = NumerosMaille(m, M);
    const std::vector<std::vector<int>> t = {{0, 7, 4, 5}, {7, 0, 3, 1}, {0, 5, 1, 7},
                                             {2, 5, 6, 7}, {5, 2, 1, 3}, {2, 7, 3, 5}};
    double volume = 0;
    for (size_t k = 0; k < 6; ++k) {
        TElFi* e = M.elfs[k];
        std::vector<qint32> attendu;
        for (int i : t[k])
            attendu.push_back(c[size_t(i)]);
        EXPECT_EQ(Numeros(e), attendu) << k;
        const double vk = VolumeSigne(e->Nds[0]->Co, e->Nds[1]->Co, e->Nds[2]->Co, e->Nds[3]->Co);
        EXPECT_NEAR(vk, 3.0 / 6, 1e-12) << k;
        volume += vk;
    }
    // They fill the brick 2 x 3 x 0.5.
    EXPECT_NEAR(volume, 3, 1e-12);

    UO_Elts::EnregistrerTypeElFi(
        QStringLiteral("PRISME6"), [] { return TObjXQ::Creer<TPrismeTest>(512); }, 6, QStringLiteral("essai"),
        u'P', u'V', 7);
    TMailVolume* p = Volume(
        2, 1, 1, 1, [&](qint32 u, qint32 v, qint32 w) { return SommeV3R(cube(u, v, w), TV3R(9, 0, 0)); },
        Type("PRISME6"));
    p->CreerLesElfi();
    TMaille& P = p->Maille(0);
    ASSERT_EQ(P.nbelf, 2);
    const std::vector<qint32> q = NumerosMaille(p, P);
    EXPECT_EQ(Numeros(P.elfs[0]), (std::vector<qint32>{q[0], q[1], q[2], q[4], q[5], q[6]}));
    EXPECT_EQ(Numeros(P.elfs[1]), (std::vector<qint32>{q[0], q[2], q[3], q[4], q[6], q[7]}));
}

TEST_F(MaillagesModeleTest, PrismCellsTheirSenseSplitAndEdges)
{
    UO_Elts::EnregistrerTypeElFi(
        QStringLiteral("PRISME6"), [] { return TObjXQ::Creer<TPrismeTest>(512); }, 6, QStringLiteral("essai"),
        u'P', u'V', 7);
    // Right-handed: one six-node element in the cell's order.
    TMailVolume* d = Prisme(1, 1, Type("PRISME6"));
    EXPECT_EQ(d->MVSensMaille, 1);
    d->CreerLesElfi();
    ASSERT_EQ(d->Maille(0).nbelf, 1);
    EXPECT_EQ(Numeros(d->Maille(0).elfs[0]), (std::vector<qint32>{20, 21, 22, 30, 31, 32}));
    // 3 bottom, 3 top, 3 vertical edges; the sides hold 4 each, bottom and top 3.
    EXPECT_EQ(d->Aretes.size(), 9u);
    const std::vector<qint32> nb = {3, 3, 4, 4, 4};
    for (size_t f = 0; f < 5; ++f)
        EXPECT_EQ(d->Maille(0).facesm[f].nb, nb[f]) << f;
    const std::vector<std::set<qint32>> cotes = {{20, 21, 30, 31}, {21, 22, 31, 32}, {22, 20, 32, 30}};
    for (size_t k = 0; k < 3; ++k) {
        std::set<qint32> vus;
        const TFaceMaille& f = d->Maille(0).facesm[k + 2];
        for (qint32 i = 0; i < f.nb; ++i) {
            vus.insert(d->Aretes[size_t(f.aretes[size_t(i)])].extra[0]->NumExOXQ);
            vus.insert(d->Aretes[size_t(f.aretes[size_t(i)])].extra[1]->NumExOXQ);
        }
        EXPECT_EQ(vus, cotes[k]) << "face " << k + 3;
    }

    // Left-handed (height downwards): nodes 2 and 3, 5 and 6 swapped.
    TMailVolume* g = Prisme(2, -1, Type("PRISME6"));
    EXPECT_EQ(g->MVSensMaille, 2);
    const qint32 b = Base(2);
    EXPECT_EQ(NumerosMaille(g, g->Maille(0)),
              (std::vector<qint32>{b + 20, b + 22, b + 21, b + 30, b + 32, b + 31}));

    // Three tetrahedra filling the prism (volume 1/2), each with a positive volume as the
    // four-node solids need.
    TMailVolume* t = Prisme(3, 1, Type("TETRA4"));
    t->CreerLesElfi();
    TMaille& M = t->Maille(0);
    ASSERT_EQ(M.nbelf, 3);
    const qint32 b3 = Base(3);
    const std::vector<std::set<qint32>> sommets = {{b3 + 20, b3 + 21, b3 + 22, b3 + 32},
                                                   {b3 + 31, b3 + 32, b3 + 30, b3 + 20},
                                                   {b3 + 20, b3 + 21, b3 + 31, b3 + 32}};
    double volume = 0;
    for (size_t k = 0; k < 3; ++k) {
        TElFi* e = M.elfs[k];
        const std::vector<qint32> n = Numeros(e);
        EXPECT_EQ(std::set<qint32>(n.begin(), n.end()), sommets[k]) << k;
        const double vk = VolumeSigne(e->Nds[0]->Co, e->Nds[1]->Co, e->Nds[2]->Co, e->Nds[3]->Co);
        EXPECT_NEAR(vk, 1.0 / 6, 1e-12) << k;
        volume += vk;
    }
    EXPECT_NEAR(volume, 0.5, 1e-12);
}

TEST_F(MaillagesModeleTest, TetrahedralCellGivesOnePositiveTetra4)
{
    auto* v = TObjMail::CreerMaillage<TMailVolume>(1);
    // Listed left-handed.
    UO_Maillages::AjouterMailleIrreguliere(
        v, 4, Type("TETRA4"), {Noeud(1, 0, 0, 0), Noeud(2, 0, 1, 0), Noeud(3, 1, 0, 0), Noeud(4, 0, 0, 1)}, 0,
        &Mat);
    v->CreerLesElfi();
    TMaille& M = v->Maille(0);
    ASSERT_EQ(M.nbelf, 1);
    TElFi* e = M.elfs[0];
    EXPECT_NEAR(VolumeSigne(e->Nds[0]->Co, e->Nds[1]->Co, e->Nds[2]->Co, e->Nds[3]->Co), 1.0 / 6, 1e-12);
    // Six edges, four faces of three.
    EXPECT_EQ(v->Aretes.size(), 6u);
    for (size_t f = 0; f < 4; ++f)
        EXPECT_EQ(M.facesm[f].nb, 3) << f;
}

TEST_F(MaillagesModeleTest, DescriptiveVolumeAndChildVolumeCreateNoElement)
{
    TMailVolume* m = Volume(
        1, 1, 1, 1, [](qint32 u, qint32 v, qint32 w) { return TV3R(u, v, w); }, Type("CUBE8"));
    m->OMSuppDescriptif = true;
    m->CreerLesElfi();
    EXPECT_EQ(m->MSNbElFis, 0);
    EXPECT_EQ(m->Aretes.size(), 12u);
    auto* enfant = TObjMail::CreerMaillage<TMailVolume>(2);
    m->EnregistrerEnfant(enfant);
    enfant->CreerLesElfi();
    EXPECT_EQ(enfant->MSNbElFis, 0);
    EXPECT_TRUE(enfant->Aretes.empty());
}

// ---------------------------------------------------------------------------------------------
// Children.

TEST_F(MaillagesModeleTest, ChildWindowSharesItsParentsNodesAndCells)
{
    const qint32 dkt = Type("DKT18");
    TMailSurface* p = Surface(
        1, 4, 3, [](qint32 u, qint32 v) { return TV3R(u, 2.0 * v, 0); }, dkt);
    // The window of 2 x 2 cells from cell (1, 1), as the selection builds it.
    auto* e = TObjMail::CreerMaillage<TMailSurface>(2);
    e->InitTableNoeudsMailles(3, 2, 3, 2, 1, 0);
    e->MSofsU0 = 1;
    e->MSofsV0 = 1;
    e->RangerMcb(p->Mcb());
    p->EnregistrerEnfant(e);
    EXPECT_EQ(e->MSparent, p);
    // Node (0, 0) of the child is its parent's node (1, 1).
    EXPECT_EQ(e->NoeudMaillage(0, 0, 0), p->NoeudMaillage(1, 1, 0));
    EXPECT_EQ(e->NoeudMaillage(0, 0, 0)->NumExOXQ, 1101);
    EXPECT_EQ(e->NoeudMaillage(2, 2, 0)->NumExOXQ, 1303);
    // A grandchild adds its offsets to its parent's.
    auto* pe = TObjMail::CreerMaillage<TMailSurface>(3);
    pe->InitTableNoeudsMailles(2, 1, 2, 1, 1, 0);
    pe->MSofsU0 = 1;
    pe->MSofsV0 = 1;
    e->EnregistrerEnfant(pe);
    qint32 ou = 7, ov = 7, ow = 7;
    EXPECT_EQ(pe->CalerSurSource(ou, ov, ow, true), p);
    EXPECT_EQ(ou, 2);
    EXPECT_EQ(ov, 2);
    EXPECT_EQ(ow, 0);
    EXPECT_EQ(pe->NoeudMaillage(0, 0, 0)->NumExOXQ, 1202);
    EXPECT_EQ(pe->NoeudMaillage(1, 1, 0)->NumExOXQ, 1303);
    // Outside the child's own grid, or a grid index asked of a child: error 139.
    const QString hors = ErreurDe([&] { e->NoeudMaillage(3, 0, 0); });
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 139);
    EXPECT_TRUE(hors.startsWith(QStringLiteral("Objet ") + e->NumObj(0) + QStringLiteral("  ")))
        << hors.toStdString();
    UGlobAnalyse::DernierCodeErreur = 0;
    ErreurDe([&] { e->IndexNoeudMaillage(0, 0, 0); });
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 139);
    UGlobAnalyse::DernierCodeErreur = 0;
    ErreurDe([&] { p->IndexNoeudMaillage(5, 0, 0); });
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 139);
    // Its cells are the parent's, in the window.
    std::vector<qint32> index;
    for (TMaille* m : e->ToutesLesMailles())
        index.push_back(m->IndexMaille);
    EXPECT_EQ(index, (std::vector<qint32>{5, 6, 9, 10}));
    p->Maille(6).supp = true;
    EXPECT_EQ(e->ToutesLesMailles().size(), 3u);
    p->Maille(6).supp = false;

    // The parent makes the elements; the child none, and the parent's cells keep their own
    // faces. The child gets the edges of its window.
    p->CreerLesElfi();
    EXPECT_EQ(p->MSNbElFis, 24);
    e->CreerLesElfi();
    pe->CreerLesElfi();
    EXPECT_EQ(e->MSNbElFis, 0);
    EXPECT_EQ(pe->MSNbElFis, 0);
    EXPECT_EQ(p->MSNbElFis, 24);
    for (TMaille* m : e->ToutesLesMailles()) {
        EXPECT_EQ(m->nbelf, 2);
        EXPECT_NEAR(m->SurfMaille, 2, 1e-12);
        EXPECT_EQ(m->facesm[0].nb, 4);
        for (qint32 k = 0; k < 4; ++k) {
            const TArete& a = p->Aretes[size_t(m->facesm[0].aretes[size_t(k)])];
            const std::vector<qint32> coins = NumerosMaille(p, *m);
            EXPECT_NE(std::find(coins.begin(), coins.end(), a.extra[0]->NumExOXQ), coins.end());
            EXPECT_NE(std::find(coins.begin(), coins.end(), a.extra[1]->NumExOXQ), coins.end());
        }
    }
    std::set<std::pair<qint32, qint32>> fenetre;
    for (qint32 v = 1; v <= 3; ++v)
        for (qint32 u = 1; u <= 3; ++u) {
            const qint32 n = 1000 + 100 * v + u;
            if (u < 3)
                fenetre.emplace(n, n + 1);
            if (v < 3)
                fenetre.emplace(n, n + 100);
        }
    EXPECT_EQ(Aretes(e), fenetre);
    // The grandchild's edges are those of its one cell, root cell (2, 2), nothing else.
    EXPECT_EQ(Aretes(pe),
              (std::set<std::pair<qint32, qint32>>{{1202, 1203}, {1302, 1303}, {1202, 1302}, {1203, 1303}}));
    // A child is not copied.
    EXPECT_EQ(e->DupliquerObj(9, QStringLiteral("TR "), TV3R(1, 0, 0)), nullptr);
}

TEST_F(MaillagesModeleTest, ChildLeavesItsCellsToItsRootWhateverTheOrder)
{
    for (const bool descriptif : {true, false}) {
        SCOPED_TRACE(descriptif);
        const qint32 num = descriptif ? 1 : 3;
        TMailSurface* p = Surface(
            num, 3, 1, [descriptif](qint32 u, qint32 v) { return TV3R(1.5 * u, v, descriptif ? 0 : 4); },
            Type("DKT18"));
        p->OMSuppDescriptif = descriptif;
        auto* e = TObjMail::CreerMaillage<TMailSurface>(num + 1);
        e->InitTableNoeudsMailles(2, 1, 2, 1, 1, 0);
        e->MSofsU0 = 2;
        p->EnregistrerEnfant(e);
        // The child first: nothing, not even the areas of its cells.
        e->CreerLesElfi();
        EXPECT_EQ(p->Maille(2).SurfMaille, 0);
        EXPECT_TRUE(e->Aretes.empty());
        // The root measures every cell once and gives the child the edges of its window.
        p->CreerLesElfi();
        for (qint32 c = 0; c < 3; ++c)
            EXPECT_NEAR(p->Maille(c).SurfMaille, 1.5, 1e-12) << c;
        const qint32 b = Base(num);
        EXPECT_EQ(
            Aretes(e),
            (std::set<std::pair<qint32, qint32>>{
                {b + 1002, b + 1003}, {b + 1102, b + 1103}, {b + 1002, b + 1102}, {b + 1003, b + 1103}}));
        EXPECT_EQ(e->MSNbElFis, 0);
        EXPECT_EQ(p->MSNbElFis, descriptif ? 0 : 6);
    }
}

// ---------------------------------------------------------------------------------------------
// The section cut and the results on it.

namespace {

// Each node's coordinates in the cutting plane's frame: x, y kept, z the signed distance f.
void Plan(TMailSupportElFis* m, const std::function<double(const TV3R&)>& f)
{
    for (TNoeud* nd : m->ListeDesNoeuds())
        nd->CoTmp = TV3R(nd->Co.x, nd->Co.y, f(nd->Co));
}

} // namespace

TEST_F(MaillagesModeleTest, CutThroughTheFourVerticalEdgesIsOneLoop)
{
    TMailVolume* m = Volume(
        1, 1, 1, 1, [](qint32 u, qint32 v, qint32 w) { return TV3R(u, v, w); }, Type("CUBE8"));
    m->CreerLesElfi();
    // A tilted plane: z = 0.25 + 0.5 x.
    Plan(m, [](const TV3R& p) { return p.z - 0.25 - 0.5 * p.x; });
    m->CoupeDansMaillage();
    const auto& c = m->ListeMaillesCoupees();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].Maille, &m->Maille(0));
    ASSERT_EQ(c[0].Aretes.size(), 4u);
    std::set<std::pair<qint32, qint32>> coupees;
    for (qint32 ia : c[0].Aretes) {
        const TArete& a = m->Aretes[size_t(ia)];
        coupees.emplace(a.extra[0]->NumExOXQ, a.extra[1]->NumExOXQ);
        // The point on the edge where it meets the plane, from the lower node.
        const TV3R A = a.extra[0]->Co;
        const double zc = 0.25 + 0.5 * A.x;
        EXPECT_NEAR(a.coef, 1 - zc, 1e-12);
        EXPECT_NEAR(a.PtCoupe.x, A.x, 1e-12);
        EXPECT_NEAR(a.PtCoupe.y, A.y, 1e-12);
    }
    EXPECT_EQ(coupees, (std::set<std::pair<qint32, qint32>>{
                           {10000, 11000}, {10001, 11001}, {10101, 11101}, {10100, 11100}}));
    // In polygon order: consecutive edges stand on one side face, so at x or y equal.
    for (size_t i = 0; i < 4; ++i) {
        const TV3R a = m->Aretes[size_t(c[0].Aretes[i])].extra[0]->Co;
        const TV3R b = m->Aretes[size_t(c[0].Aretes[(i + 1) % 4])].extra[0]->Co;
        EXPECT_EQ(DistV3R(a, b), 1.0) << i;
    }
    // Every other edge is marked not cut.
    for (const TArete& a : m->Aretes)
        if (!coupees.count({a.extra[0]->NumExOXQ, a.extra[1]->NumExOXQ})) {
            EXPECT_EQ(a.coef, -1.875);
        }
}

TEST_F(MaillagesModeleTest, CutCornerSingleVertexAndCellsOnOneSide)
{
    TMailVolume* m = Volume(
        1, 2, 1, 1, [](qint32 u, qint32 v, qint32 w) { return TV3R(u, v, w); }, Type("CUBE8"));
    m->CreerLesElfi();
    // The corner at the origin cut off at 0.5 along its three edges: a triangle.
    Plan(m, [](const TV3R& p) { return p.x + p.y + p.z - 0.5; });
    m->CoupeDansMaillage();
    ASSERT_EQ(m->ListeMaillesCoupees().size(), 1u);
    const TMailleCoupee& c = m->ListeMaillesCoupees()[0];
    EXPECT_EQ(c.Maille, &m->Maille(0));
    ASSERT_EQ(c.Aretes.size(), 3u);
    for (qint32 ia : c.Aretes) {
        const TArete& a = m->Aretes[size_t(ia)];
        EXPECT_EQ(a.extra[0]->NumExOXQ, 10000);
        EXPECT_NEAR(a.coef, 0.5, 1e-12);
        const TV3R mi = MultV3R(a.extra[1]->Co, 0.5);
        EXPECT_NEAR(a.PtCoupe.x, mi.x, 1e-12);
        EXPECT_NEAR(a.PtCoupe.y, mi.y, 1e-12);
    }
    // Through the single vertex: no cell is cut, from either side.
    for (double signe : {1.0, -1.0}) {
        Plan(m, [&](const TV3R& p) { return signe * (p.x + p.y + p.z); });
        m->CoupeDansMaillage();
        EXPECT_TRUE(m->ListeMaillesCoupees().empty()) << signe;
    }
    // Every node on one side, then a plane between the two cells' far nodes: only the
    // second cell is cut, through its four edges along u.
    Plan(m, [](const TV3R& p) { return p.z + 1; });
    m->CoupeDansMaillage();
    EXPECT_TRUE(m->ListeMaillesCoupees().empty());
    Plan(m, [](const TV3R& p) { return p.x - 1.5; });
    m->CoupeDansMaillage();
    ASSERT_EQ(m->ListeMaillesCoupees().size(), 1u);
    EXPECT_EQ(m->ListeMaillesCoupees()[0].Maille, &m->Maille(1));
    EXPECT_EQ(m->ListeMaillesCoupees()[0].Aretes.size(), 4u);
}

TEST_F(MaillagesModeleTest, ResultsAveragedAtNodesThenAlongTheCutEdges)
{
    TMailVolume* m = Volume(
        1, 2, 1, 1, [](qint32 u, qint32 v, qint32 w) { return TV3R(u, v, w); }, Type("CUBE8"));
    m->CreerLesElfi();
    // Two result slots: the first holds -99 in the first cell's element and -7 in the second's,
    // the second s1 and s2.
    TV6R s[2];
    for (qint32 c = 0; c < 2; ++c) {
        TElFi* e = m->Maille(c).elfs[0];
        e->EffortsElfi = std::make_unique<TTableauVar>(QStringLiteral("essai"),
                                                       std::initializer_list<qint32>{1, 2, 6}, 3, 0, 1);
        for (qint32 k = 0; k < 6; ++k) {
            s[c](k + 1) = (c == 0 ? 1.0 : 10.0) * (k + 1);
            e->EffortsElfi->SetD({0, 0, k}, c == 0 ? -99 : -7);
            e->EffortsElfi->SetD({0, 1, k}, s[c](k + 1));
        }
    }
    // A plane through both cells: x = 0.25 + 1.5 z.
    const auto f = [](const TV3R& p) { return p.x - 0.25 - 1.5 * p.z; };
    Plan(m, f);
    m->CoupeDansMaillage();
    ASSERT_EQ(m->ListeMaillesCoupees().size(), 2u);
    UO_Maillages::InterpolerResultatsCoupe(2);
    // Nodes at x = 0 carry s1, at x = 1 the mean of both cells, at x = 2 s2.
    const auto V = [&](const TNoeud* nd, qint32 k) {
        const double x = nd->Co.x;
        return x == 0 ? s[0](k) : x == 1 ? (s[0](k) + s[1](k)) / 2 : s[1](k);
    };
    for (TNoeud* nd : m->ListeDesNoeuds())
        for (qint32 k = 1; k <= 6; ++k)
            EXPECT_DOUBLE_EQ(nd->DRN->ElfVolEff(k), V(nd, k)) << nd->NumExOXQ << " " << k;
    // Along each cut edge, the value at the point where the plane meets it, linear between the
    // two nodes.
    qint32 vues = 0;
    for (const TMailleCoupee& c : m->ListeMaillesCoupees()) {
        ASSERT_EQ(c.Aretes.size(), 4u);
        for (qint32 ia : c.Aretes) {
            const TArete& a = m->Aretes[size_t(ia)];
            const double fa = f(a.extra[0]->Co), fb = f(a.extra[1]->Co);
            const double t = fa / (fa - fb);
            EXPECT_NE(a.ixres, 0);
            for (qint32 k = 1; k <= 6; ++k)
                EXPECT_NEAR(a.Vres(k), V(a.extra[0], k) + t * (V(a.extra[1], k) - V(a.extra[0], k)), 1e-12)
                    << a.extra[0]->NumExOXQ << "-" << a.extra[1]->NumExOXQ << " " << k;
            ++vues;
        }
    }
    EXPECT_EQ(vues, 8);
    // Another slot and a plane through the second cell only: its nodes carry its own values,
    // the first cell adds nothing, the other nodes are zero; a new stamp.
    const qint32 tampon = m->Aretes[size_t(m->ListeMaillesCoupees()[0].Aretes[0])].ixres;
    Plan(m, [](const TV3R& p) { return p.x - 1.5; });
    m->CoupeDansMaillage();
    UO_Maillages::InterpolerResultatsCoupe(1);
    for (TNoeud* nd : m->ListeDesNoeuds())
        EXPECT_DOUBLE_EQ(nd->DRN->ElfVolEff(1), nd->Co.x == 0 ? 0.0 : -7.0) << nd->NumExOXQ;
    ASSERT_EQ(m->ListeMaillesCoupees().size(), 1u);
    const auto& c2 = m->ListeMaillesCoupees()[0];
    ASSERT_EQ(c2.Aretes.size(), 4u);
    for (qint32 ia : c2.Aretes) {
        const TArete& a = m->Aretes[size_t(ia)];
        EXPECT_NE(a.ixres, tampon);
        for (qint32 k = 1; k <= 6; ++k)
            EXPECT_NEAR(a.Vres(k), -7, 1e-12);
    }
}

// ---------------------------------------------------------------------------------------------
// The mesh base and table.

TEST_F(MaillagesModeleTest, MeshTableLookupsAndListing)
{
    const qint32 dkt = Type("DKT18");
    TMailSurface* s = Surface(
        12, 1, 1, [](qint32 u, qint32 v) { return TV3R(u - 2.0, 3.0 * v, 1); }, dkt);
    s->SetNomObj(QStringLiteral("dalle"));
    TMailVolume* v = Volume(
        7, 1, 1, 1, [](qint32 u, qint32 v2, qint32 w) { return TV3R(u, v2, -2.0 * w); }, Type("CUBE8"));
    EXPECT_EQ(UO_Maillages::TrouverMaillage(12), s);
    EXPECT_EQ(UO_Maillages::ObjMailParNumero(7), v);
    EXPECT_EQ(UO_Maillages::TrouverMaillage(8), nullptr);
    EXPECT_EQ(UO_Maillages::ListeMaillagesSurfaces(), std::vector<TMailSurface*>{s});
    EXPECT_EQ(UO_Maillages::ListeMaillagesVolumes(), std::vector<TMailVolume*>{v});
    EXPECT_EQ(UO_Maillages::MaillagesSupportElFis()->Count(), 2);
    EXPECT_EQ(s->TypeMaillage(), 3);
    EXPECT_EQ(v->TypeMaillage(), 4);
    EXPECT_EQ(s->typeobj, 16);

    // In the table's order, by number.
    QStringList lignes;
    std::vector<TObjMail*> objets;
    UO_Maillages::ListerMaillages(lignes, objets, true);
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("        7 : "))) << lignes[0].toStdString();
    EXPECT_EQ(lignes[1], QStringLiteral("       12 : dalle"));
    EXPECT_EQ(objets, (std::vector<TObjMail*>{v, s}));
    EXPECT_EQ(UO_Maillages::NumeroDeLibelle(lignes[0]), 7);
    EXPECT_EQ(UO_Maillages::NumeroDeLibelle(lignes[1]), 12);
    EXPECT_EQ(UO_Maillages::NumeroDeLibelle(QStringLiteral("dalle")), 0);
    EXPECT_EQ(UO_Maillages::NumeroDeLibelle(QStringLiteral("x : 3")), 0);

    // The bounding box of the nodes; zero without node.
    TV3R mn, mx;
    s->MinMax(mn, mx);
    ExpectV3R(mn, -2, 0, 1);
    ExpectV3R(mx, -1, 3, 1);
    v->MinMax(mn, mx);
    ExpectV3R(mn, 0, 0, -2);
    ExpectV3R(mx, 1, 1, 0);
    auto* vide = TObjMail::CreerMaillage<TMailSurface>(30);
    vide->MinMax(mn, mx);
    ExpectV3R(mn, 0, 0, 0);
    ExpectV3R(mx, 0, 0, 0);

    // Texts: the base, then the surface's own lines.
    EXPECT_EQ(v->ListerDonnees(false), QStringLiteral("objet n° ") + v->NumObj(0) + QStringLiteral("\r\n"));
    s->CreerLesElfi();
    const QString t = s->ListerDonnees(false);
    EXPECT_TRUE(t.startsWith(QStringLiteral("objet n° ") + s->NumObj(0) +
                             QStringLiteral("\r\nSURFACE :\r\n") +
                             QStringLiteral("  origine : X=-2.000 , Y=0.000 , Z=1.000\r\n")))
        << t.toStdString();
    EXPECT_TRUE(t.endsWith(QStringLiteral("  maillage 1 x 1\r\n  nombre d'éléments créés : 1\r\n")))
        << t.toStdString();
    EXPECT_EQ(s->DessEditInfo(0), s->ListerDonnees(true));

    // A new block empties the table.
    UO_Maillages::InitialiserMaillages();
    EXPECT_EQ(UO_Maillages::TrouverMaillage(12), nullptr);
    EXPECT_EQ(UO_Maillages::Maillages->Count(), 0);
}
