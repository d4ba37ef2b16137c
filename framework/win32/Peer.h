// The Win32 half of a control: it owns the control's window.
#pragma once

#include <loom/Gui.h>
#include <loom/Wide.h>
#include <loom/win32/Native.h>

#include "../gui/Backend.h"

#include <windows.h>

#include <string>
#include <vector>

namespace loom {

// The window is made when it is first needed: once the control is placed in a
// sized parent, right there at its place (no reparenting nor moving, which
// cost Wine dearly at start-up), or when asked for before that: in its parent
// if it has one, else in the layer's hidden window.
class Peer {
public:
  explicit Peer(Ctrl &ctrl) : ctrl_(ctrl) {}
  virtual ~Peer();                                            // destroys the window
  Peer(const Peer &) = delete;
  Peer &operator=(const Peer &) = delete;

  HWND Window() const;                                        // made now if there is none yet (see above)
  bool HasWindow() const { return hwnd_ != nullptr; }
  virtual bool TopLevel() const { return false; }             // a window of its own, made at its first size
  void CreateIn(HWND parent, const Rect &r);                  // the first window, as parent's last child at r
  Ctrl &Owner() const { return ctrl_; }
  void DestroyWindowNow();

  // Cuts the parts of the window that later siblings cover (in its own
  // coordinates) out of its region; nothing when they are the same as before.
  void ClipTo(std::vector<RECT> cuts);

protected:
  virtual HWND Make(HWND parent, const Rect &r) = 0;         // CreateWindowExW of the control's class
  virtual void Made() {}                                      // the window exists: give it the control's state

  // For subclassed system controls: everything the control does not take
  // goes to the class's own procedure.
  void Subclass();
  LRESULT CallOriginal(UINT msg, WPARAM wp, LPARAM lp);
  virtual LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);     // default: the original or DefWindowProc

private:
  friend LRESULT CALLBACK PeerProc(HWND, UINT, WPARAM, LPARAM);
  Ctrl &ctrl_;
  mutable HWND hwnd_ = nullptr;
  WNDPROC original_ = nullptr;
  std::vector<RECT> cuts_; // as last given to ClipTo, with the window's size then
  Size clip_size_;
};

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

namespace win32 {

inline Peer *PeerOf(const Ctrl &ctrl) { return backend::Access::PeerOf(ctrl); }
Peer *PeerFromWindow(HWND hwnd);

// The module the layer's window classes belong to, and the classes themselves.
HINSTANCE Instance();
void RegisterClasses(HINSTANCE instance);                     // once; later calls do nothing
void UnregisterClasses();
inline constexpr const wchar_t *kTopWindowClass = L"LoomTopWindow";
inline constexpr const wchar_t *kStaticClass = L"LoomStaticText";
inline constexpr const wchar_t *kLayerClass = L"LoomLayerWindow";

// The layer's own hidden window: it holds the windows of controls that have
// no parent yet (a child window needs one) and owns the button repeat timers.
HWND LayerWindow(bool create = true);                         // created on first use unless create is false
void DestroyLayerWindow();

HFONT StdGuiFont();                                           // the standard GUI font; the layer owns it
HFONT CreateGuiFont(const Font &font);                        // a new font the caller deletes; null for the standard one
void ReleaseFonts();

// A control's window, in parent at r. Siblings clip each other (see ClipChildren).
HWND CreateChild(HWND parent, const Rect &r, const wchar_t *cls, DWORD style,
                 DWORD exstyle = 0);
std::wstring WindowText(HWND hwnd);                           // as GetWindowTextW gives it

// Runs a callback from inside a window procedure. Exceptions must not unwind
// through the system's frames: they are kept and rethrown where the loop returns.
void Invoke(const Event &event);

// Gets and dispatches messages until done is set or a callback's exception is
// kept; a WM_QUIT ends it and is posted again for the loops outside.
// Win32Loop.cpp.
void RunMessageLoop(const bool &done);

// A routed WM_COMMAND from a child control (EN_CHANGE and the like). Win32Edit.cpp.
void ReflectCommand(WPARAM wp, LPARAM lp);

// The layer's window got WM_TIMER for id: a button's repeat. Win32Button.cpp.
void RepeatTimer(HWND layer, UINT_PTR id);

// Where two children of parent overlap, the one added later shows: each child
// is cut by the later ones (see Win32Ctrl.cpp).
void ClipChildren(const Ctrl &parent);

// The windows of controls added to a parent are made when first placed in it
// with the parent sized, when first asked for, or when the window opens.
void MakeChildWindow(Ctrl &child, const Rect &r);             // in its parent, at r, in the order of addition
void MakeChildWindows(const Ctrl &parent, bool deep = false); // every child's not made yet; deep: theirs too

void SetZoomFromFont();

} // namespace win32
} // namespace loom
