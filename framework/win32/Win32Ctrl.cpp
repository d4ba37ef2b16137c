// Win32 back end: the Ctrl base, texts, fonts and the hooks of gui/Backend.h.
#include "Peer.h"

#include "../gui/Backend.h"

#include <exception>
#include <utility>

namespace loom {

namespace {
constexpr const wchar_t *kPeerProp = L"loom.peer";
} // namespace

// --- Peer ------------------------------------------------------------------------

Peer::Peer(Ctrl &ctrl, HWND hwnd) : ctrl_(ctrl), hwnd_(hwnd) {
  SetPropW(hwnd_, kPeerProp, this);
}

Peer::~Peer() {
  if (!hwnd_)
    return;
  RemovePropW(hwnd_, kPeerProp);
  if (original_)
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  DestroyWindow(hwnd_);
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

Ctrl::Ctrl() = default;

Ctrl::~Ctrl() { DetachAll(); }

void Ctrl::AttachPeer(std::unique_ptr<Peer> peer) { peer_ = std::move(peer); }

void Ctrl::SetFocus() { ::SetFocus(peer_->Window()); }
bool Ctrl::HasFocus() const { return GetFocus() == peer_->Window(); }

Ctrl &Ctrl::Enable(bool enable) {
  EnableWindow(peer_->Window(), enable);
  return *this;
}

bool Ctrl::IsEnabled() const { return IsWindowEnabled(peer_->Window()); }

namespace win32 {

HWND__ *NativeWindow(const Ctrl &ctrl) { return ctrl.GetPeer()->Window(); }

Peer *PeerFromWindow(HWND hwnd) { return static_cast<Peer *>(GetPropW(hwnd, kPeerProp)); }

Ctrl *CtrlFromWindow(HWND__ *hwnd) {
  Peer *p = hwnd ? PeerFromWindow(hwnd) : nullptr;
  return p ? &p->Owner() : nullptr;
}

std::wstring ToWide(const String &s) {
  if (s.IsEmpty())
    return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, s.Begin(), s.GetLength(), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.Begin(), s.GetLength(), w.data(), n);
  return w;
}

String FromWide(const wchar_t *s, int len) {
  if (!s)
    return String();
  if (len < 0)
    len = static_cast<int>(wcslen(s));
  if (len == 0)
    return String();
  int n = WideCharToMultiByte(CP_UTF8, 0, s, len, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s, len, out.data(), n, nullptr, nullptr);
  return String(std::move(out));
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
  std::wstring alphabet = ToWide(kZoomAlphabet);
  SIZE sz{};
  GetTextExtentPoint32W(dc, alphabet.c_str(), static_cast<int>(alphabet.size()), &sz);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  SetLayoutZoomForFont(static_cast<int>(sz.cx), static_cast<int>(tm.tmHeight));
}

// --- Callbacks from window procedures ---------------------------------------------

void Invoke(const Event &event) {
  if (!backend::CallKeepingException(event))
    PostMessageW(nullptr, WM_NULL, 0, 0); // wakes the loops, which see the pending exception
}

} // namespace win32

// --- Hooks -----------------------------------------------------------------------

namespace backend {

void AttachChild(Ctrl &parent, Ctrl &child) {
  HWND w = win32::NativeWindow(child);
  SetParent(w, win32::NativeWindow(parent));
  // Last in the order of siblings, as added: Tab and the system's tools follow it.
  SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void DetachChild(Ctrl &child) {
  HWND w = win32::NativeWindow(child);
  if (GetParent(w) != win32::LayerWindow())
    SetParent(w, win32::LayerWindow()); // a child window cannot be without a parent
}

void SetNativeRect(Ctrl &ctrl, const Rect &r) {
  HWND w = win32::NativeWindow(ctrl);
  LONG style = GetWindowLongW(w, GWL_STYLE);
  if (style & WS_CHILD) {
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
