// Factorisation and solution of TMatSky against LAPACK's banded Cholesky (dpbtrf / dpbtrs) on
// the same matrices, in the same run. Both sides are timed inside the same iteration so that the
// ratio sees the same machine load; the counters give the best iteration of each side (and the
// ratio of the totals). OpenBLAS runs on one thread (like TMatSky) unless
// TRAMVIK_BENCH_BLAS_THREADS says otherwise.
#include "engine/UMatSky.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" {
void dpbtrf_(const char* uplo, const int* n, const int* kd, double* ab, const int* ldab, int* info, size_t);
void dpbtrs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const double* ab,
             const int* ldab, double* b, const int* ldb, int* info, size_t);
}

namespace {

int FixerThreadsBlas()
{
    int n = 1;
    if (const char* e = std::getenv("TRAMVIK_BENCH_BLAS_THREADS"))
        n = std::max(1, std::atoi(e));
    using TFixer = void (*)(int);
    if (auto f = reinterpret_cast<TFixer>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads")))
        f(n);
    benchmark::AddCustomContext("blas_threads", std::to_string(n));
    return n;
}
[[maybe_unused]] const int ThreadsBlas = FixerThreadsBlas();

// The profile a frame model gives: six equations per node, each node coupled to the node one
// storey below (m nodes earlier), so that the heights go in a saw-tooth up to the bandwidth.
// Values in [-1, 1] inside the profile and a dominant diagonal: symmetric positive definite.
struct Probleme
{
    std::unique_ptr<TMatSky> sky; // pristine values
    std::vector<double> bande;    // LAPACK upper band storage of the same matrix
    int n = 0;
    int kd = 0;
    double flopsFacto = 0; // sum of the squared heights, the same count for both sides
    double flopsSol = 0;   // 4 x the stored values
};

Probleme Construire(int n, int largeur)
{
    Probleme p;
    p.n = n;
    const int m = std::max(1, largeur / 6);
    p.sky = std::make_unique<TMatSky>(QStringLiteral("matrig"), n);
    int hmax = 1;
    for (int j = 1; j <= n; ++j) {
        const int d = (j - 1) % 6;
        const int h = std::min(j, 6 * (m - 1) + d + 1);
        p.sky->MinHtCol(j, h);
        hmax = std::max(hmax, h);
        p.flopsFacto += double(h) * h;
        p.flopsSol += 4.0 * h;
    }
    p.sky->InitCiel();
    p.kd = hmax - 1;
    const int ldab = p.kd + 1;
    p.bande.assign(size_t(ldab) * n, 0.0);
    std::mt19937 g(12345);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> somme(size_t(n), 1.0);
    for (int j = 1; j <= n; ++j) {
        const int h = p.sky->HtCol(j);
        for (int pos = 2; pos <= h; ++pos) {
            const double v = u(g);
            p.sky->SetCellSky(j, pos, v);
            somme[j - 1] += std::abs(v);
            somme[j - pos] += std::abs(v);
        }
    }
    for (int j = 1; j <= n; ++j) {
        p.sky->SetCellSky(j, 1, somme[j - 1]);
        const int h = p.sky->HtCol(j);
        for (int pos = 1; pos <= h; ++pos) {
            const int i = j - pos + 1; // 1-based row
            p.bande[size_t(p.kd + i - j) + size_t(j - 1) * ldab] = p.sky->GetCellSky(j, pos);
        }
    }
    return p;
}

double Secondes(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Times of both sides: the best iteration of each, which the load of the machine disturbs least,
// and the totals.
struct Temps
{
    double sky = 0;
    double lapack = 0;
    double skyMin = 1e300;
    double lapackMin = 1e300;
    void Ajouter(double ts, double tl)
    {
        sky += ts;
        lapack += tl;
        skyMin = std::min(skyMin, ts);
        lapackMin = std::min(lapackMin, tl);
    }
};

void Compteurs(benchmark::State& state, double flops, const Temps& t)
{
    if (state.iterations() == 0 || t.sky <= 0 || t.lapack <= 0)
        return;
    state.counters["sky_GFLOPs"] = flops / t.skyMin * 1e-9;
    state.counters["lapack_GFLOPs"] = flops / t.lapackMin * 1e-9;
    state.counters["ratio"] = t.skyMin / t.lapackMin;
    state.counters["ratio_mean"] = t.sky / t.lapack;
}

void BM_Factorisation(benchmark::State& state)
{
    const Probleme p = Construire(int(state.range(0)), int(state.range(1)));
    TMatSky travail(QStringLiteral("travail"), *p.sky, true);
    std::vector<double> bande;
    const int ldab = p.kd + 1;
    Temps t;
    for (auto _ : state) {
        travail.ClearData();
        travail.CopyData(*p.sky);
        bande = p.bande;
        auto t0 = std::chrono::steady_clock::now();
        const qint32 statut = travail.Cholesky_tri(p.n, nullptr, 10);
        auto t1 = std::chrono::steady_clock::now();
        int info = 0;
        dpbtrf_("U", &p.n, &p.kd, bande.data(), &ldab, &info, 1);
        auto t2 = std::chrono::steady_clock::now();
        if (statut != 0 || info != 0) {
            state.SkipWithError("factorisation en échec");
            break;
        }
        t.Ajouter(Secondes(t0, t1), Secondes(t1, t2));
        state.SetIterationTime(Secondes(t0, t2));
    }
    Compteurs(state, p.flopsFacto, t);
    state.counters["n"] = p.n;
    state.counters["kd"] = p.kd;
}

void BM_Solution(benchmark::State& state)
{
    const Probleme p = Construire(int(state.range(0)), int(state.range(1)));
    TMatSky facteur(QStringLiteral("facteur"), *p.sky, false);
    std::vector<double> bande = p.bande;
    const int ldab = p.kd + 1;
    int info = 0;
    if (facteur.Cholesky_tri(p.n, nullptr, 10) != 0 ||
        (dpbtrf_("U", &p.n, &p.kd, bande.data(), &ldab, &info, 1), info) != 0) {
        state.SkipWithError("factorisation en échec");
        return;
    }
    std::vector<double> b0(size_t(p.n));
    for (int i = 0; i < p.n; ++i)
        b0[i] = 1.0 + (i % 7);
    std::vector<double> x;
    std::vector<double> y;
    const int un = 1;
    Temps t;
    for (auto _ : state) {
        x = b0;
        y = b0;
        auto t0 = std::chrono::steady_clock::now();
        facteur.Cholesky_solve(x.data(), p.n, nullptr, 10);
        auto t1 = std::chrono::steady_clock::now();
        dpbtrs_("U", &p.n, &p.kd, &un, bande.data(), &ldab, y.data(), &p.n, &info, 1);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
        t.Ajouter(Secondes(t0, t1), Secondes(t1, t2));
        state.SetIterationTime(Secondes(t0, t2));
    }
    Compteurs(state, p.flopsSol, t);
}

// n from 10^3 to 10^5 and bandwidths 50 to 500, the largest kept to a few seconds per iteration.
void Cas(benchmark::internal::Benchmark* b)
{
    for (int n : {1000, 10000, 100000})
        for (int largeur : {50, 200, 500})
            if (double(n) * largeur * largeur <= 1e10)
                b->Args({n, largeur});
    b->Args({40000, 500});
}

} // namespace

BENCHMARK(BM_Factorisation)->Apply(Cas)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solution)->Apply(Cas)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);
