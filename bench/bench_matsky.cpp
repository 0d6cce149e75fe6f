// Factorisation and solution of TMatSky, measured side by side in the same run:
// - against LAPACK's banded Cholesky (dpbtrf / dpbtrs) on the same matrices, TMatSky on one
//   thread like OpenBLAS (unless TRAMVIK_BENCH_BLAS_THREADS says otherwise for OpenBLAS); the
//   factorisation with the best kernel set against OpenBLAS's own kernels, and with the SSE2 set
//   against a second copy of OpenBLAS held to its SSE2 kernels (OPENBLAS_CORETYPE=Nehalem, loaded
//   in a namespace of its own), both in the same iteration;
// - the AVX2+FMA and SSE2 kernels on the same matrices;
// - 1, 2, 4 and all threads on a wide band and on the profile of a real building frame;
// - the solution of k vectors at once against k one-vector solutions.
// All the sides of a comparison are timed inside the same iteration, so that they see the same
// machine load; the counters give the best iteration of each side, and the ratios of the best
// (and, for the factorisation, the median of the ratios of each iteration).
// At the end the program prints the ratios of the three goals.
//
// The frame profile is read from --profil=<file> (by default the shared bench data beside the
// source tree): after two "#" lines, one column height per line, the first 49,896 columns free.
#include "numeric/UMatSky.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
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

#ifndef TRAMVIK_BENCH_PROFIL
#define TRAMVIK_BENCH_PROFIL ""
#endif

std::string CheminProfil = TRAMVIK_BENCH_PROFIL;
// Free (factorised) columns of the frame.
constexpr int ColonnesLibresPortique = 49896;

// Ratios of the goals, as measured by the benchmarks that ran.
std::map<std::string, double> Objectifs;

// The processor's name as the system reports it.
std::string Processeur()
{
    std::ifstream f("/proc/cpuinfo");
    std::string ligne;
    while (std::getline(f, ligne))
        if (ligne.rfind("model name", 0) == 0) {
            const size_t p = ligne.find(':');
            return p == std::string::npos ? ligne : ligne.substr(p + 2);
        }
    return "?";
}

using TDpbtrf = void (*)(const char*, const int*, const int*, double*, const int*, int*, size_t);

// dpbtrf of a second OpenBLAS held to its two-lane SSE2 kernels, or null when it cannot be loaded.
TDpbtrf DpbtrfSse2 = nullptr;

void ChargerBlasSse2()
{
    const char* avant = std::getenv("OPENBLAS_CORETYPE");
    const std::string ancien = avant ? avant : "";
    setenv("OPENBLAS_CORETYPE", "Nehalem", 1);
    void* h = dlmopen(LM_ID_NEWLM, "libopenblas.so.0", RTLD_NOW | RTLD_LOCAL);
    if (avant)
        setenv("OPENBLAS_CORETYPE", ancien.c_str(), 1);
    else
        unsetenv("OPENBLAS_CORETYPE");
    if (!h)
        return;
    using TFixer = void (*)(int);
    if (auto f = reinterpret_cast<TFixer>(dlsym(h, "openblas_set_num_threads")))
        f(1);
    DpbtrfSse2 = reinterpret_cast<TDpbtrf>(dlsym(h, "dpbtrf_"));
}

int FixerThreadsBlas()
{
    int n = 1;
    if (const char* e = std::getenv("TRAMVIK_BENCH_BLAS_THREADS"))
        n = std::max(1, std::atoi(e));
    using TFixer = void (*)(int);
    if (auto f = reinterpret_cast<TFixer>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads")))
        f(n);
    return n;
}

// Multiply-adds and divides of the factorisation of a profile, times 2: the inner product of each
// pair runs from the higher of the two first rows.
double FlopsFactorisation(const std::vector<int>& h, int n)
{
    double fma = 0;
    for (int j = 0; j < n; ++j) {
        const int fj = j - h[j] + 1;
        for (int i = fj; i < j; ++i)
            fma += i - std::max(i - h[i] + 1, fj) + 1;
        fma += h[j];
    }
    return 2 * fma;
}

struct Probleme
{
    std::unique_ptr<TMatSky> sky; // pristine values
    std::vector<double> bande;    // LAPACK upper band storage of the same matrix (bands only)
    int n = 0;                    // columns factorised
    int kd = 0;
    double flopsFacto = 0;
    double flopsSol = 0; // 4 x the stored values
};

// Values in [-1, 1] inside the profile and a dominant diagonal: symmetric positive definite.
Probleme Remplir(const std::vector<int>& h, int n, bool avecBande)
{
    Probleme p;
    p.n = n;
    const int dim = int(h.size());
    p.sky = std::make_unique<TMatSky>(QStringLiteral("matrig"), dim);
    int hmax = 1;
    for (int j = 1; j <= dim; ++j) {
        p.sky->MinHtCol(j, h[j - 1]);
        if (j <= n) {
            hmax = std::max(hmax, h[j - 1]);
            p.flopsSol += 4.0 * h[j - 1];
        }
    }
    p.sky->InitCiel();
    p.flopsFacto = FlopsFactorisation(h, n);
    p.kd = hmax - 1;
    std::mt19937 g(12345);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> somme(size_t(dim), 1.0);
    for (int j = 1; j <= dim; ++j) {
        double* c = p.sky->PCellSky(j, 1);
        for (int pos = 2; pos <= h[j - 1]; ++pos) {
            const double v = u(g);
            c[pos - 1] = v;
            somme[j - 1] += std::abs(v);
            somme[j - pos] += std::abs(v);
        }
    }
    for (int j = 1; j <= dim; ++j)
        p.sky->SetCellSky(j, 1, somme[j - 1]);
    if (avecBande) {
        const int ldab = p.kd + 1;
        p.bande.assign(size_t(ldab) * n, 0.0);
        for (int j = 1; j <= n; ++j)
            for (int pos = 1; pos <= h[j - 1]; ++pos) {
                const int i = j - pos + 1; // 1-based row
                p.bande[size_t(p.kd + i - j) + size_t(j - 1) * ldab] = p.sky->GetCellSky(j, pos);
            }
    }
    return p;
}

// The profile a frame model gives: six equations per node, each node coupled to the node one
// storey below (m nodes earlier), so that the heights go in a saw-tooth up to the bandwidth.
Probleme Bande(int n, int largeur, bool avecBande)
{
    const int m = std::max(1, largeur / 6);
    std::vector<int> h(static_cast<size_t>(n));
    for (int j = 1; j <= n; ++j)
        h[j - 1] = std::min(j, 6 * (m - 1) + (j - 1) % 6 + 1);
    return Remplir(h, n, avecBande);
}

// The real frame, or nothing when its file cannot be read.
std::unique_ptr<Probleme> Portique()
{
    std::ifstream f(CheminProfil);
    if (!f)
        return nullptr;
    std::vector<int> h;
    std::string ligne;
    while (std::getline(f, ligne))
        if (!ligne.empty() && ligne[0] != '#')
            h.push_back(std::atoi(ligne.c_str()));
    if (int(h.size()) < ColonnesLibresPortique)
        return nullptr;
    return std::make_unique<Probleme>(Remplir(h, ColonnesLibresPortique, false));
}

// One matrix of each kind for the whole run: the large ones take seconds to fill.
const Probleme& Probleme_(int n, int largeur)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Probleme>> cache;
    auto& p = cache[{n, largeur}];
    if (!p)
        p = std::make_unique<Probleme>(Bande(n, largeur, n * double(largeur) <= 2.1e7));
    return *p;
}

const Probleme* ProblemePortique()
{
    static bool lu = false;
    static std::unique_ptr<Probleme> p;
    if (!lu) {
        p = Portique();
        lu = true;
    }
    return p.get();
}

double Secondes(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

template <typename F> double Chrono(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return Secondes(t0, std::chrono::steady_clock::now());
}

// The sides of a comparison: the best time and the total of each.
struct Cotes
{
    std::vector<double> meilleur;
    std::vector<double> total;
    std::vector<std::vector<double>> iterations; // the times of each iteration
    explicit Cotes(size_t n) : meilleur(n, 1e300), total(n, 0) {}
    // One iteration: the time of each side, in order.
    void Ajouter(benchmark::State& state, const std::vector<double>& temps)
    {
        double somme = 0;
        size_t k = 0;
        for (const double t : temps) {
            meilleur[k] = std::min(meilleur[k], t);
            total[k++] += t;
            somme += t;
        }
        iterations.push_back(temps);
        state.SetIterationTime(somme);
    }
    // The median over the iterations of side a's time over side b's: both saw the same load.
    double Mediane(size_t a, size_t b) const
    {
        std::vector<double> r;
        for (const std::vector<double>& t : iterations)
            r.push_back(t[a] / t[b]);
        std::sort(r.begin(), r.end());
        const size_t m = r.size();
        return m == 0 ? 0 : m % 2 ? r[m / 2] : 0.5 * (r[m / 2 - 1] + r[m / 2]);
    }
    // The speeds of two sides and their ratio.
    void Compteurs(benchmark::State& state, double flops, const char* a, const char* b) const
    {
        state.counters[a] = flops / meilleur[0] * 1e-9;
        state.counters[b] = flops / meilleur[1] * 1e-9;
        state.counters["ratio"] = meilleur[0] / meilleur[1];
    }
};

// Factorises a fresh copy of the pristine matrix with the given kernels and threads; the time of
// the factorisation alone.
double Factoriser(const Probleme& p, TMatSky& travail, UMatSky::TJeuNoyaux jeu, int threads,
                  benchmark::State& state)
{
    travail.ClearData();
    travail.CopyData(*p.sky);
    UMatSky::ChoisirJeu(jeu);
    UMatSky::FixerNbThreads(threads);
    qint32 statut = 0;
    const double t = Chrono([&] { statut = travail.Cholesky_tri(p.n, nullptr, 10); });
    if (statut != 0)
        state.SkipWithError("factorisation en échec");
    return t;
}

void BM_Factorisation(benchmark::State& state)
{
    const Probleme& p = Probleme_(int(state.range(0)), int(state.range(1)));
    TMatSky travail(QStringLiteral("travail"), *p.sky, true);
    std::vector<double> bande;
    const int ldab = p.kd + 1;
    // The best set against OpenBLAS, then SSE2 against OpenBLAS's SSE2 kernels (when there is a
    // better set and that copy loaded).
    const bool sse2 = UMatSky::MeilleurJeu() != UMatSky::TJeuNoyaux::Sse2 && DpbtrfSse2;
    Cotes c(sse2 ? 4 : 2);
    auto lapack = [&](TDpbtrf f) {
        bande = p.bande;
        int info = 0;
        const double t = Chrono([&] { f("U", &p.n, &p.kd, bande.data(), &ldab, &info, 1); });
        if (info != 0)
            state.SkipWithError("dpbtrf en échec");
        return t;
    };
    for (auto _ : state) {
        std::vector<double> temps;
        temps.push_back(Factoriser(p, travail, UMatSky::MeilleurJeu(), 1, state));
        temps.push_back(lapack(dpbtrf_));
        if (sse2) {
            temps.push_back(Factoriser(p, travail, UMatSky::TJeuNoyaux::Sse2, 1, state));
            temps.push_back(lapack(DpbtrfSse2));
        }
        if (state.error_occurred())
            break;
        c.Ajouter(state, temps);
    }
    if (state.iterations() == 0)
        return;
    c.Compteurs(state, p.flopsFacto, "sky_GFLOPs", "lapack_GFLOPs");
    state.counters["ratio_mean"] = c.total[0] / c.total[1];
    state.counters["ratio_median"] = c.Mediane(0, 1);
    if (sse2) {
        state.counters["sky_sse2_GFLOPs"] = p.flopsFacto / c.meilleur[2] * 1e-9;
        state.counters["lapack_sse2_GFLOPs"] = p.flopsFacto / c.meilleur[3] * 1e-9;
        state.counters["ratio_sse2"] = c.meilleur[2] / c.meilleur[3];
        state.counters["ratio_sse2_median"] = c.Mediane(2, 3);
    }
    state.counters["kd"] = p.kd;
    if (p.n == 10000 && (state.range(1) == 200 || state.range(1) == 500)) {
        const std::string bande = ", n = 10^4, band " + std::to_string(state.range(1)) + " (goal <= 1.0)";
        Objectifs["1 thread, skyline / dpbtrf, " + UMatSky::NomJeu(UMatSky::MeilleurJeu()).toStdString() +
                  bande + ", best"] = c.meilleur[0] / c.meilleur[1];
        Objectifs["1 thread, skyline / dpbtrf, " + UMatSky::NomJeu(UMatSky::MeilleurJeu()).toStdString() +
                  bande + ", median"] = c.Mediane(0, 1);
        if (sse2) {
            Objectifs["1 thread, skyline / dpbtrf, SSE2 (OpenBLAS Nehalem)" + bande + ", best"] =
                c.meilleur[2] / c.meilleur[3];
            Objectifs["1 thread, skyline / dpbtrf, SSE2 (OpenBLAS Nehalem)" + bande + ", median"] =
                c.Mediane(2, 3);
        }
    }
}

void BM_Solution(benchmark::State& state)
{
    const Probleme& p = Probleme_(int(state.range(0)), int(state.range(1)));
    TMatSky facteur(QStringLiteral("facteur"), *p.sky, false);
    std::vector<double> bande = p.bande;
    const int ldab = p.kd + 1;
    int info = 0;
    UMatSky::ChoisirJeu(UMatSky::MeilleurJeu());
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
    Cotes c(2);
    for (auto _ : state) {
        x = b0;
        y = b0;
        const double ts = Chrono([&] { facteur.Cholesky_solve(x.data(), p.n, nullptr, 10); });
        const double tl =
            Chrono([&] { dpbtrs_("U", &p.n, &p.kd, &un, bande.data(), &ldab, y.data(), &p.n, &info, 1); });
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
        c.Ajouter(state, {ts, tl});
    }
    if (state.iterations() == 0)
        return;
    c.Compteurs(state, p.flopsSol, "sky_GFLOPs", "lapack_GFLOPs");
}

// n = 0: the frame profile.
const Probleme* ProblemeDe(benchmark::State& state)
{
    const Probleme* p =
        state.range(0) == 0 ? ProblemePortique() : &Probleme_(int(state.range(0)), int(state.range(1)));
    if (!p)
        state.SkipWithError(("profil illisible : " + CheminProfil + " (--profil=<fichier>)").c_str());
    return p;
}

void BM_Noyaux(benchmark::State& state)
{
    const Probleme* p = ProblemeDe(state);
    if (!p)
        return;
    if (!UMatSky::JeuDisponible(UMatSky::TJeuNoyaux::Avx2Fma)) {
        state.SkipWithError("processeur sans AVX2+FMA");
        return;
    }
    TMatSky travail(QStringLiteral("travail"), *p->sky, true);
    Cotes c(2);
    for (auto _ : state) {
        const double ta = Factoriser(*p, travail, UMatSky::TJeuNoyaux::Avx2Fma, 1, state);
        const double ts = Factoriser(*p, travail, UMatSky::TJeuNoyaux::Sse2, 1, state);
        c.Ajouter(state, {ta, ts});
    }
    if (state.iterations() == 0)
        return;
    c.Compteurs(state, p->flopsFacto, "avx2_GFLOPs", "sse2_GFLOPs");
}

void BM_Threads(benchmark::State& state)
{
    const Probleme* p = ProblemeDe(state);
    if (!p)
        return;
    UMatSky::FixerNbThreads(0);
    const int tous = UMatSky::NbThreads();
    std::vector<int> comptes{1, 2, 4};
    if (tous > 4)
        comptes.push_back(tous);
    TMatSky travail(QStringLiteral("travail"), *p->sky, true);
    Cotes c(comptes.size());
    for (auto _ : state) {
        std::vector<double> temps;
        for (const int n : comptes)
            temps.push_back(Factoriser(*p, travail, UMatSky::MeilleurJeu(), n, state));
        c.Ajouter(state, temps);
    }
    UMatSky::FixerNbThreads(0);
    if (state.iterations() == 0)
        return;
    for (size_t k = 0; k < comptes.size(); ++k) {
        const std::string t = std::to_string(comptes[k]);
        state.counters["GFLOPs_" + t] = p->flopsFacto / c.meilleur[k] * 1e-9;
        if (k > 0)
            state.counters["acceleration_" + t] = c.meilleur[0] / c.meilleur[k];
    }
    state.counters["threads"] = tous;
    if (state.range(0) == 0)
        Objectifs["all threads (" + std::to_string(tous) +
                  "), frame profile, speed-up over one thread (goal >= 5 on 8 cores)"] =
            c.meilleur[0] / c.meilleur.back();
}

void BM_PlusieursSeconds(benchmark::State& state)
{
    const Probleme* p = ProblemeDe(state);
    if (!p)
        return;
    UMatSky::ChoisirJeu(UMatSky::MeilleurJeu());
    UMatSky::FixerNbThreads(0);
    TMatSky facteur(QStringLiteral("facteur"), *p->sky, false);
    if (facteur.Cholesky_tri(p->n, nullptr, 10) != 0) {
        state.SkipWithError("factorisation en échec");
        return;
    }
    const int k = int(state.range(2));
    const int ld = p->sky->NbCols();
    std::vector<double> b0(size_t(ld) * k);
    std::mt19937 g(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (double& x : b0)
        x = u(g);
    std::vector<double> x;
    std::vector<double> y;
    Cotes c(2);
    for (auto _ : state) {
        x = b0;
        y = b0;
        const double tk =
            Chrono([&] { facteur.Cholesky_solve_plusieurs(x.data(), ld, k, p->n, nullptr, 10); });
        const double t1 = Chrono([&] {
            for (int v = 0; v < k; ++v)
                facteur.Cholesky_solve(y.data() + size_t(v) * ld, p->n, nullptr, 10);
        });
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
        c.Ajouter(state, {tk, t1});
    }
    if (state.iterations() == 0)
        return;
    c.Compteurs(state, k * p->flopsSol, "k_GFLOPs", "un_par_un_GFLOPs");
    state.counters["acceleration"] = c.meilleur[1] / c.meilleur[0];
    if (state.range(0) == 0 && k == 16)
        Objectifs
            ["16 load cases, frame profile: 16 one-vector solutions / one 16-vector solution (goal >= 4)"] =
                c.meilleur[1] / c.meilleur[0];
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
BENCHMARK(BM_Noyaux)
    ->Args({10000, 200})
    ->Args({10000, 500})
    ->Args({0, 0})
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Threads)
    ->Args({100000, 500})
    ->Args({0, 0})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlusieursSeconds)
    ->ArgsProduct({{0}, {0}, {1, 4, 16}})
    ->Args({100000, 500, 16})
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Our own option first, then Google Benchmark's.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--profil=", 9) == 0)
            CheminProfil = argv[i] + 9;
        else
            args.push_back(argv[i]);
    }
    int nargs = int(args.size());
    benchmark::Initialize(&nargs, args.data());
    if (benchmark::ReportUnrecognizedArguments(nargs, args.data()))
        return 1;
    UMatSky::InitialiserMatSky();
    ChargerBlasSse2();
    const int threadsBlas = FixerThreadsBlas();
    benchmark::AddCustomContext("blas_threads", std::to_string(threadsBlas));
    benchmark::AddCustomContext("processor", Processeur());
    benchmark::AddCustomContext("kernels", UMatSky::NomJeu(UMatSky::MeilleurJeu()).toStdString());
    UMatSky::FixerNbThreads(0);
    benchmark::AddCustomContext("threads", std::to_string(UMatSky::NbThreads()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!Objectifs.empty()) {
        std::printf("\nGoals on %s (ratios of the best iterations, measured side by side):\n",
                    Processeur().c_str());
        for (const auto& [nom, ratio] : Objectifs)
            std::printf("  %-100s %6.2f\n", nom.c_str(), ratio);
    }
    UMatSky::LibererMatSky();
    return 0;
}
