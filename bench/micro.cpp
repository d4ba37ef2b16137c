// Per-call costs of Velvorn's own code: formatting a length, one press of
// "Calculate" on a real window (Qt's offscreen platform, layout zoom 1:1), and
// reaching the program's image list once it is made.
#include "Velvorn.h"
#include "Velvorn.iml.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

velvorn::Velvorn *window = nullptr; // one window for every case, built after the QApplication

void BM_FormatInches(benchmark::State &state, double inches) {
  for (auto _ : state)
    benchmark::DoNotOptimize(window->FormatInches(inches));
}
BENCHMARK_CAPTURE(BM_FormatInches, zero, 0.0);
BENCHMARK_CAPTURE(BM_FormatInches, whole, 5.0);
BENCHMARK_CAPTURE(BM_FormatInches, fraction_only, 0.75);
BENCHMARK_CAPTURE(BM_FormatInches, whole_and_fraction, 7.1428571428571);
BENCHMARK_CAPTURE(BM_FormatInches, halfway_up, 2.0625);
BENCHMARK_CAPTURE(BM_FormatInches, large, 1.0e15 + 0.5);
BENCHMARK_CAPTURE(BM_FormatInches, no_floor, std::numeric_limits<double>::infinity());

struct Fields {
  const char *width, *height, *fabric, *covers, *extra;
};

// Fills the fields once; every iteration then is one press of "Calculate".
// The first result is checked, so that a case cannot quietly time the wrong path.
void BM_Calculate(benchmark::State &state, Fields f, const char *starts_with) {
  window->size_width.SetText(f.width);
  window->size_height.SetText(f.height);
  window->fabric_count.SetText(f.fabric);
  window->stitch_covers.SetText(f.covers);
  window->extra_fabric.SetText(f.extra);
  window->Calculate();
  if (window->results.GetText().View().rfind(starts_with, 0) != 0) {
    state.SkipWithError("Calculate took another path than this case is about");
    return;
  }
  for (auto _ : state)
    window->Calculate();
}
BENCHMARK_CAPTURE(BM_Calculate, result, Fields{"100", "70", "14", "1", "3"},
                  "The stitched area will be ");
BENCHMARK_CAPTURE(BM_Calculate, message_one_field, Fields{"100", "70", "", "1", "3"},
                  "Fabric Count: enter a whole number.\n");
BENCHMARK_CAPTURE(BM_Calculate, message_every_field, Fields{"", "-", "0", "0", "-1"},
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

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  loom::SetLayoutZoom({1, 1}, {1, 1});
  auto owned = std::make_unique<velvorn::Velvorn>();
  window = owned.get();
  window->Open(); // shown, as when a person presses the button
  QApplication::processEvents();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
