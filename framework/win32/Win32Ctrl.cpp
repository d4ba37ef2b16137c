// Win32 back end: the Peer and Ctrl bases, fonts, the child windows and the
// placement hooks of gui/Backend.h.
#include "Peer.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace loom {

namespace {
// Each peer by its window. Looked up for every message, so kept here: a
// window property would be a request to Wine's server each time.
std::unordered_map<HWND, Peer *> &Peers() {
  static std::unordered_map<HWND, Peer *> peers;
  return peers;
}
} // namespace

// --- Peer ------------------------------------------------------------------------

Peer::~Peer() { DestroyWindowNow(); }

void Peer::DestroyWindowNow() {
  if (!hwnd_)
    return;
  Peers().erase(hwnd_);
  if (original_)
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  DestroyWindow(std::exchange(hwnd_, nullptr));
}

HWND Peer::Window() const {
  if (hwnd_)
    return hwnd_;
  if (const Ctrl *parent = ctrl_.GetParent())
    win32::MakeChildWindows(*parent); // its earlier siblings first: the order of windows is that of addition
  else
    const_cast<Peer *>(this)->CreateIn(TopLevel() ? nullptr : win32::LayerWindow(), ctrl_.GetRect());
  return hwnd_;
}

void Peer::CreateIn(HWND parent, const Rect &r) {
  hwnd_ = Make(parent, r);
  if (hwnd_)
    Peers()[hwnd_] = this;
  Made();
}

void Peer::ClipTo(std::vector<RECT> cuts) {
  if (cuts.empty() && cuts_.empty())
    return; // no region before or after
  RECT w;
  GetWindowRect(hwnd_, &w);
  const Size size{w.right - w.left, w.bottom - w.top};
  auto same = [](const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  if (size == clip_size_ && std::equal(cuts.begin(), cuts.end(), cuts_.begin(), cuts_.end(), same))
    return;
  cuts_ = std::move(cuts);
  clip_size_ = size;
  HRGN region = nullptr; // none: the whole window
  if (!cuts_.empty()) {
    region = CreateRectRgn(0, 0, size.cx, size.cy);
    for (const RECT &c : cuts_) {
      HRGN cut = CreateRectRgnIndirect(&c);
      CombineRgn(region, region, cut, RGN_DIFF);
      DeleteObject(cut);
    }
  }
  SetWindowRgn(hwnd_, region, IsWindowVisible(hwnd_)); // the system owns the region now
}

void Peer::Subclass() {
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PeerProc)));
}

LRESULT Peer::CallOriginal(UINT msg, WPARAM wp, LPARAM lp) {
  return original_ ? CallWindowProcW(original_, hwnd_, msg, wp, lp) : DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT Peer::Handle(UINT msg, WPARAM wp, LPARAM lp) { return CallOriginal(msg, wp, lp); }

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (Peer *p = win32::PeerFromWindow(hwnd))
    return p->Handle(msg, wp, lp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// --- Ctrl ------------------------------------------------------------------------

void Ctrl::DeletePeer::operator()(Peer *peer) const { delete peer; }

void Ctrl::SetFocus() { ::SetFocus(peer_->Window()); }
bool Ctrl::HasFocus() const { return peer_->HasWindow() && GetFocus() == peer_->Window(); }

Ctrl &Ctrl::Enable(bool enable) {
  EnableWindow(peer_->Window(), enable);
  return *this;
}

bool Ctrl::IsEnabled() const { return !peer_->HasWindow() || IsWindowEnabled(peer_->Window()); }

namespace win32 {

HWND__ *NativeWindow(const Ctrl &ctrl) { return PeerOf(ctrl)->Window(); }

Peer *PeerFromWindow(HWND hwnd) {
  auto it = Peers().find(hwnd);
  return it == Peers().end() ? nullptr : it->second;
}

Ctrl *CtrlFromWindow(HWND__ *hwnd) {
  Peer *p = hwnd ? PeerFromWindow(hwnd) : nullptr;
  return p ? &p->Owner() : nullptr;
}

HWND CreateChild(HWND parent, const Rect &r, const wchar_t *cls, DWORD style, DWORD exstyle) {
  RegisterClasses(nullptr);
  return CreateWindowExW(exstyle, cls, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, r.left, r.top,
                         r.Width(), r.Height(), parent, nullptr, Instance(), nullptr);
}

std::wstring WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

// --- Fonts -----------------------------------------------------------------------

namespace {
HFONT std_font = nullptr;

LOGFONTW StdLogFont() {
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
    return ncm.lfMessageFont;
  LOGFONTW lf{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  return lf;
}
} // namespace

HFONT StdGuiFont() {
  if (!std_font) {
    LOGFONTW lf = StdLogFont();
    std_font = CreateFontIndirectW(&lf);
  }
  return std_font;
}

HFONT CreateGuiFont(const Font &font) {
  if (font.IsStd())
    return nullptr;
  LOGFONTW lf = StdLogFont();
  lf.lfHeight = -font.GetHeight(); // negative: the character height in pixels, as a pixel size is
  lf.lfWidth = 0;
  return CreateFontIndirectW(&lf);
}

void ReleaseFonts() {
  if (std_font)
    DeleteObject(std_font);
  std_font = nullptr;
}

void SetZoomFromFont() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, StdGuiFont());
  const std::wstring alphabet = ToWide(kZoomAlphabet);
  SIZE sz{};
  GetTextExtentPoint32W(dc, alphabet.c_str(), static_cast<int>(alphabet.size()), &sz);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  SetLayoutZoomForFont(static_cast<int>(sz.cx), static_cast<int>(tm.tmHeight));
}

void MakeChildWindow(Ctrl &child, const Rect &r) {
  const Ctrl &parent = *child.GetParent();
  PeerOf(child)->CreateIn(NativeWindow(parent), r);
  // A new child window comes last among its siblings, as a dialog's controls
  // do: Tab and the system's tools follow the order of addition. Only when a
  // sibling added later has its window already does it need another place.
  HWND before = HWND_TOP;
  bool later_made = false;
  for (int i = 0; i < parent.GetChildCount(); ++i) {
    const Ctrl *c = parent.GetChild(i);
    if (c == &child) {
      for (int j = i + 1; j < parent.GetChildCount() && !later_made; ++j)
        later_made = PeerOf(*parent.GetChild(j))->HasWindow();
      break;
    }
    if (PeerOf(*c)->HasWindow())
      before = PeerOf(*c)->Window();
  }
  if (later_made)
    SetWindowPos(PeerOf(child)->Window(), before, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MakeChildWindows(const Ctrl &parent, bool deep) {
  bool made = false;
  for (int i = 0; i < parent.GetChildCount(); ++i) {
    Ctrl &child = *parent.GetChild(i);
    if (!PeerOf(child)->HasWindow()) {
      MakeChildWindow(child, child.GetRect());
      made = true;
    }
    if (deep)
      MakeChildWindows(child, true);
  }
  if (made)
    ClipChildren(parent);
}

// Where two children overlap, the one added later must show and take the
// mouse. Their order among the siblings cannot say so: on Windows it is also
// the order of Tab and of what screen readers and inspection tools list, which
// must stay the order of addition. So each child keeps its place in that order
// and gives up, through its window region, what later siblings cover.
void ClipChildren(const Ctrl &parent) {
  const int n = parent.GetChildCount();
  for (int i = 0; i < n; ++i) {
    Ctrl &child = *parent.GetChild(i);
    if (!PeerOf(child)->HasWindow())
      continue;
    const Rect r = child.GetRect();
    std::vector<RECT> cuts;
    for (int j = i + 1; j < n; ++j) {
      const Rect o = parent.GetChild(j)->GetRect();
      RECT cut{std::max(r.left, o.left), std::max(r.top, o.top), std::min(r.right, o.right),
               std::min(r.bottom, o.bottom)};
      if (cut.left < cut.right && cut.top < cut.bottom) {
        OffsetRect(&cut, -r.left, -r.top);
        cuts.push_back(cut);
      }
    }
    PeerOf(child)->ClipTo(std::move(cuts));
  }
}

} // namespace win32

// --- Hooks -----------------------------------------------------------------------

namespace backend {

void AttachChild(Ctrl &parent, Ctrl &child) {
  Peer *peer = win32::PeerOf(child);
  if (!peer->HasWindow())
    return; // made when it is placed (SetNativeRect)
  HWND w = peer->Window();
  SetParent(w, win32::NativeWindow(parent));
  SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void DetachChild(Ctrl &child, bool dying) {
  Peer *peer = win32::PeerOf(child);
  if (!peer->HasWindow())
    return;
  HWND w = peer->Window();
  if (dying) {
    peer->DestroyWindowNow(); // not moved into the layer's window only to be destroyed there
  } else {
    if (GetParent(w) != win32::LayerWindow())
      SetParent(w, win32::LayerWindow()); // a child window cannot be without a parent
    peer->ClipTo({});
  }
  if (Ctrl *parent = child.GetParent())
    win32::ClipChildren(*parent); // what the child covered shows again
}

void ChildrenPlaced(Ctrl &parent) { win32::ClipChildren(parent); }

void SetNativeRect(Ctrl &ctrl, const Rect &r) {
  Peer *peer = win32::PeerOf(ctrl);
  if (!peer->HasWindow() && peer->TopLevel()) {
    peer->CreateIn(nullptr, r); // made at its size: not resized before it opens
    return;
  }
  if (!peer->HasWindow()) {
    // Made at its place once its parent has a size. Before that (a window
    // being built, not yet sized) its place is not final: a window made
    // there would only be moved, which costs Wine dearly at start-up.
    const Ctrl *parent = ctrl.GetParent();
    if (parent && parent->GetSize().cx > 0 && parent->GetSize().cy > 0)
      win32::MakeChildWindow(ctrl, r);
    return;
  }
  HWND w = peer->Window();
  LONG style = GetWindowLongW(w, GWL_STYLE);
  if (style & WS_CHILD) {
    RECT now;
    GetWindowRect(w, &now);
    MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT *>(&now), 2);
    if (now.left != r.left || now.top != r.top || now.right != r.right || now.bottom != r.bottom)
      MoveWindow(w, r.left, r.top, r.Width(), r.Height(), TRUE);
    return;
  }
  // A top-level window: r is its client area; where it opens is the system's choice.
  RECT frame{0, 0, r.Width(), r.Height()};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(GetWindowLongW(w, GWL_EXSTYLE)));
  SetWindowPos(w, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace backend
} // namespace loom
