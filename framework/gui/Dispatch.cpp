// What every back end shares around its event loops: the list of top-level
// windows and exceptions that callbacks raise inside the window system.
#include "Backend.h"

#include <algorithm>
#include <exception>

namespace loom {

namespace {
std::vector<TopWindow *> &TopWindowList() {
  static std::vector<TopWindow *> v;
  return v;
}

std::exception_ptr pending;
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

void ClientResized(Ctrl &ctrl, Size client) {
  Rect r = ctrl.GetRect();
  r.right = r.left + client.cx;
  r.bottom = r.top + client.cy;
  ctrl.rect_ = r;
  ctrl.LayoutChildren();
}

bool CallKeepingException(const Event &event) {
  try {
    event();
    return true;
  } catch (...) {
    if (!pending)
      pending = std::current_exception();
    return false;
  }
}

bool HasPendingException() { return pending != nullptr; }

void RethrowPendingException() {
  if (std::exception_ptr e = std::exchange(pending, nullptr))
    std::rethrow_exception(e);
}

} // namespace backend
} // namespace loom
