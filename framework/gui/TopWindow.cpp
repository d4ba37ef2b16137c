// What every back end shares of the top-level windows: the list of them, and
// the end of each one's life and of the application's.
#include <loom/Gui.h>

#include "Backend.h"

#include <algorithm>

namespace loom {

namespace {
std::vector<TopWindow *> &TopWindowList() {
  static std::vector<TopWindow *> v;
  return v;
}
} // namespace

std::vector<TopWindow *> TopWindow::GetTopWindows() { return TopWindowList(); }

TopWindow::~TopWindow() {
  backend::UnregisterTopWindow(*this);
  if (IsOpen())
    Close();
}

namespace backend {

void RegisterTopWindow(TopWindow &w) { TopWindowList().push_back(&w); }

void UnregisterTopWindow(TopWindow &w) {
  auto &all = TopWindowList();
  all.erase(std::remove(all.begin(), all.end(), &w), all.end());
}

void CloseOpenTopWindows() {
  for (TopWindow *w : TopWindow::GetTopWindows()) // a copy: Close may end a window's life
    if (w->IsOpen())
      w->Close();
}

} // namespace backend
} // namespace loom
