/*
 * Checks polygon tessellation, the static colour and width stacks with the pieces recorded under
 * them, and the panel that shows and picks a recorded scene. Drawing calls go to the scene
 * USceneGL::SceneCourante points at, so a test attaches its scene before drawing, and the fixtures
 * empty the stacks because these outlive a single test. The view test compiles its scene into a
 * display list once a context exists, reads the pixels back, then replays the same scene in OpenGL
 * selection mode. It fails on a display that offers no compatibility context.
 */
#include "graphics/UTableNoms.h"
#include "graphics/UZoom.h"
#include "graphics/gui/GLbox.h"
#include "graphics/gui/Uopengl.h"

#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <GL/gl.h>

#include <cmath>

using namespace KQZR::UtilsVect;

namespace {

// The area of what the tessellator filled, whatever primitives it chose.
double AireTessellee(const ToglPolygon& p)
{
    // Half the length of the cross product is an unsigned area, so overlapping triangles add up
    // instead of cancelling and a region filled twice makes the total too large.
    auto aire = [](const TV3R& a, const TV3R& b, const TV3R& c) {
        return NormeV3R(ProdVectV3R(DiffV3R(b, a), DiffV3R(c, a))) / 2;
    };
    double s = 0;
    for (const TListeTri& l : p.polytess) {
        const std::vector<TV3R>& v = l.ListeTri;
        for (size_t i = 2; i < v.size(); ++i) {
            // Separate triangles end at i = 2, 5, 8 and so on, while in strips and fans each
            // vertex from the third on closes a new triangle.
            if (l.GLtypeGen == GL_TRIANGLES && i % 3 == 2)
                s += aire(v[i - 2], v[i - 1], v[i]);
            else if (l.GLtypeGen == GL_TRIANGLE_STRIP)
                s += aire(v[i - 2], v[i - 1], v[i]);
            else if (l.GLtypeGen == GL_TRIANGLE_FAN)
                s += aire(v[0], v[i - 1], v[i]);
        }
    }
    return s;
}

TEST(PlanePolygons, AConcaveOutlineIsFilledExactlyOnce)
{
    // An L of 3 x 3 minus its 2 x 2 top-right square: area 5.
    const std::vector<TV3R> l = {TV3R(0, 0, 0), TV3R(3, 0, 0), TV3R(3, 1, 0),
                                 TV3R(1, 1, 0), TV3R(1, 3, 0), TV3R(0, 3, 0)};
    // Filling the convex hull instead would give 7, since the hull adds the triangle (3, 1), (1,
    // 1), (1, 3) of area 2 to the L.
    const ToglPolygon p(l, true);
    EXPECT_EQ(p.typepoly, 2);
    ASSERT_FALSE(p.polytess.empty());
    EXPECT_NEAR(AireTessellee(p), 5.0, 1e-9);
    // The normal of the first three points, (p2 - p1) x (p0 - p1).
    EXPECT_GT(p.Normale.z, 0);

    const ToglPolygon simple(l, false);
    EXPECT_EQ(simple.typepoly, 1);
    EXPECT_EQ(simple.polysimple.size(), l.size());
    EXPECT_TRUE(simple.polytess.empty());

    const ToglPolygon degenere({TV3R(0, 0, 0), TV3R(1, 0, 0)}, true);
    EXPECT_TRUE(degenere.polytess.empty());
}

// The stacks and the scene pointer are static. The scenes are locals of the test bodies, so
// TearDown must clear the pointer or the next test would draw into a destroyed scene.
class StacksTest : public ::testing::Test
{
protected:
    void SetUp() override { Uopengl::ViderPiles(); }
    void TearDown() override
    {
        Uopengl::ViderPiles();
        USceneGL::SceneCourante = nullptr;
    }
};

TEST_F(StacksTest, ColoursComeBackInReverseOrderAndARepeatedColourKeepsItsPlace)
{
    TSceneGL scene;
    USceneGL::SceneCourante = &scene;
    const TCouleurGL rouge = {1, 0, 0, 1}, vert = {0, 1, 0, 1}, bleu = {0, 0, 1, 0.5f};
    // FixerCouleur sets the starting colour without an entry to restore, whereas each
    // ChangerCouleur is matched by one RestaurerCouleur. Three changes therefore need three
    // restores to return to red, and the fourth finds the stack empty.
    Uopengl::FixerCouleur(rouge);
    Uopengl::ChangerCouleur(vert);
    Uopengl::ChangerCouleur(vert); // same colour: an empty entry, so that the restore pairs up
    Uopengl::ChangerCouleur(bleu);
    EXPECT_EQ(scene.Couleur, bleu);
    Uopengl::RestaurerCouleur();
    EXPECT_EQ(Uopengl::CouleurCourante, vert);
    Uopengl::RestaurerCouleur(); // the empty entry changes nothing
    EXPECT_EQ(Uopengl::CouleurCourante, vert);
    Uopengl::RestaurerCouleur();
    EXPECT_EQ(Uopengl::CouleurCourante, rouge);
    EXPECT_EQ(scene.Couleur, rouge);
    Uopengl::RestaurerCouleur(); // nothing left
    EXPECT_EQ(Uopengl::CouleurCourante, rouge);
}

TEST_F(StacksTest, LineWidthsComeBackAndAnEmptyStackKeepsTheWidth)
{
    TSceneGL scene;
    USceneGL::SceneCourante = &scene;
    // Here the setter itself saves the width it replaces: after 1, 4, 2 the restores give 4, then
    // 1, and a further one leaves 1.
    Uopengl::FixerEpaisseurTrait(1);
    Uopengl::FixerEpaisseurTrait(4);
    Uopengl::FixerEpaisseurTrait(2);
    EXPECT_EQ(scene.Epaisseur, 2.f);
    Uopengl::RestaurerEpaisseurTrait();
    EXPECT_EQ(Uopengl::EpaisseurCourante, 4);
    Uopengl::RestaurerEpaisseurTrait();
    EXPECT_EQ(Uopengl::EpaisseurCourante, 1);
    Uopengl::RestaurerEpaisseurTrait();
    EXPECT_EQ(Uopengl::EpaisseurCourante, 1);
    EXPECT_EQ(scene.Epaisseur, 1.f);
}

TEST_F(StacksTest, ColourConversions)
{
    const TColor c = Uopengl::RGBCouleur(255, 0, 51);
    // Red sits in the low byte: 255 gives FF, green 00, and blue 51 gives 33 at the top. As a
    // real, 51 / 255 is 0.2, for the blue and the opacity alike.
    EXPECT_EQ(c, 0x3300FFu);
    const TCouleurGL r = Uopengl::CouleurEnReels(c, 51);
    EXPECT_FLOAT_EQ(r[0], 1);
    EXPECT_FLOAT_EQ(r[1], 0);
    EXPECT_FLOAT_EQ(r[2], 0.2f);
    EXPECT_FLOAT_EQ(r[3], 0.2f);
    // The sign picks the channel, red for negative and green for positive, and the magnitude
    // becomes its intensity.
    EXPECT_EQ(Uopengl::CouleurSigne(-0.5), (TCouleurGL{0.5f, 0, 0, 1}));
    EXPECT_EQ(Uopengl::CouleurSigne(0.25), (TCouleurGL{0, 0.25f, 0, 1}));
}

TEST_F(StacksTest, WithoutASceneTheDrawingRoutinesDoNothing)
{
    // No scene is attached yet, so the check is simply that both calls return.
    Uopengl::DessinerSegment(TV3R(0, 0, 0), TV3R(1, 0, 0));
    Uopengl::DessinerPolygoneTemp({TV3R(0, 0, 0), TV3R(1, 0, 0), TV3R(0, 1, 0)}, 0xFF, 255);
    TSceneGL scene;
    USceneGL::SceneCourante = &scene;
    Uopengl::DessinerPolyligne({TV3R(0, 0, 0), TV3R(1, 0, 0), TV3R(2, 0, 0)}, 1); // points 0..1
    ASSERT_EQ(scene.Pieces.size(), 1u);
    EXPECT_EQ(scene.Pieces[0].Sommets.size(), 2u);
    // Of the indices 0, 5 and -1 only 0 falls inside the one-point list, yet a piece is still
    // recorded, with that single vertex.
    Uopengl::DessinerPolyligneIndices({TV3R(0, 0, 0)}, {0, 5, -1}); // bad indices are skipped
    ASSERT_EQ(scene.Pieces.size(), 2u);
    EXPECT_EQ(scene.Pieces[1].Sommets.size(), 1u);
}

TEST(PixelFormat, FlagsFollowTheSettings)
{
    struct Cas
    {
        TFormatPixels format;
        quint16 drapeaux;
    };
    const Cas cas[] = {
        {pxDoubleBuffer | pxDrawToWindow | pxSupportOpenGL, 4 | 32 | 1},
        {pxDoubleBuffer | pxSupportGDI, 1}, // GDI drawing only in single buffering
        {pxSupportGDI | pxDrawToBitmap, 16 | 8},
        {pxStereo | pxGenericAccelerated, 2 | 0x1000},
    };
    for (const Cas& c : cas) {
        TGLbox b;
        b.F_FormatPix = c.format;
        EXPECT_EQ(b.CalculerFlagPixels(), c.drapeaux) << c.format;
    }
    TGLbox b;
    // The setter stores the plain number 24, the getter turns it back into the enumerated value,
    // and the requested surface format carries the same depth.
    b.SetProfondeurTampon(TTamponBits::t24bits);
    EXPECT_EQ(b.F_TamponBits, 24);
    EXPECT_EQ(b.ProfondeurTampon(), TTamponBits::t24bits);
    EXPECT_FALSE(b.ChangerResolution(0));
    const QSurfaceFormat f = b.FormatDemande();
    EXPECT_EQ(f.profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_EQ(f.depthBufferSize(), 24);
}

// A 100 x 100 view looking down z on the square [-1, 1]^2: a red quad named 5 on the left
// half and a green one named 9 on the right half.
class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scene must be attached before the first colour is set, and each name is set before
        // its quad so that the recorded piece carries it. Detaching at the end keeps later calls
        // from adding pieces.
        USceneGL::SceneCourante = &scene;
        Uopengl::ViderPiles();
        Uopengl::FixerCouleur({1, 0, 0, 1});
        scene.Nom = 5;
        Uopengl::DessinerQuad(TV3R(-1, -1, 0), TV3R(0, -1, 0), TV3R(0, 1, 0), TV3R(-1, 1, 0));
        Uopengl::FixerCouleur({0, 1, 0, 1});
        scene.Nom = 9;
        Uopengl::DessinerQuad(TV3R(0, -1, 0), TV3R(1, -1, 0), TV3R(1, 1, 0), TV3R(0, 1, 0));
        USceneGL::SceneCourante = nullptr;
        // With this projection and an identity modelview, x = -1..0 covers pixel columns 0 to 49
        // and x = 0..1 covers 50 to 99.
        projection = UZoom::MatriceOrtho(-1, 1, -1, 1, -1, 1);
        modelview = UZoom::MatriceIdentite();
    }
    void TearDown() override { Uopengl::ViderPiles(); }

    TSceneGL scene;
    TmatGL16 modelview{}, projection{};
    const std::array<qint32, 4> viewport = {0, 0, 100, 100};
};

TEST_F(ViewTest, ThePanelDrawsTheCompiledSceneAndPicksItsPieces)
{
    TGLbox box;
    box.resize(100, 100);
    quint32 liste = 0;
    std::vector<quint32> noms;
    // A display list can only be created with a current context, so the compilation waits for the
    // panel's initialisation callback. The list number is captured by reference for the drawing
    // callback.
    box.FOnInit = [&] { liste = Uopengl::CompilerScene(scene); };
    box.FOnDraw = [&] {
        glViewport(0, 0, box.width(), box.height());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(projection.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(modelview.data());
        glCallList(liste);
    };
    box.show();
    // Grabbing renders the panel at once, without waiting for the event loop, so the list number
    // and InitOK can be checked right after it.
    const QImage image = box.grabFramebuffer();
    ASSERT_TRUE(box.InitOK) << "no OpenGL compatibility context on this display";
    ASSERT_NE(liste, 0u);
    const QColor gauche = image.pixelColor(25, 50), droite = image.pixelColor(75, 50);
    EXPECT_EQ(gauche.red(), 255);
    EXPECT_EQ(gauche.green(), 0);
    EXPECT_EQ(droite.green(), 255);
    EXPECT_EQ(droite.red(), 0);

    // Picking through a 4 x 4 window at pixel (80, 50): only the right quad is replayed.
    box.makeCurrent();
    GLuint tampon[64] = {};
    // The buffer must be given before entering selection mode, and the name stack needs one entry
    // because OpenGL refuses to load a name onto an empty stack.
    glSelectBuffer(64, tampon);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelview.data());
    // The matrices loaded above span the whole view, so narrowing to the window is the routine's
    // own work. Columns 78 to 82 are x = 0.56 to 0.64, well inside the right quad.
    Uopengl::RejouerPourSelection(scene, modelview, projection, viewport, 78, 48, 82, 52);
    // Leaving selection mode returns the number of hit records. A record holds its name count, the
    // minimum and maximum depths, then the names, which puts the first name at index 3.
    const GLint n = glRenderMode(GL_RENDER);
    Uopengl::ControlerErreurGL();
    box.doneCurrent();
    ASSERT_EQ(n, 1);
    EXPECT_EQ(tampon[0], 1u); // one name in the record
    EXPECT_EQ(tampon[3], 9u);
    // Picking through a window off the model replays nothing.
    box.makeCurrent();
    glSelectBuffer(64, tampon);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    // Pixel 200 corresponds to x = 3, far outside the square that ends at 1.
    Uopengl::RejouerPourSelection(scene, modelview, projection, viewport, 200, 200, 204, 204);
    EXPECT_EQ(glRenderMode(GL_RENDER), 0);
    box.doneCurrent();

    QStringList info;
    box.InfoSurMateriel(info);
    EXPECT_TRUE(info.contains(QStringLiteral("Carte graphique :")));
}

TEST(Panel, WithoutAContextItReportsItselfNotInitialised)
{
    // The box is never shown, so no context is created and the report is reduced to the error
    // line.
    TGLbox box;
    QStringList info;
    box.InfoSurMateriel(info);
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0], QStringLiteral("ERREUR : Le composant n'est pas initialisé !"));
    box.ReDraw(); // nothing to draw with: no effect, no crash
    box.Resize();
}

} // namespace
