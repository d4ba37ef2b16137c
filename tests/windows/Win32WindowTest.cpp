// The program's window under the Win32 back end, at a layout zoom of 1:1 (no
// start-up has set another): what the system sees of it, a calculation driven
// by the messages that typing and a click produce, and its image list.
#include "Velvorn.h"

#include <Velvorn.iml.h>
#include <loom/Iml.h>
#include <loom/win32/Native.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using loom::win32::NativeWindow;

std::wstring ClassOf(HWND hwnd) {
  wchar_t buf[64] = {};
  GetClassNameW(hwnd, buf, 64);
  return buf;
}

std::string TextOf(HWND hwnd) { // as another program asks for it, in UTF-8
  wchar_t buf[1024] = {};
  LRESULT n = SendMessageW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf));
  return loom::win32::FromWide(buf, static_cast<int>(n)).ToStd();
}

std::vector<HWND> ChildrenInOrder(HWND top) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(top, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    out.push_back(c);
  return out;
}

struct ChildRow {
  const char *name;
  const wchar_t *cls;
  RECT rect;
  const char *text;
};

// The layout, seen from outside: class, place and text of every control.
const ChildRow kChildren[] = {
    {"widthlabel", L"LoomStaticText", {28, 20, 108, 40}, "Stitch Width: "},
    {"size_width", L"Edit", {112, 20, 152, 39}, ""},
    {"heightlabel", L"LoomStaticText", {168, 20, 252, 40}, "Stitch Height: "},
    {"size_height", L"Edit", {256, 20, 296, 39}, ""},
    {"fabriclabel", L"LoomStaticText", {36, 64, 108, 84}, "Fabric Count: "},
    {"fabric_count", L"Edit", {112, 64, 144, 83}, ""},
    {"stitchlabel", L"LoomStaticText", {152, 64, 252, 84}, "Each stitch covers:"},
    {"stitch_covers", L"Edit", {256, 64, 288, 83}, ""},
    {"extralabel", L"LoomStaticText", {16, 104, 148, 132}, "Extra fabric on each side: \n(inches)"},
    {"extra_fabric", L"Edit", {152, 104, 184, 123}, ""},
    {"results", L"LoomStaticText", {16, 148, 288, 260}, ""},
    {"calcbutton", L"Button", {212, 104, 288, 124}, "Calculate"},
};

TEST(Win32Window, ShowsTheLayoutToTheSystemInOrderWithItsTexts) {
  velvorn::Velvorn window;
  HWND top = NativeWindow(window);
  EXPECT_EQ(TextOf(top), "Velvorn");
  RECT client;
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, 308);
  EXPECT_EQ(client.bottom, 280);

  std::vector<HWND> kids = ChildrenInOrder(top);
  ASSERT_EQ(kids.size(), std::size(kChildren));
  for (size_t i = 0; i < kids.size(); ++i) {
    const ChildRow &want = kChildren[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(window.GetChild(static_cast<int>(i))->GetLayoutId(), want.name);
    EXPECT_EQ(lstrcmpiW(ClassOf(kids[i]).c_str(), want.cls), 0);
    RECT r;
    GetWindowRect(kids[i], &r);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT *>(&r), 2);
    EXPECT_EQ(r.left, want.rect.left);
    EXPECT_EQ(r.top, want.rect.top);
    EXPECT_EQ(r.right, want.rect.right);
    EXPECT_EQ(r.bottom, want.rect.bottom);
    EXPECT_EQ(TextOf(kids[i]), want.text);
  }
}

TEST(Win32Window, TypedNumbersAndAPressOfCalculateShowTheResultBeforeTheRelease) {
  velvorn::Velvorn window;
  auto type = [](loom::Ctrl &field, const wchar_t *chars) {
    for (const wchar_t *c = chars; *c; ++c)
      SendMessageW(NativeWindow(field), WM_CHAR, *c, 1);
  };
  type(window.size_width, L"1x00");
  type(window.size_height, L"70");
  type(window.fabric_count, L"14");
  type(window.stitch_covers, L"1");
  type(window.extra_fabric, L"3");
  SendMessageW(NativeWindow(window.calcbutton), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_EQ(TextOf(NativeWindow(window.results)),
            "The stitched area will be 7  1/8 inches wide \n and 5 inches high\n\n"
            "The fabric size should be 13  1/8 inches\n and 11 inches high \n");
  SendMessageW(NativeWindow(window.calcbutton), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

TEST(Win32Window, ATallerWindowGrowsOnlyTheFabricCaption) {
  velvorn::Velvorn window;
  HWND top = NativeWindow(window);
  RECT frame{0, 0, 308, 380};
  AdjustWindowRectEx(&frame, GetWindowLongW(top, GWL_STYLE), FALSE, GetWindowLongW(top, GWL_EXSTYLE));
  SetWindowPos(top, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(window.fabriclabel.GetRect(), (loom::Rect{36, 64, 108, 184}));
  EXPECT_EQ(window.results.GetRect(), (loom::Rect{16, 148, 288, 260}));
  RECT r;
  GetWindowRect(NativeWindow(window.fabriclabel), &r);
  EXPECT_EQ(r.bottom - r.top, 120);
}

TEST(Win32Window, TheProgramsImageListIsRegisteredFromStaticInitialisation) {
  loom::Iml *found = loom::FindImageList("IMAGECLASS");
  EXPECT_EQ(found, &IMAGECLASS::Iml());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetCount(), 0);
}

} // namespace
