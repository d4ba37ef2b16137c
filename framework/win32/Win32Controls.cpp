// Win32 back end: the native windows of the controls and the event loop.
#include "Peer.h"

#include "../gui/Backend.h"

#include <algorithm>
#include <string>

namespace loom {

namespace {

std::wstring WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

bool ModifierDown() {
  return (GetKeyState(VK_SHIFT) | GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) & 0x8000;
}

// A control's window. Siblings clip each other (see win32::ClipChildren).
HWND CreateChild(HWND parent, const Rect &r, const wchar_t *cls, DWORD style, DWORD exstyle = 0) {
  win32::RegisterClasses(nullptr);
  return CreateWindowExW(exstyle, cls, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, r.left, r.top,
                         r.Width(), r.Height(), parent, nullptr, win32::Instance(), nullptr);
}

// --- StaticText ------------------------------------------------------------------

// Painted here: a STATIC cannot centre several lines vertically. The text is
// the window's own text, so WM_GETTEXT and WM_SETTEXT work as for any window.
class StaticPeer final : public Peer {
public:
  explicit StaticPeer(StaticText &owner) : Peer(owner) {}
  ~StaticPeer() override {
    if (font_)
      DeleteObject(font_);
  }

  void Sync(const StaticText &st) {
    HFONT f = win32::CreateGuiFont(st.GetFont());
    if (font_)
      DeleteObject(font_);
    font_ = f;
    align_ = st.GetAlign();
    if (!HasWindow())
      return; // Made() shows the text
    SetWindowTextW(Window(), win32::ToWide(st.GetText()).c_str());
    InvalidateRect(Window(), nullptr, TRUE);
  }

protected:
  HWND Make(HWND parent, const Rect &r) override { return CreateChild(parent, r, win32::kStaticClass, 0); }
  void Made() override {
    const String &text = static_cast<const StaticText &>(Owner()).GetText();
    if (!text.IsEmpty())
      SetWindowTextW(Window(), win32::ToWide(text).c_str());
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Window(), &ps);
      Paint(dc);
      EndPaint(Window(), &ps);
      return 0;
    }
    case WM_PRINTCLIENT: // drawing into a given device context (tools, tests)
      Paint(reinterpret_cast<HDC>(wp));
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(Window(), msg, wp, lp);
      InvalidateRect(Window(), nullptr, TRUE);
      return r;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_ ? font_ : win32::StdGuiFont());
    case WM_COMMAND:
      if (lp)
        win32::ReflectCommand(wp, lp);
      return 0;
    }
    return DefWindowProcW(Window(), msg, wp, lp);
  }

private:
  void Paint(HDC dc) {
    RECT client;
    GetClientRect(Window(), &client);
    HGDIOBJ old = SelectObject(dc, font_ ? font_ : win32::StdGuiFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(Window()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    std::wstring text = WindowText(Window());
    UINT flags = DT_NOPREFIX | DT_EXPANDTABS |
                 (align_ == ALIGN_RIGHT ? DT_RIGHT : align_ == ALIGN_CENTER ? DT_CENTER : DT_LEFT);
    RECT measure = client;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, flags | DT_CALCRECT);
    int height = measure.bottom - measure.top;
    RECT box = client;
    box.top = client.top + (client.bottom - client.top - height) / 2; // taller text is cut at both ends
    box.bottom = box.top + height;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags);
    SelectObject(dc, old);
  }

  HFONT font_ = nullptr;
  Align align_ = ALIGN_LEFT;
};

// --- EditField -------------------------------------------------------------------

// An EDIT whose every insertion goes through the field's filter: typing,
// pasting (by key or the context menu) and EM_REPLACESEL are filtered on the
// way in, before the EDIT's length limit applies; anything else that changes
// the text (messages from other programs) is filtered on EN_CHANGE.
class EditPeer final : public Peer {
public:
  explicit EditPeer(EditField &owner) : Peer(owner), field_(owner) {}

  void SetTextQuietly(const String &text) {
    bool was = quiet_;
    quiet_ = true;
    SetWindowTextW(Window(), win32::ToWide(text).c_str());
    quiet_ = was;
    accepted_ = WindowText(Window()); // also where no parent passes EN_CHANGE on
  }

  // EN_CHANGE. Only what the change inserted is filtered: the rest was accepted
  // before, or set by the program as it is.
  void OnChange() {
    std::wstring text = WindowText(Window());
    const std::wstring before = accepted_; // the filtered text's own EN_CHANGE moves accepted_
    if (!quiet_ && text != accepted_) {
      size_t caret = 0;
      std::wstring kept = FilterChange(text, caret);
      if (kept != text) {
        quiet_ = true;
        CallOriginal(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kept.c_str()));
        quiet_ = false;
        SendMessageW(Window(), EM_SETSEL, caret, caret);
        text = kept;
      }
    }
    bool changed = text != before;
    accepted_ = text;
    if (!quiet_ && changed)
      win32::Invoke(field_.WhenAction);
  }

protected:
  HWND Make(HWND parent, const Rect &r) override {
    return CreateChild(parent, r, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  }
  void Made() override {
    Subclass();
    SendMessageW(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(win32::StdGuiFont()), FALSE);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
    case WM_CHAR:
      if (wp < 32 || wp == 127) // editing keys: Backspace, Ctrl+C, Ctrl+V (a WM_PASTE), ...
        break;
      if (int c = field_.FilterChar(static_cast<int>(wp)))
        return CallOriginal(msg, static_cast<WPARAM>(c), lp);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_INSERT && (GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_CONTROL) & 0x8000)) {
        SendMessageW(Window(), WM_PASTE, 0, 0); // the EDIT would paste without a WM_PASTE
        return 0;
      }
      break;
    case WM_PASTE:
      Paste();
      return 0;
    case EM_REPLACESEL: // from other programs: filtered before the EDIT's length limit cuts it
      if (lp && !quiet_) {
        const std::wstring text = reinterpret_cast<const wchar_t *>(lp);
        const std::wstring kept = Filter(text);
        if (kept.empty() && !text.empty())
          return 0; // nothing of it is accepted: the selection stays
        return CallOriginal(msg, wp, reinterpret_cast<LPARAM>(kept.c_str()));
      }
      break;
    }
    return CallOriginal(msg, wp, lp);
  }

private:
  std::wstring Filter(const std::wstring &text) const {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t ch : text)
      if (int c = field_.FilterChar(static_cast<int>(ch)))
        out += static_cast<wchar_t>(c);
    return out;
  }

  // The text with its changed part filtered, against the last accepted text. A
  // change that keeps nothing of what it inserted is undone whole, so that it
  // deletes no selection.
  std::wstring FilterChange(const std::wstring &text, size_t &caret) const {
    DWORD sel_start = 0, sel_end = 0;
    SendMessageW(Window(), EM_GETSEL, reinterpret_cast<WPARAM>(&sel_start), reinterpret_cast<LPARAM>(&sel_end));
    const size_t n = text.size(), m = accepted_.size();
    const auto [head, tail] = backend::FindEditSpan(std::wstring_view(accepted_), std::wstring_view(text), sel_end);
    std::wstring inserted = Filter(text.substr(head, n - tail - head));
    if (inserted.empty() && n - tail > head) {
      caret = std::min<size_t>(sel_end, m);
      return accepted_;
    }
    caret = head + inserted.size();
    return text.substr(0, head) + inserted + text.substr(n - tail);
  }

  void Paste() {
    if (GetWindowLongW(Window(), GWL_STYLE) & ES_READONLY)
      return;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(Window()))
      return;
    std::wstring text;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
      if (auto *p = static_cast<const wchar_t *>(GlobalLock(h))) {
        text = p;
        GlobalUnlock(h);
      }
    CloseClipboard();
    std::wstring kept = Filter(text);
    if (kept.empty() && !text.empty())
      return; // nothing of it is accepted: the selection stays
    CallOriginal(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
  }

  EditField &field_;
  bool quiet_ = false;
  std::wstring accepted_; // the text after the last change
};

// --- Button ----------------------------------------------------------------------

// The label as the BUTTON shows it. It marks access keys with '&' too: double
// every '&' of the label, then mark our key again at its place.
std::wstring ShownLabel(const Button &button) {
  auto escaped = [](const String &s) {
    std::wstring out;
    for (wchar_t c : win32::ToWide(s)) {
      if (c == L'&')
        out += L'&';
      out += c;
    }
    return out;
  };
  const String &label = button.GetLabel();
  int pos = button.GetAccessPos();
  return pos < 0 ? escaped(label)
                 : escaped(label.Mid(0, pos)) + L'&' + escaped(label.Mid(pos, label.GetLength() - pos));
}

// A BUTTON for the look only: the push happens on the way down, so the
// button's own click (BN_CLICKED on release) is never produced nor used.
class ButtonPeer final : public Peer {
public:
  explicit ButtonPeer(Button &owner) : Peer(owner), button_(&owner) {}
  ~ButtonPeer() override { StopRepeat(); }

  // The Button is being destroyed: what its window still does (losing the
  // focus as it goes) must not reach it.
  void Disown() {
    StopRepeat();
    button_ = nullptr;
  }

  void OnRepeatTimer() {
    SetTimer(win32::LayerWindow(), reinterpret_cast<UINT_PTR>(Window()), kRepeatInterval, nullptr);
    if (button_ && button_->IsPushed() && Shown())
      win32::Invoke([b = button_] { b->PushRepeat(); });
  }

protected:
  HWND Make(HWND parent, const Rect &r) override {
    return CreateChild(parent, r, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON);
  }
  void Made() override {
    Subclass();
    SendMessageW(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(win32::StdGuiFont()), FALSE);
    SetWindowTextW(Window(), ShownLabel(*button_).c_str());
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    if (!button_)
      return CallOriginal(msg, wp, lp);
    Button *b = button_;
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // the second press of a double click counts
      if (GetFocus() != Window())
        SetFocus(Window());
      mouse_ = true;
      SetCapture(Window());
      Show(true);
      StartRepeat();
      win32::Invoke([b] { b->PushDown(); });
      return 0;
    case WM_MOUSEMOVE:
      if (mouse_ && b->IsPushed())
        Show(Over(lp));
      return 0;
    case WM_LBUTTONUP:
      if (mouse_) {
        mouse_ = false;
        ReleaseCapture();
        StopRepeat();
        Show(false);
        bool over = Over(lp);
        win32::Invoke([b, over] { b->PushUp(over); });
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (mouse_) // taken away while held: the push is lost
        Cancel();
      return 0;
    case WM_KILLFOCUS:
      Cancel();
      break;
    case WM_KEYDOWN:
      if (!IsPushKey(wp))
        break;
      if (lp & (1 << 30)) // auto-repeat: the key was down already
        win32::Invoke([b] { b->PushRepeat(); });
      else {
        Show(true);
        win32::Invoke([b] { b->PushDown(); });
      }
      return 0;
    case WM_KEYUP:
      if (!IsPushKey(wp))
        break;
      Show(false);
      win32::Invoke([b] { b->PushUp(true); });
      return 0;
    case WM_CHAR:
      if (wp == L' ' || wp == L'\r')
        return 0;
      break;
    case BM_CLICK: // automation and inspection tools: one whole push, with no focus or capture taken
      if (IsWindowEnabled(Window()) && !b->IsPushed()) {
        win32::Invoke([b] { b->PushDown(); });
        win32::Invoke([b] { b->PushUp(true); });
      }
      return 0;
    }
    return CallOriginal(msg, wp, lp);
  }

private:
  static bool IsPushKey(WPARAM vk) { return (vk == VK_SPACE || vk == VK_RETURN) && !ModifierDown(); }

  bool Over(LPARAM lp) const {
    RECT r;
    GetClientRect(Window(), &r);
    POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    return PtInRect(&r, pt);
  }

  void Show(bool down) { CallOriginal(BM_SETSTATE, down, 0); }
  bool Shown() const { return SendMessageW(Window(), BM_GETSTATE, 0, 0) & BST_PUSHED; }

  void StartRepeat() {
    SetTimer(win32::LayerWindow(), reinterpret_cast<UINT_PTR>(Window()), kRepeatDelay, nullptr);
  }
  void StopRepeat() {
    if (!HasWindow())
      return; // never made, never pressed
    if (HWND layer = win32::LayerWindow(false))
      KillTimer(layer, reinterpret_cast<UINT_PTR>(Window()));
  }

  void Cancel() {
    bool had_mouse = mouse_;
    mouse_ = false;
    StopRepeat();
    Show(false);
    if (button_)
      button_->PushCancel();
    if (had_mouse && GetCapture() == Window())
      ReleaseCapture();
  }

  static constexpr UINT kRepeatDelay = 400;   // ms before the first repeat
  static constexpr UINT kRepeatInterval = 80; // ms between repeats
  Button *button_;
  bool mouse_ = false;
};

// --- TopWindow -------------------------------------------------------------------

constexpr DWORD kTopStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kTopExStyle = WS_EX_CONTROLPARENT;

class TopPeer final : public Peer {
public:
  // Made when first sized (or asked for), at that size and with its title:
  // not made at a default size and resized before it opens.
  explicit TopPeer(TopWindow &owner) : Peer(owner), window_(owner) {}
  bool TopLevel() const override { return true; }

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
      if (wp != SIZE_MINIMIZED)
        backend::ClientResized(window_, {LOWORD(lp), HIWORD(lp)});
      return 0;
    case WM_CLOSE:
      window_.Close();
      return 0;
    case WM_COMMAND:
      if (lp)
        win32::ReflectCommand(wp, lp); // a BUTTON's BN_CLICKED among them: never acted on
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(Window(), f))
          focus_ = f;
      }
      break;
    case WM_SETFOCUS: {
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
    int cx = CW_USEDEFAULT, cy = CW_USEDEFAULT; // where it opens is the system's choice
    if (client.Width() > 0 && client.Height() > 0) {
      RECT frame{0, 0, client.Width(), client.Height()};
      AdjustWindowRectEx(&frame, kTopStyle, FALSE, kTopExStyle);
      cx = frame.right - frame.left;
      cy = frame.bottom - frame.top;
    }
    return CreateWindowExW(kTopExStyle, win32::kTopWindowClass, win32::ToWide(window_.GetTitle()).c_str(), kTopStyle,
                           CW_USEDEFAULT, CW_USEDEFAULT, cx, cy, nullptr, nullptr, win32::Instance(), nullptr);
  }

private:
  struct Loop {
    bool done = false;
    int code = TopWindow::CANCEL;
  };
  TopWindow &window_;
  Loop *loop_ = nullptr;
  HWND focus_ = nullptr;
};

TopPeer &PeerOf(const TopWindow &w) { return *static_cast<TopPeer *>(w.GetPeer()); }

TopWindow *TopWindowOf(HWND hwnd) {
  HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  for (TopWindow *w : TopWindow::GetTopWindows())
    if (w->GetPeer()->HasWindow() && win32::NativeWindow(*w) == root)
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
    win32::Invoke([b] { b->PushDown(); });
    win32::Invoke([b] { b->PushUp(true); });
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

int TopPeer::RunLoop() {
  Loop loop;
  Loop *outer = std::exchange(loop_, &loop);
  MSG msg;
  while (!loop.done && !backend::HasPendingException()) {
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
  loop_ = outer;
  return loop.code;
}

} // namespace

namespace win32 {

void ReflectCommand(WPARAM wp, LPARAM lp) {
  auto *edit = dynamic_cast<EditPeer *>(PeerFromWindow(reinterpret_cast<HWND>(lp)));
  if (edit && HIWORD(wp) == EN_CHANGE)
    edit->OnChange();
}

LRESULT CALLBACK LayerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_TIMER: // a button's repeat: the timer's id is the button's window
    if (auto *b = dynamic_cast<ButtonPeer *>(PeerFromWindow(reinterpret_cast<HWND>(wp))))
      b->OnRepeatTimer();
    else
      KillTimer(hwnd, wp);
    return 0;
  case WM_COMMAND:
    if (lp)
      ReflectCommand(wp, lp);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace win32

StaticText::StaticText() { AttachPeer(std::make_unique<StaticPeer>(*this)); }

EditField::EditField() { AttachPeer(std::make_unique<EditPeer>(*this)); }
EditField::~EditField() = default;

Button::Button() { AttachPeer(std::make_unique<ButtonPeer>(*this)); }

Button::~Button() { static_cast<ButtonPeer *>(GetPeer())->Disown(); }

TopWindow::TopWindow() {
  AttachPeer(std::make_unique<TopPeer>(*this));
  backend::RegisterTopWindow(*this);
}

TopWindow &TopWindow::Title(const char *title) {
  title_ = title;
  if (GetPeer()->HasWindow()) // else it is made with it
    SetWindowTextW(win32::NativeWindow(*this), win32::ToWide(title_).c_str());
  return *this;
}

TopWindow &TopWindow::SetMinSize(Size sz) {
  min_size_ = sz;
  return *this;
}

void TopWindow::Open() {
  HWND w = win32::NativeWindow(*this);
  win32::MakeChildWindows(*this, true); // if neither the program nor the system has sized it yet
  if (!IsWindowVisible(w)) {
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
  }
}

bool TopWindow::IsOpen() const { return GetPeer()->HasWindow() && IsWindowVisible(win32::NativeWindow(*this)); }

void TopWindow::Close() {
  if (GetPeer()->HasWindow())
    ShowWindow(win32::NativeWindow(*this), SW_HIDE);
  PeerOf(*this).EndLoop(TopWindow::CANCEL);
}

void TopWindow::Break(int code) { PeerOf(*this).EndLoop(code); }

int TopWindow::Run(bool appmodal) {
  std::vector<HWND> disabled;
  if (appmodal)
    for (TopWindow *w : TopWindow::GetTopWindows()) {
      if (!w->GetPeer()->HasWindow())
        continue; // never opened
      HWND h = win32::NativeWindow(*w);
      if (w != this && IsWindowEnabled(h)) {
        EnableWindow(h, FALSE);
        disabled.push_back(h);
      }
    }
  Open();
  int code = PeerOf(*this).RunLoop();
  for (HWND h : disabled)
    if (IsWindow(h))
      EnableWindow(h, TRUE);
  backend::RethrowPendingException();
  return code;
}

namespace backend {

void SyncStaticText(StaticText &ctrl) { static_cast<StaticPeer *>(ctrl.GetPeer())->Sync(ctrl); }

void SyncButtonLabel(Button &ctrl) {
  if (ctrl.GetPeer()->HasWindow()) // else Made() shows it
    SetWindowTextW(win32::NativeWindow(ctrl), ShownLabel(ctrl).c_str());
}

String GetEditText(const EditField &ctrl) {
  if (!ctrl.GetPeer()->HasWindow())
    return String(); // nothing has set a text yet
  std::wstring w = WindowText(win32::NativeWindow(ctrl));
  return win32::FromWide(w.c_str(), static_cast<int>(w.size()));
}

void SetEditText(EditField &ctrl, const String &text) {
  static_cast<EditPeer *>(ctrl.GetPeer())->SetTextQuietly(text);
}

} // namespace backend
} // namespace loom
