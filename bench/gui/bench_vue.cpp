// The OpenGL view on a 3D frame of about 50,000 bars drawn by a test unit (a name and a colour per
// bar): a picture, a picking pass and a compilation, each against a trivial draw of the same
// vertices (one list, one GL_LINES primitive) timed in the same iterations. Run under a display
// (xvfb-run -a, QT_QPA_PLATFORM=xcb, LIBGL_ALWAYS_SOFTWARE=1 for Mesa's llvmpipe).
#include "app/UDemarrage.h"
#include "graphics/UTableNoms.h"
#include "graphics/UVariablesDessin.h"
#include "graphics/gui/GLbox.h"
#include "graphics/gui/UFOpenGL.h"
#include "graphics/gui/Uopengl.h"
#include "language/UA_NOEUDS.h"
#include "model/UBaseDo.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <GL/gl.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace KQZR::UtilsVect;

namespace {

constexpr int N = 26; // nodes per side: 3 x 25 x 26 x 26 = 50,700 bars
constexpr int W = 800, H = 600;

// objet stays null until NommerBarres runs, so a draw before that passes null names to
// NommerObjet.
struct TBarreBanc
{
    TV3R a, b;
    TCustomObjXQ* objet = nullptr;
};

std::vector<TBarreBanc> Barres;
std::unique_ptr<TFOpenGL> Vue;
GLuint ListeTriviale = 0;

// Each node emits bars only towards its next neighbour along x, y and z, so no edge is stored
// twice. Node (0, 0, 0) gives three bars; node (25, 25, 25) gives none.
void ConstruireCadre()
{
    const auto p = [](int i, int j, int k) { return TV3R(i * 3.0, j * 3.0, k * 3.0); };
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            for (int k = 0; k < N; ++k) {
                if (i + 1 < N)
                    Barres.push_back({p(i, j, k), p(i + 1, j, k)});
                if (j + 1 < N)
                    Barres.push_back({p(i, j, k), p(i, j + 1, k)});
                if (k + 1 < N)
                    Barres.push_back({p(i, j, k), p(i, j, k + 1)});
            }
    // The bars live only in this program, so the model's global extents are filled by hand, before
    // main sets the zoom and rotation. With N = 26 the box runs from 0 to 75 on each axis and its
    // centre is at 37.5.
    UA_NOEUDS::TEncombrementModele& e = UA_NOEUDS::EncombrementModele;
    e.Mini = p(0, 0, 0);
    e.Maxi = p(N - 1, N - 1, N - 1);
    e.Diagonale = DiffV3R(e.Maxi, e.Mini);
    e.LgDiagonale = NormeV3R(e.Diagonale);
    e.Centre = MultV3R(SommeV3R(e.Mini, e.Maxi), 0.5);
    e.DemiEtendueMax = 1.5 * (N - 1);
}

void NommerBarres()
{
    // Barres keeps plain pointers and deletes none of these objects itself.
    for (TBarreBanc& b : Barres)
        b.objet = new TCustomObjXQDessin();
}

// The view's contents: a coloured, named line per bar.
void DessinerBarres()
{
    for (size_t i = 0; i < Barres.size(); ++i) {
        // Red cycles through seven values, 0 to 6/7, so neighbouring bars in the list differ in
        // colour and the colour is set again for each one.
        Uopengl::FixerCouleur({float(i % 7) / 7, 0.5f, 1, 1});
        UTableNoms::NommerObjet(Barres[i].objet);
        Uopengl::DessinerSegment(Barres[i].a, Barres[i].b);
    }
}

// Needs a current context. It loads the view's own matrices so that the same vertices land on the
// same pixels, and ends with glFinish so that the timer covers the drawing and not just the
// queuing of commands.
void DessinTrivial()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(UFOpenGL::MatriceProjection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(UFOpenGL::MatriceModelview.data());
    glCallList(ListeTriviale);
    glFinish();
}

// Wall time of one call, on a clock that cannot go backwards.
double Secondes(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Times f and the trivial draw in the same iterations; the benchmark's time is f's.
void Comparer(benchmark::State& state, const std::function<void()>& f)
{
    double tf = 0, tt = 0;
    for (auto _ : state) {
        Vue->VGL->makeCurrent();
        const double t = Secondes(f);
        // A picking pass leaves no context current.
        Vue->VGL->makeCurrent();
        tt += Secondes(DessinTrivial);
        Vue->VGL->doneCurrent();
        tf += t;
        // Only f's time is reported; the context switches and the trivial draw stay outside it.
        state.SetIterationTime(t);
    }
    // Mean per iteration: 0.5 s summed over 100 iterations gives 5 ms. The ratio below divides the
    // two sums, so 3 means f took three times as long as the trivial draw.
    state.counters["triviale_ms"] = 1e3 * tt / double(state.iterations());
    state.counters["rapport"] = tf / tt;
    state.counters["barres"] = double(Barres.size());
}

void BM_Image(benchmark::State& state)
{
    // glFinish is inside the timed function because OpenGL may return before the picture is drawn.
    Comparer(state, [] {
        Vue->Afficher(1);
        glFinish();
    });
}

void BM_Selection(benchmark::State& state)
{
    // The mouse position is reset to the middle of the window, (400, 300), before each pass, so
    // every iteration picks at the same place.
    Comparer(state, [] {
        Vue->mouseold = QPoint(W / 2, H / 2);
        Vue->Afficher(UTableNoms::ModeObjet);
    });
}

void BM_Compilation(benchmark::State& state)
{
    // The invalidation is part of each timed call, so no iteration can reuse the lists compiled by
    // the one before.
    Comparer(state, [] {
        Vue->InvaliderListes();
        Vue->CompilerMaintenant();
    });
}

// With manual time, the two-second minimum counts only the times given to SetIterationTime, so a
// run lasts longer than that on the clock.
BENCHMARK(BM_Image)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Selection)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Compilation)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UDemarrage::DemarrerProgramme();
    ConstruireCadre();
    UVariablesDessin::ObjetsAffiches = 8;
    UVariablesDessin::VueCourante.InitZoom(1);
    UVariablesDessin::VueCourante.ExecRotationLongLat(30, -60, false);
    // The drawing hook is set before the view exists, so its first picture already contains the
    // bars.
    UFOpenGL::Etapes.Barres = DessinerBarres;
    Vue = std::make_unique<TFOpenGL>();
    Vue->setMinimumWidth(0);
    Vue->PnTop->hide();
    Vue->resize(W, H);
    Vue->show();
    Vue->executer();
    NommerBarres();
    // Grabbing the framebuffer forces the context to be created and a picture drawn without an
    // event loop; InitOK is read only after that.
    Vue->VGL->grabFramebuffer();
    if (!Vue->VGL->InitOK || !Vue->CompilerMaintenant()) {
        std::fprintf(stderr, "pas de contexte OpenGL de compatibilité : lancer sous xvfb-run -a\n");
        return 1;
    }
    Vue->VGL->grabFramebuffer();
    Vue->VGL->makeCurrent();
    // Display lists belong to a context, hence the makeCurrent before and the doneCurrent after.
    // The list holds two vertices per bar, 101,400 in all, in a single primitive.
    ListeTriviale = glGenLists(1);
    glNewList(ListeTriviale, GL_COMPILE);
    glColor3f(1, 1, 1);
    glBegin(GL_LINES);
    for (const TBarreBanc& b : Barres) {
        glVertex3d(b.a.x, b.a.y, b.a.z);
        glVertex3d(b.b.x, b.b.y, b.b.z);
    }
    glEnd();
    glEndList();
    Vue->VGL->doneCurrent();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Vue->VGL->makeCurrent();
    glDeleteLists(ListeTriviale, 1);
    Vue->VGL->doneCurrent();
    // The view is a global, so without this reset it would be destroyed after main returns, when
    // the QApplication no longer exists.
    Vue.reset();
    UBaseDo::LibererObjetsDessin();
    UDemarrage::ArreterProgramme();
    return 0;
}
