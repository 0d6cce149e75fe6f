#include "foundation/KQZR.Utils.h"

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
