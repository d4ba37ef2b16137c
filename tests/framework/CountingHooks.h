// Counters of every allocation (global operator new) and every mutex lock
// (pthread_mutex_lock, which std::mutex uses) made by the test binary that
// links CountingHooks.cpp.
#pragma once

#include <atomic>

extern std::atomic<long> counted_allocations;
extern std::atomic<long> counted_mutex_locks;
