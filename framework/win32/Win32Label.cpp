// Win32 back end: StaticText's window, painted here.
#include "Peer.h"

#include <string>

namespace loom {

namespace {

// Painted here: a STATIC cannot centre several lines vertically. The text is
// the window's own text, so WM_GETTEXT and WM_SETTEXT work as for any window.
class StaticPeer final : public Peer {
public:
  explicit StaticPeer(StaticText &owner) : Peer(owner) {}
  // The peer owns the one font Sync last made, so it is deleted here and nowhere else.
  ~StaticPeer() override {
    if (font_)
      DeleteObject(font_);
  }

  // The new font is made before the old one is deleted, and font and alignment are stored even
  // while there is no window, so the first paint already uses them.
  void Sync(const StaticText &st) {
    HFONT f = win32::CreateGuiFont(st.GetFont());
    if (font_)
      DeleteObject(font_);
    font_ = f;
    align_ = st.GetAlign();
    if (!HasWindow())
      return; // Made() shows the text
    SetWindowTextW(Window(), ToWide(st.GetText().View()).c_str());
    // Repaints the whole client area, because Paint reads font_ and align_ afresh each time.
    InvalidateRect(Window(), nullptr, TRUE);
  }

protected:
  HWND Make(HWND parent, const Rect &r) override { return win32::CreateChild(parent, r, win32::kStaticClass, 0); }
  // A new window's text is already empty, so an empty text needs no WM_SETTEXT.
  void Made() override {
    const String &text = static_cast<const StaticText &>(Owner()).GetText();
    if (!text.IsEmpty())
      SetWindowTextW(Window(), ToWide(text.View()).c_str());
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
    // The target device context arrives in wp; there is no BeginPaint/EndPaint pair here.
    case WM_PRINTCLIENT: // drawing into a given device context (tools, tests)
      Paint(reinterpret_cast<HDC>(wp));
      return 0;
    case WM_SETTEXT: {
      // DefWindowProc stores the text, and Paint reads it back from the window, so the area is
      // invalidated only after it is stored.
      LRESULT r = DefWindowProcW(Window(), msg, wp, lp);
      InvalidateRect(Window(), nullptr, TRUE);
      return r;
    }
    case WM_GETFONT:
      // Gives back the font Paint selects: font_ when Sync has made one, else the standard GUI
      // font.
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
    std::wstring text = win32::WindowText(Window());
    UINT flags = DT_NOPREFIX | DT_EXPANDTABS |
                 (align_ == ALIGN_RIGHT ? DT_RIGHT : align_ == ALIGN_CENTER ? DT_CENTER : DT_LEFT);
    RECT measure = client;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, flags | DT_CALCRECT);
    int height = measure.bottom - measure.top;
    RECT box = client;
    // Centres the measured height in the client height. With a client height of 40 and a text
    // height of 16, the text spans 12 to 28. With a text height of 60, top becomes -10, so 10
    // pixels are lost at each end.
    box.top = client.top + (client.bottom - client.top - height) / 2; // taller text is cut at both ends
    box.bottom = box.top + height;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags);
    // Puts the DC's previous font back before the caller's EndPaint or its own use of the DC.
    SelectObject(dc, old);
  }

  HFONT font_ = nullptr;
  Align align_ = ALIGN_LEFT;
};

} // namespace

StaticText::StaticText() { AttachPeer(std::make_unique<StaticPeer>(*this)); }

// The cast holds because the StaticText constructor attaches a StaticPeer.
void backend::SyncStaticText(StaticText &ctrl) { static_cast<StaticPeer *>(win32::PeerOf(ctrl))->Sync(ctrl); }

} // namespace loom
