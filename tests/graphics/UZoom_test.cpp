/*
 * Checks the view state held by Tzoom and the UZoom functions by computation, with no window or
 * picture. A test sets up a view and has MatricesVue turn it into a modelview and a projection. It
 * then sends points through Projeter or Deprojeter and compares them with values worked out by
 * hand. The framing depends on the model extent and the vertical axis, which are global state, so
 * SetUp writes them before a test starts. Zooming and panning take the modelview of the current
 * picture, so the matrices are computed again after the view changes.
 */
#include "common/ProgrammeTest.h"

#include "foundation/KQZR.UtilsVect.h"
#include "graphics/UZoom.h"
#include "language/UA_NOEUDS.h"
#include "study/UGlobAnalyse.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KQZR::UtilsVect;

namespace {

// The extent of the nodes (0,0,0), (10,0,0), (0,5,0): centre (5, 2.5, 0), R = 5.
class ZoomTest : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        Fixer(TV3R(0, 0, 0), TV3R(10, 5, 0));
        UGlobAnalyse::AxeVerticalZ = 1;
    }

    // Derives the other fields from the two corners so that they agree with each other. For
    // (0,0,0) and (10,5,0) the diagonal is (10,5,0) with length sqrt(125), about 11.18, and
    // DemiEtendueMax is half the largest side, 5, not half the diagonal.
    static void Fixer(const TV3R& mini, const TV3R& maxi)
    {
        UA_NOEUDS::TEncombrementModele& e = UA_NOEUDS::EncombrementModele;
        e.Mini = mini;
        e.Maxi = maxi;
        e.Diagonale = DiffV3R(maxi, mini);
        e.LgDiagonale = NormeV3R(e.Diagonale);
        e.Centre = TV3R((mini.x + maxi.x) / 2, (mini.y + maxi.y) / 2, (mini.z + maxi.z) / 2);
        e.DemiEtendueMax = std::max(std::max(e.Diagonale.x, e.Diagonale.y), e.Diagonale.z) / 2;
    }

    // The window point of p in a picture of w x h under the view.
    static TV3R Fenetre(Tzoom& vue, const TV3R& p, qint32 w = 400, qint32 h = 300)
    {
        TmatGL16 mv, pr;
        UZoom::MatricesVue(vue, w, h, mv, pr);
        TV3R f;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
        // this one returns the point.
        EXPECT_TRUE(UZoom::Projeter(p, mv, pr, {0, 0, w, h}, f));
        return f;
    }
};

TEST_F(ZoomTest, InitZoomFramesTheModelAsTheFormulaGives)
{
    Tzoom vue;
    vue.InitZoom(1);
    const double W = 400, H = 300, R = 5, zoom = 0.5, cx = 5, cy = 2.5;
    for (const TV3R& p : {TV3R(0, 0, 0), TV3R(10, 0, 0), TV3R(0, 5, 0)}) {
        // The factor is 400 * 0.5 / 10 = 20 pixels per metre, so (10,0,0) lands at x = 200 + 5 *
        // 20 = 300 and y = 150 - 2.5 * 20 = 100.
        const TV3R f = Fenetre(vue, p);
        // x = W/2 + (x - cx)·max(W, H)·zoom/(2R), y likewise (window y upwards).
        EXPECT_NEAR(f.x, W / 2 + (p.x - cx) * std::max(W, H) * zoom / (2 * R), 1e-9);
        EXPECT_NEAR(f.y, H / 2 + (p.y - cy) * std::max(W, H) * zoom / (2 * R), 1e-9);
    }
    // 5 / 0.5 / 400 = 0.025.
    EXPECT_DOUBLE_EQ(vue.EchAff, R / zoom / 400);
}

TEST_F(ZoomTest, TheWheelKeepsThePointUnderThePointerAndStopsAtOneTenth)
{
    Tzoom vue;
    vue.InitZoom(1);
    vue.FixerAnglesVue(TV3R(30, -20, 45));
    TmatGL16 mv, pr;
    UZoom::MatricesVue(vue, 400, 300, mv, pr);
    // The model point under the pointer at (310, 80) from the bottom-left corner.
    const std::array<qint32, 4> vp = {0, 0, 400, 300};
    TV3R sous;
    // A pixel stands for a whole line of sight, so a depth is needed to get one point back; 0.5 is
    // the middle of the 0 to 1 window range.
    ASSERT_TRUE(UZoom::Deprojeter(TV3R(310, 80, 0.5), mv, pr, vp, sous));
    // The pointer is given relative to the picture's centre, here (110, -70) with y upwards. One
    // step with false takes the zoom from 0.5 to 0.55.
    ASSERT_TRUE(UZoom::ZoomMolette(vue, false, 310 - 200, 80 - 150, mv));
    EXPECT_NEAR(vue.CoefZoom(), 0.55, 1e-12);
    const TV3R apres = Fenetre(vue, sous);
    EXPECT_NEAR(apres.x, 310, 0.5);
    EXPECT_NEAR(apres.y, 80, 0.5);

    // More steps than it takes to reach the floor, so the zoom must stop at 0.1 exactly and not
    // pass below it.
    for (int i = 0; i < 30; ++i) {
        UZoom::MatricesVue(vue, 400, 300, mv, pr);
        UZoom::ZoomMolette(vue, true, 0, 0, mv);
    }
    EXPECT_DOUBLE_EQ(vue.CoefZoom(), 0.1);
    UZoom::MatricesVue(vue, 400, 300, mv, pr);
    // At the floor a further step out reports that nothing was done.
    EXPECT_FALSE(UZoom::ZoomMolette(vue, true, 0, 0, mv));
}

TEST_F(ZoomTest, PanningMovesTheModelWithThePointer)
{
    Tzoom vue;
    vue.InitZoom(1);
    vue.FixerAnglesVue(TV3R(10, 20, 30));
    TmatGL16 mv, pr;
    UZoom::MatricesVue(vue, 400, 300, mv, pr);
    const TV3R p(2, 1, 3), avant = Fenetre(vue, p);
    UZoom::Translater(vue, 40, 25, mv); // y downwards
    const TV3R apres = Fenetre(vue, p);
    EXPECT_NEAR(apres.x - avant.x, 40, 1e-9);
    // The pointer's y runs downwards and the window's upwards, so 25 down reads as -25.
    EXPECT_NEAR(apres.y - avant.y, -25, 1e-9);
    // Panning clears the flag, which lets CalculerCentreRotation choose a new centre; it refuses
    // while the flag is set.
    EXPECT_FALSE(vue.BonPourRotation);
}

TEST_F(ZoomTest, StandardViewsAndTheYVerticalTwin)
{
    // Z vertical: "dessus" shows X right and Y up, "avant" Y right and Z up.
    Tzoom z;
    z.InitZoom(1);
    const TmatGL16 dessus = z.CalculerPointDeVue();
    EXPECT_EQ(UZoom::Rotation3x3(dessus)(1, 1), 1);
    EXPECT_EQ(UZoom::Rotation3x3(dessus)(2, 2), 1);
    z.FixerAnglesVue(TV3R(90, 0, 90));
    const TV3x3R avant = UZoom::Rotation3x3(z.CalculerPointDeVue());
    // The rotation takes model axes to screen axes, x to the right and y up, so model Y must come
    // out on x and model Z on y.
    const TV3R ex = ProdMatVecV3x3R(avant, TV3R(0, 1, 0)), ez = ProdMatVecV3x3R(avant, TV3R(0, 0, 1));
    EXPECT_NEAR(ex.x, 1, 1e-12);
    EXPECT_NEAR(ez.y, 1, 1e-12);

    // A Y-vertical model under RotZ2RotActive looks like its Z-vertical twin (x, -z, y) when the
    // second angle is 0.
    for (const TV3R& angles : {TV3R(0, 0, 0), TV3R(90, 0, 90), TV3R(90, 0, 0), TV3R(90, 0, 180),
                               TV3R(-90, 0, 0), TV3R(60, 0, 45)}) {
        Tzoom vz, vy;
        vz.InitZoom(1);
        vz.FixerAnglesVue(angles);
        vy.InitZoom(0);
        vy.FixerAnglesVue(vy.RotZ2RotActive(angles));
        const TV3x3R mz = UZoom::Rotation3x3(vz.CalculerPointDeVue());
        const TV3x3R my = UZoom::Rotation3x3(vy.CalculerPointDeVue());
        for (const TV3R& p : {TV3R(1, 2, 3), TV3R(-4, 0.5, 2)}) {
            // For p = (1, 2, 3) the twin is (1, -3, 2): the height 2 moves from Y to Z.
            const TV3R a = ProdMatVecV3x3R(my, p), b = ProdMatVecV3x3R(mz, TV3R(p.x, -p.z, p.y));
            EXPECT_NEAR(a.x, b.x, 1e-12) << angles.x << " " << angles.z;
            EXPECT_NEAR(a.y, b.y, 1e-12);
            EXPECT_NEAR(a.z, b.z, 1e-12);
        }
    }
}

TEST_F(ZoomTest, AnglesAndMatricesComeBack)
{
    Tzoom vue;
    vue.InitZoom(1);
    vue.FixerAnglesVue(TV3R(25, -40, 70));
    const TV3R a = vue.AnglesDeVue();
    EXPECT_NEAR(a.x, 25, 1e-9);
    EXPECT_NEAR(a.y, -40, 1e-9);
    EXPECT_NEAR(a.z, 70, 1e-9);
    const TmatGL16 m = UZoom::Matrice4x4(vue.MCBproj3);
    // (r, c) at 4c + r.
    EXPECT_DOUBLE_EQ(m[4 * 2 + 1], vue.MCBproj3(2, 3));
    EXPECT_DOUBLE_EQ(m[15], 1);
    const TV3x3R r = UZoom::Rotation3x3(m);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_DOUBLE_EQ(r(i, j), vue.MCBproj3(i, j));

    // A longitude turn about the vertical axis, then a latitude turn about the screen's x.
    Tzoom t;
    t.InitZoom(1);
    // The turn adds to the orientation: model X goes from the screen's right to pointing down.
    t.ExecRotationLongLat(90, 0, false);
    const TV3R x = ProdMatVecV3x3R(t.MCBproj3, TV3R(1, 0, 0));
    EXPECT_NEAR(x.y, -1, 1e-12);
    // With true the angles replace the orientation instead of adding to it; added zeros would
    // leave this entry at 0.
    t.ExecRotationLongLat(0, 0, true);
    EXPECT_NEAR(t.MCBproj3(1, 1), 1, 1e-15);
    // A drag across the whole width turns by 90 degrees.
    UZoom::TournerParGlissement(t, -400, 0, 400, 300);
    EXPECT_NEAR(ProdMatVecV3x3R(t.MCBproj3, TV3R(1, 0, 0)).y, -1, 1e-12);
    // The two vectors point in opposite directions, which gives minus 5 degrees, pi / 36 in
    // radians.
    EXPECT_NEAR(UZoom::AngleManipulateur(TV2R(3, 4), TV2R(-6, -8)), -3.14159265358979323846 / 36, 1e-15);
}

TEST_F(ZoomTest, TheViewTextRoundTripsAndBadTextsReadZeros)
{
    Tzoom vue;
    vue.InitZoom(1);
    vue.F_CoefZoom = 2.5;
    vue.EchAff = 0.125;
    vue.CentreRotAbs = TV3R(1.5, -2, 3E-7);
    vue.FixerAnglesVue(TV3R(30, 15, -60));
    const QString texte = vue.Zoom2Str();
    EXPECT_TRUE(texte.startsWith(QStringLiteral("VZ02\tT\t2.5\t0.125\t0\t0\t1.5\t-2\t3E-7\t1\t")));
    EXPECT_TRUE(texte.endsWith(u'\t'));
    Tzoom relue;
    relue.Str2Zoom(texte);
    EXPECT_DOUBLE_EQ(relue.CoefZoom(), 2.5);
    EXPECT_DOUBLE_EQ(relue.CentreRotAbs.y, -2);
    EXPECT_FALSE(relue.BonPourRotation);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(relue.MCBproj3(i, j), vue.MCBproj3(i, j), 1e-12);

    struct Cas
    {
        const char* texte;
        double zoom;
        bool centre; // re-centred on the model
    };
    // An unknown tag gives the default zoom of 0.5. With the right tag, a zoom that is missing,
    // unreadable or below 0.1 becomes 0.1 and the view is centred on the model. In the last row
    // the zoom of 3 is good, so the centre is kept and its infinite y reads 0.
    const Cas cas[] = {
        {"VZ03\tT\t2\t1\t0\t0\t9\t9\t9\t1\t0\t0\t0\t", 0.5, true},
        {"XX02\tT\t2\t", 0.5, true},
        {"VZ02\tT\tdeux\t", 0.1, true},
        {"VZ02\tT\tnan\t1\t0\t0\t9\t9\t9\t", 0.1, true},
        {"VZ02", 0.1, true},
        {"VZ02\tF\t0.05\t1\t0\t0\t7\t7\t7\t1\t", 0.1, true},
        {"VZ02\tt\t3\t1\t0\t0\t7\tinf\t7\tx\t", 3, false},
    };
    for (const Cas& c : cas) {
        Tzoom v;
        v.Str2Zoom(QString::fromUtf8(c.texte));
        EXPECT_DOUBLE_EQ(v.CoefZoom(), c.zoom) << c.texte;
        // 5 is the centre of the extent from SetUp, unlike the 9 and 7 written in the texts.
        if (c.centre)
            EXPECT_DOUBLE_EQ(v.CentreRotAbs.x, 5) << c.texte;
        else
            EXPECT_EQ(v.CentreRotAbs.y, 0) << c.texte;
    }
}

TEST_F(ZoomTest, TheRotationCentreIsTakenAtTheNodeNearestThePictureCentre)
{
    Tzoom vue;
    vue.InitZoom(1);
    vue.FixerAnglesVue(TV3R(90, 0, 90));
    TmatGL16 mv, pr;
    UZoom::MatricesVue(vue, 400, 300, mv, pr);
    const std::array<qint32, 4> vp = {0, 0, 400, 300};
    // In this view at 20 pixels per metre, (7,3,1) lands 10 and 20 pixels from the picture's
    // centre, the origin 50 pixels away, and the third node far outside the picture.
    const std::vector<TV3R> noeuds = {TV3R(0, 0, 0), TV3R(7, 3, 1), TV3R(100, 100, 100)};
    ASSERT_TRUE(UZoom::CalculerCentreRotation(vue, noeuds, mv, pr, vp));
    EXPECT_TRUE(vue.BonPourRotation);
    // Under the picture centre at the depth of node (7, 3, 1): in the "avant" view the depth is
    // along X, so the centre takes x = 7 and keeps its screen position (y, z).
    EXPECT_NEAR(vue.CentreRotAbs.x, 7, 1e-9);
    EXPECT_NEAR(vue.CentreRotAbs.y, 2.5, 1e-9);
    EXPECT_NEAR(vue.CentreRotAbs.z, 0, 1e-9);
    // Good for rotation: nothing more; no node in the picture: unchanged.
    EXPECT_FALSE(UZoom::CalculerCentreRotation(vue, noeuds, mv, pr, vp));
    // Without this reset the refusal below would come from the flag and not from the lack of a
    // node in the picture.
    vue.BonPourRotation = false;
    EXPECT_FALSE(UZoom::CalculerCentreRotation(vue, {TV3R(100, 100, 100)}, mv, pr, vp));
}

TEST_F(ZoomTest, ATinyModelIsFramedAsOneMetre)
{
    // An extent reduced to a point has a half extent of 0, which would be a divisor in the framing
    // formula; 1 is used instead, hence a length of 2.
    Fixer(TV3R(1, 1, 1), TV3R(1, 1, 1));
    EXPECT_DOUBLE_EQ(UZoom::DemiEtendueModele(), 1);
    EXPECT_DOUBLE_EQ(UZoom::DiagonaleModele(), 1);
    EXPECT_DOUBLE_EQ(UZoom::LongueurModele(), 2);
}

} // namespace
