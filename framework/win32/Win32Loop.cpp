// Win32 back end: the message loop, and what it does with a keystroke before
// the focused control sees it (access keys, Tab).
#include "Peer.h"

namespace loom {

namespace {

TopWindow *TopWindowOf(HWND hwnd) {
  HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  for (TopWindow *w : TopWindow::GetTopWindows())
    if (win32::PeerOf(*w)->HasWindow() && win32::NativeWindow(*w) == root)
      return w;
  return nullptr;
}

Button *FindAccessKey(Ctrl &ctrl, int key) {
  for (int i = 0; i < ctrl.GetChildCount(); ++i) {
    Ctrl *c = ctrl.GetChild(i);
    HWND h = win32::NativeWindow(*c);
    if (!IsWindowVisible(h) || !IsWindowEnabled(h))
      continue;
    if (auto *b = dynamic_cast<Button *>(c); b && b->GetAccessKey() == key)
      return b;
    if (Button *b = FindAccessKey(*c, key))
      return b;
  }
  return nullptr;
}

// What the top window does with a keystroke before the focused control sees
// it: the access keys (Alt+letter) and Tab between controls.
bool PreTranslate(const MSG &msg) {
  if (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29))) { // with Alt
    int key = static_cast<int>(msg.wParam);
    if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')))
      return false;
    TopWindow *w = TopWindowOf(msg.hwnd);
    Button *b = w && IsWindowEnabled(win32::NativeWindow(*w)) ? FindAccessKey(*w, key) : nullptr;
    if (!b)
      return false;
    if (b->IsPushed())
      return true; // held down by the mouse or a key, which alone end that push
    win32::Invoke([b] { backend::Access::PushDown(*b); });
    win32::Invoke([b] { backend::Access::PushUp(*b, true); });
    return true;
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && !(GetKeyState(VK_CONTROL) & 0x8000)) {
    TopWindow *w = TopWindowOf(msg.hwnd);
    if (!w)
      return false;
    HWND root = win32::NativeWindow(*w);
    HWND focus = GetFocus();
    HWND next = GetNextDlgTabItem(root, focus && IsChild(root, focus) ? focus : nullptr,
                                  (GetKeyState(VK_SHIFT) & 0x8000) != 0);
    if (next) {
      SetFocus(next);
      wchar_t cls[16] = {};
      GetClassNameW(next, cls, 16);
      if (lstrcmpiW(cls, L"EDIT") == 0)
        SendMessageW(next, EM_SETSEL, 0, -1);
    }
    return true;
  }
  return false;
}

} // namespace

namespace win32 {

void Invoke(const Event &event) {
  if (!backend::CallKeepingException(event))
    PostMessageW(nullptr, WM_NULL, 0, 0); // wakes the loops, which see the pending exception
}

void RunMessageLoop(const bool &done) {
  MSG msg;
  while (!done && !backend::HasPendingException()) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam)); // the outer loops end too
      break;
    }
    if (got < 0)
      break;
    if (!PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

} // namespace win32
} // namespace loom
