#include "foundation/KQZR.Utils.h"
#include "foundation/UPtrArray.h"

#include <benchmark/benchmark.h>

// Text records of large models write hundreds of thousands of reals.
static void BM_FloatToStr(benchmark::State& state)
{
    double x = 0.1234567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KQZR::Utils::FloatToStr(x));
        x = x * 1.37 + 0.5;
        if (x > 1e12)
            x = 0.1234567;
    }
}
BENCHMARK(BM_FloatToStr);

static void BM_TryStrToFloat(benchmark::State& state)
{
    const QString t = QStringLiteral("1.23456789012345E-7");
    double v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(KQZR::Utils::TryStrToFloat(t, v));
}
BENCHMARK(BM_TryStrToFloat);

// The reader's control stack at the depth of 10^5 nested blocks: each push and pop must cost
// the same at any depth, so the whole run stays linear in the depth.
static void BM_PileProfonde(benchmark::State& state)
{
    const qint32 profondeur = qint32(state.range(0));
    for (auto _ : state) {
        TLIFODe<void*> pile;
        for (qint32 i = 0; i < profondeur; ++i) {
            pile.Push(&pile);
            benchmark::DoNotOptimize(pile.Top());
        }
        while (pile.Count() > 0)
            benchmark::DoNotOptimize(pile.Pop());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PileProfonde)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
