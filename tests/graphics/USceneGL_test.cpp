#include "graphics/USceneGL.h"

#include <gtest/gtest.h>

using namespace KQZR::UtilsVect;

namespace {

void ExpectPoint(const TV3R& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
    EXPECT_NEAR(p.z, z, 1e-12);
}

// The operations compose as OpenGL's: the last one given acts first on the vertex.
TEST(RecordedScene, MatrixOperationsActOnTheVerticesInOpenGLOrder)
{
    TSceneGL s;
    s.Translater(TV3R(10, 0, 0));
    s.Tourner(90, TV3R(0, 0, 1));
    s.Commencer(pgPoints);
    s.Sommet(TV3R(1, 0, 0)); // turned to (0,1,0), then moved
    s.Terminer();
    s.Empiler();
    s.Echelle(TV3R(2, 2, 2));
    s.Commencer(pgPoints);
    s.Sommet(TV3R(1, 0, 0));
    s.Terminer();
    s.Depiler();
    s.Depiler(); // one pop too many is ignored
    s.Commencer(pgPoints);
    s.Sommet(TV3R(1, 0, 0));
    s.Terminer();
    ASSERT_EQ(s.Pieces.size(), 3u);
    ExpectPoint(s.Pieces[0].Sommets[0].P, 10, 1, 0);
    ExpectPoint(s.Pieces[1].Sommets[0].P, 10, 2, 0);
    ExpectPoint(s.Pieces[2].Sommets[0].P, 10, 1, 0);
    // The normal follows the rotation, not the translation.
    ExpectPoint(s.Pieces[0].Sommets[0].N, 0, 0, 1);
}

TEST(RecordedScene, PiecesTakeTheStateOfTheirBeginAndStrayCallsAreIgnored)
{
    TSceneGL s;
    s.Sommet(TV3R(1, 1, 1)); // outside a piece
    s.Terminer();            // end without a begin
    s.Nom = 7;
    s.Epaisseur = 3;
    s.Couleur = {1, 0, 0, 1};
    s.Commencer(pgLignes);
    s.Sommet(TV3R(0, 0, 0));
    s.Couleur = {0, 1, 0, 1};
    s.Sommet(TV3R(1, 0, 0));
    s.Terminer();
    s.Commencer(pgTriangles); // an empty piece leaves nothing
    s.Terminer();
    ASSERT_EQ(s.Pieces.size(), 1u);
    const TPieceGL& p = s.Pieces[0];
    EXPECT_EQ(p.Nom, 7u);
    EXPECT_EQ(p.Epaisseur, 3.f);
    EXPECT_EQ(p.Sommets[0].Couleur[0], 1.f);
    EXPECT_EQ(p.Sommets[1].Couleur[1], 1.f);
    TV3R mini, maxi;
    TSceneGL::Boite(p, mini, maxi);
    ExpectPoint(mini, 0, 0, 0);
    ExpectPoint(maxi, 1, 0, 0);
}

TEST(RecordedScene, OnlyIndependentPartsOfOneStateMerge)
{
    TPieceGL a, b;
    a.Type = b.Type = pgLignes;
    EXPECT_TRUE(USceneGL::Fusionnables(a, b));
    b.Nom = 5; // names do not enter the picture list
    EXPECT_TRUE(USceneGL::Fusionnables(a, b));
    b.Epaisseur = 2;
    EXPECT_FALSE(USceneGL::Fusionnables(a, b));
    b = a;
    b.Eclaire = true;
    EXPECT_FALSE(USceneGL::Fusionnables(a, b));
    a.Type = b.Type = pgPolyligne; // joining two strips would draw a line between them
    b.Eclaire = false;
    EXPECT_FALSE(USceneGL::Fusionnables(a, b));
    a.Type = pgTriangles;
    b.Type = pgQuads;
    EXPECT_FALSE(USceneGL::Fusionnables(a, b));
}

} // namespace
