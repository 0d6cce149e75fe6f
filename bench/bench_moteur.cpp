// Numbering, assembly, factorisation and solution of a regular 3D building frame (Y vertical,
// columns and beams in both directions, base fixed, one segment per bar), about 10^4 and 5·10^4
// DOF, each phase timed on its own, on the skyline and on the compressed columns (the fourth
// argument: 0 skyline, 1 compressed) of the same matrix; the stored entries, the profile's and the
// factorisation's floating-point operations are reported.
#include "AnalyseBanc.h"
#include "PortiqueBanc.h"

#include "app/UDemarrage.h"
#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Couches.h"
#include "model/UO_ElChar.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Materiau.h"
#include "model/UO_Maxi.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "model/UReglesCombiFR.h"
#include "numeric/UMatSky.h"
#include "study/UGlobAnalyse.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

enum Phase { Numerotation, Assemblage, Factorisation, Solution };

void Mesurer(benchmark::State& state, Phase phase)
{
    const qint32 n = qint32(state.range(0)), m = qint32(state.range(1));
    const qint32 segments = state.range(2) > 0 ? qint32(state.range(2)) : 1;
    MVOCAGL::ModeMatrig = state.range(3) > 0 ? MVOCAGL::TModeMatrig::Creuse : MVOCAGL::TModeMatrig::Profil;
    AnalyseBanc::DebuterAnalyse(0);
    PortiqueBanc::Portique(n, m, segments);
    for (auto _ : state) {
        if (phase != Numerotation)
            state.PauseTiming();
        MVOCONS::NumeroterSysteme();
        if (phase == Assemblage)
            state.ResumeTiming();
        if (phase >= Assemblage)
            MVOCONS::AssemblerSysteme();
        if (phase == Factorisation)
            state.ResumeTiming();
        if (phase >= Factorisation)
            MVOCAGL::MatriceRigidite->Cholesky_tri(MVOCAGL::NbInconnues, {}, 0);
        if (phase == Solution) {
            state.ResumeTiming();
            MVOCAGL::MatriceRigidite->Cholesky_solve(UMatriceFortran2::PCellMatD(MVOCAGL::MatVecCh, 1, 1),
                                                     MVOCAGL::NbInconnues, {}, 0);
        }
        benchmark::ClobberMemory();
    }
    TMatSky& K = *MVOCAGL::MatriceRigidite;
    state.counters["inconnues"] = MVOCAGL::NbInconnues;
    state.counters["termes"] = double(K.NbValeursStockees());
    state.counters["profil"] = double(K.NbElts());
    double flops = 0;
    if (K.Creuse()) {
        flops = const_cast<TMatCreuse*>(K.StockageCreux())->OperationsFacteur(MVOCAGL::NbInconnues);
    } else {
        // A column of height h: h - 1 inner products of up to h - 1 terms, two operations each.
        for (qint32 j = 1; j <= MVOCAGL::NbInconnues; ++j)
            flops += double(K.HtCol(j)) * double(K.HtCol(j));
    }
    state.counters["flops"] = flops;
    MVOCAGL::ModeMatrig = MVOCAGL::TModeMatrig::Auto;
    AnalyseBanc::TerminerAnalyse();
    PortiqueBanc::Liberer();
}

void MesurerOuSignaler(benchmark::State& s, Phase phase)
{
    try {
        Mesurer(s, phase);
    } catch (...) {
        s.SkipWithError(("erreur : " + UGlobAnalyse::DernierTexteErreur).toStdString().c_str());
        AnalyseBanc::TerminerAnalyse();
    }
}

void BM_Numerotation(benchmark::State& s)
{
    MesurerOuSignaler(s, Numerotation);
}
void BM_Assemblage(benchmark::State& s)
{
    MesurerOuSignaler(s, Assemblage);
}
void BM_Factorisation(benchmark::State& s)
{
    MesurerOuSignaler(s, Factorisation);
}
void BM_Solution(benchmark::State& s)
{
    MesurerOuSignaler(s, Solution);
}

// 10 x 10 bays, 14 storeys: 10 164 free DOF; 20 x 20 bays, 18 storeys: 47 628; each on both
// storages.
#define TAILLES                                                                                              \
    ->Args({10, 14, 1, 0})                                                                                   \
        ->Args({10, 14, 1, 1})                                                                               \
        ->Args({20, 18, 1, 0})                                                                               \
        ->Args({20, 18, 1, 1})                                                                               \
        ->Unit(benchmark::kMillisecond)
// The numbering also with inner calculation points (5 segments per bar, 3 x 3 x 4 and 6 x 6 x 6).
BENCHMARK(BM_Numerotation) TAILLES->Args({3, 4, 5, 0})->Args({6, 6, 5, 0});
BENCHMARK(BM_Assemblage) TAILLES;
BENCHMARK(BM_Factorisation) TAILLES->Iterations(1);
BENCHMARK(BM_Solution) TAILLES;

} // namespace

int main(int argc, char** argv)
{
    return AnalyseBanc::ExecuterBancs(argc, argv);
}
