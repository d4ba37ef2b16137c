// An image list that counts how often it is constructed and filled, so that
// the tests see what the generated Iml() really does at its first calls.
#pragma once

#include <loom/Iml.h>

#include <atomic>
#include <thread>

class CountingIml : public loom::Iml {
public:
  // Constant-initialised, so that counting works during static initialisation.
  static inline std::atomic<int> constructions{0};
  static inline std::atomic<int> fills{0};
  // A fill first waits (boundedly) until this many callers have said they are
  // about to call Iml(), so that they all meet the fill still running.
  static inline std::atomic<int> callers_expected{0};
  static inline std::atomic<int> callers_arrived{0};

  CountingIml(const char *const *names, int count) : loom::Iml(names, count) { ++constructions; }

  // The generated class calls this one, through its list's own type.
  void AddImages(const loom::ImlImageData *images, int count) {
    ++fills;
    for (long spins = 0; callers_arrived.load() < callers_expected.load() && spins < 100000000; ++spins)
      std::this_thread::yield();
    loom::Iml::AddImages(images, count);
  }
};
