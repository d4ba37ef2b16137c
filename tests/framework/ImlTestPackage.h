// A package of the tests' own, declared like the layer's, to watch the
// initialiser mechanism: its work counts how often it has run.
#pragma once

#include <loom/Init.h>

#include <atomic>

inline std::atomic<int> test_package_runs{0};

LOOM_INITIALIZE(ImlTestPackage)
