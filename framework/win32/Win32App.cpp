// Win32 back end: the window system's part of the application's life.
#include "Peer.h"

#include "../gui/Backend.h"

#include <cstdio>
#include <cstdlib>

namespace loom {

namespace win32 {

namespace {
HINSTANCE instance = nullptr;
bool registered = false;
HWND layer_window = nullptr;
DWORD gui_thread = 0;

LRESULT CALLBACK LayerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_TIMER: // a button's repeat: the timer's id is the button's window
    RepeatTimer(hwnd, wp);
    return 0;
  case WM_COMMAND:
    if (lp)
      ReflectCommand(wp, lp);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

ATOM RegisterOne(const wchar_t *name, WNDPROC proc, UINT style, HBRUSH background) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
  wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));     // IDI_APPLICATION
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClassExW(&wc);
}
} // namespace

HINSTANCE Instance() { return instance ? instance : GetModuleHandleW(nullptr); }

void RegisterClasses(HINSTANCE inst) {
  if (registered)
    return;
  instance = inst ? inst : GetModuleHandleW(nullptr);
  HBRUSH face = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  RegisterOne(kTopWindowClass, &PeerProc, CS_DBLCLKS, face);
  RegisterOne(kStaticClass, &PeerProc, 0, face);
  RegisterOne(kLayerClass, &LayerProc, 0, nullptr);
  registered = true;
}

void UnregisterClasses() {
  if (!registered)
    return;
  UnregisterClassW(kTopWindowClass, instance);
  UnregisterClassW(kStaticClass, instance);
  UnregisterClassW(kLayerClass, instance);
  registered = false;
}

HWND LayerWindow(bool create) {
  if (!layer_window && create) {
    RegisterClasses(nullptr);
    // A hidden pop-up, never shown: child windows may live in it, which a
    // message-only window would not allow to be shown later.
    layer_window = CreateWindowExW(WS_EX_TOOLWINDOW, kLayerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   Instance(), nullptr);
  }
  return layer_window;
}

void DestroyLayerWindow() {
  if (layer_window)
    DestroyWindow(layer_window);
  layer_window = nullptr;
}

} // namespace win32

namespace {

// Only what the first window needs: the layer's hidden window is made when a
// control or a timer first needs it, and nothing here uses OLE or COM.
bool Init(int &, char **) {
  win32::gui_thread = GetCurrentThreadId();
  win32::RegisterClasses(win32::instance);
  win32::SetZoomFromFont();
  return true;
}

void Shutdown() {
  win32::DestroyLayerWindow();
  win32::ReleaseFonts();
  win32::UnregisterClasses();
}

const GuiBackend win32_backend{Init, backend::CloseOpenTopWindows, Shutdown};

char *Dup(const String &s) { return _strdup(s.ToCString()); }

} // namespace

int RunGuiApp(int argc, char **argv, char **envp, void (*main_body)()) {
  return RunApplication(argc, argv, envp, win32_backend, main_body);
}

int RunGuiApp(HINSTANCE__ *hinstance, void (*main_body)()) {
  win32::instance = hinstance;
  // The arguments and the environment as the system holds them (UTF-16), in UTF-8.
  std::vector<char *> argv, envp;
  int argc = 0;
  for (const std::wstring &arg : win32::SplitCommandLine(GetCommandLineW()))
    argv.push_back(Dup(FromWide(arg)));
  argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  if (wchar_t *env = GetEnvironmentStringsW()) {
    for (const wchar_t *e = env; *e; e += wcslen(e) + 1)
      envp.push_back(Dup(FromWide(e)));
    FreeEnvironmentStringsW(env);
  }
  envp.push_back(nullptr);
  struct Free {
    std::vector<char *> &a, &b;
    ~Free() {
      for (char *p : a)
        std::free(p);
      for (char *p : b)
        std::free(p);
    }
  } release{argv, envp};
  return RunGuiApp(argc, argv.data(), envp.data(), main_body);
}

} // namespace loom
