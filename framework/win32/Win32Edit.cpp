// Win32 back end: EditField's window, an EDIT whose every way in passes the
// field's filter.
#include "Peer.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace loom {

namespace {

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
    SetWindowTextW(Window(), ToWide(text.View()).c_str());
    quiet_ = was;
    accepted_ = win32::WindowText(Window()); // also where no parent passes EN_CHANGE on
  }

  // EN_CHANGE. Only what the change inserted is filtered: the rest was accepted
  // before, or set by the program as it is.
  void OnChange() {
    std::wstring text = win32::WindowText(Window());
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
    return win32::CreateChild(parent, r, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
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

} // namespace

EditField::EditField() { AttachPeer(std::make_unique<EditPeer>(*this)); }
EditField::~EditField() = default;

void win32::ReflectCommand(WPARAM wp, LPARAM lp) {
  auto *edit = dynamic_cast<EditPeer *>(PeerFromWindow(reinterpret_cast<HWND>(lp)));
  if (edit && HIWORD(wp) == EN_CHANGE)
    edit->OnChange();
}

String backend::GetEditText(const EditField &ctrl) {
  if (!win32::PeerOf(ctrl)->HasWindow())
    return String(); // nothing has set a text yet
  return FromWide(win32::WindowText(win32::NativeWindow(ctrl)));
}

void backend::SetEditText(EditField &ctrl, const String &text) {
  static_cast<EditPeer *>(win32::PeerOf(ctrl))->SetTextQuietly(text);
}

} // namespace loom
