// The OpenGL view on a small plane frame drawn by a test unit (a red line per bar, a green point
// per node, each named after its object): where things land on the screen, what the mouse picks
// and selects, navigation, recompilation, off-screen pictures.
#include "engine/EtudeTexteTest.h"

#include "graphics/UTableNoms.h"
#include "graphics/UVariablesDessin.h"
#include "graphics/UZoom.h"
#include "graphics/gui/GLbox.h"
#include "graphics/gui/UFOpenGL.h"
#include "graphics/gui/Uopengl.h"
#include "language/UA_NOEUDS.h"
#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Maillages.h"
#include "model/UO_Noeud.h"

#include <QApplication>
#include <QImage>
#include <QLabel>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace KQZR::UtilsVect;
using namespace UVariablesDessin;

namespace {

// The width is the larger side, so it sets the scale in Attendu. The diagonal is exactly 500
// pixels, the divisor of the symbol unit.
constexpr int W = 400, H = 300;

// Builds the model from text, installs the drawing steps, then opens the view. The tests call the
// view's mouse, wheel and key handlers directly and read the outcome from the global view, the
// matrices of the last draw, the objects' selection and the pixels. Compiles tells whether an
// action had the drawing steps run again.
class VueOpenGL : public EtudeTexteTest
{
protected:
    void SetUp() override
    {
        EtudeTexteTest::SetUp();
        // Nodes (0,0,0), (10,0,0), (0,5,0); bar 3 is the diagonal from node 2 to node 3.
        ASSERT_TRUE(Lire({"OPTIONS PS Z", "TITRE vue", "NOEUDS", "1 0 0 0", "2 10 0 0", "3 0 5 0", "BARRES",
                          "CARMAT ACIER 210000 81000 7850", "TYPE 1E-2 0 0 2E-5 1E-5 1E-5", "1 1 2", "2 1 3",
                          "3 2 3"}))
            << Messages.join('\n').toStdString();
        ASSERT_EQ(UEltsGlb::BarresDuModele.size(), 3u);
        // The tests rely on this numbering: bar 1 joins nodes 1 and 2, bar 2 nodes 1 and 3, bar 3
        // nodes 2 and 3.
        for (int i = 1; i <= 3; ++i) {
            const int n1[3] = {1, 1, 2}, n2[3] = {2, 3, 3};
            ASSERT_EQ(B(i)->Nds[0], N(n1[i - 1])) << i;
            ASSERT_EQ(B(i)->Nds[1], N(n2[i - 1])) << i;
        }
        // The symbol unit is proportional to its scale, so a scale left at 0 would give a unit of
        // 0.
        EchellesAffichage[0][eaSymboles].valcal = 1;
        EchellesAffichage[0][eaTextes].valcal = 1;
        ObjetsAffiches = 8;
        // With these bits the rubber band takes nodes and bars; the mesh part of that test
        // switches to 16.
        ModeSelection = 1 | 2;
        PrmsAff = 0;
        VueCourante.InitZoom(1);
        // Empties the steps first, so that just the two set below draw something.
        UFOpenGL::Etapes = {};
        UFOpenGL::Etapes.Noeuds = [this] {
            Uopengl::FixerCouleur({0, 1, 0, 1});
            for (TNoeud* n : {N(1), N(2), N(3)}) {
                // The name is set before the drawing call, since it applies to what is drawn after
                // it; picking finds the object through it.
                UTableNoms::NommerObjet(n);
                Uopengl::DessinerPoint(n->Co, 5);
            }
        };
        UFOpenGL::Etapes.Barres = [this] {
            Uopengl::FixerCouleur({1, 0, 0, 1});
            for (TElt* e : UEltsGlb::BarresDuModele) {
                auto* b = static_cast<TBarre*>(e);
                UTableNoms::NommerObjet(b);
                Uopengl::DessinerSegment(b->Nds[0]->Co, b->Nds[1]->Co);
            }
            // The optional object is drawn within this step, so a test must set it before the
            // picture is compiled.
            if (ObjetDessin) {
                UTableNoms::NommerObjet(ObjetDessin);
                Uopengl::DessinerPoint(ObjetDessin->PosRappel, 7);
            }
            // This step runs once per compilation, which makes it the place to count them and to
            // note the symbol unit in force.
            ++Compiles;
            UniteVue = UFOpenGL::UniteSymboles;
            if (PendantCompilation)
                PendantCompilation();
        };
        Vue = std::make_unique<TFOpenGL>();
        // With no minimum width and the top panel hidden, the drawing area can fill the whole W x
        // H; the first test checks that it does.
        Vue->setMinimumWidth(0);
        Vue->PnTop->hide();
        Vue->resize(W, H);
        Vue->show();
        Vue->executer();
        // Lets the pending show and resize events through before a test draws.
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The view goes first, while the steps and the model it draws still exist. The steps
        // capture the fixture, so they must be emptied before it is destroyed.
        Vue.reset();
        UFOpenGL::Etapes = {};
        ObjetsAffiches = 0;
        ModeSelection = 0;
        EtudeTexteTest::TearDown();
    }

    // Takes the number used in the text, counted from 1, while the list counts from 0.
    static TNoeud* N(int i) { return UO_Noeud::NoeudsCourants->Items(i - 1); }
    static TBarre* B(int i) { return static_cast<TBarre*>(UEltsGlb::BarresDuModele.at(size_t(i - 1))); }

    // A complete picture: the first paint asks for the compilation, the second draws.
    QImage Dessiner()
    {
        Vue->VGL->grabFramebuffer();
        QApplication::processEvents();
        return Vue->VGL->grabFramebuffer();
    }

    // Where a model point lands: W/2 + (x - cx)·max(W, H)·zoom / (2R), y alike and flipped.
    QPointF Attendu(const TV3R& p) const
    {
        // With k = 400 * 0.5 / 10 = 20, node 2 at (10, 0) is expected at (300, 200). This holds
        // for the view from above centred on the model, not after a turn or a pan.
        const TV3R c = UZoom::CentreModele();
        const double k = std::max(W, H) * VueCourante.F_CoefZoom / (2 * UZoom::DemiEtendueModele());
        return {W / 2.0 + (p.x - c.x) * k, H / 2.0 - (p.y - c.y) * k};
    }

    // Uses the matrices and viewport of the last draw, so Dessiner must run after a change of
    // view. The flip turns the window's upward y into the widget's downward one.
    QPointF Ecran(const TV3R& p) const
    {
        TV3R f;
        EXPECT_TRUE(UZoom::Projeter(p, UFOpenGL::MatriceModelview, UFOpenGL::MatriceProjection,
                                    UFOpenGL::ViewportGL, f));
        return {f.x, H - f.y};
    }

    // Searches a square of 2 * rayon + 1 pixels a side, since a thin line may fall a pixel beside
    // its computed place. The point must lie at least rayon pixels inside the picture.
    static bool RougeAutour(const QImage& im, QPointF p, int rayon = 1)
    {
        for (int dx = -rayon; dx <= rayon; ++dx)
            for (int dy = -rayon; dy <= rayon; ++dy) {
                const QColor c = im.pixelColor(qRound(p.x()) + dx, qRound(p.y()) + dy);
                if (c.red() > 200 && c.green() < 60)
                    return true;
            }
        return false;
    }

    TCustomObjXQ* Survol(QPointF p)
    {
        Vue->SourisDeplacee(Qt::NoButton, Qt::NoModifier, p.toPoint());
        return UTableNoms::ObjetFrole;
    }

    void Glisser(QPointF a, QPointF b, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A press acts on the hovered object if there is one; clearing it makes the press start a
        // rubber band.
        UTableNoms::ObjetFrole = nullptr;
        Vue->SourisEnfoncee(Qt::LeftButton, mods, a.toPoint());
        Vue->SourisDeplacee(Qt::LeftButton, mods, b.toPoint());
        Vue->SourisRelachee(b.toPoint(), mods);
    }

    // Degrees counterclockwise from the right; y is negated because it runs downwards on the
    // screen.
    static double Angle(QPointF v) { return std::atan2(-v.y(), v.x()) * 180 / std::numbers::pi; }

    std::unique_ptr<TFOpenGL> Vue;
    // Set by a test to have it drawn; it must go back to null once the object is released, or the
    // next compilation would use a dead pointer.
    TCustomObjXQDessin* ObjetDessin = nullptr;
    int Compiles = 0;
    double UniteVue = 0;
    // Run at the end of the bar step, while the compilation is still in progress.
    std::function<void()> PendantCompilation;
};

TEST_F(VueOpenGL, NodesAndBarsLandWhereTheProjectionFormulaPutsThem)
{
    // Attendu assumes this exact size, so a different one would make the expected positions below
    // wrong.
    ASSERT_EQ(Vue->VGL->width(), W);
    ASSERT_EQ(Vue->VGL->height(), H);
    const QImage im = Dessiner();
    ASSERT_TRUE(Vue->VGL->InitOK) << "no OpenGL compatibility context on this display";
    ASSERT_EQ(Compiles, 1);
    for (int i = 1; i <= 3; ++i) {
        const QPointF a = Attendu(N(i)->Co);
        const QPoint p = Vue->CooFenNoeud(N(i));
        EXPECT_LE(std::abs(p.x() - a.x()), 1) << i;
        EXPECT_LE(std::abs(p.y() - a.y()), 1) << i;
    }
    // Mid-bar pixels are the bars' colour.
    for (int i = 1; i <= 3; ++i) {
        // The middles are clear of the green node points; that of bar 3, (5, 2.5), falls on the
        // picture's centre (200, 150).
        const TBarre* b = B(i);
        const TV3R m = MultV3R(SommeV3R(b->Nds[0]->Co, b->Nds[1]->Co), 0.5);
        EXPECT_TRUE(RougeAutour(im, Attendu(m))) << "bar " << i;
    }
    // No bar passes near this corner, so red here would mean that the colour test proves nothing.
    EXPECT_FALSE(RougeAutour(im, QPointF(W - 5, 5), 2));
    // The per-pass state of a draw.
    EXPECT_EQ(UFOpenGL::DiagonaleGL, 500);
    EXPECT_EQ(UFOpenGL::ViewportGL, (std::array<qint32, 4>{0, 0, W, H}));
}

TEST_F(VueOpenGL, HoverPicksBarsDrawingObjectsAndNodes)
{
    const TV3R milieu2 = TV3R(0, 2.5, 0), milieu1 = TV3R(5, 0, 0);
    auto* od = new TObjXQDessinQQ(1, B(2), &milieu2);
    ObjetDessin = od;
    // The object was set beforehand, so this compilation includes it.
    Dessiner();
    ASSERT_TRUE(Vue->VGL->InitOK);
    EXPECT_EQ(Survol(Attendu(milieu1)), B(1));
    // A drawing object over a bar wins over it.
    EXPECT_EQ(Survol(Attendu(milieu2)), od);
    // Hovering an empty place clears the object found before.
    EXPECT_EQ(Survol(QPointF(W - 5, 5)), nullptr);
    // In node mode the node at a bar's end is found though the bars pass there.
    EXPECT_EQ(Vue->LireObjetFrole(Attendu(N(2)->Co).toPoint()), N(2));
    // Away from nodes the node mode finds nothing, bars do not count.
    EXPECT_EQ(Vue->LireObjetFrole(Attendu(milieu1).toPoint()), nullptr);
    // A click with Ctrl on the hovered bar inverts its selection.
    Survol(Attendu(milieu1));
    // The press acts on the bar that the hover just above put in ObjetFrole.
    Vue->SourisEnfoncee(Qt::LeftButton, Qt::ControlModifier, Attendu(milieu1).toPoint());
    EXPECT_TRUE(B(1)->ObjSel());
    EXPECT_EQ(UTableNoms::ObjetFrole, nullptr);
    UBaseDo::LibererObjetsDessin();
    ObjetDessin = nullptr;
}

TEST_F(VueOpenGL, TheRubberBandTakesCrossingBarsOnlyFromRightToLeft)
{
    Dessiner();
    ASSERT_TRUE(Vue->VGL->InitOK);
    // A small box on the diagonal's middle (5, 2.5): no node inside.
    const QPointF c = Attendu(TV3R(5, 2.5, 0));
    // A box 16 pixels wide around (200, 150). Bar 1 runs 50 pixels below its centre and bar 2 runs
    // 100 pixels to its left.
    const QPointF a(c.x() - 8, c.y() - 8), b(c.x() + 8, c.y() + 8);
    // From left to right an object must lie wholly inside, and bar 3 sticks out at both ends.
    Glisser(a, b);
    EXPECT_FALSE(B(3)->ObjSel());
    EXPECT_EQ(Vue->LbValMax->text(),
              QStringLiteral("sélection : 0 noeuds, 0 barres/poutres, 0 élts finis, 0 maillages"));
    Glisser(b, a);
    EXPECT_TRUE(B(3)->ObjSel());
    EXPECT_FALSE(B(1)->ObjSel());
    EXPECT_FALSE(B(2)->ObjSel());
    EXPECT_EQ(Vue->LbValMax->text(),
              QStringLiteral("sélection : 0 noeuds, 1 barres/poutres, 0 élts finis, 0 maillages"));
    // With Shift the same gesture takes the bar out of the selection.
    Glisser(b, a, Qt::ShiftModifier);
    EXPECT_FALSE(B(3)->ObjSel());
    // A box around node 2 from left to right takes the node; a click without movement nothing.
    const QPointF n2 = Attendu(N(2)->Co);
    Glisser(QPointF(n2.x() - 6, n2.y() - 6), QPointF(n2.x() + 6, n2.y() + 6));
    EXPECT_TRUE(N(2)->ObjSel());
    // Deselected by hand, so that the click below would show if it selected the node.
    N(2)->SetObjSel(false);
    Glisser(n2, n2);
    EXPECT_FALSE(N(2)->ObjSel());

    // A mesh on nodes 1 and 2 with their edge: a box around node 2 takes it in neither mode, a
    // box around both nodes from right to left takes it once.
    ModeSelection = 16;
    auto* m = TObjMail::CreerMaillage<TMailSurface>(1);
    m->RangerNoeudMaillage(N(1));
    m->RangerNoeudMaillage(N(2));
    m->MSNbNoeuds = 2;
    TArete arete;
    arete.extra = {N(1), N(2)};
    m->Aretes.push_back(arete);
    const QPointF n1 = Attendu(N(1)->Co);
    Glisser(QPointF(n2.x() + 6, n2.y() + 6), QPointF(n2.x() - 6, n2.y() - 6));
    Glisser(QPointF(n2.x() - 6, n2.y() - 6), QPointF(n2.x() + 6, n2.y() + 6));
    EXPECT_FALSE(m->ObjSel());
    // The box runs from (306, 206) to (94, 194) and holds both nodes. They are not counted, as the
    // mode now takes meshes.
    Glisser(QPointF(n2.x() + 6, n2.y() + 6), QPointF(n1.x() - 6, n1.y() - 6));
    EXPECT_TRUE(m->ObjSel());
    EXPECT_EQ(Vue->LbValMax->text(),
              QStringLiteral("sélection : 0 noeuds, 0 barres/poutres, 0 élts finis, 1 maillages"));
}

TEST_F(VueOpenGL, TheWheelKeepsThePointUnderThePointerAndNavigationNeverRecompiles)
{
    Dessiner();
    ASSERT_TRUE(Vue->VGL->InitOK);
    const QPoint p(300, 100);
    TV3R m;
    // The point is found before the wheel turns, with the matrices of the picture just drawn.
    ASSERT_TRUE(UZoom::Deprojeter(TV3R(p.x(), H - p.y(), 0.5), UFOpenGL::MatriceModelview,
                                  UFOpenGL::MatriceProjection, UFOpenGL::ViewportGL, m));
    // 120 is one notch of an ordinary wheel in Qt's units.
    Vue->Molette(120, p);
    Dessiner();
    EXPECT_NEAR(VueCourante.F_CoefZoom, 0.55, 1e-12);
    const QPointF apres = Ecran(m);
    EXPECT_NEAR(apres.x(), p.x(), 0.5);
    EXPECT_NEAR(apres.y(), p.y(), 0.5);
    // Drawing after each notch gives a wrongly requested compilation the chance to run and be
    // counted.
    for (int i = 0; i < 30; ++i) {
        Vue->Molette(-120, p);
        Dessiner();
    }
    EXPECT_DOUBLE_EQ(VueCourante.CoefZoom(), 0.1);
    Vue->ToucheRelachee(Qt::Key_Left, Qt::NoModifier);
    Dessiner();
    EXPECT_EQ(Compiles, 1);
    // A display option bit does.
    PrmsAff = 0x1;
    // The first paint notices the changed option and asks for the compilation, the second draws
    // the result.
    Dessiner();
    EXPECT_EQ(Compiles, 2);
    PrmsAff = 0;
}

TEST_F(VueOpenGL, ArrowsTurnByFiveDegreesAboutTheCentreAndShiftArrowsPan)
{
    VueCourante.ZoomVoirTout();
    Dessiner();
    ASSERT_TRUE(Vue->VGL->InitOK);
    const TV3R centre = UZoom::CentreModele();
    // From the centre to node 2 is 100 pixels right and 50 down, about 111.8 long.
    const QPointF v0 = Ecran(N(2)->Co) - Ecran(centre);
    Vue->ToucheRelachee(Qt::Key_Left, Qt::NoModifier);
    Dessiner();
    const QPointF c1 = Ecran(centre);
    EXPECT_NEAR(c1.x(), W / 2.0, 0.5);
    EXPECT_NEAR(c1.y(), H / 2.0, 0.5);
    const QPointF v1 = Ecran(N(2)->Co) - c1;
    // The size of the turn is checked, not its direction. Seen from above, the vertical axis
    // points at the viewer, so the length below must not change.
    EXPECT_NEAR(std::abs(Angle(v1) - Angle(v0)), 5, 0.1);
    EXPECT_NEAR(std::hypot(v1.x(), v1.y()), std::hypot(v0.x(), v0.y()), 0.5);

    Vue->ToucheRelachee(Qt::Key_Right, Qt::ShiftModifier);
    Dessiner();
    const QPointF c2 = Ecran(centre);
    // A tenth of the width, 40 pixels.
    EXPECT_NEAR(std::hypot(c2.x() - c1.x(), c2.y() - c1.y()), W / 10, 0.5);

    // One middle-button move across the whole width turns the model by 90 degrees.
    VueCourante.ZoomVoirTout();
    Dessiner();
    const QPointF u0 = Ecran(N(2)->Co) - Ecran(centre);
    Vue->SourisEnfoncee(Qt::MiddleButton, Qt::NoModifier, QPoint(0, H / 2));
    Vue->SourisDeplacee(Qt::MiddleButton, Qt::NoModifier, QPoint(W, H / 2));
    EXPECT_TRUE(Vue->RotationEnCours);
    Vue->SourisRelachee(QPoint(W, H / 2));
    EXPECT_FALSE(Vue->RotationEnCours);
    Dessiner();
    const QPointF u1 = Ecran(N(2)->Co) - Ecran(centre);
    // The remainder brings the difference into -180 to 180: from 170 to -100 degrees is -270,
    // which reads as 90.
    EXPECT_NEAR(std::abs(std::remainder(Angle(u1) - Angle(u0), 360.0)), 90, 0.1);
    EXPECT_EQ(Compiles, 1);
}

TEST_F(VueOpenGL, APaintDuringACompilationIsDeferredToTheTimer)
{
    bool vuPendant = false;
    // The hook forces a paint in the middle of the compilation, when the lists are not complete,
    // and notes whether the paint was put off.
    PendantCompilation = [&] {
        Vue->VGL->repaint();
        Uopengl::TraiterMessages();
        vuPendant = UFOpenGL::RedessinDemande;
    };
    Vue->VGL->grabFramebuffer(); // asks for the compilation
    ASSERT_TRUE(Vue->VGL->InitOK);
    // No events are processed after the paint that asked for it, so the compilation is started
    // here by hand.
    ASSERT_TRUE(Vue->CompilerMaintenant());
    EXPECT_TRUE(vuPendant);
    EXPECT_TRUE(Vue->TimRedessin.isActive());
    EXPECT_EQ(Vue->TimRedessin.interval(), 100);
    // The hook refers to a local variable of this test and must not run again.
    PendantCompilation = nullptr;
    // Calls the timer's handler directly instead of waiting out the 100 ms.
    Vue->TimRedessinTimer();
    const QImage im = Vue->VGL->grabFramebuffer();
    EXPECT_FALSE(UFOpenGL::RedessinDemande);
    EXPECT_FALSE(Vue->TimRedessin.isActive());
    EXPECT_TRUE(RougeAutour(im, Attendu(TV3R(5, 0, 0))));
    // The deferred paint used the lists already compiled.
    EXPECT_EQ(Compiles, 1);
}

TEST_F(VueOpenGL, AnOffScreenPictureIsTheViewAtItsSizeWithSymbolsScaled)
{
    Dessiner();
    ASSERT_TRUE(Vue->VGL->InitOK);
    // Copied now, because the off-screen picture compiles at its own size and overwrites UniteVue.
    const double unite = UniteVue;
    // The symbol unit: scale x D / 500, D the model's diagonal.
    EXPECT_NEAR(unite, std::sqrt(125.0) / 500, 1e-12);
    const QImage im = Vue->RendreImage(QSize(4 * W, 4 * H));
    ASSERT_FALSE(im.isNull());
    EXPECT_EQ(im.size(), QSize(4 * W, 4 * H));
    EXPECT_NEAR(UniteVue, 4 * unite, 1e-12);
    const QPointF m = Attendu(TV3R(5, 0, 0));
    // The middle of bar 1 moves from (200, 200) to (800, 800); the wider search allows for the
    // larger scale.
    EXPECT_TRUE(RougeAutour(im, QPointF(4 * m.x(), 4 * m.y()), 3));
    // At four times the size nothing is drawn near (200, 200), so the picture is not the screen's
    // own one left in a corner.
    EXPECT_FALSE(RougeAutour(im, QPointF(m.x(), m.y()), 2));
    // The screen state is back, its lists compiled again at the screen's size.
    EXPECT_EQ(UFOpenGL::LargeurGL, W);
    const QImage ecran = Dessiner();
    // The unit falls back from about 0.0894 to 0.0224.
    EXPECT_NEAR(UniteVue, unite, 1e-12);
    EXPECT_TRUE(RougeAutour(ecran, m));
    // Sizes it cannot make give no picture and allocate nothing.
    for (QSize s : {QSize(0, 10), QSize(10, -1), QSize(10000, 10000)})
        EXPECT_TRUE(Vue->RendreImage(s).isNull()) << s.width() << 'x' << s.height();
}

TEST_F(VueOpenGL, CommandsWithoutTheirWindowSayTheyAreNotBuilt)
{
    QStringList boites;
    // Takes the place of the message box: notes the text and gives the default answer, so that
    // nothing waits for a user.
    const auto ancien = KQZR::Utils::FixerProcMessage([&](const KQZR::Utils::TDemandeMessage& m) {
        boites << m.Texte;
        return KQZR::Utils::ReponseParDefaut(m);
    });
    EXPECT_TRUE(Vue->VueImpEnr(2).isEmpty());
    Vue->TouchePanneau(Qt::Key_F3);
    // Put back before the assertion, which may leave the test early while the handler still refers
    // to the local list.
    KQZR::Utils::FixerProcMessage(ancien);
    ASSERT_EQ(boites.size(), 2);
    for (const QString& b : boites)
        EXPECT_TRUE(b.startsWith(QStringLiteral("spécification non implantée : "))) << b.toStdString();
    // F2 toggles the information windows' option.
    Vue->TouchePanneau(Qt::Key_F2);
    EXPECT_EQ(PrmsAff, UFOpenGL::paFenetresInfo);
    Vue->TouchePanneau(Qt::Key_F2);
    EXPECT_EQ(PrmsAff, 0u);
}

TEST_F(VueOpenGL, TheLightComesFromTheProjectorsPlace)
{
    Dessiner();
    ASSERT_TRUE(Vue->VGL->InitOK);
    // The OpenGL calls below need the view's context to be current.
    Vue->VGL->makeCurrent();
    // The nine places form a 3 x 3 grid, p % 3 giving the column and p / 3 the row: 5 is column 2,
    // row 1, hence (1000, 1000, 0).
    for (qint32 p = 0; p <= 8; ++p) {
        Uopengl::Eclairer(p, 25);
        GLfloat pos[4] = {}, amb[4] = {};
        glGetLightfv(GL_LIGHT0, GL_POSITION, pos);
        glGetLightfv(GL_LIGHT0, GL_AMBIENT, amb);
        const float x[3] = {-1000, 0, 1000}, z[3] = {1000, 0, -1000};
        EXPECT_FLOAT_EQ(pos[0], x[p % 3]) << p;
        EXPECT_FLOAT_EQ(pos[1], 1000) << p;
        EXPECT_FLOAT_EQ(pos[2], z[p / 3]) << p;
        // A fourth coordinate of 0 makes the light directional: the position is a direction, and
        // distance plays no part.
        EXPECT_FLOAT_EQ(pos[3], 0) << p;
        // The second argument is a percentage: 25 gives 0.25.
        EXPECT_FLOAT_EQ(amb[0], 0.25f) << p;
    }
    Vue->VGL->doneCurrent();
}

} // namespace
