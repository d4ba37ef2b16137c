// Makes the first calls of TestImages::Iml() from this unit's static
// initialisation: sixteen threads released together, before the generated unit
// registers the list. The test target links this unit ahead of that one.
#include "ImlEarlyCalls.h"

#include "CountingIml.h"
#include "ImlTestPackage.h"
#include "TestImages.iml.h"

#include <latch>
#include <thread>
#include <vector>

EarlyCalls early_calls;

namespace {
const struct RunEarlyCalls {
  RunEarlyCalls() {
    early_calls.package_runs_seen = test_package_runs.load();
    early_calls.registered_before = loom::FindImageList("TestImages") != nullptr;
    CountingIml::callers_expected = EarlyCalls::kThreads;
    std::latch start(EarlyCalls::kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < EarlyCalls::kThreads; ++t)
      threads.emplace_back([&start, t] {
        start.arrive_and_wait();
        ++CountingIml::callers_arrived;
        early_calls.lists[t] = &TestImages::Iml();
      });
    for (std::thread &thread : threads)
      thread.join();
    early_calls.ran = true;
  }
} run_early_calls;
} // namespace
