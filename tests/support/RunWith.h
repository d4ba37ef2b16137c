// Runs a window's loop with a step posted into it, for tests of Run.
#pragma once

#include <loom/Gui.h>
#include <loom/qt/Native.h>

#include <QTimer>

#include <functional>
#include <memory>

namespace loom::test {

inline constexpr int kEndedByGuard = -1000;

struct RunOutcome {
  int code = 0;
  bool ended_by_guard = false; // the step failed to end the loop; a guard did
};

// Runs window and, once its loop runs, calls step, which should end the loop.
// Should it not, a call posted behind it breaks the loop with kEndedByGuard, so
// that a fault fails the test instead of hanging it.
inline RunOutcome RunWith(TopWindow &window, bool appmodal, std::function<void()> step) {
  auto done = std::make_shared<bool>(false);
  auto guarded = std::make_shared<bool>(false);
  QWidget *context = qt::NativeWidget(window); // no call outlives the window
  QTimer::singleShot(0, context, [&window, context, step, done, guarded] {
    step();
    QTimer::singleShot(0, context, [&window, done, guarded] {
      if (*done)
        return;
      *guarded = true;
      window.Break(kEndedByGuard);
    });
  });
  struct MarkDone {
    std::shared_ptr<bool> done;
    ~MarkDone() { *done = true; } // also when Run throws
  } mark{done};
  RunOutcome out;
  out.code = window.Run(appmodal);
  out.ended_by_guard = *guarded;
  return out;
}

} // namespace loom::test
