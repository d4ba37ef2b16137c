// What ImlEarlyCalls.cpp saw during its static initialisation.
#pragma once

#include <loom/Iml.h>

struct EarlyCalls {
  static constexpr int kThreads = 16;
  bool ran = false;
  bool registered_before = true;      // was TestImages registered before the first call?
  int package_runs_seen = 0;          // test_package_runs when this unit's own statics began
  loom::Iml *lists[kThreads] = {};    // what each thread's first call returned
};

extern EarlyCalls early_calls; // constant-initialised
