// Win32 back end: TopWindow's window, its local message loop and its modality.
#include "Peer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace loom {

namespace {

// Make and its frame calculation share these styles, so the frame size computed from the asked-for
// client size matches the window that is created.
constexpr DWORD kTopStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kTopExStyle = WS_EX_CONTROLPARENT;

class TopPeer final : public Peer {
public:
  // Made when first sized (or asked for), at that size and with its title:
  // not made at a default size and resized before it opens.
  explicit TopPeer(TopWindow &owner) : Peer(owner), window_(owner) {}
  bool TopLevel() const override { return true; }

  // Acts only on the innermost running loop. With no loop running, nothing is done and the code is
  // lost.
  void EndLoop(int code) {
    if (!loop_)
      return;
    loop_->done = true;
    loop_->code = code;
    PostMessageW(Window(), WM_NULL, 0, 0); // GetMessage must return to see it
  }

  int RunLoop();

protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
    case WM_GETMINMAXINFO: {
      Size min = window_.GetMinSize();
      // A minimum of 0 by 0 leaves the system's limits alone. Otherwise the client minimum becomes
      // a frame size under the window's current styles and only ever raises the system's minimum.
      if (min.cx > 0 || min.cy > 0) {
        RECT r{0, 0, min.cx, min.cy};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(Window(), GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(Window(), GWL_EXSTYLE)));
        auto *mmi = reinterpret_cast<MINMAXINFO *>(lp);
        mmi->ptMinTrackSize.x = std::max<LONG>(mmi->ptMinTrackSize.x, r.right - r.left);
        mmi->ptMinTrackSize.y = std::max<LONG>(mmi->ptMinTrackSize.y, r.bottom - r.top);
      }
      return 0;
    }
    case WM_SIZE:
      // A minimize reports a 0 by 0 client area, which would otherwise be passed on as a resize.
      if (wp != SIZE_MINIMIZED)
        backend::Access::ClientResized(window_, {LOWORD(lp), HIWORD(lp)});
      return 0;
    case WM_CLOSE:
      // Close hides the window and ends its loop with CANCEL. The window is not destroyed, so a
      // later Open reuses it.
      window_.Close();
      return 0;
    case WM_COMMAND:
      if (lp)
        win32::ReflectCommand(wp, lp); // a BUTTON's BN_CLICKED among them: never acted on
      return 0;
    case WM_ACTIVATE:
      // Remembers the focused child when the window is deactivated, so WM_SETFOCUS can give focus
      // back to it on return.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(Window(), f))
          focus_ = f;
      }
      break;
    case WM_SETFOCUS: {
      // The remembered child may since have been destroyed or moved elsewhere. In that case focus
      // goes to the first tab stop, and when there is none, focus stays where it is.
      HWND target = focus_ && IsWindow(focus_) && IsChild(Window(), focus_)
                        ? focus_
                        : GetNextDlgTabItem(Window(), nullptr, FALSE);
      if (target)
        SetFocus(target);
      return 0;
    }
    }
    return DefWindowProcW(Window(), msg, wp, lp);
  }

  HWND Make(HWND, const Rect &client) override {
    win32::RegisterClasses(nullptr);
    // Only the size is computed from the asked-for client rect; the position is always left to the
    // system. A client rect with no width or no height leaves the size to the system as well.
    int cx = CW_USEDEFAULT, cy = CW_USEDEFAULT; // where it opens is the system's choice
    if (client.Width() > 0 && client.Height() > 0) {
      RECT frame{0, 0, client.Width(), client.Height()};
      AdjustWindowRectEx(&frame, kTopStyle, FALSE, kTopExStyle);
      cx = frame.right - frame.left;
      cy = frame.bottom - frame.top;
    }
    // The parent is ignored: a top window has no owner.
    return CreateWindowExW(kTopExStyle, win32::kTopWindowClass, ToWide(window_.GetTitle().View()).c_str(), kTopStyle,
                           CW_USEDEFAULT, CW_USEDEFAULT, cx, cy, nullptr, nullptr, win32::Instance(), nullptr);
  }

private:
  struct Loop {
    bool done = false;
    // A loop that ends some other way than EndLoop, such as on WM_QUIT or a pending exception,
    // returns CANCEL.
    int code = TopWindow::CANCEL;
  };
  TopWindow &window_;
  // Points into the stack frame of the innermost RunLoop. It is null while no loop runs.
  Loop *loop_ = nullptr;
  HWND focus_ = nullptr;
};

TopPeer &TopPeerOf(const TopWindow &w) { return *static_cast<TopPeer *>(win32::PeerOf(w)); }

int TopPeer::RunLoop() {
  Loop loop;
  // Nested Runs on this window each get their own Loop. The outer one is put back when the inner
  // returns, so a Break reaches only the innermost.
  Loop *outer = std::exchange(loop_, &loop);
  win32::RunMessageLoop(loop.done);
  loop_ = outer;
  return loop.code;
}

} // namespace

TopWindow::TopWindow() {
  AttachPeer(std::make_unique<TopPeer>(*this));
  // Registered so that the message loop's window lookups and Run's modal disabling see this
  // window.
  backend::RegisterTopWindow(*this);
}

TopWindow &TopWindow::Title(const char *title) {
  title_ = title;
  if (win32::PeerOf(*this)->HasWindow()) // else it is made with it
    SetWindowTextW(win32::NativeWindow(*this), ToWide(title_.View()).c_str());
  return *this;
}

TopWindow &TopWindow::SetMinSize(Size sz) {
  // Only stored: it takes effect the next time the system sends WM_GETMINMAXINFO.
  min_size_ = sz;
  return *this;
}

void TopWindow::Open() {
  HWND w = win32::NativeWindow(*this);
  win32::MakeChildWindows(*this, true); // if neither the program nor the system has sized it yet
  // A window that is already visible is neither shown nor updated again.
  if (!IsWindowVisible(w)) {
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
  }
}

bool TopWindow::IsOpen() const {
  return win32::PeerOf(*this)->HasWindow() && IsWindowVisible(win32::NativeWindow(*this));
}

void TopWindow::Close() {
  if (win32::PeerOf(*this)->HasWindow())
    ShowWindow(win32::NativeWindow(*this), SW_HIDE);
  // Ends the loop with CANCEL even when there was never a window.
  TopPeerOf(*this).EndLoop(TopWindow::CANCEL);
}

// Unlike Close, leaves the window shown.
void TopWindow::Break(int code) { TopPeerOf(*this).EndLoop(code); }

int TopWindow::Run(bool appmodal) {
  std::vector<HWND> disabled;
  // Disables each other top window that has a window and is still enabled. Windows already
  // disabled, for example by an outer modal Run, are left out of the list, so they stay disabled
  // afterwards.
  if (appmodal)
    for (TopWindow *w : TopWindow::GetTopWindows()) {
      if (!win32::PeerOf(*w)->HasWindow())
        continue; // never opened
      HWND h = win32::NativeWindow(*w);
      if (w != this && IsWindowEnabled(h)) {
        EnableWindow(h, FALSE);
        disabled.push_back(h);
      }
    }
  Open();
  int code = TopPeerOf(*this).RunLoop();
  for (HWND h : disabled)
    if (IsWindow(h))
      EnableWindow(h, TRUE);
  // Runs only after the windows have been re-enabled, so an exception raised in a handler does not
  // leave them disabled.
  backend::RethrowPendingException();
  return code;
}

} // namespace loom
