// Per-call costs of Velvorn's own code, with no window: formatting a length,
// the result text for five inputs, and reaching the program's image list once
// it is made.
#include "Calculation.h"
#include "Velvorn.iml.h"

#include <benchmark/benchmark.h>

#include <limits>

namespace {

void BM_FormatInches(benchmark::State &state, double inches) {
  for (auto _ : state)
    benchmark::DoNotOptimize(velvorn::FormatInches(inches));
}
BENCHMARK_CAPTURE(BM_FormatInches, zero, 0.0);
BENCHMARK_CAPTURE(BM_FormatInches, whole, 5.0);
BENCHMARK_CAPTURE(BM_FormatInches, fraction_only, 0.75);
BENCHMARK_CAPTURE(BM_FormatInches, whole_and_fraction, 7.1428571428571);
BENCHMARK_CAPTURE(BM_FormatInches, halfway_up, 2.0625);
BENCHMARK_CAPTURE(BM_FormatInches, large, 1.0e15 + 0.5);
BENCHMARK_CAPTURE(BM_FormatInches, no_floor, std::numeric_limits<double>::infinity());

struct Numbers {
  double width, height, fabric, covers, extra;
};
constexpr double kNull = loom::DOUBLE_NULL; // an empty field's

// The names are the window's captions as the messages give them. The first
// result is checked, so that a case cannot quietly time the wrong path.
void BM_ResultText(benchmark::State &state, Numbers n, const char *starts_with) {
  const velvorn::Inputs in{.fabric_count = {"Fabric Count", n.fabric},
                           .stitch_covers = {"Each stitch covers", n.covers},
                           .size_width = {"Stitch Width", n.width},
                           .size_height = {"Stitch Height", n.height},
                           .extra_fabric = {"Extra fabric on each side", n.extra}};
  if (velvorn::ResultText(in).View().rfind(starts_with, 0) != 0) {
    state.SkipWithError("ResultText took another path than this case is about");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(velvorn::ResultText(in));
}
BENCHMARK_CAPTURE(BM_ResultText, result, Numbers{100, 70, 14, 1, 3}, "The stitched area will be ");
BENCHMARK_CAPTURE(BM_ResultText, message_one_field, Numbers{100, 70, kNull, 1, 3},
                  "Fabric Count: enter a whole number.\n");
BENCHMARK_CAPTURE(BM_ResultText, message_every_field, Numbers{kNull, kNull, 0, 0, -1},
                  "Stitch Width: enter a whole number.\n");

// Every call after the first finds the list made and filled; with threads,
// whether that path stays free of the once-only lock shows as contention.
void BM_ImlFastPath(benchmark::State &state) {
  IMAGECLASS::Iml(); // the first call makes it; not timed
  for (auto _ : state)
    benchmark::DoNotOptimize(&IMAGECLASS::Iml());
}
BENCHMARK(BM_ImlFastPath)->ThreadRange(1, 4)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
