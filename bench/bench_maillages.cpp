// A 20 m × 10 m wall triangulated by the advancing front (MAILLER) at h = 0.2 m and 0.1 m
// (about 46,000 triangles), against the ruled grid (REGLER) of the same wall and size in the
// same run: the time per triangle as a ratio to the grid's, and the growth of the front's time
// between the two sizes as an exponent of the triangle count (goal: below 1.6).
#include "AnalyseBanc.h"
#include "app/UDemarrage.h"
#include "model/UO_Front.h"
#include "model/UO_MailGeneration.h"
#include "model/UO_MailLignes.h"
#include "model/UO_Maillages.h"
#include "model/UO_Noeud.h"
#include "study/UGlobAnalyse.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>

namespace {

using Horloge = std::chrono::steady_clock;

// The wall's contour, each side cut at h.
TMailContour* Contour(double h)
{
    const TV3R coins[4] = {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}};
    TNoeud* n[4];
    for (qint32 i = 0; i < 4; ++i)
        n[i] = UO_Noeud::CreerNoeudAuto(coins[i], nullptr, false);
    auto* C = TObjMail::CreerMaillage<TMailContour>(100);
    for (qint32 i = 0; i < 4; ++i) {
        auto* L = TObjMail::CreerMaillage<TMailLigne>(i + 1);
        L->NdOE = {n[i], n[(i + 1) % 4]};
        L->Construire(h);
        std::vector<TNoeud*> nds = L->ListeDesNoeuds();
        nds.pop_back();
        C->cotes.push_back(nds);
    }
    return C;
}

// Seconds and triangles of one mesh of the wall at h.
std::pair<double, qint64> Mailler(double h, bool front)
{
    AnalyseBanc::DebuterAnalyse(1);
    UO_Maillages::InitialiserMaillages();
    TMailContour* C = Contour(h);
    auto* S = TObjMail::CreerMaillage<TMailSurface>(200);
    const auto t0 = Horloge::now();
    qint64 n = 0;
    if (front) {
        UO_Front::MaillerContour(S, C, {});
        n = S->NbMailles();
    } else {
        UO_MailGeneration::Regler(S, C, {});
        n = 2 * qint64(S->NbMailles());
    }
    const double t = std::chrono::duration<double>(Horloge::now() - t0).count();
    UO_Maillages::LibererMaillages();
    AnalyseBanc::TerminerAnalyse();
    return {t, n};
}

void BM_MurMailler(benchmark::State& state)
{
    for (auto _ : state) {
        const auto [tf1, nf1] = Mailler(0.2, true);
        const auto [tr1, nr1] = Mailler(0.2, false);
        const auto [tf2, nf2] = Mailler(0.1, true);
        const auto [tr2, nr2] = Mailler(0.1, false);
        state.counters["triangles h=0.1"] = double(nf2);
        state.counters["MAILLER/REGLER par triangle h=0.2"] = (tf1 / nf1) / (tr1 / nr1);
        state.counters["MAILLER/REGLER par triangle h=0.1"] = (tf2 / nf2) / (tr2 / nr2);
        state.counters["exposant de croissance"] = std::log(tf2 / tf1) / std::log(double(nf2) / nf1);
    }
}

} // namespace

BENCHMARK(BM_MurMailler)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return AnalyseBanc::ExecuterBancs(argc, argv);
}
