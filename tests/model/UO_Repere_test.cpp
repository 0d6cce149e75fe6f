/*
 * Checks local axis frames numerically: how their axes are built from points, vectors, a reference
 * frame, an axis letter or a rotation, and how points and forces pass between local and global
 * axes. Mcb holds one local axis per row; CalculerMcb fills it from defrep, CPto, RepRef, Axe and
 * RotRep, and the conversions then read it, so it is called before them. Later tests follow the
 * global state, namely the Reperes table, RepereCourant and RepereGeneral, through creation,
 * lookup, activation and deletion.
 */
#include "NoeudsEltsTest.h"

#include "common/Remplacement.h"
#include "foundation/UtilsGeom.h"

#include <numbers>

using namespace UO_Repere;
using namespace KQZR::UtilsVect;

namespace {

// Rows are the local axes in global components, so a transposed matrix fails here unless it is
// symmetric.
void ExpectMat(const TV3x3R& m, const TV3R& x, const TV3R& y, const TV3R& z, double tol = 1e-12)
{
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(m(1, i), x(i), tol) << "x" << i;
        EXPECT_NEAR(m(2, i), y(i), tol) << "y" << i;
        EXPECT_NEAR(m(3, i), z(i), tol) << "z" << i;
    }
}

// A frame defined by its three points.
TRepTrav* RepereParPoints(const TV3R& o, const TV3R& p1, const TV3R& p2)
{
    TRepTrav* r = TRepTrav::Create2();
    r->Init();
    r->defrep = 301;
    r->CPto(1) = o;
    r->CPto(2) = p1;
    r->CPto(3) = p2;
    r->COri = o;
    return r;
}

} // namespace

using RepereTest = NoeudsEltsTest;

TEST(ProduitVectorielNorme, UnitAndNearlyParallelVectors)
{
    // The 7s are a sentinel: r.x must still read 7 after a refusal, which shows that a refused
    // product writes nothing there.
    TV3R r(7, 7, 7);
    ASSERT_TRUE(ProduitVectorielNorme(r, TV3R(2, 0, 0), TV3R(0, 3, 0)));
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.z, 1);
    r = TV3R(7, 7, 7);
    // sin² of the angle below 1e-6: nearly parallel.
    EXPECT_FALSE(ProduitVectorielNorme(r, TV3R(1, 0, 0), TV3R(1, 0.0009, 0)));
    EXPECT_EQ(r.x, 7);
    // sin² is about 0.0009² = 8.1e-7 in the refused case and 0.0011² = 1.21e-6 here, so the pair
    // brackets the 1e-6 limit.
    EXPECT_TRUE(ProduitVectorielNorme(r, TV3R(1, 0, 0), TV3R(1, 0.0011, 0)));
    EXPECT_FALSE(ProduitVectorielNorme(r, TV3R(0, 0, 0), TV3R(1, 0, 0)));
}

TEST(RepereDeDeuxVecteurs, TheThreeModes)
{
    const TV3R u(2, 0, 0);
    const TV3R v(1, 1, 0);
    TV3x3R m;
    // Mode 1 takes x from u and z from the part of v square to x, here (0,1,0); y = z × x then
    // comes out as (0,0,-1).
    ASSERT_TRUE(RepereDeDeuxVecteurs(1, u, v, m));
    ExpectMat(m, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    ASSERT_TRUE(RepereDeDeuxVecteurs(2, u, v, m));
    ExpectMat(m, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // Mode 3 keeps z along global Z and makes y = z × x = (-1,0,0). Here u × v points to -Z, so v
    // does not set the sense of z.
    ASSERT_TRUE(RepereDeDeuxVecteurs(3, TV3R(0, 2, 0), v, m));
    ExpectMat(m, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});

    TV3x3R avant(1, 2, 3, 4, 5, 6, 7, 8, 9);
    m = avant;
    EXPECT_FALSE(RepereDeDeuxVecteurs(4, u, v, m));
    EXPECT_FALSE(RepereDeDeuxVecteurs(1, TV3R(), v, m));
    EXPECT_FALSE(RepereDeDeuxVecteurs(2, u, TV3R(-3, 0, 0), m));
    EXPECT_FALSE(RepereDeDeuxVecteurs(3, TV3R(0, 0, 5), v, m));
    EXPECT_TRUE(EgalV3R(m.Ligne(1), avant.Ligne(1)) && EgalV3R(m.Ligne(3), avant.Ligne(3)));
}

// With Y vertical the third point sets the side of local z, not of y: (0,1,0) becomes the third
// row and y = z × x = (0,0,-1).
TEST_F(RepereTest, CalculerMcbYVertical)
{
    TRepTrav* r = RepereParPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ASSERT_TRUE(r->CalculerMcb());
    ExpectMat(r->Mcb, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
}

TEST_F(RepereTest, CalculerMcbZVertical)
{
    UGlobAnalyse::AxeVerticalZ = 1;
    TRepTrav* r = RepereParPoints({1, 1, 1}, {1, 3, 1}, {0, 1, 1});
    r->defrep = 0;
    ASSERT_TRUE(r->CalculerMcb());
    ExpectMat(r->Mcb, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
}

TEST_F(RepereTest, ThreeAlignedPointsFail)
{
    TRepTrav* r = RepereParPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    const TV3x3R avant = r->Mcb;
    EXPECT_FALSE(r->CalculerMcb());
    ExpectMat(r->Mcb, avant.Ligne(1), avant.Ligne(2), avant.Ligne(3), 0);
    // The third point now leaves the line, so this refusal goes with defrep 302 and no longer with
    // alignment.
    r->defrep = 302;
    r->CPto(3) = TV3R(0, 1, 0);
    EXPECT_FALSE(r->CalculerMcb());
}

TEST_F(RepereTest, CopyOfTheReferenceFrame)
{
    TRepTrav* r = TRepTrav::Create2();
    // With defrep 308 the axes are copied from RepRef. A null RepRef stands for the general frame,
    // hence the identity and, further down, the name "général".
    r->defrep = 308;
    ASSERT_TRUE(r->CalculerMcb());
    ExpectMat(r->Mcb, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});

    TRepTrav* ref = RepereParPoints({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    ASSERT_TRUE(ref->CalculerMcb());
    r->RepRef = ref;
    ASSERT_TRUE(r->CalculerMcb());
    ExpectMat(r->Mcb, ref->Mcb.Ligne(1), ref->Mcb.Ligne(2), ref->Mcb.Ligne(3));
    EXPECT_EQ(r->RepereDeReference(), "");
    ref->FixerNomRep(QStringLiteral("BASE"));
    EXPECT_EQ(r->RepereDeReference(), "BASE");
    r->RepRef = nullptr;
    EXPECT_EQ(r->RepereDeReference(), "général");
}

TEST_F(RepereTest, AxisLetterAndRotations)
{
    TRepTrav* r = RepereParPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    r->Axe = u'Y';
    ASSERT_TRUE(r->CalculerMcb());
    // (third, first, second) of x = (1,0,0), y = (0,0,-1), z = (0,1,0).
    ExpectMat(r->Mcb, {0, 1, 0}, {1, 0, 0}, {0, 0, -1});
    // The letter says which row receives the line from the first to the second point: (1,0,0) is
    // row 2 for Y and row 3 for Z. Each call starts again from the points, otherwise this
    // permutation would add to the previous one.
    r->Axe = u'Z';
    ASSERT_TRUE(r->CalculerMcb());
    ExpectMat(r->Mcb, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});

    // A quarter turn about z applied to the identity copy.
    r->Axe = QChar();
    r->defrep = 308;
    r->RotRep = TV3R(0, 0, std::numbers::pi / 2);
    ASSERT_TRUE(r->CalculerMcb());
    const TV3x3R attendu = UtilsGeom::MatriceRotation(r->RotRep);
    ExpectMat(r->Mcb, attendu.Ligne(1), attendu.Ligne(2), attendu.Ligne(3));
    // The rotated frame's local x of the global X axis is ±cos(π/2) = 0.
    EXPECT_NEAR(r->Mcb(1, 1), 0, 1e-12);
    EXPECT_NEAR(std::abs(r->Mcb(1, 2)), 1, 1e-12);

    // On a base of its points the rotation goes in front: R·Mcb, not Mcb·R.
    r->defrep = 301;
    ASSERT_TRUE(r->CalculerMcb());
    // With R = ((0,1,0), (-1,0,0), (0,0,1)), row 1 of R·Mcb is the old y and row 2 is minus the
    // old x. This also fixes the sign of the turn, which the absolute value above leaves open.
    ExpectMat(r->Mcb, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0});
}

TEST_F(RepereTest, ConversionsBothWays)
{
    // Y vertical: x = (1,0,0), y = (0,0,-1), z = (0,1,0), origin (1, 2, 3).
    TRepTrav* r = RepereParPoints({1, 2, 3}, {2, 2, 3}, {1, 3, 3});
    ASSERT_TRUE(r->CalculerMcb());
    const TV3R g(4, 6, 5);
    const TV3R l = r->CooGenEnLoc(g);
    ExpectV3R(l, 3, -2, 4);
    ExpectV3R(r->CooLocEnGen(l, false), 4, 6, 5);
    // The flag true leaves the origin out, as for a direction: the result is g - COri = (3,4,2).
    ExpectV3R(r->CooLocEnGen(l, true), 3, 4, 2);
    ExpectV3R(r->EffLocEnGen(TV3R(0, 1, 0)), 0, 0, -1);
    EXPECT_NEAR(r->CalZLoc(g), 4, 1e-12);

    const TV6R v = r->LocaliserVect(TV6R(0, 0, 10, 1, 0, 0));
    EXPECT_NEAR(v(2), -10, 1e-12);
    EXPECT_NEAR(v(3), 0, 1e-12);
    EXPECT_NEAR(v(4), 1, 1e-12);

    // F = (0, 0, 10) about the global origin, moved to (1, 2, 3): M + F × O = (-20, 10, 0).
    const TV6R t = r->LocaliserTorseurSurOrigLocale(TV6R(0, 0, 10, 1, 1, 1));
    EXPECT_NEAR(t(3), 10, 1e-12);
    EXPECT_NEAR(t(4), 1 - 20, 1e-12);
    EXPECT_NEAR(t(5), 1 + 10, 1e-12);
    EXPECT_NEAR(t(6), 1, 1e-12);

    // The module routines with any axes and origin.
    ExpectV3R(ChangerRepereGenEnLoc(g, r->Mcb, r->COri), 3, -2, 4);
    ExpectV3R(ChangerRepereLocEnGen(l, r->Mcb, r->COri, false), 4, 6, 5);
}

TEST_F(RepereTest, InitialiserReperesAndTheGeneralFrame)
{
    ASSERT_NE(RepereGeneral, nullptr);
    EXPECT_EQ(RepereCourant, RepereGeneral);
    EXPECT_EQ(RepereGeneral->NomRep, "<général>");
    EXPECT_EQ(RepereGeneral->NumRep, 0);
    EXPECT_EQ(RepereGeneral->typeobj, 4096);
    EXPECT_EQ(RepereGeneral->NomTypeObjet(), "repère");
    ExpectMat(RepereGeneral->Mcb, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // The general frame sits outside the table: its number is 0, and frames made by Create2 are
    // numbered from 1.
    EXPECT_EQ(Reperes->Count(), 0);
    EXPECT_FALSE(RepereTravailActif());
    EXPECT_EQ(TrouverRepere("G"), RepereGeneral);
    EXPECT_EQ(TrouverRepere("g"), RepereGeneral);

    TRepTrav* a = TRepTrav::Create2();
    a->FixerNomRep("R1");
    TRepTrav* b = TRepTrav::Create2();
    b->FixerNomRep("Poteau");
    EXPECT_EQ(a->NumRep, 1);
    EXPECT_EQ(b->NumRep, 2);
    EXPECT_EQ(Reperes->Count(), 2);
    EXPECT_EQ(TrouverRepere("r1"), a);
    EXPECT_EQ(TrouverRepere("POTEAU"), b);
    EXPECT_EQ(TrouverRepere("R2"), nullptr);
}

TEST_F(RepereTest, TheAnalysisStartTakesTwoInternalSerials)
{
    const qint32 avant = UBaseDo::CompteurNumerosInternes;
    UO_Repere::InitialiserReperes();
    EXPECT_EQ(UBaseDo::CompteurNumerosInternes, avant + 2);
    EXPECT_EQ(RepereCourant, RepereGeneral);
}

TEST_F(RepereTest, ActiverRepere)
{
    QList<bool> appels;
    // The hook is replaced by a recorder for the life of maj; each of the four activations,
    // including the fallback for an unknown name, must call it once with false.
    const TRemplacement maj(ProcMajReperes, [&](bool reconstruire) { appels.append(reconstruire); });
    TRepTrav* a = TRepTrav::Create2();
    a->FixerNomRep("R1");
    ActiverRepere(nullptr, "r1");
    EXPECT_EQ(RepereCourant, a);
    EXPECT_TRUE(RepereTravailActif());
    ActiverRepere(nullptr, "inconnu");
    EXPECT_EQ(RepereCourant, RepereGeneral);
    ActiverRepere(a);
    EXPECT_EQ(RepereCourant, a);
    ActiverRepere(nullptr);
    EXPECT_EQ(RepereCourant, RepereGeneral);
    EXPECT_EQ(appels, QList<bool>({false, false, false, false}));
}

TEST_F(RepereTest, DeletingTheCurrentFrame)
{
    TRepTrav* a = TRepTrav::Create2();
    ActiverRepere(a);
    // Deletion must also bring RepereCourant back to the general frame, or it would go on pointing
    // at a frame no longer in the table.
    a->SupprimerObjet();
    EXPECT_EQ(Reperes->Count(), 0);
    EXPECT_EQ(RepereCourant, RepereGeneral);
}

TEST_F(RepereTest, FrameLists)
{
    TRepTrav* a = TRepTrav::Create2();
    a->FixerNomRep("R1");
    TRepTrav* b = TRepTrav::Create2();
    b->FixerNomRep("R2");
    // The stale entry shows that the list is emptied before filling: it must not appear among the
    // four results.
    std::vector<std::pair<QString, TRepTrav*>> liste{{"ancien", nullptr}};
    ListerReperesDansListe(liste, true);
    ASSERT_EQ(liste.size(), 4u);
    EXPECT_EQ(liste[0].first, " < repère général >");
    EXPECT_EQ(liste[0].second, RepereGeneral);
    EXPECT_EQ(liste[1].first, " <nouveau repère>");
    EXPECT_EQ(liste[1].second, nullptr);
    // Frames carry no user number: the table puts each new one before the equal ones.
    EXPECT_EQ(liste[2].first, "R2");
    EXPECT_EQ(liste[2].second, b);
    EXPECT_EQ(liste[3].second, a);
    ListerReperesDansListe(liste, false);
    EXPECT_EQ(liste.size(), 3u);
    EXPECT_EQ(ListerNomsReperes(), "R2\r\nR1\r\n");
}

TEST_F(RepereTest, AssignCopyAndReplacement)
{
    TRepTrav* ref = TRepTrav::Create2();
    TRepTrav* a = RepereParPoints({1, 0, 0}, {2, 0, 0}, {1, 1, 0});
    ASSERT_TRUE(a->CalculerMcb());
    a->FixerNomRep(QString(40, u'N'));
    EXPECT_EQ(a->NomRep.size(), 32);
    a->RepRef = ref;
    a->Axe = u'Z';
    a->RotRep = TV3R(0.1, 0, 0);
    TRepTrav* b = TRepTrav::Create();
    // Mcb is copied as it stands: a's matrix was computed before Axe and RotRep were set. RepRef
    // is shared, not duplicated.
    b->Assign(a);
    EXPECT_EQ(b->NomRep, a->NomRep);
    EXPECT_EQ(b->NumRep, a->NumRep);
    EXPECT_EQ(b->RepRef, ref);
    EXPECT_EQ(b->Axe, u'Z');
    EXPECT_TRUE(EgalV3R(b->COri, a->COri));
    EXPECT_TRUE(EgalV3R(b->CPto(3), a->CPto(3)));
    EXPECT_TRUE(EgalV3R(b->Mcb.Ligne(2), a->Mcb.Ligne(2)));
    EXPECT_EQ(b->RotRep.x, 0.1);
    EXPECT_EQ(b->defrep, 0); // not copied

    TRepTrav* autre = TRepTrav::Create2();
    b->RemplacerObjet(autre, a);
    // The arguments are the old object, then the new one. The first call names an object that is
    // not RepRef, so nothing changes.
    EXPECT_EQ(b->RepRef, ref);
    b->RemplacerObjet(ref, autre);
    EXPECT_EQ(b->RepRef, autre);
}

TEST_F(RepereTest, TextInTheDrawing)
{
    TRepTrav* a = TRepTrav::Create2();
    a->FixerNomRep("R1");
    EXPECT_EQ(a->DessEditInfo(2), "Repère R1, axe Y");
    EXPECT_EQ(a->DessEditInfo(3), "Repère R1, axe Z");
    EXPECT_EQ(a->DessEditInfo(0), "");
    EXPECT_EQ(a->DessEditInfo(4), "");
}

TEST_F(RepereTest, RepereDuPlanDeDeuxBarres)
{
    TNoeud* A = Noeud(1, 0, 0, 0);
    TNoeud* B = Noeud(2, 2, 0, 0);
    TNoeud* C = Noeud(3, 1, 0.1, 0);
    TNoeud* D = Noeud(4, 1, 0, 3);
    TV3x3R m;
    // dist(A,D)·dist(B,D) = 10 > dist(A,C)·dist(B,C): D gives the plane x-z.
    EXPECT_EQ(RepereDuPlanDeDeuxBarres(2, A, B, m, C, D), 1);
    ExpectMat(m, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    // Swapping the candidates keeps the plane and changes only the result: 1 when the retained D
    // comes second, 2 when it comes first.
    EXPECT_EQ(RepereDuPlanDeDeuxBarres(2, A, B, m, D, C), 2);
    ExpectMat(m, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    TNoeud* E = Noeud(5, 4, 0, 0);
    // E lies on the line AB, so however far away it is, it defines no plane.
    EXPECT_EQ(RepereDuPlanDeDeuxBarres(2, A, B, m, E, E), 0);
}
