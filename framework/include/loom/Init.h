// Loom package initialisers: start-up work that a part of the layer does once,
// ahead of the statics of every unit that includes its header, whichever of
// those units the start-up of the process happens to initialise first.
#pragma once

#include <atomic>
#include <mutex>

// In the package's header, at global scope: declares LoomInit_<Pkg>() and gives
// every unit that includes the header a static object that calls it. Being in
// the header, that object comes before the unit's own statics.
#define LOOM_INITIALIZE(Pkg)                                                  \
  void LoomInit_##Pkg();                                                      \
  namespace {                                                                 \
  [[maybe_unused]] const struct LoomInitCall_##Pkg {                          \
    LoomInitCall_##Pkg() { LoomInit_##Pkg(); }                                \
  } loom_init_call_##Pkg;                                                     \
  }

// In one source file of the package: LOOM_INITIALIZER(Pkg) { work } defines
// LoomInit_<Pkg>(). The work runs on the first call only; later calls, from any
// unit or thread, return at once. If the work throws, the exception passes to
// that caller and the next call does the work again. The work must not call
// its own initialiser. Flag and lock are constant-initialised, so a call during
// static initialisation finds them ready.
#define LOOM_INITIALIZER(Pkg)                                                 \
  static void LoomInitWork_##Pkg();                                           \
  void LoomInit_##Pkg() {                                                     \
    static std::atomic<bool> done{false};                                     \
    if (done.load(std::memory_order_acquire))                                 \
      return;                                                                 \
    static std::mutex lock;                                                   \
    std::lock_guard<std::mutex> hold(lock);                                   \
    if (!done.load(std::memory_order_relaxed)) {                              \
      LoomInitWork_##Pkg();                                                   \
      done.store(true, std::memory_order_release);                            \
    }                                                                         \
  }                                                                           \
  static void LoomInitWork_##Pkg()
