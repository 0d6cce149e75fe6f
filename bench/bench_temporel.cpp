// The time-history superposition at 2·10^4 equations, 30 modes and 1 000 steps (the study's
// target: 10^5 equations, 30 modes, 2 000 steps), timed against a bare cblas_dgemm of the same
// shapes in the same run: the ratio of the two times is the figure (goal 1.3 or less).
#include "AnalyseBanc.h"

#include "app/UDemarrage.h"
#include "engine/MVOCAGL.h"
#include "engine/UEtudeDynamique.h"
#include "model/UO_Chrgt.h"
#include "model/UO_MASSES.h"
#include "numeric/UMatriceFortran2.h"

#include <benchmark/benchmark.h>
#include <cblas.h>

#include <QCoreApplication>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr qint32 N = 20000, M = 30, Pas = 1000;

void BM_Dgemm(benchmark::State& etat)
{
    std::vector<double> phi(size_t(N) * M, 0.5), q(size_t(M) * Pas, 0.25);
    for (auto _ : etat) {
        // A new history each time, as the study makes one: its pages are touched by the product.
        const std::unique_ptr<double[]> d(new double[size_t(N) * Pas]);
        cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, N, Pas, M, 1.0, phi.data(), N, q.data(), M,
                    0.0, d.get(), N);
        benchmark::DoNotOptimize(d.get());
    }
}

void BM_CalculTemporel(benchmark::State& etat)
{
    MVOCAGL::NbDdlTotal = N;
    MVOCAGL::NbInconnues = N;
    MVOCAGL::NbDdlBloques = 0;
    TMatMasses mm;
    mm.MMNbrVPextraits = M;
    UMatriceFortran2::CreerMatrice(mm.MMMatResulVP, QStringLiteral("vp"), UMatriceFortran2::tmDouble,
                                   MVOCAGL::LigneAmortissement(), M);
    std::mt19937 alea(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (qint32 j = 1; j <= M; ++j) {
        for (qint32 i = 1; i <= N; ++i)
            *UMatriceFortran2::PCellMatD(mm.MMMatResulVP, i, j) = u(alea);
        *UMatriceFortran2::PCellMatD(mm.MMMatResulVP, MVOCAGL::LigneValeurPropre(), j) = 10.0 * j;
        *UMatriceFortran2::PCellMatD(mm.MMMatResulVP, MVOCAGL::LigneAmortissement(), j) = 0.05;
    }
    UEtudeDynamique::DtMD.assign(size_t(M), 1.0);
    TChrgt dyn;
    dyn.DynPasDeTemps = 0.001;
    dyn.DynNbPasCalcul = Pas;
    dyn.DynOrigineTableauTemps = 0;
    TExcit e;
    e.TypeExcit = 1;
    e.CoefForceDeb = e.CoefForceFin = 1;
    e.PasTempsDeb = 0;
    e.PasTempsFin = Pas - 1;
    e.DtP.assign(size_t(M), 1.0);
    dyn.DynExcitateurs.push_back(e);
    for (auto _ : etat)
        UEtudeDynamique::CalculTemporel(mm, dyn);
    UMatriceFortran2::LibererMatrice(MVOCAGL::MatDynVecD);
    UMatriceFortran2::LibererMatrice(mm.MMMatResulVP);
    UEtudeDynamique::DtMD.clear();
    MVOCAGL::NbDdlTotal = MVOCAGL::NbInconnues = 0;
}

BENCHMARK(BM_Dgemm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculTemporel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AnalyseBanc::ExecuterBancs(argc, argv);
}
