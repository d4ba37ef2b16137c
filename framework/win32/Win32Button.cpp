// Win32 back end: Button's window, a BUTTON that pushes on the way down.
#include "Peer.h"

namespace loom {

namespace {

bool ModifierDown() {
  return (GetKeyState(VK_SHIFT) | GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) & 0x8000;
}

// A BUTTON for the look only: the push happens on the way down, so the
// button's own click (BN_CLICKED on release) is never produced nor used. A
// push ends only by what began it: the mouse, or the key that went down.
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
    SetTimer(win32::LayerWindow(), reinterpret_cast<UINT_PTR>(Window()), backend::kRepeatInterval, nullptr);
    if (button_ && button_->IsPushed() && HasPressedLook())
      win32::Invoke([b = button_] { backend::Access::PushRepeat(*b); });
  }

protected:
  HWND Make(HWND parent, const Rect &r) override {
    return win32::CreateChild(parent, r, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON);
  }
  void Made() override {
    Subclass();
    SendMessageW(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(win32::StdGuiFont()), FALSE);
    SetWindowTextW(Window(), ToWide(backend::MarkedLabel(*button_).View()).c_str());
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    if (!button_)
      return CallOriginal(msg, wp, lp);
    Button *b = button_;
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // the second press of a double click counts
      if (key_)
        return 0;
      if (GetFocus() != Window())
        SetFocus(Window());
      mouse_ = true;
      SetCapture(Window());
      SetPressedLook(true);
      StartRepeat();
      win32::Invoke([b] { backend::Access::PushDown(*b); });
      return 0;
    case WM_MOUSEMOVE:
      if (mouse_ && b->IsPushed())
        SetPressedLook(Over(lp));
      return 0;
    case WM_LBUTTONUP:
      if (mouse_) {
        mouse_ = false;
        ReleaseCapture();
        StopRepeat();
        SetPressedLook(false);
        bool over = Over(lp);
        win32::Invoke([b, over] { backend::Access::PushUp(*b, over); });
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
      if (key_ == wp && (lp & (1 << 30))) // auto-repeat: the key was down already
        win32::Invoke([b] { backend::Access::PushRepeat(*b); });
      else if (!key_ && !mouse_ && !(lp & (1 << 30))) {
        key_ = wp;
        SetPressedLook(true);
        win32::Invoke([b] { backend::Access::PushDown(*b); });
      }
      return 0;
    case WM_KEYUP:
      if (wp != key_) // the key that holds it, whatever the modifiers now
        return IsPushKey(wp) ? 0 : CallOriginal(msg, wp, lp);
      key_ = 0;
      SetPressedLook(false);
      win32::Invoke([b] { backend::Access::PushUp(*b, true); });
      return 0;
    case WM_CHAR:
      if (wp == L' ' || wp == L'\r')
        return 0;
      break;
    case BM_CLICK: // automation and inspection tools: one whole push, with no focus or capture taken
      if (IsWindowEnabled(Window()) && !b->IsPushed()) {
        win32::Invoke([b] { backend::Access::PushDown(*b); });
        win32::Invoke([b] { backend::Access::PushUp(*b, true); });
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

  void SetPressedLook(bool down) { CallOriginal(BM_SETSTATE, down, 0); }
  bool HasPressedLook() const { return SendMessageW(Window(), BM_GETSTATE, 0, 0) & BST_PUSHED; }

  void StartRepeat() {
    SetTimer(win32::LayerWindow(), reinterpret_cast<UINT_PTR>(Window()), backend::kRepeatDelay, nullptr);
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
    key_ = 0;
    StopRepeat();
    SetPressedLook(false);
    if (button_)
      backend::Access::PushCancel(*button_);
    if (had_mouse && GetCapture() == Window())
      ReleaseCapture();
  }

  Button *button_;
  bool mouse_ = false; // the mouse holds the button down
  WPARAM key_ = 0;     // the push key that holds it down, or 0
};

} // namespace

Button::Button() { AttachPeer(std::make_unique<ButtonPeer>(*this)); }

Button::~Button() { static_cast<ButtonPeer *>(win32::PeerOf(*this))->Disown(); }

void win32::RepeatTimer(HWND layer, UINT_PTR id) {
  if (auto *b = dynamic_cast<ButtonPeer *>(PeerFromWindow(reinterpret_cast<HWND>(id))))
    b->OnRepeatTimer();
  else
    KillTimer(layer, id);
}

void backend::SyncButtonLabel(Button &ctrl) {
  if (win32::PeerOf(ctrl)->HasWindow()) // else Made() shows it
    SetWindowTextW(win32::NativeWindow(ctrl), ToWide(MarkedLabel(ctrl).View()).c_str());
}

} // namespace loom
