// Unit conversions: the arithmetic every page layout runs many times.
#include "foundation/NQXTypes.h"

#include <benchmark/benchmark.h>

using namespace printvane;

using namespace printvane::detail;

// v steps by 0.37 and wraps past 300, so each call gets a new input.
static void BM_UnitsToPixels(benchmark::State& state)
{
    const double ppu = PixPerUnit(600, unMillimeters);
    double v = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UnitsToPixels(v, ppu));
        v += 0.37;
        if (v > 300)
            v = 0;
    }
}
BENCHMARK(BM_UnitsToPixels);

static void BM_UnitsToUnits(benchmark::State& state)
{
    double v = 0.0;
    for (auto _ : state) {
        // Here v grows without wrapping.
        benchmark::DoNotOptimize(UnitsToUnits(unAuto, unInches, v, unMillimeters));
        v += 0.37;
    }
}
BENCHMARK(BM_UnitsToUnits);

static void BM_PixelsToTwips(benchmark::State& state)
{
    const double ppu = PixPerUnit(600, unMillimeters);
    int px = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PixelsToTwips(px, ppu, unMillimeters));
        // px cycles through multiples of 7 below 7000.
        px = (px + 7) % 7000;
    }
}
BENCHMARK(BM_PixelsToTwips);

static void BM_MarginsRectToPixels(benchmark::State& state)
{
    const TNQXDoubleRect margins{20, 20, 20, 20};
    const double ppu = PixPerUnit(600, unMillimeters);
    // The same four margins each time; DoNotOptimize keeps the result from being discarded.
    for (auto _ : state)
        benchmark::DoNotOptimize(UnitsRectToPixels(margins, ppu, ppu));
}
BENCHMARK(BM_MarginsRectToPixels);
