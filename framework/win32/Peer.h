// The Win32 half of a control: it owns the control's window.
#pragma once

#include <loom/Gui.h>
#include <loom/win32/Native.h>

#include <windows.h>

namespace loom {

class Peer {
public:
  // Takes ownership of hwnd and tags it with ctrl, so that messages find it.
  Peer(Ctrl &ctrl, HWND hwnd);
  virtual ~Peer();                                            // destroys the window
  Peer(const Peer &) = delete;
  Peer &operator=(const Peer &) = delete;

  HWND Window() const { return hwnd_; }
  Ctrl &Owner() const { return ctrl_; }

protected:
  // For subclassed system controls: everything the control does not take
  // goes to the class's own procedure.
  void Subclass();
  LRESULT CallOriginal(UINT msg, WPARAM wp, LPARAM lp);
  virtual LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);     // default: the original or DefWindowProc

private:
  friend LRESULT CALLBACK PeerProc(HWND, UINT, WPARAM, LPARAM);
  Ctrl &ctrl_;
  HWND hwnd_;
  WNDPROC original_ = nullptr;
};

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

namespace win32 {

Peer *PeerFromWindow(HWND hwnd);

// The module the layer's window classes belong to, and the classes themselves.
HINSTANCE Instance();
void RegisterClasses(HINSTANCE instance);                     // once; later calls do nothing
void UnregisterClasses();
inline constexpr const wchar_t *kTopWindowClass = L"LoomTopWindow";
inline constexpr const wchar_t *kStaticClass = L"LoomStaticText";
inline constexpr const wchar_t *kLayerClass = L"LoomLayerWindow";

// The layer's own hidden window: it holds controls that have no parent yet
// (a child window needs one) and owns the button repeat timers.
HWND LayerWindow(bool create = true);                         // created on first use unless create is false
void DestroyLayerWindow();

HFONT StdGuiFont();                                           // the standard GUI font; the layer owns it
HFONT CreateGuiFont(const Font &font);                        // a new font the caller deletes; null for the standard one
void ReleaseFonts();

// Runs a callback from inside a window procedure. Exceptions must not unwind
// through the system's frames: they are kept and rethrown where the loop returns.
void Invoke(const Event &event);

// A routed WM_COMMAND from a child control (EN_CHANGE and the like).
void ReflectCommand(WPARAM wp, LPARAM lp);

void SetZoomFromFont();

} // namespace win32
} // namespace loom
