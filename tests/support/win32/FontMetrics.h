// A font measured as the layouts' scale is measured: the width of "a..zA..Z"
// (312 pixels at the layouts' 1:1) and the line height (13). For programs that
// must not use the layer (the benchmark's bare Win32 window, the inspection
// helper), so that they find the layer's scale on their own.
#pragma once

#include <windows.h>

struct FontMetrics {
  int alphabet_width = 0;
  int line_height = 0;
};

inline FontMetrics MeasureFont(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE alphabet{};
  GetTextExtentPoint32W(dc, L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52, &alphabet);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return {static_cast<int>(alphabet.cx), static_cast<int>(tm.tmHeight)};
}
