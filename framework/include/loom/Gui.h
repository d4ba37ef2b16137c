// Loom controls: windows, captions, edit fields and buttons.
//
// An index like Core.h. The classes and their state are back-end-neutral; the
// members that touch the window system are defined by the back end
// (framework/qt/ for Qt, framework/win32/ for Win32), each control owning one
// native widget through Peer.
#pragma once

#include <loom/Core.h>

#include <memory>

namespace loom {

class Peer; // the back end's native half of a control
namespace backend {
struct Access; // what only the back ends may use of the controls (framework/gui/Backend.h)
}

// ---------------------------------------------------------------------------
// Ctrl: the base of every control
// ---------------------------------------------------------------------------
class Ctrl {
public:
  Ctrl(const Ctrl &) = delete;
  Ctrl &operator=(const Ctrl &) = delete;
  virtual ~Ctrl();                                            // detaches children and leaves its parent

  // Placement in the parent's client area; the Z forms take layout units.
  Ctrl &LeftPos(int left, int width);                         // fixed left edge and width
  Ctrl &HSizePos(int left = 0, int right = 0);                // both edges, width follows the parent
  Ctrl &TopPos(int top, int height);                          // fixed top edge and height
  Ctrl &VSizePos(int top = 0, int bottom = 0);                // both edges, height follows the parent
  Ctrl &LeftPosZ(int left, int width) { return LeftPos(HorzLayoutZoom(left), HorzLayoutZoom(width)); }
  Ctrl &HSizePosZ(int left = 0, int right = 0) { return HSizePos(HorzLayoutZoom(left), HorzLayoutZoom(right)); }
  Ctrl &TopPosZ(int top, int height) { return TopPos(VertLayoutZoom(top), VertLayoutZoom(height)); }
  Ctrl &VSizePosZ(int top = 0, int bottom = 0) { return VSizePos(VertLayoutZoom(top), VertLayoutZoom(bottom)); }
  const LogPos &GetPos() const { return pos_; }

  Ctrl &LayoutId(const char *id) { layout_id_ = id; return *this; } // a name for tools; never read back here
  const String &GetLayoutId() const { return layout_id_; }

  void Add(Ctrl &child);                                      // appends child to this control's children
  void RemoveChild(Ctrl &child);                              // the child stays alive, without a parent
  Ctrl *GetParent() const { return parent_; }
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  Ctrl *GetChild(int i) const { return children_[static_cast<size_t>(i)]; }

  Rect GetRect() const { return rect_; }                      // in the parent's client area (a window: on screen)
  Size GetSize() const { return rect_.GetSize(); }
  void SetRect(const Rect &r);                                // moves the native widget too
  void SetRect(int x, int y, int cx, int cy) { SetRect(RectC(x, y, cx, cy)); }
  void SetRect(Size sz) { SetRect(0, 0, sz.cx, sz.cy); }

  virtual Value GetData() const { return Value(); }           // the control's value; reading changes nothing
  virtual void SetData(const Value &) {}                      // sets it; fires no callback

  void SetFocus();
  bool HasFocus() const;
  Ctrl &Enable(bool enable = true);
  bool IsEnabled() const;

protected:
  Ctrl();
  // Done by each control's constructor, with the back end's Peer of it.
  template <typename P> void AttachPeer(std::unique_ptr<P> peer) { peer_.reset(peer.release()); }
  void LayoutChildren();                                      // places every child for the current client size
  Size GetClientSize() const;                                 // this control's client area

private:
  friend struct backend::Access;
  struct DeletePeer {                                         // the back end's: only it knows what a Peer is
    void operator()(Peer *peer) const;
  };
  Ctrl &SetPos(LogC &axis, LogC to);                          // one axis of pos_, then re-placed
  void PlaceChild(Ctrl &child);
  void MoveChild(Ctrl &child);                                // PlaceChild without telling the back end
  void Unlink(Ctrl &child, bool dying);                       // RemoveChild; dying: the child is being destroyed
  void DetachAll();                                           // children first, then from the parent

  std::unique_ptr<Peer, DeletePeer> peer_;
  Ctrl *parent_ = nullptr;
  std::vector<Ctrl *> children_;
  LogPos pos_;
  Rect rect_;
  String layout_id_;
};

// ---------------------------------------------------------------------------
// StaticText and Label: text shown in a box, vertically centred
// ---------------------------------------------------------------------------
class StaticText : public Ctrl {
public:
  StaticText();
  StaticText &SetText(const char *text);                      // shown literally, line breaks included
  StaticText &SetText(const String &text) { return SetText(text.ToCString()); }
  StaticText &SetAlign(Align align);                          // horizontal; ALIGN_LEFT unless set
  StaticText &SetFont(Font font);
  const String &GetText() const { return text_.text; }
  Align GetAlign() const { return align_; }
  Font GetFont() const { return font_; }
  int GetAccessKey() const { return text_.key; }              // 0 when none
  int GetAccessPos() const { return text_.pos; }              // its byte offset in the text, or -1

protected:
  AccessKeyText text_;
  Align align_ = ALIGN_LEFT;
  Font font_;
};

class Label : public StaticText {
public:
  Label() = default;
  Label &SetLabel(const char *label);                         // "&x" marks the access key x; "&&" shows "&"
  Label &SetLabel(const String &label) { return SetLabel(label.ToCString()); }
  Label &SetText(const char *text) { StaticText::SetText(text); return *this; }
  Label &SetText(const String &text) { StaticText::SetText(text); return *this; }
  Label &SetAlign(Align align) { StaticText::SetAlign(align); return *this; }
  Label &SetFont(Font font) { StaticText::SetFont(font); return *this; }
};

// ---------------------------------------------------------------------------
// EditField: one line of text; a converter decides what it accepts and means
// ---------------------------------------------------------------------------
class EditField : public Ctrl {
public:
  EditField();
  ~EditField() override;                                      // its widget reports nothing more
  String GetText() const;                                     // the text as shown
  EditField &SetText(const String &text);                     // replaces the text; fires no callback
  EditField &SetConvert(const Convert &c) { convert_ = &c; return *this; } // not owned
  const Convert *GetConvert() const { return convert_; }
  int FilterChar(int chr) const;                              // what typing chr inserts: 0 drops it
  String FilterText(const String &text) const;                // a typed or pasted text, filtered per character

  Value GetData() const override;                             // the converter's Scan of the text (the text if none)
  void SetData(const Value &v) override;                      // the converter's Format of v

  Event WhenAction;                                           // the user changed the text

private:
  const Convert *convert_ = nullptr;
};

template <typename T, typename Cv> class EditValue : public EditField, public Cv {
public:
  EditValue() { SetConvert(*this); }
};

template <typename T, typename Cv> class EditMinMax : public EditValue<T, Cv> {
public:
  EditMinMax() = default;
  EditMinMax(T minval, T maxval) { Cv::MinMax(minval, maxval); }
};

using EditInt = EditMinMax<int, ConvertInt>;

// ---------------------------------------------------------------------------
// Button: a push button that acts when it goes down
// ---------------------------------------------------------------------------
class Button : public Ctrl {
public:
  Button();
  ~Button() override;                                         // its widget reports nothing more
  Button &SetLabel(const char *label);                        // "&x" marks the access key x; "&&" shows "&"
  Button &SetLabel(const String &label) { return SetLabel(label.ToCString()); }
  const String &GetLabel() const { return label_.text; }      // as shown, markers removed
  int GetAccessKey() const { return label_.key; }
  int GetAccessPos() const { return label_.pos; }             // byte offset in GetLabel(), or -1

  Event WhenPush;                                             // the button went down: mouse press, Space/Enter, access key
  Event WhenRepeat;                                           // it stays down: mouse held, key auto-repeat
  Event WhenAction;                                           // a push ended over the button

  bool IsPushed() const { return down_; }                     // down, by the mouse or a key

private:
  // The back end reports the button's moves (through backend::Access); these
  // fire the events above.
  friend struct backend::Access;
  void PushDown();                                            // fires WhenPush unless already down
  void PushRepeat();                                          // fires WhenRepeat while down
  void PushUp(bool over);                                     // fires WhenAction when over
  void PushCancel() { down_ = false; }                        // lost while down (focus moved away)

  AccessKeyText label_;
  bool down_ = false;
};

// ---------------------------------------------------------------------------
// TopWindow: a top-level window with an event loop of its own
// ---------------------------------------------------------------------------
class TopWindow : public Ctrl {
public:
  // Codes of Run. Not IDOK and IDCANCEL: <windows.h> defines those as macros,
  // and a program may include it before or after this header.
  enum : int { OK = 1, CANCEL = 2, EXIT = 3 };

  TopWindow();
  ~TopWindow() override;

  TopWindow &Title(const char *title);                        // taken as given
  TopWindow &Title(const String &title) { return Title(title.ToCString()); }
  const String &GetTitle() const { return title_; }
  TopWindow &SetMinSize(Size sz);                             // of the client area
  Size GetMinSize() const { return min_size_; }

  int Run(bool appmodal = false);                             // opens, loops until closed (CANCEL) or Break; true disables the other windows
  void Open();                                                // shows it without a loop of its own
  void Close();                                               // hides it and ends its Run
  bool IsOpen() const;
  void Break(int code = EXIT);                                // ends Run with code; the window stays open

  static std::vector<TopWindow *> GetTopWindows();            // every live TopWindow, in order of creation

private:
  String title_;
  Size min_size_;
};

// Initialises the layout class T onto window, then sizes it and sets its title:
// InitLayout, the zoomed layout size as minimum size and as rectangle at (0, 0), Title.
template <typename T> void CtrlLayout(T &window, const char *title) {
  InitLayout(window, window, window, window);
  Size sz = T::GetLayoutSize();
  window.SetMinSize(sz);
  window.SetRect(0, 0, sz.cx, sz.cy);
  window.Title(title);
}

// The program's entry point: GUI_APP_MAIN { body } runs body as the main body.
int RunGuiApp(int argc, char **argv, char **envp, void (*main_body)());

} // namespace loom

#ifdef _WIN32
// Windows: the GUI subsystem's entry point. Only the instance handle is used;
// the arguments and the environment are read from the system, as UTF-8.
struct HINSTANCE__;
namespace loom {
int RunGuiApp(HINSTANCE__ *instance, void (*main_body)());
} // namespace loom
extern "C" int __stdcall WinMain(HINSTANCE__ *hInstance, HINSTANCE__ *hPrevInstance, char *lpCmdLine,
                                 int nCmdShow);

#define GUI_APP_MAIN                                                          \
  static void LoomGuiMainBody_();                                             \
  extern "C" int __stdcall WinMain(HINSTANCE__ *hInstance, HINSTANCE__ *,    \
                                   char *, int) {                             \
    return ::loom::RunGuiApp(hInstance, LoomGuiMainBody_);                    \
  }                                                                           \
  static void LoomGuiMainBody_()
#else
#define GUI_APP_MAIN                                                          \
  static void LoomGuiMainBody_();                                             \
  int main(int argc, char **argv, char **envp) {                              \
    return ::loom::RunGuiApp(argc, argv, envp, LoomGuiMainBody_);             \
  }                                                                           \
  static void LoomGuiMainBody_()
#endif
