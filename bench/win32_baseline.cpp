// The yardstick for velvorn.exe's start-up time and memory: the same window as
// a Windows developer would write it by hand with the bare Win32 API, with the
// same twelve controls, texts, fonts and pixel rectangles, the same manifest,
// statically linked the same way, and nothing of the loom layer.
#include <windows.h>

#include "win32/FontMetrics.h"

namespace {

// The pixels the real window gets: its layout units scaled by the message
// font, a 312-pixel alphabet and 13-pixel lines being 1:1.
struct Zoom {
  int num_x = 312, num_y = 13;
  int X(int n) const { return n * num_x / 312; }
  int Y(int n) const { return n * num_y / 13; }
};

// A control's place: from the left or both edges, from the top or both edges.
struct Place {
  bool h_both;
  int left, right_or_width;
  bool v_both;
  int top, bottom_or_height;
};

struct Item {
  const wchar_t *cls;
  const wchar_t *text;
  DWORD style;
  DWORD ex_style;
  Place place;
};

constexpr DWORD kCaption = SS_RIGHT | SS_NOPREFIX;
constexpr DWORD kField = WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kEdge = WS_EX_CLIENTEDGE;

// In the order of the layout: each caption before its field, then the result
// text, then the button.
const Item kItems[] = {
    {L"STATIC", L"Stitch Width: ", kCaption, 0, {false, 28, 80, false, 20, 20}},
    {L"EDIT", L"", kField, kEdge, {true, 112, 156, false, 20, 19}},
    {L"STATIC", L"Stitch Height: ", kCaption, 0, {false, 168, 84, false, 20, 20}},
    {L"EDIT", L"", kField, kEdge, {true, 256, 12, false, 20, 19}},
    {L"STATIC", L"Fabric Count: ", kCaption, 0, {false, 36, 72, true, 64, 196}},
    {L"EDIT", L"", kField, kEdge, {false, 112, 32, false, 64, 19}},
    {L"STATIC", L"Each stitch covers:", kCaption, 0, {false, 152, 100, false, 64, 20}},
    {L"EDIT", L"", kField, kEdge, {true, 256, 20, false, 64, 19}},
    {L"STATIC", L"Extra fabric on each side: \n(inches)", kCaption, 0, {false, 16, 132, false, 104, 28}},
    {L"EDIT", L"", kField, kEdge, {true, 152, 124, false, 104, 19}},
    {L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, {false, 16, 272, false, 148, 112}},
    {L"BUTTON", L"Calculate", WS_TABSTOP | BS_PUSHBUTTON, 0, {false, 212, 76, false, 104, 20}},
};
constexpr int kCount = sizeof kItems / sizeof kItems[0];

Zoom zoom;
HWND controls[kCount];
SIZE min_client;
HWND last_focus;

RECT PlaceIn(const Place &p, int cx, int cy) {
  RECT r;
  r.left = zoom.X(p.left);
  r.right = p.h_both ? cx - zoom.X(p.right_or_width) : r.left + zoom.X(p.right_or_width);
  r.top = zoom.Y(p.top);
  r.bottom = p.v_both ? cy - zoom.Y(p.bottom_or_height) : r.top + zoom.Y(p.bottom_or_height);
  if (r.right < r.left)
    r.right = r.left;
  if (r.bottom < r.top)
    r.bottom = r.top;
  return r;
}

void PlaceAll(int cx, int cy) {
  HDWP dwp = BeginDeferWindowPos(kCount);
  for (int i = 0; i < kCount; ++i) {
    RECT r = PlaceIn(kItems[i].place, cx, cy);
    if (dwp)
      dwp = DeferWindowPos(dwp, controls[i], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (dwp)
    EndDeferWindowPos(dwp);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_SIZE:
    if (wp != SIZE_MINIMIZED && controls[0])
      PlaceAll(LOWORD(lp), HIWORD(lp));
    return 0;
  case WM_GETMINMAXINFO: {
    RECT r{0, 0, min_client.cx, min_client.cy};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
    auto *mmi = reinterpret_cast<MINMAXINFO *>(lp);
    mmi->ptMinTrackSize.x = r.right - r.left;
    mmi->ptMinTrackSize.y = r.bottom - r.top;
    return 0;
  }
  case WM_ACTIVATE: // the focus comes back to the control that had it
    if (LOWORD(wp) == WA_INACTIVE) {
      HWND f = GetFocus();
      if (f && IsChild(hwnd, f))
        last_focus = f;
    }
    break;
  case WM_SETFOCUS: {
    HWND target = last_focus && IsWindow(last_focus) ? last_focus : GetNextDlgTabItem(hwnd, nullptr, FALSE);
    if (target)
      SetFocus(target);
    return 0;
  }
  case WM_DESTROY:
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  HFONT font = CreateFontIndirectW(&ncm.lfMessageFont);

  const FontMetrics metrics = MeasureFont(font);
  if (metrics.alphabet_width > 0 && metrics.line_height > 0)
    zoom = {metrics.alphabet_width, metrics.line_height};

  LOGFONTW big = ncm.lfMessageFont;
  big.lfHeight = -zoom.Y(12);
  big.lfWidth = 0;
  HFONT results_font = CreateFontIndirectW(&big);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
  wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));     // IDI_APPLICATION
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = L"VelvornBaseline";
  RegisterClassExW(&wc);

  min_client = {zoom.X(308), zoom.Y(280)};
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, ex_style = WS_EX_CONTROLPARENT;
  RECT frame{0, 0, min_client.cx, min_client.cy};
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  HWND window = CreateWindowExW(ex_style, wc.lpszClassName, L"Velvorn Baseline", style, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, instance, nullptr);
  if (!window)
    return 1;

  for (int i = 0; i < kCount; ++i) {
    const Item &item = kItems[i];
    RECT r = PlaceIn(item.place, min_client.cx, min_client.cy);
    controls[i] = CreateWindowExW(item.ex_style, item.cls, item.text, WS_CHILD | WS_VISIBLE | item.style, r.left,
                                  r.top, r.right - r.left, r.bottom - r.top, window, nullptr, instance, nullptr);
    SendMessageW(controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(i == 10 ? results_font : font), FALSE);
  }

  ShowWindow(window, show);
  UpdateWindow(window);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  DeleteObject(results_font);
  DeleteObject(font);
  return static_cast<int>(msg.wParam);
}
