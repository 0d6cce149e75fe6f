/*
 * Follows a bar from its definition to its results: local frame, cutting into sub-bars, buckling
 * curves, chaining, weight, joints, loads and section characteristics, then the records that hold
 * checks and results. NouvelleBarre gives a bar its number and end nodes and builds the frame McbE
 * at once, using the global vertical axis, so tests that need a given axis set it beforehand.
 * Type, material, rigid ends and segment count are set afterwards, and PreparerBarreAuCalcul turns
 * them into SousBarres and ResulSecs. Only then do result slots and section characteristics have a
 * place to go. Changing an input field later requires GenMcb, CalLgBarre or a new preparation.
 */
#include "BarresTest.h"

#include "common/Remplacement.h"
#include "model/UDivParEd.h"
#include "model/UParams.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KQZR::UtilsVect;
using namespace UO_Barre;

namespace {

using BarreTest = BarresTest;

// x × y = z, unit and orthogonal rows.
void ExpectRepereDirect(const TV3x3R& m, const char* quoi)
{
    // Rows are counted from 1. The third needs no length or angle check of its own: with x and y
    // unit and orthogonal, their product is a unit vector normal to both, and z is compared with
    // it.
    const TV3R x = m.Ligne(1), y = m.Ligne(2), z = m.Ligne(3);
    const TV3R xy = ProdVectV3R(x, y);
    EXPECT_NEAR(NormeV3R(x), 1, 1e-12) << quoi;
    EXPECT_NEAR(NormeV3R(y), 1, 1e-12) << quoi;
    EXPECT_NEAR(ProdScalV3R(x, y), 0, 1e-12) << quoi;
    EXPECT_NEAR(xy.x, z.x, 1e-12) << quoi;
    EXPECT_NEAR(xy.y, z.y, 1e-12) << quoi;
    EXPECT_NEAR(xy.z, z.z, 1e-12) << quoi;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The local frame

TEST_F(BarreTest, PlumbFramesOfTheAutomaticOrientation)
{
    struct Cas
    {
        const char* quoi;
        qint32 axeZ;
        // Second node, the first being at the origin. Its coordinates have unit length, so they
        // also serve as the expected x axis.
        TV3R fin;
        TV3R y, z;
        // Codes expected on the bar once the automatic orientation has chosen them: the reference
        // axis, then a first and a second choice for the sign rule.
        qint32 aplomb, fix1, fix2;
    };
    // Aplomb comes out as 5 when Z is vertical and 1 when Y is. For the sloping bar (0.6, 0, 0.8),
    // y = (0, 1, 0) in both cases and z = x × y = (-0.8, 0, 0.6).
    const Cas cas[] = {
        {"X, Z vertical", 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 5, 5, 1},
        {"X, Y vertical", 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 1, 5},
        {"+Y, Y vertical", 0, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, 1, 5, 1},
        {"-Y, Y vertical", 0, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, 1, 5, 1},
        {"-Z, Z vertical", 1, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, 5, 1, 5},
        {"(0.6, 0, 0.8), Y vertical", 0, {0.6, 0, 0.8}, {0, 1, 0}, {-0.8, 0, 0.6}, 1, 1, 5},
        {"(0.6, 0, 0.8), Z vertical", 1, {0.6, 0, 0.8}, {0, 1, 0}, {-0.8, 0, 0.6}, 5, 1, 5},
        {"(0.6, 0.8, 0), Z vertical", 1, {0.6, 0.8, 0}, {-0.8, 0.6, 0}, {0, 0, 1}, 5, 5, 1},
    };
    qint32 numero = 1;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Set before the bar is made, since NouvelleBarre builds the frame straight away.
        UGlobAnalyse::AxeVerticalZ = c.axeZ;
        // Numbers 10n and 10n + 1 keep the nodes of the cases apart: the third case uses 30 and
        // 31.
        TNoeud* n1 = Noeud(10 * numero, 0);
        TNoeud* n2 = Noeud(10 * numero + 1, c.fin.x, c.fin.y, c.fin.z);
        TBarre* b = NouvelleBarre(numero++, n1, n2);
        ExpectV3R(b->McbE.Ligne(1), c.fin.x, c.fin.y, c.fin.z);
        ExpectV3R(b->McbE.Ligne(2), c.y.x, c.y.y, c.y.z);
        ExpectV3R(b->McbE.Ligne(3), c.z.x, c.z.y, c.z.z);
        ExpectRepereDirect(b->McbE, c.quoi);
        EXPECT_EQ(b->Aplomb, c.aplomb);
        EXPECT_EQ(b->FixRotX1, c.fix1);
        EXPECT_EQ(b->FixRotX2, c.fix2);
        EXPECT_DOUBLE_EQ(b->LBarre(), NormeV3R(c.fin));
        EXPECT_DOUBLE_EQ(b->EDimCaract, b->LBarre());
    }
}

// Tries three reference axes, six codes and both senses of a bar lying exactly on the reference
// axis. A pair without an entry returns false, and the count at the end shows that no entry was
// lost.
TEST_F(BarreTest, EveryEntryOfTheTableAlongTheReferenceAxisIsRightHanded)
{
    TBarre* b = TBarre::Create();
    qint32 entrees = 0;
    for (qint32 r = 0; r < 3; ++r) {
        for (qint32 code = 0; code < 6; ++code) {
            for (double e : {1.0, -1.0}) {
                b->Aplomb = r;
                b->FixRotX1 = code;
                // Both codes are the same, so the second choice cannot stand in for a missing
                // first one.
                b->FixRotX2 = code;
                TV3x3R axes;
                // Components are counted from 1, the reference axis from 0: r = 2 with e = -1
                // gives a bar along -Z.
                axes.Ligne(1)(r + 1) = e;
                const QString quoi = QStringLiteral("axe %1 code %2 e %3").arg(r).arg(code).arg(e);
                if (b->ConstruireRepereAplomb(axes, false)) {
                    ExpectRepereDirect(axes, quoi.toUtf8().constData());
                    ++entrees;
                }
            }
        }
    }
    EXPECT_EQ(entrees, 24); // 12 entries, both senses
    // The second code serves when the first has no entry; neither: error 125.
    b->Aplomb = 2;
    b->FixRotX1 = 2;
    b->FixRotX2 = 4;
    TV3x3R axes;
    axes.Ligne(1) = TV3R(0, 0, 1);
    // Code 2 has no entry for this axis, so code 4 is used and gives y = (1, 0, 0), z = (0, 1, 0).
    ASSERT_TRUE(b->ConstruireRepereAplomb(axes));
    ExpectV3R(axes.Ligne(2), 1, 0, 0);
    ExpectV3R(axes.Ligne(3), 0, 1, 0);
    // Neither 2 nor 5 has an entry for this axis. Called without the false argument, the method
    // then raises the error with the bar's number instead of returning false.
    b->FixRotX2 = 5;
    b->NumExOXQ = 44;
    EXPECT_EQ(ErreurDe([&] { b->ConstruireRepereAplomb(axes); }),
              QStringLiteral("Barre 44   : erreur au calcul de l'orientation (erreur 125 )"));
}

TEST_F(BarreTest, TheSignOfTheDesignatedComponentTurnsTheFrame)
{
    // Reference X, follower z: y = (0, -0.8, 0.6), z = (1, 0, 0) before the sign rule.
    TBarre* b = TBarre::Create();
    b->Aplomb = 3;
    const TV3R x(0, 0.6, 0.8);
    for (qint32 code : {1, 3, 2}) {
        SCOPED_TRACE(code);
        b->FixRotX1 = code;
        TV3x3R axes;
        axes.Ligne(1) = x;
        ASSERT_TRUE(b->ConstruireRepereAplomb(axes));
        // Code 1 reverses both axes: y becomes (0, 0.8, -0.6) and z (-1, 0, 0). Codes 3 and 2
        // leave them. Turning y and z together keeps the frame right-handed; turning one alone
        // would not.
        const double signe = code == 1 ? -1 : 1;
        ExpectV3R(axes.Ligne(2), 0, -0.8 * signe, 0.6 * signe);
        ExpectV3R(axes.Ligne(3), signe, 0, 0);
        ExpectRepereDirect(axes, "signe");
    }
}

TEST_F(BarreTest, AnglesTurnTheSectionAboutItsAxis)
{
    UGlobAnalyse::AxeVerticalZ = 1;
    TBarre* b = NouvelleBarre(1, Noeud(1, 0), Noeud(2, 2));
    EXPECT_NEAR(b->AngleX(), 0, 1e-12);
    // AngleX must give back the angle itself: 3π/2 is expected as such and not as -π/2.
    for (double angle : {M_PI / 2, 3 * M_PI / 2, 0.3}) {
        SCOPED_TRACE(angle);
        b->Angle = angle;
        // Writing Angle only changes a field; the frame follows when GenMcb builds it again.
        ASSERT_TRUE(b->GenMcb(true));
        EXPECT_NEAR(b->AngleX(), angle, 1e-12);
        ExpectRepereDirect(b->McbE, "Angle");
    }
    b->Angle = M_PI / 2;
    b->GenMcb(true);
    // A quarter turn takes y to the former z, (0, 0, 1), and z to the opposite of the former y,
    // (0, -1, 0).
    ExpectV3R(b->McbE.Ligne(2), 0, 0, 1);
    ExpectV3R(b->McbE.Ligne(3), 0, -1, 0);
    // AngleRot turns the frame the same way, in every orientation.
    b->Angle = 0;
    // Angle is back at 0, so the quarter turn seen below comes from AngleRot alone.
    b->AngleRot = M_PI / 2;
    b->GenMcb(true);
    ExpectV3R(b->McbE.Ligne(2), 0, 0, 1);
    ExpectV3R(b->McbE.Ligne(3), 0, -1, 0);
    EXPECT_NEAR(b->AngleX(), M_PI / 2, 1e-12);
}

TEST_F(BarreTest, PlumbInAWorkingFrame)
{
    // Frame turned about X: its z is the global -Y.
    UGlobAnalyse::AxeVerticalZ = 1;
    TRepTrav* r = TRepTrav::Create();
    r->Init();
    r->Mcb = TV3x3R(1, 0, 0, 0, 0, 1, 0, -1, 0);
    // Made with Create and not NouvelleBarre, so that the working frame is in place before the
    // local frame is first built.
    TBarre* b = TBarre::Create();
    b->RepTrv = r;
    b->Nds[0] = Noeud(1, 0);
    b->Nds[1] = Noeud(2, 3);
    ASSERT_TRUE(b->GenMcb(true));
    // Plumb is taken from the working frame: the bar's z is that frame's z, (0, -1, 0), and its y
    // is (0, 0, 1). AngleX is 0 because it is measured from this same position.
    ExpectV3R(b->McbE.Ligne(1), 1, 0, 0);
    ExpectV3R(b->McbE.Ligne(2), 0, 0, 1);
    ExpectV3R(b->McbE.Ligne(3), 0, -1, 0);
    EXPECT_NEAR(b->AngleX(), 0, 1e-12);
}

TEST_F(BarreTest, OrientationNodeOrPoint)
{
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 4);
    TBarre* b = TBarre::Create();
    b->NumExOXQ = 8;
    b->Nds[0] = n1;
    b->Nds[1] = n2;
    // Y vertical: the orientation point in the local xy plane.
    b->TypeOrient = 1;
    // The bar runs along X. Removing the X part of the point (1, 0, 2) leaves (0, 0, 2), so y =
    // (0, 0, 1) and z = x × y = (0, -1, 0).
    b->NdOrient = Noeud(3, 1, 0, 2);
    ASSERT_TRUE(b->GenMcb(true));
    ExpectV3R(b->McbE.Ligne(2), 0, 0, 1);
    ExpectV3R(b->McbE.Ligne(3), 0, -1, 0);
    // Z vertical: in the local xz plane; a point shifted along Y.
    UGlobAnalyse::AxeVerticalZ = 1;
    // Here the point fixes z instead of y: a shift along Y gives z = (0, 1, 0), hence y = z × x =
    // (0, 0, -1).
    b->TypeOrient = 3;
    ASSERT_TRUE(b->GenMcb(true));
    ExpectV3R(b->McbE.Ligne(3), 0, 1, 0);
    ExpectRepereDirect(b->McbE, "TypeOrient 3");
    // A node on the axis gives no plane.
    b->TypeOrient = 1;
    // The point (9, 0, 0) lies on the line of the bar, so no direction remains once its part along
    // x is removed. GenMcb(false) reports this by its result, GenMcb(true) by error 62.
    b->NdOrient = Noeud(4, 9);
    EXPECT_FALSE(b->GenMcb(false));
    EXPECT_EQ(ErreurDe([&] { b->GenMcb(true); }),
              QStringLiteral("8 : pas possible d'orienter la barre (erreur 62 )"));
}

TEST_F(BarreTest, ABarShorterThanTheMinimumIsRefused)
{
    // The minimum is forced to 0.01 so that the refusal of a length of 0.005 does not depend on
    // the configured value.
    const TRemplacement mini(UDivParEd::LONGUEURMINIBARRE, 0.01);
    TBarre* b = TBarre::Create();
    b->NumExOXQ = 3;
    b->Nds[0] = Noeud(1, 0);
    b->Nds[1] = Noeud(2, 0.005);
    EXPECT_FALSE(b->GenMcb(false));
    EXPECT_EQ(ErreurDe([&] { b->GenMcb(true); }),
              QStringLiteral("Barre 3   : longueur barre quasi nulle ou mauvais repère (erreur 38 )"));
    // A missing end node is refused in the same way, by a false result.
    b->Nds[1] = nullptr;
    EXPECT_FALSE(b->GenMcb(false));
}

TEST_F(BarreTest, TheDefinitionOfTheLanguage)
{
    // Three parameter sets, so that index 2 is a valid current one.
    UParams::ParamsBarres.resize(3);
    UParams::IxParamsBarresCourant = 2;
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 0, 3);
    TBarre* b = NouvelleBarre(7, n1, n2);
    // The index of the set current at definition is stored in the bar. Changing the current set
    // later does not alter it.
    EXPECT_EQ(b->ixParamsBarres0, 2);
    EXPECT_EQ(UEltsGlb::TrouverElement(7), b);
    EXPECT_EQ(b->typeobj, 2);
    EXPECT_EQ(b->CompoActivesE, 63);
    EXPECT_EQ(b->nbndselt, 2);
    // Defining the bar also marks the six components of its end nodes as active.
    EXPECT_EQ(n1->CompoActivesN, 63);
    // A copied bar keeps its own set.
    TElt* copie = UO_Barre::CreerBarre();
    copie->Assign(static_cast<const TObjStrucXQ*>(b));
    // The current set moves to 0 while the copy holds 2 from its source. DefinirBarre, called with
    // false, must leave that 2 alone.
    UParams::IxParamsBarresCourant = 0;
    DefinirBarre(copie, 8, n1, n2, false);
    EXPECT_EQ(static_cast<TBarre*>(copie)->ixParamsBarres0, 2);

    EXPECT_EQ(ErreurDe([&] { NouvelleBarre(7, n1, n2); }),
              QStringLiteral("Barre 7   : n° d'identification déjà utilisé (erreur 20 )"));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 20);
    // Number 0 is refused with error 34. A bar whose two ends are the same node has no length and
    // falls under error 38, like a bar that is too short.
    EXPECT_NE(ErreurDe([&] { NouvelleBarre(0, n1, n2); }), QStringLiteral("<aucune erreur>"));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 34);
    EXPECT_NE(ErreurDe([&] { NouvelleBarre(9, n1, n1); }), QStringLiteral("<aucune erreur>"));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 38);
}

// ---------------------------------------------------------------------------------------------
// The preparation for the calculation

TEST_F(BarreTest, RigidZonesAtBothEndsAndFourSegments)
{
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 10);
    TBarre* b = NouvelleBarre(1, n1, n2);
    // The length 10 loses 1 at each end; the remaining 8 is cut into four segments of 2. With the
    // two rigid pieces that makes six sub-bars and seven calculation points, at 0, 1, 3, 5, 7, 9
    // and 10.
    b->LgXRig = TV2R(1, 1);
    b->NbTronFV = 4;
    b->EtatsStruc = 5;
    const qint32 avant = UO_Noeud::NoeudsCourants->Count();
    b->PreparerBarreAuCalcul();

    EXPECT_EQ(b->NbPtsCal, 7);
    // Result sections cover only the part between the rigid ends: points 1 to 5, from ixxr1 to
    // ixxr2. Section i is therefore point i + 1 here, and ixex is the index of the last point.
    EXPECT_EQ(b->NbSecResul, 5);
    EXPECT_EQ(b->ixxr1, 1);
    EXPECT_EQ(b->ixxr2, 5);
    EXPECT_EQ(b->ixex, 6);
    EXPECT_EQ(b->IxNoeudIntG, avant);
    ASSERT_EQ(b->SousBarres.size(), 6u);
    ASSERT_EQ(b->ResulSecs.size(), 5u);
    const double longueurs[] = {1, 2, 2, 2, 2, 1};
    // Centres measured from the start of the bar: the third sub-bar runs from 3 to 5, so its
    // centre is at 4.
    const double milieux[] = {0.5, 2, 4, 6, 8, 9.5};
    for (size_t i = 0; i < 6; ++i) {
        const TSousBarre& sb = b->SousBarres[i];
        EXPECT_DOUBLE_EQ(sb.LgSsBar, longueurs[i]) << i;
        EXPECT_DOUBLE_EQ(sb.CtrSsBar, milieux[i]) << i;
        EXPECT_EQ(sb.PEREFssbar, nullptr);
        ExpectV3R(sb.mcbSB.Ligne(1), 1, 0, 0);
        if (i > 0) {
            // Neighbouring sub-bars share the same node object, not two nodes at one place, which
            // is what makes the pieces one continuous bar.
            EXPECT_EQ(sb.NoeudsSB[0], b->SousBarres[i - 1].NoeudsSB[1]) << i;
        }
    }
    EXPECT_EQ(b->SousBarres.front().NoeudsSB[0], n1);
    EXPECT_EQ(b->SousBarres.back().NoeudsSB[1], n2);
    // Five inner nodes at 1, 3, 5, 7 and 9, numbered for their calculation type in order.
    EXPECT_EQ(UO_Noeud::NoeudsCourants->Count(), avant + 5);
    const double abscisses[] = {1, 3, 5, 7, 9};
    for (qint32 i = 0; i < 5; ++i) {
        TNoeud* nd = b->ResulSecs[size_t(i)].NoeudRS;
        ASSERT_NE(nd, nullptr);
        EXPECT_EQ(b->NoeudInterne(i), nd);
        ExpectV3R(nd->Co, abscisses[i], 0, 0);
        EXPECT_TRUE(nd->NoeudInterneBarre());
        EXPECT_EQ(nd->typeNdCal, i + 1);
        EXPECT_EQ(nd->InterneA, b);
        EXPECT_EQ(nd->papa, b);
        EXPECT_EQ(nd->CompoActivesN, 63);
        EXPECT_EQ(nd->EtatsStruc, 5);
        // The inner nodes have numbers and sit in the current table, yet this lookup does not
        // return them, so code that needs them must go through the bar.
        EXPECT_EQ(UO_Noeud::TrouverNoeud(nd->NumExOXQ, false, 0), nullptr);
    }
    // The calculation points in order.
    const std::unique_ptr<TNoeuds> points = b->ListeNoeuds();
    ASSERT_EQ(points->Count(), 7);
    EXPECT_EQ(points->GetItem(0), n1);
    // Point 3 is the node of section 2, because the sections start at point 1.
    EXPECT_EQ(points->GetItem(3), b->ResulSecs[2].NoeudRS);
    EXPECT_EQ(points->GetItem(6), n2);

    qint32 troncon = 0;
    double fin = 0;
    // Returns the index of the sub-bar that holds the abscissa and puts the abscissa of its end in
    // the last argument: 0.5 is in the rigid piece 0 to 1, and 4 in sub-bar 2, which ends at 5.
    EXPECT_EQ(b->IxTronconSupport(0.5, troncon, fin), 0);
    EXPECT_DOUBLE_EQ(fin, 1);
    EXPECT_EQ(b->IxTronconSupport(4, troncon, fin), 2);
    EXPECT_EQ(troncon, 2);
    EXPECT_DOUBLE_EQ(fin, 5);
    // Beyond either end of the bar the answer is -1.
    EXPECT_EQ(b->IxTronconSupport(11, troncon, fin), -1);
    EXPECT_EQ(b->IxTronconSupport(-0.1, troncon, fin), -1);

    // These take section indices. Section 2 is at 5; section 1, at 3, is 0.3 of the length;
    // section 4, at 9, is 0.9.
    EXPECT_DOUBLE_EQ(b->PosRS(2, false), 5);
    EXPECT_DOUBLE_EQ(b->PosRS(1, true), 0.3);
    EXPECT_DOUBLE_EQ(b->DistRelPtCal(4), 0.9);
    EXPECT_EQ(b->IxRsProche(0), 0);
    // The position is in hundredths of the bar: 48 is 4.8, nearest to section 2 at 5. The ends, 0
    // and 100, fall back on the first and last sections although these sit at 1 and 9.
    EXPECT_EQ(b->IxRsProche(48), 2);
    EXPECT_EQ(b->IxRsProche(100), 4);
    TV3R p;
    b->CalCooInt(p, 3);
    ExpectV3R(p, 7, 0, 0);
    // With rigid zones the end sections are named R1 and R2, after the zones; without them they
    // are N1 and N2, after the nodes.
    EXPECT_EQ(b->NomSection(0), QStringLiteral("R1"));
    EXPECT_EQ(b->NomSection(4), QStringLiteral("R2"));
}

TEST_F(BarreTest, WithoutRigidZonesTheSectionsSitOnTheEndNodes)
{
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 0, 6);
    TBarre* b = NouvelleBarre(1, n1, n2);
    // Three segments of 2 and no rigid zone: the first and last sections use the end nodes
    // themselves, and only two inner nodes are needed.
    b->NbTronFV = 3;
    b->PreparerBarreAuCalcul();
    EXPECT_EQ(b->NbPtsCal, 4);
    EXPECT_EQ(b->ixxr1, 0);
    EXPECT_EQ(b->ixxr2, 3);
    EXPECT_EQ(b->ixex, 3);
    EXPECT_EQ(b->ResulSecs.front().NoeudRS, n1);
    EXPECT_EQ(b->ResulSecs.back().NoeudRS, n2);
    ASSERT_EQ(b->SousBarres.size(), 3u);
    for (const TSousBarre& sb : b->SousBarres)
        EXPECT_DOUBLE_EQ(sb.LgSsBar, 2);
    EXPECT_EQ(b->NomSection(0), QStringLiteral("N1"));
    EXPECT_EQ(b->NomSection(1), QStringLiteral("S1"));
    EXPECT_EQ(b->NomSection(3), QStringLiteral("N2"));
    qint32 troncon = 0;
    double fin = 0;
    // Both ends belong to the bar: 0 falls in the first segment and 6 in the last.
    EXPECT_EQ(b->IxTronconSupport(0, troncon, fin), 0);
    EXPECT_DOUBLE_EQ(fin, 2);
    EXPECT_EQ(b->IxTronconSupport(6, troncon, fin), 2);
    EXPECT_DOUBLE_EQ(fin, 6);

    // Prepared again: the same points, the old sections and sub-bars dropped.
    b->InitResulSec(2);
    b->PreparerBarreAuCalcul();
    EXPECT_EQ(b->SousBarres.size(), 3u);
    EXPECT_TRUE(b->ResulSecs[0].ResulED.empty());
    // A single segment and no rigid zone: the two end nodes only.
    TBarre* c = NouvelleBarre(2, n1, n2);
    c->NbTronFV = 1;
    // Counted before the preparation to show that a single segment adds no inner node.
    const qint32 avant = UO_Noeud::NoeudsCourants->Count();
    c->PreparerBarreAuCalcul();
    EXPECT_EQ(c->NbPtsCal, 2);
    EXPECT_EQ(UO_Noeud::NoeudsCourants->Count(), avant);
    EXPECT_EQ(c->ListeNoeuds()->Count(), 2);
}

TEST_F(BarreTest, TheCalculationPointsFollowTheBarWhateverTheirNumbers)
{
    // Automatic numbers that fill a gap put the inner nodes between user nodes of the
    // number-ordered table: the points are the bar's, not the table's from IxNoeudIntG.
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n5 = Noeud(5, 4);
    TBarre* b = NouvelleBarre(1, n1, n5);
    b->NbTronFV = 4;
    // Automatic numbering restarts at 2, so the three inner nodes take the gap between user nodes
    // 1 and 5.
    UO_Noeud::FixerNumeroNoeudAuto(2);
    b->PreparerBarreAuCalcul();
    const std::unique_ptr<TNoeuds> points = b->ListeNoeuds();
    ASSERT_EQ(points->Count(), 5);
    for (qint32 i = 0; i < 5; ++i) {
        ExpectV3R(points->GetItem(i)->Co, i, 0, 0);
        EXPECT_EQ(points->GetItem(i), i < 4 ? b->SousBarres[size_t(i)].NoeudsSB[0] : n5);
    }
    EXPECT_EQ(points->GetItem(1)->NumExOXQ, 2);
    // IxNoeudIntG is the table's count before the preparation, here 2. Sorted by number, entry 2
    // is now the second inner node and not the first, so reading the points from that index would
    // skip one.
    EXPECT_EQ(UO_Noeud::NoeudsCourants->GetItem(b->IxNoeudIntG), points->GetItem(2));
}

TEST_F(BarreTest, SegmentCountsOfConstantAndVariableSections)
{
    TBarre* b = TBarre::Create();
    TTypeBarre* t = TTypeBarre::Create();
    b->SetTypeB(t);
    struct Cas
    {
        qint32 fv;
        bool variable;
        qint32 n;
    };
    // One integer holds two counts: a constant section takes the last two digits, a variable one
    // the hundreds. 1204 thus means 4 or 12 segments. The result has two digits at most, 99900
    // giving 99, and 0 or a negative value gives 1.
    const Cas cas[] = {{1204, true, 12}, {1204, false, 4},   {505, false, 5},   {0, false, 1},
                       {0, true, 1},     {12345, false, 45}, {99900, true, 99}, {-7, false, 1}};
    for (const Cas& c : cas) {
        b->NbTronFV = c.fv;
        t->ProfilVar = c.variable;
        EXPECT_EQ(b->NbTron(), c.n) << c.fv << " " << c.variable;
    }
    // New bars take the default count.
    const TRemplacement defaut(NbTronDefaut, 307);
    EXPECT_EQ(TBarre::Create()->NbTronFV, 307);
    // InitialiserBarres takes the default from NBTRONCONSDEF, which replaces the 307 set just
    // before.
    const TRemplacement lu(UDivParEd::NBTRONCONSDEF, 808);
    InitialiserBarres();
    EXPECT_EQ(NbTronDefaut, 808);
}

TEST_F(BarreTest, LengthsOfTheBar)
{
    TBarre* b = NouvelleBarre(1, Noeud(1, 0), Noeud(2, 0, 0, 2));
    // On a length of 2 the rigid ends leave only 0.00005. That remainder counts as no length at
    // all, and CalBarre refuses the bar.
    b->LgXRig = TV2R(1, 1 - 5e-5);
    EXPECT_TRUE(b->LongueurNulle());
    EXPECT_FALSE(b->CalBarre());
    b->LgXRig = TV2R(0.5, 0.5);
    EXPECT_FALSE(b->LongueurNulle());
    EXPECT_TRUE(b->CalBarre());
    // Moving the node does not go through the bar; CalLgBarre measures the distance again.
    b->Nds[1]->Co = TV3R(0, 0, 3);
    EXPECT_DOUBLE_EQ(b->CalLgBarre(), 3);
    EXPECT_DOUBLE_EQ(b->LgExRig(1), 0.5);
    EXPECT_EQ(b->ListeBarres(), ArrayOfBarres{b});
    // The reference point is the middle of the bar, 3 / 2 = 1.5 along Z.
    ExpectV3R(*b->CoordonneesDeReperage(), 0, 0, 1.5);
    // The interactive addition numbers the bar.
    TBarre* g = TBarre::Create();
    g->Nds[0] = Noeud(3, 5);
    g->Nds[1] = Noeud(4, 6);
    EXPECT_TRUE(g->AjouterBarreG());
    EXPECT_GT(g->NumExOXQ, 0);
}

// ---------------------------------------------------------------------------------------------
// Buckling curves

TEST_F(BarreTest, BucklingCurvesOfEverySectionKind)
{
    // Numbers of the curves as the bar stores them, from 1 for a0 to 5 for d. The value 0 is left
    // for no curve chosen.
    constexpr qint32 a0 = 1, a = 2, b = 3, c = 4, d = 5;
    struct Cas
    {
        const char* quoi;
        qint32 code;
        qint32 classe;
        double Ht, Bs, es, fy;
        qint32 y, z;
    };
    // The rows sit on both sides of the limits. Depth over width decides first: 0.36 / 0.3 = 1.2
    // still counts as stocky. Then thickness: 0.04 is still thin for a slender section and 0.1 for
    // a stocky one, while 0.05 and 0.11 are thick. Welded sections change between 0.04 and 0.041.
    // The steel grade then picks the pair, as from b, c at 235 to a, a at 460 for the thick
    // slender section.
    const Cas cas[] = {
        {"rect", 1, 0, 0, 0, 0, 235, c, c},
        {"rond", 2, 0, 0, 0, 0, 235, c, c},
        {"caisson", 32, 0, 0, 0, 0, 235, c, c},
        {"tube rect", 129, 0, 0, 0, 0, 235, c, c},
        {"tube rond", 130, 0, 0, 0, 0, 235, c, c},
        {"profil 255", 4, 255, 0.3, 0.1, 0.01, 235, a, a},
        {"élancé mince S235", 4, 1, 0.3, 0.15, 0.02, 235, a, b},
        {"élancé mince S355", 4, 2, 0.3, 0.15, 0.04, 355, a, b},
        {"élancé mince S420", 4, 1, 0.3, 0.15, 0.02, 420, a, a},
        {"élancé mince S460", 4, 1, 0.3, 0.15, 0.02, 460, a0, a0},
        {"élancé épais S235", 4, 1, 0.6, 0.3, 0.05, 235, b, c},
        {"élancé épais S420", 4, 1, 0.6, 0.3, 0.05, 420, b, b},
        {"élancé épais S460", 4, 1, 0.6, 0.3, 0.05, 460, a, a},
        {"trapu mince S235", 4, 1, 0.3, 0.3, 0.1, 235, b, c},
        {"trapu mince S420", 4, 2, 0.36, 0.3, 0.02, 420, b, b},
        {"trapu mince S460", 4, 1, 0.3, 0.3, 0.02, 460, a, a},
        {"trapu épais S235", 4, 1, 0.3, 0.3, 0.11, 235, d, d},
        {"trapu épais S420", 4, 1, 0.3, 0.3, 0.11, 420, d, d},
        {"trapu épais S460", 4, 1, 0.3, 0.3, 0.11, 460, c, c},
        {"cornière", 4, 5, 0.1, 0.1, 0.01, 235, b, b},
        {"cornière principale", 4, 15, 0.1, 0.1, 0.01, 235, b, b},
        {"U", 4, 3, 0.2, 0.08, 0.01, 235, c, c},
        {"PRS mince", 8, 0, 0.6, 0.3, 0.04, 235, b, c},
        {"PRS épais", 8, 0, 0.6, 0.3, 0.041, 235, c, d},
        {"plats", 16, 0, 0, 0, 0, 235, c, d},
        {"générique", 0, 0, 0, 0, 0, 235, d, d},
        {"plat variable", 257, 0, 0, 0, 0, 235, d, d},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        // A new type for each row, because the quarter turn set further down must not carry over
        // to the next one.
        TTypeBarre* t = TypeDeCode(k.code);
        t->CLtype = quint8(k.classe);
        t->Ht = k.Ht;
        t->Bs = k.Bs;
        t->es = k.es;
        TBarre* barre = TBarre::Create();
        barre->matE = Acier(k.fy);
        barre->SetTypeB(t);
        barre->CalculerCourbesFlb();
        EXPECT_EQ(barre->CourbeFlbGiPiCalc.x, k.y);
        EXPECT_EQ(barre->CourbeFlbGiPiCalc.y, k.z);
        // A quarter turn swaps them.
        t->RotQuart = 1;
        barre->CalculerCourbesFlb();
        EXPECT_EQ(barre->CourbeFlbGiPiCalc.x, k.z);
        EXPECT_EQ(barre->CourbeFlbGiPiCalc.y, k.y);
    }
}

TEST_F(BarreTest, ForcedCurvesAndOtherCodes)
{
    TTypeBarre* t = TypeDeCode(8);
    t->es = 0.02;
    TBarre* barre = TBarre::Create();
    barre->matE = Acier(235);
    barre->SetTypeB(t);
    // A forced value of 0 leaves the calculated curve, any other replaces it, one axis at a time.
    // This thin welded section gives b and c; the 1 turns only the second into a0.
    barre->CourbeFlbGiPiForcee = TV2I(0, 1);
    barre->CalculerCourbesFlb();
    EXPECT_EQ(barre->CourbeFlbGiPiCalc.x, TBarre::CourbeB);
    EXPECT_EQ(barre->CourbeFlbGiPiCalc.y, TBarre::CourbeA0);
    // Not a steel of EN 1993-1-1: nothing chosen.
    TReglementMateriau cm66(QStringLiteral("CM66"));
    QString ligne = QStringLiteral("E24\t210000\t81000\t7850");
    std::unique_ptr<TMateriau> francais(TMateriau::Create<TMateriauFR>(&cm66, ligne));
    TBarre* autre = TBarre::Create();
    autre->matE = francais.get();
    autre->SetTypeB(t);
    autre->CalculerCourbesFlb();
    EXPECT_EQ(autre->CourbeFlbGiPiCalc.x, 0);
    EXPECT_EQ(autre->CourbeFlbGiPiCalc.y, 0);
    // The material belongs to the local unique_ptr, whereas the bar lives until the registry frees
    // it. The pointer is cleared so that the bar does not keep the address of a destroyed
    // material.
    autre->matE = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Chains, weight, joints, loads and results

TEST_F(BarreTest, BarsChainWhateverTheirOrderButNotInARing)
{
    TNoeud* n[5];
    for (qint32 i = 0; i < 5; ++i)
        n[i] = Noeud(i + 1, i, 0, 0);
    TBarre* b1 = NouvelleBarre(1, n[0], n[1]);
    TBarre* b2 = NouvelleBarre(2, n[1], n[2]);
    TBarre* b3 = NouvelleBarre(3, n[2], n[3]);
    double longueur = 0;
    ArrayOfBarres barres = {b3, b2, b1};
    // The list is reordered in place so that each bar starts at the node where the previous one
    // ends. The result 0 means success, and the second argument receives the total length, here 3
    // × 1.
    EXPECT_EQ(ChainerBarres(barres, longueur), 0);
    EXPECT_EQ(barres, (ArrayOfBarres{b1, b2, b3}));
    EXPECT_DOUBLE_EQ(longueur, 3);
    barres = {b2, b3, b1};
    EXPECT_EQ(ChainerBarres(barres, longueur), 0);
    EXPECT_EQ(barres, (ArrayOfBarres{b1, b2, b3}));

    // A bar that does not attach, a reversed bar, none, a ring.
    TBarre* isolee = NouvelleBarre(4, n[3], n[4]);
    n[4]->Co = TV3R(9, 0, 0);
    // b3 ends at node 4, where the new bar starts, but nothing joins node 2, the end of b1, to
    // node 3, the start of b3. On refusal the list keeps the order it came in.
    barres = {b1, isolee, b3};
    EXPECT_EQ(ChainerBarres(barres, longueur), 31);
    EXPECT_EQ(barres, (ArrayOfBarres{b1, isolee, b3}));
    // Direction counts: this bar runs from node 3 to node 2, so it meets b1 end against end and
    // cannot follow it.
    TBarre* inverse = NouvelleBarre(5, n[2], n[1]);
    barres = {b1, inverse};
    EXPECT_EQ(ChainerBarres(barres, longueur), 31);
    barres.clear();
    EXPECT_EQ(ChainerBarres(barres, longueur), 31);
    // Running from node 4 back to node 1, this bar closes the ring. No bar is then a start, since
    // each one has a predecessor.
    TBarre* retour = NouvelleBarre(6, n[3], n[0]);
    barres = {b1, b2, b3, retour};
    EXPECT_EQ(ChainerBarres(barres, longueur), 31);
}

TEST_F(BarreTest, WeightOfTheBarsAndOfTheirTypes)
{
    TTypeBarre* t = Rectangle(0.1, 0.1);
    TMateriau* acier = Acier(235, 7850);
    TBarre* b = NouvelleBarre(1, Noeud(1, 0), Noeud(2, 2));
    b->matE = acier;
    b->SetTypeB(t);
    b->LgXRig = TV2R(0.1, 0.1);
    // The rigid ends are not weighed: 0.1 × 0.1 × (2 - 0.2) × 7850 = 141.3.
    EXPECT_NEAR(b->PoidsBarre(), 141.3, 1e-9);
    TBarre* c = NouvelleBarre(2, Noeud(3, 0, 5), Noeud(4, 1, 5));
    c->matE = acier;
    c->SetTypeB(t);
    // A bar without a material weighs 0 instead of failing, and so adds nothing to the total of
    // its type.
    TBarre* sansMateriau = NouvelleBarre(3, Noeud(5, 0, 9), Noeud(6, 1, 9));
    sansMateriau->SetTypeB(t);
    EXPECT_EQ(sansMateriau->PoidsBarre(), 0);
    EXPECT_EQ(TBarre::Create()->PoidsBarre(), 0);
    // An old value that the calculation must replace and not add to: the expected total is 141.3 +
    // 78.5 without this 1.
    t->PoidsDesBarres = 1;
    UO_Type::CalculerPoidsTypesBarres();
    EXPECT_NEAR(t->PoidsDesBarres, 141.3 + 78.5, 1e-9);
    // The search by type uses the fixed element lists, so it finds nothing until
    // FigerListesElements has built them.
    EXPECT_EQ(BarresDuType(t), ArrayOfBarres());
    UEltsGlb::FigerListesElements();
    EXPECT_EQ(BarresDuType(t), (ArrayOfBarres{b, c, sansMateriau}));
    EXPECT_EQ(BarresDuMateriau(acier), (ArrayOfBarres{b, c}));
    EXPECT_EQ(TableDesBarres()->Count(), 3);
}

TEST_F(BarreTest, JointTypesThatABarAccepts)
{
    TMateriau* acier = Acier();
    TBarre* b = TBarre::Create();
    EXPECT_FALSE(b->AccepteJoint(QStringLiteral("brides"))); // no material
    b->matE = acier;
    // A flange joint, "brides", needs only a material. The plate joints also need a section type,
    // so they are refused until one is set.
    EXPECT_TRUE(b->AccepteJoint(QStringLiteral("brides")));
    EXPECT_FALSE(b->AccepteJoint(QStringLiteral("goussets")));
    EXPECT_FALSE(b->AccepteJoint(QStringLiteral("platines"))); // no type
    TTypeBarre* prs = TypeDeCode(8);
    TTypeBarre* ipe = TypeDeCode(4);
    ipe->CLtype = 1;
    TTypeBarre* u = TypeDeCode(4);
    u->CLtype = 3;
    // Code 4 alone does not decide: class 1 is accepted and class 3 refused. Code 8 is accepted
    // whatever its class here, code 130 is not.
    const std::pair<TTypeBarre*, bool> cas[] = {
        {prs, true}, {ipe, true}, {u, false}, {TypeDeCode(130), false}};
    for (const auto& [t, accepte] : cas) {
        b->SetTypeB(t);
        EXPECT_EQ(b->AccepteJoint(QStringLiteral("couvrejoints")), accepte) << t->CodeCalP();
        // The name is compared without regard to case or surrounding spaces.
        EXPECT_EQ(b->AccepteJoint(QStringLiteral(" Platines ")), accepte) << t->CodeCalP();
        EXPECT_TRUE(b->AccepteJoint(QStringLiteral("brides")));
    }
}

TEST_F(BarreTest, AssignmentAndReplacement)
{
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 3);
    TTypeBarre* t = Rectangle(0.1, 0.2);
    TBarre* b = NouvelleBarre(1, n1, n2);
    b->SetTypeB(t);
    b->LgXRig = TV2R(0.1, 0.2);
    b->Relax = TV2B{7, 15};
    b->SetValLfdOk(true);
    b->LfY = 2;
    b->Lfz_p = 3;
    b->CoefEC3Kc = 0.9;
    b->AlphaLTSelonAN = true;
    b->CourbeFlbGiPiForcee = TV2I(2, 3);
    b->Angle = 0.5;
    b->TypeOrient = 2;
    b->ixParamsBarres0 = 4;
    b->comment = QStringLiteral("poteau");
    // The copy comes from Create and has no number; Assign must bring over the nodes, the type and
    // the settings made above.
    TBarre* c = TBarre::Create();
    c->Assign(static_cast<const TObjStrucXQ*>(b));
    EXPECT_EQ(c->Nds[0], n1);
    EXPECT_EQ(c->Nds[1], n2);
    EXPECT_EQ(c->TypeB(), t);
    EXPECT_EQ(c->LgXRig.y, 0.2);
    EXPECT_EQ(c->Relax, b->Relax);
    EXPECT_TRUE(c->ValLfdOk());
    EXPECT_FALSE(c->LfdPropL());
    EXPECT_EQ(c->LfY, 2);
    EXPECT_EQ(c->Lfz_p, 3);
    EXPECT_EQ(c->CoefEC3Kc, 0.9);
    EXPECT_TRUE(c->AlphaLTSelonAN);
    EXPECT_EQ(c->CourbeFlbGiPiForcee.y, 3);
    EXPECT_EQ(c->Angle, 0.5);
    EXPECT_EQ(c->TypeOrient, 2);
    EXPECT_EQ(c->ixParamsBarres0, 4);
    EXPECT_DOUBLE_EQ(c->LBarre(), 3);
    // Ends 7 and 15 count as a link, 15 and 15 do not: the two cases differ only by the fourth
    // bit, absent from 7.
    EXPECT_TRUE(c->EstUneBielle());
    c->Relax = TV2B{15, 15};
    EXPECT_FALSE(c->EstUneBielle());

    TNoeud* n3 = Noeud(3, 6);
    TTypeBarre* t2 = Rectangle(0.2, 0.2);
    c->NdOrient = n2;
    // One call replaces the node in each role it has in the bar, here the second end and the
    // orientation node. The next call does the same for the section type.
    c->RemplacerObjet(n2, n3);
    c->RemplacerObjet(t, t2);
    EXPECT_EQ(c->Nds[1], n3);
    EXPECT_EQ(c->NdOrient, n3);
    EXPECT_EQ(c->TypeB(), t2);
    EXPECT_TRUE(c->JAppartiensACeTypeDeGroupe(2));
    EXPECT_FALSE(c->JAppartiensACeTypeDeGroupe(32));
    EXPECT_EQ(c->NomDuType(), QStringLiteral("biba"));
    EXPECT_EQ(c->ListeNumNoeuds(), (KQZR::Utils::ArrayOfInteger{1, 3}));
}

TEST_F(BarreTest, NodesOfTheBarAreChecked)
{
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 3);
    TBarre* b = NouvelleBarre(1, n1, n2);
    n1->SetNoeudUtil(false);
    // Null means that both nodes can be used. The check also changes them: n1, marked unused just
    // before, comes out as used. A node that has become descriptive is returned to the caller as
    // the faulty one.
    EXPECT_EQ(b->ControlerNoeuds(), nullptr);
    EXPECT_TRUE(n1->NoeudUtil());
    n2->RendreDescriptif();
    EXPECT_EQ(b->ControlerNoeuds(), n2);
}

TEST_F(BarreTest, LoadsTurnedIntoTheBarsAxes)
{
    UGlobAnalyse::AxeVerticalZ = 1;
    // Length 1 along (0.6, 0, 0.8), with y = (0, 1, 0) and z = (-0.8, 0, 0.6), so the expected
    // values can be worked out by hand.
    TBarre* b = NouvelleBarre(1, Noeud(1, 0), Noeud(2, 0.6, 0, 0.8));
    TV6R f;
    f(3) = -1000;
    f(6) = 10;
    // LocaliserCharge rewrites its argument, so each call works on its own copy of f.
    TV6R projete = f;
    // Mode 2 reduces the load to the length seen along the axis, counted from 0. Along Z that is
    // 0.6, so the force gives -1000 × 0.8 × 0.6 = -480 on x and -1000 × 0.6 × 0.6 = -360 on z.
    b->LocaliserCharge(2, 2, projete);
    ExpectV6R(projete, {-480, 0, -360, 4.8, 0, 3.6});
    TV6R direct = f;
    // Mode 1 applies no reduction: -800 on x and -600 on z.
    b->LocaliserCharge(1, 2, direct);
    ExpectV6R(direct, {-800, 0, -600, 8, 0, 6});
    // Projected along X: the factor of the bar's X component.
    TV6R selonX = f;
    b->LocaliserCharge(2, 0, selonX);
    ExpectV6R(selonX, {-640, 0, -480, 6.4, 0, 4.8});
}

TEST_F(BarreTest, ResultsOfTheSections)
{
    TBarre* b = NouvelleBarre(1, Noeud(1, 0), Noeud(2, 4));
    b->NbTronFV = 2;
    b->PreparerBarreAuCalcul();
    // Three slots in each section. The slots are made after the preparation, which builds the
    // sections that hold them.
    b->InitResulSec(3);
    for (const TResulSection& s : b->ResulSecs)
        EXPECT_EQ(s.ResulED.size(), 3u);
    TChrgt* cas = Cas(1);
    // The index is counted from 1, so 2 designates ResulED[1]. The value 0 means that the case has
    // no results, and reading then gives zeros, as does a section past the last one.
    cas->IxResul1 = 2;
    b->ResulSecs[1].ResulED[1].Eff(2) = 7;
    b->ResulSecs[1].ResulED[1].Dep(3) = 0.5;
    EXPECT_EQ(b->ExtraireEfforts(1, cas)(2), 7);
    EXPECT_EQ(b->ExtraireDeplacements(1, cas)(3), 0.5);
    ExpectV6R(b->ExtraireEfforts(5, cas), {0, 0, 0, 0, 0, 0});
    cas->IxResul1 = 0;
    ExpectV6R(b->ExtraireEfforts(1, cas), {0, 0, 0, 0, 0, 0});

    // The bars' part of the display maxima: the largest squared norms of the case's slot.
    cas->IxResul1 = 2;
    b->ResulSecs[0].ResulED[1].Eff = TV6R(3, 0, 4, 0, 1, 0);
    b->ResulSecs[2].ResulED[1].Eff = TV6R(0, 1, 0, 2, 0, 2);
    cas->CalMaxAff();
    // Forces and moments are compared separately over the sections. The force norms are 5, 7 and
    // 1, so 7 wins; the moments are 1, 0 and √(2² + 2²) = √8.
    EXPECT_DOUBLE_EQ(cas->MaxEff(1), 7);
    EXPECT_DOUBLE_EQ(cas->MaxEff(2), std::sqrt(8.0));

    // A non-linear calculation keeps one slot.
    b->InitialiserPourNonLineaire();
    EXPECT_EQ(b->ResulSecs[0].ResulED.size(), 1u);
    // The analysis end frees the results.
    LibererResultatsBarres();
    EXPECT_TRUE(b->ResulSecs[0].ResulED.empty());
}

TEST_F(BarreTest, CharacteristicsOfASection)
{
    TTypeBarre* t = Rectangle(0.1, 0.2);
    TBarre* b = NouvelleBarre(1, Noeud(1, 0), Noeud(2, 4));
    EXPECT_EQ(b->CalCarSec(0), QString()); // no section yet
    b->SetTypeB(t);
    b->NbTronFV = 2;
    b->PreparerBarreAuCalcul();
    // CalCarSec returns this text of the section's characteristics, so an empty result means there
    // is nothing to report.
    t->CarMecaSec(0)->TexteAv = QStringLiteral("section à vérifier");
    EXPECT_EQ(b->CalCarSec(1), QStringLiteral("section à vérifier"));
    // On a constant profile the sections share entry 0 of the type, whatever their position.
    EXPECT_EQ(b->ResulSecs[1].RCTM.CarMeca, t->CarMecaSec(0));
    t->CarMecaSec(0)->TexteAv.clear();
    EXPECT_EQ(b->CalCarSec(2), QString());
}

// On a variable section the characteristics are taken at the section's position in hundredths
// of the bar, kept within the bar: a bar of no length (a position 0/0) takes its origin's, rigid
// ends longer than the bar the end's, never an integer conversion out of range.
TEST_F(BarreTest, PositionOfASectionOnAVariableTypeStaysWithinTheBar)
{
    TTypeBarre* t = Rectangle(0.1, 0.2);
    t->ProfilVar = true;
    struct Cas
    {
        double xFin; // the second node's abscissa (the first is at 0)
        TV2R rigides;
        qint32 section;
        qint32 attendu;
    };
    // A rigid end of 1 on a length of 4 puts the first section at 25. The remaining 2 is cut in
    // two, so the next section is at 2, that is 50. A rigid end of 6 would give 150 and is held at
    // 100.
    const Cas cas[] = {
        {4, TV2R(0, 0), 1, 50},  // the middle of two segments
        {4, TV2R(0, 0), 2, 100}, // the end
        {0, TV2R(0, 0), 1, 0},   // no length (the end node moved onto the origin): 0/0
        {4, TV2R(6, 0), 0, 100}, // rigid end past the bar
        {4, TV2R(6, 0), 2, 100}, {4, TV2R(1e30, 0), 1, 100}, // far past the range of the integers
        {4, TV2R(1, 1), 0, 25},                              // the first section at the rigid end
        {4, TV2R(1, 1), 1, 50},
    };
    qint32 numero = 1;
    for (const Cas& c : cas) {
        // Built with a length of 4, because a bar without length is refused at its definition. The
        // end node is moved afterwards to obtain the degenerate cases.
        TBarre* b = NouvelleBarre(numero, Noeud(10 * numero, 0), Noeud(10 * numero + 1, 4));
        ++numero;
        b->Nds[1]->Co.x = c.xFin;
        b->SetTypeB(t);
        b->NbTronFV = 200; // two segments of a variable section
        b->LgXRig = c.rigides;
        // The length is measured again before the preparation, which places the sections from it.
        b->CalLgBarre();
        b->PreparerBarreAuCalcul();
        b->CalCarSec(c.section);
        ASSERT_NE(b->ResulSecs[size_t(c.section)].RCTM.CarMeca, nullptr);
        EXPECT_EQ(b->ResulSecs[size_t(c.section)].RCTM.CarMeca->posisec100, c.attendu)
            << c.xFin << " " << c.rigides.x << " " << c.section;
    }
}

TEST_F(BarreTest, HintAndWindowOfABar)
{
    TBarre* b = TBarre::Create();
    QStringList appels;
    const TRemplacement texte(ProcTexteInfoBarre, [&](TBarre* barre, qint32 g, qint32 i, qint32 s) {
        appels.append(QStringLiteral("%1 %2 %3 %4").arg(barre == b).arg(g).arg(i).arg(s));
        return QStringLiteral("info");
    });
    EXPECT_EQ(b->HintInfo(0), QStringLiteral("info"));
    // The integer packs three numbers, read here from its low end: 05 is the section, 02 the
    // second index plus one, so 1, and 03 the first argument. For 0 the section becomes 1 and the
    // other two stay 0.
    b->HintInfo(0x00030205);
    EXPECT_EQ(appels, QStringList({"1 0 0 1", "1 3 1 5"}));
    bool vue = false;
    const TRemplacement fenetre(ProcAfficherInfoBarre, [&](TBarre*) { vue = true; });
    b->VoirFenetreInfo();
    EXPECT_TRUE(vue);
    // Without a stiffness routine (the engine's start installs one) nothing is assembled.
    {
        const TRemplacement aucun(ProcAssemblerBarre, TProcAssemblerBarre{});
        EXPECT_FALSE(b->CalculerEtAssembler(0, nullptr, nullptr, true));
    }
    bool assemble = false;
    const TRemplacement moteur(ProcAssemblerBarre,
                               [&](TBarre* barre, qint32 geom, TMatSky*, bool caleff, TMatSky*) {
                                   // True only if the bar, the geometry index and the force flag
                                   // arrive unchanged.
                                   assemble = barre == b && geom == 1 && caleff;
                                   return true;
                               });
    EXPECT_TRUE(b->CalculerEtAssembler(1, nullptr, nullptr, true));
    EXPECT_TRUE(assemble);
}

// ---------------------------------------------------------------------------------------------
// The records

TEST(RecordsBarre, ACheckRecordStartsAtZeroWithTheFrenchCoefficientsAtOne)
{
    TCalculNT c;
    // Values are left in the common part, the list of checks and the French and Eurocode parts, so
    // that a part missed by the reset would show.
    c.tauxSig = 5;
    c.ECNbVerifs = 3;
    c.ECListeVerifs[2].Critere = QStringLiteral("6.2.3 (traction)");
    c.FR.tauxSigDev = QStringLiteral("remarque");
    c.EC3.fy = 235e6;
    InitCalculNT(c);
    EXPECT_EQ(c.tauxSig, 0);
    EXPECT_EQ(c.ErrCal, 0);
    EXPECT_EQ(c.ECNbVerifs, 0);
    EXPECT_TRUE(c.ECListeVerifs[2].Critere.isEmpty());
    EXPECT_TRUE(c.FR.tauxSigDev.isEmpty());
    EXPECT_EQ(c.EC3.fy, 0);
    EXPECT_EQ(c.FR.K1, 1.0);
    EXPECT_EQ(c.FR.KfY, 1.0);
    EXPECT_EQ(c.FR.KfZ, 1.0);
    EXPECT_EQ(c.FR.KD, 1.0);
    // The Eurocode parts are not overlaid by the French coefficients.
    EXPECT_EQ(c.EC3.classec14, 0);
    EXPECT_EQ(c.EC5.gammaM, 0);
    EXPECT_EQ(c.EC9.fo, 0);
    // The list keeps its fixed size of 15 through a reset; ECNbVerifs tells how many of its
    // entries are in use.
    EXPECT_EQ(c.ECListeVerifs.size(), 15u);
}

// A section's two check records: the defaults until written, each copy its own, reset by {}.
TEST(RecordsBarre, TheCheckRecordsOfASectionAreTheDefaultsUntilWritten)
{
    TResulCtMax r;
    // Reads go through this constant reference, so looking at a record does not use the writable
    // access. Writes go through r.
    const TResulCtMax& lu = r;
    EXPECT_EQ(lu.CalculNT[0].tauxSig, 0);
    EXPECT_EQ(lu.CalculNT[1].TxTrtMaxi, 0);
    EXPECT_EQ(lu.CalculNT[1].PCmbMax, nullptr);
    r.CalculNT[1].TxTrtMaxi = 42;
    r.CalculNT[0].CombiActions = QStringLiteral("1.35 G");
    EXPECT_EQ(lu.CalculNT[1].TxTrtMaxi, 42);
    TResulCtMax copie = r;
    copie.CalculNT[1].TxTrtMaxi = 7;
    EXPECT_EQ(r.CalculNT[1].TxTrtMaxi, 42);
    EXPECT_EQ(copie.CalculNT[0].CombiActions, QStringLiteral("1.35 G"));
    qint32 n = 0;
    // The loop must yield the records themselves: a loop over temporary copies would lose the 1
    // and 2 written here.
    for (TCalculNT& c : copie.CalculNT) {
        c.ErrCal = ++n;
    }
    EXPECT_EQ(copie.CalculNT[1].ErrCal, 2);
    r = copie;
    EXPECT_EQ(r.CalculNT[1].TxTrtMaxi, 7);
    // Resetting r leaves copie with its 7, so the assignment above gave r records of its own.
    r.CalculNT = {};
    EXPECT_EQ(lu.CalculNT[1].TxTrtMaxi, 0);
    EXPECT_TRUE(lu.CalculNT[0].CombiActions.isEmpty());
    EXPECT_EQ(copie.CalculNT[1].TxTrtMaxi, 7);
}

TEST(RecordsBarre, ResultSections)
{
    TResulSection s;
    s.TxCtr = {1, 2, 3};
    s.EffDynTmp.resize(4);
    s.DepDynTmp.resize(4);
    // With no slot asked for, the initialisation still clears everything else, including the two
    // dynamic lists.
    InitResulSection(s, 0);
    EXPECT_TRUE(s.ResulED.empty());
    EXPECT_EQ(s.TxCtr, (std::array<double, 3>{0, 0, 0}));
    EXPECT_TRUE(s.EffDynTmp.empty());
    InitResulSection(s, 3);
    ASSERT_EQ(s.ResulED.size(), 3u);
    s.ResulED[0].Eff(1) = 1;
    s.ResulED[2].Dep(6) = 2;
    s.TxCtr[1] = 9;
    s.EffDynTmp.resize(2);
    // Clears values without changing sizes: two of the three slots are zeroed, the ratios too, and
    // the dynamic list keeps its two entries.
    RazResulSection(s, 2);
    EXPECT_EQ(s.ResulED[0].Eff(1), 0);
    EXPECT_EQ(s.ResulED[2].Dep(6), 2); // beyond the slots asked
    EXPECT_EQ(s.TxCtr[1], 0);
    EXPECT_EQ(s.EffDynTmp.size(), 2u);
    // Asking for more slots than exist is allowed: the clearing stops at the third.
    RazResulSection(s, 10);
    EXPECT_EQ(s.ResulED[2].Dep(6), 0);
    LibererResulSection(s);
    EXPECT_TRUE(s.ResulED.empty());
    EXPECT_TRUE(s.EffDynTmp.empty());
    // The limit is 13 characters: a longer text is cut there and a shorter one returned unchanged.
    EXPECT_EQ(TexteCourt(QStringLiteral("0123456789ABCDEF"), LgMaxRefSec), QStringLiteral("0123456789ABC"));
    EXPECT_EQ(TexteCourt(QStringLiteral("court"), LgMaxRefSec), QStringLiteral("court"));
}

TEST_F(BarreTest, TheChainsOfFixedEndForcesGoWithTheBar)
{
    TBarre* b = NouvelleBarre(1, Noeud(1, 0), Noeud(2, 4));
    b->PreparerBarreAuCalcul();
    TChrgt* cas = Cas(1);
    // Each new link points to the former head and takes its place, so every sub-bar ends up with a
    // chain of three. The bar then owns these links, and nothing here deletes them.
    for (TSousBarre& sb : b->SousBarres)
        for (int k = 0; k < 3; ++k)
            sb.PEREFssbar = new TElEREF{sb.PEREFssbar, cas, TV6R(), TV6R()};
    TElEREF* chaine = nullptr;
    chaine = new TElEREF{chaine, cas, TV6R(), TV6R()};
    // Frees a chain held outside a bar and sets the caller's pointer to null, so that the freed
    // head cannot be used again.
    LibererChaineEREF(chaine);
    EXPECT_EQ(chaine, nullptr);
    // The registry frees the bar at the end of the analysis with its chains (ASan checks).
}
