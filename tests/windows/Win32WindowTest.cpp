// The program's window under the Win32 back end, at a layout zoom of 1:1 (no
// start-up has set another): what the system sees of it, a calculation driven
// by the messages that typing and a click produce, and its image list.
#include "Velvorn.h"

#include <Velvorn.iml.h>
#include <loom/Iml.h>
#include <loom/Wide.h>
#include <loom/win32/Native.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using loom::win32::NativeWindow;

// GetClassNameW writes at most 63 characters plus the terminator into the zeroed buffer, so a
// failed call yields an empty name rather than garbage.
std::wstring ClassOf(HWND hwnd) {
  wchar_t buf[64] = {};
  GetClassNameW(hwnd, buf, 64);
  return buf;
}

// WM_GETTEXT returns the number of characters copied without the terminator, so the view stops
// there; text beyond 1023 characters is cut off.
std::string TextOf(HWND hwnd) { // as another program asks for it, in UTF-8
  wchar_t buf[1024] = {};
  LRESULT n = SendMessageW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf));
  return loom::FromWide(std::wstring_view(buf, static_cast<size_t>(n))).ToStd();
}

// GW_CHILD gives the topmost direct child and GW_HWNDNEXT steps downward, so the result lists
// direct children only, in the system's z-order, top first.
std::vector<HWND> ChildrenInOrder(HWND top) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(top, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    out.push_back(c);
  return out;
}

// One expected control: name is compared with the layout id, cls case-insensitively with the
// system's class name, rect in the top window's client coordinates, text as UTF-8.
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
  // Asserted, not expected, so the loop below never indexes kids or kChildren past the shorter of
  // the two.
  ASSERT_EQ(kids.size(), std::size(kChildren));
  for (size_t i = 0; i < kids.size(); ++i) {
    const ChildRow &want = kChildren[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(window.GetChild(static_cast<int>(i))->GetLayoutId(), want.name);
    // Window class names are case-insensitive to the system, so an exact comparison could fail on
    // spelling alone.
    EXPECT_EQ(lstrcmpiW(ClassOf(kids[i]).c_str(), want.cls), 0);
    RECT r;
    GetWindowRect(kids[i], &r);
    // A null source means screen coordinates; the RECT is treated as its two corner POINTs,
    // converted into the top window's client area.
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT *>(&r), 2);
    EXPECT_EQ(r.left, want.rect.left);
    EXPECT_EQ(r.top, want.rect.top);
    EXPECT_EQ(r.right, want.rect.right);
    EXPECT_EQ(r.bottom, want.rect.bottom);
    EXPECT_EQ(TextOf(kids[i]), want.text);
  }
}

// The expected text only follows if the 'x' adds nothing, so width reads as 100: 100 / 14 is about
// 7.14, shown as 7 1/8; 70 / 14 is 5; three inches on both sides add 6, giving 13 1/8 and 11.
TEST(Win32Window, TypedNumbersAndAPressOfCalculateShowTheResultBeforeTheRelease) {
  velvorn::Velvorn window;
  // Each character goes straight to the field as WM_CHAR with a repeat count of 1, without
  // keyboard input or focus.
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
  // The release is sent only after the check, so the assertion sees the window between press and
  // release.
  SendMessageW(NativeWindow(window.calcbutton), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

// The client grows from 280 to 380 pixels high: the fabric caption's bottom moves by the same 100,
// from 84 to 184 (native height 184 - 64 = 120), while the results box keeps its place.
TEST(Win32Window, ATallerWindowGrowsOnlyTheFabricCaption) {
  velvorn::Velvorn window;
  HWND top = NativeWindow(window);
  RECT frame{0, 0, 308, 380};
  // AdjustWindowRectEx turns the wanted client size into the outer frame size for this style
  // without a menu, so the client area comes out exactly 308 x 380.
  AdjustWindowRectEx(&frame, GetWindowLongW(top, GWL_STYLE), FALSE, GetWindowLongW(top, GWL_EXSTYLE));
  SetWindowPos(top, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(window.fabriclabel.GetRect(), (loom::Rect{36, 64, 108, 184}));
  EXPECT_EQ(window.results.GetRect(), (loom::Rect{16, 148, 288, 260}));
  RECT r;
  GetWindowRect(NativeWindow(window.fabriclabel), &r);
  EXPECT_EQ(r.bottom - r.top, 120);
}

// --- Overlapping controls ------------------------------------------------------------

// The window enlarged to 900 x 500, shown and painted. The fields that follow
// the window's width or height then overlap controls added after them.
class Win32Enlarged : public testing::Test {
protected:
  // Size is set before Open, and RDW_UPDATENOW with RDW_ALLCHILDREN paints the window and every
  // child before SetUp returns, so InkIn reads finished pixels.
  void SetUp() override {
    top_ = NativeWindow(window_);
    RECT frame{0, 0, 900, 500};
    AdjustWindowRectEx(&frame, GetWindowLongW(top_, GWL_STYLE), FALSE, GetWindowLongW(top_, GWL_EXSTYLE));
    SetWindowPos(top_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    window_.Open();
    RedrawWindow(top_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  void TearDown() override { window_.Close(); }

  // Dark pixels (text) of the window's client area inside r, as drawn.
  int InkIn(const loom::Rect &r) {
    // Copies r from the client area into a memory bitmap and counts pixels whose weighted
    // brightness (3R + 6G + B) / 10 is below 128: black gives 0 and counts, white gives 2550 and a
    // grey of 128 gives 1280, neither counted.
    HDC window_dc = GetDC(top_);
    HDC dc = CreateCompatibleDC(window_dc);
    HBITMAP bmp = CreateCompatibleBitmap(window_dc, r.Width(), r.Height());
    HGDIOBJ old = SelectObject(dc, bmp);
    BitBlt(dc, 0, 0, r.Width(), r.Height(), window_dc, r.left, r.top, SRCCOPY);
    int ink = 0;
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x) {
        COLORREF c = GetPixel(dc, x, y);
        ink += GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c) < 128 * 10;
      }
    // The original bitmap is selected back before the new one is deleted, since GDI does not
    // delete a bitmap still selected into a DC.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(top_, window_dc);
    return ink;
  }

  velvorn::Velvorn window_;
  HWND top_ = nullptr;
};

// Intersection of the two controls shrunk by inset on every side, e.g. {0,0,100,50} and
// {80,20,200,90} with inset 3 give {83,23,97,47}; disjoint controls yield a width or height of
// zero or less.
loom::Rect Overlap(const loom::Ctrl &a, const loom::Ctrl &b, int inset) {
  loom::Rect r = a.GetRect(), o = b.GetRect();
  return {std::max(r.left, o.left) + inset, std::max(r.top, o.top) + inset, std::min(r.right, o.right) - inset,
          std::min(r.bottom, o.bottom) - inset};
}

struct OverlapRow {
  const char *name;
  const char *earlier; // grows over later
  const char *later;   // must show where they overlap
};

// Lets gtest print a failing parameter by its row name.
void PrintTo(const OverlapRow &row, std::ostream *os) { *os << row.name; }

// Linear search of the window's children by layout id; an unknown name throws invalid_argument
// carrying that name, failing the test instead of returning no control.
loom::Ctrl &Named(const loom::Ctrl &window, const char *name) {
  for (int i = 0; i < window.GetChildCount(); ++i)
    if (window.GetChild(i)->GetLayoutId() == name)
      return *window.GetChild(i);
  throw std::invalid_argument(name);
}

class Win32Overlap : public Win32Enlarged, public testing::WithParamInterface<OverlapRow> {};

TEST_P(Win32Overlap, TheControlAddedLaterIsDrawnAboveAndTakesTheMouse) {
  loom::Ctrl &earlier = Named(window_, GetParam().earlier), &later = Named(window_, GetParam().later);
  const loom::Rect both = Overlap(earlier, later, 0);
  ASSERT_TRUE(both.Width() > 20 && both.Height() > 10) << "the enlarged layout has no such overlap";

  // The earlier control paints again on its own, as a field does when typed
  // into: the later one's text must still be there.
  RedrawWindow(NativeWindow(earlier), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // An inset of 3 keeps both controls' borders out of the count, so more than 15 dark pixels are
  // taken as the later control's text.
  EXPECT_GT(InkIn(Overlap(earlier, later, 3)), 15) << "the later control's text is covered";

  // WindowFromPoint works in screen coordinates, so the overlap's centre is converted from the
  // client area first.
  POINT middle{(both.left + both.right) / 2, (both.top + both.bottom) / 2};
  ClientToScreen(top_, &middle);
  EXPECT_EQ(WindowFromPoint(middle), NativeWindow(later));
}

INSTANTIATE_TEST_SUITE_P(
    Layout, Win32Overlap,
    testing::Values(
        OverlapRow{"CalculateOverTheWideExtraFabricField", "extra_fabric", "calcbutton"},
        OverlapRow{"StitchHeightCaptionOverTheWideWidthField", "size_width", "heightlabel"},
        OverlapRow{"ExtraFabricCaptionOverTheTallFabricCaption", "fabriclabel", "extralabel"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Win32Enlarged, OrderOfSiblingsTabAndFirstFocusStayTheOrderOfAddition) {
  std::vector<HWND> kids = ChildrenInOrder(top_);
  ASSERT_EQ(kids.size(), std::size(kChildren));
  for (size_t i = 0; i < kids.size(); ++i)
    EXPECT_EQ(kids[i], NativeWindow(*window_.GetChild(static_cast<int>(i)))) << kChildren[i].name;

  // Focusing the top window must hand the focus to the first field; the loop then follows tab
  // stops until they wrap back to it or end, and captions and results must not appear.
  SetFocus(top_);
  EXPECT_EQ(GetFocus(), NativeWindow(window_.size_width));
  std::vector<HWND> tab{GetFocus()};
  for (HWND h = GetNextDlgTabItem(top_, tab.back(), FALSE); h && h != tab.front();
       h = GetNextDlgTabItem(top_, h, FALSE))
    tab.push_back(h);
  const std::vector<HWND> want{NativeWindow(window_.size_width), NativeWindow(window_.size_height),
                               NativeWindow(window_.fabric_count), NativeWindow(window_.stitch_covers),
                               NativeWindow(window_.extra_fabric), NativeWindow(window_.calcbutton)};
  EXPECT_EQ(tab, want);
}

TEST(Win32Window, TheProgramsImageListIsRegisteredFromStaticInitialisation) {
  loom::Iml *found = loom::FindImageList("IMAGECLASS");
  EXPECT_EQ(found, &IMAGECLASS::Iml());
  // Placed after the identity check and before GetCount, so a null list stops the test instead of
  // being dereferenced.
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetCount(), 0);
}

} // namespace
