// inspect: looks at a running program's window from outside, as the system's
// own inspection tools do.
//
//   inspect TITLE                    one line per child control (below)
//   inspect TITLE --client           the window's client size: "WIDTHxHEIGHT"
//   inspect TITLE --center N         the N-th child's (0-based) centre on the screen: "X Y"
//   inspect TITLE --close            WM_CLOSE to the window
//   inspect TITLE --focus            the index of the child that holds the keyboard focus; "-" if none
//   inspect TITLE --click N          BM_CLICK to the N-th child, as automation tools press a button
//   inspect TITLE --maximize         what the title bar's maximise button sends
//   inspect --zoom CX CY             CX x CY layout units in pixels: "WIDTHxHEIGHT"
//
// Layout units are those of a font 13 pixels high whose alphabet "a..zA..Z" is
// 312 pixels wide; --zoom measures the system's message font, the standard GUI
// font, for the scale, as a program on this system should.
//
// A child line reads "N CLASS LEFT,TOP,RIGHT,BOTTOM TEXT": the rectangle in the
// window's client area, the text from WM_GETTEXT as UTF-8 with '\' and line
// breaks escaped (\\, \n, \r). Exit code 0; 2 when no such window; 1 on misuse.
#include <windows.h>

#include "../support/win32/FontMetrics.h"

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring &w) {
  if (w.empty())
    return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::string Escaped(const std::string &s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// WM_GETTEXT, not GetWindowText: the latter does not ask another process's
// controls for their text.
std::wstring TextOf(HWND hwnd) {
  DWORD_PTR len = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &len))
    return std::wstring();
  std::wstring buf(len + 1, L'\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG,
                           5000, &got))
    return std::wstring();
  buf.resize(got);
  return buf;
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM lp) {
  auto *all = reinterpret_cast<std::vector<HWND> *>(lp);
  if (GetParent(hwnd) == all->front()) // direct children, in the system's order
    all->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> Children(HWND top) {
  std::vector<HWND> all{top};
  EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&all));
  all.erase(all.begin());
  return all;
}

RECT ClientRectOf(HWND top, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, top, reinterpret_cast<POINT *>(&r), 2);
  return r;
}

int Usage() {
  std::fprintf(stderr, "usage: inspect TITLE [--client | --center N | --close | --click N | --focus | --maximize]\n"
                       "       inspect --zoom CX CY\n");
  return 1;
}

int Zoom(const wchar_t *cx_text, const wchar_t *cy_text) {
  long cx = std::wcstol(cx_text, nullptr, 10), cy = std::wcstol(cy_text, nullptr, 10);
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
    return 1;
  HFONT font = CreateFontIndirectW(&ncm.lfMessageFont);
  const FontMetrics metrics = MeasureFont(font);
  DeleteObject(font);
  std::printf("%ldx%ld\n", cx * metrics.alphabet_width / 312, cy * metrics.line_height / 13);
  return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc == 4 && std::wstring(argv[1]) == L"--zoom")
    return Zoom(argv[2], argv[3]);
  if (argc < 2)
    return Usage();
  HWND top = FindWindowW(nullptr, argv[1]);
  if (!top) {
    std::fprintf(stderr, "inspect: no window titled \"%s\"\n", Utf8(argv[1]).c_str());
    return 2;
  }
  std::vector<HWND> kids = Children(top);
  auto child = [&](const wchar_t *arg) -> HWND {
    wchar_t *end = nullptr;
    long n = std::wcstol(arg, &end, 10);
    return end != arg && *end == 0 && n >= 0 && static_cast<size_t>(n) < kids.size() ? kids[static_cast<size_t>(n)]
                                                                                     : nullptr;
  };
  if (argc == 2) {
    for (size_t i = 0; i < kids.size(); ++i) {
      wchar_t cls[128] = {};
      GetClassNameW(kids[i], cls, 128);
      RECT r = ClientRectOf(top, kids[i]);
      std::printf("%zu %s %ld,%ld,%ld,%ld %s\n", i, Utf8(cls).c_str(), r.left, r.top, r.right, r.bottom,
                  Escaped(Utf8(TextOf(kids[i]))).c_str());
    }
    return 0;
  }
  std::wstring cmd = argv[2];
  if (cmd == L"--client" && argc == 3) {
    RECT r;
    GetClientRect(top, &r);
    std::printf("%ldx%ld\n", r.right - r.left, r.bottom - r.top);
    return 0;
  }
  if (cmd == L"--center" && argc == 4) {
    HWND c = child(argv[3]);
    if (!c)
      return Usage();
    RECT r;
    GetWindowRect(c, &r);
    std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return 0;
  }
  if (cmd == L"--focus" && argc == 3) {
    // The focus is the owning thread's; another process reads it this way.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info))
      return 1;
    for (size_t i = 0; i < kids.size(); ++i) {
      if (info.hwndFocus && (kids[i] == info.hwndFocus || IsChild(kids[i], info.hwndFocus))) {
        std::printf("%zu\n", i);
        return 0;
      }
    }
    std::printf("-\n");
    return 0;
  }
  if (cmd == L"--click" && argc == 4) {
    HWND c = child(argv[3]);
    if (!c)
      return Usage();
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(c, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 60000, &result) ? 0 : 1;
  }
  if (cmd == L"--close" && argc == 3) {
    PostMessageW(top, WM_CLOSE, 0, 0);
    return 0;
  }
  if (cmd == L"--maximize" && argc == 3) {
    PostMessageW(top, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    return 0;
  }
  return Usage();
}
