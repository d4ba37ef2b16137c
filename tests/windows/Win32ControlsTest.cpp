// The Win32 controls, driven by the messages Windows itself sends them: the
// caption's text and drawing, the field's filter on every way in, the button's
// push on the way down, and the top window's size, loop and modality.
#include <loom/Gui.h>
#include <loom/win32/Native.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using loom::win32::NativeWindow;

// Reads the text through WM_GETTEXT into a 512-character buffer. The reply's count, which excludes
// the terminator, sets the string's length, so a text of 511 characters or more comes back cut to
// 511.
std::wstring TextOf(HWND hwnd) { // as another program asks for it
  wchar_t buf[512] = {};
  LRESULT n = SendMessageW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buf));
  return std::wstring(buf, static_cast<size_t>(n));
}

// A client rectangle always starts at 0,0, so right and bottom are the client width and height.
RECT ClientOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

// Turns screen coordinates into the parent's client coordinates. The RECT is passed as its two
// corner POINTs, hence the count 2.
RECT RectInParent(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT *>(&r), 2);
  return r;
}

// Packs x into the low word and y into the high word, the way mouse messages carry a client
// position.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Puts the text on the clipboard as CF_UNICODETEXT. The byte count includes the terminator: "1x2"
// gives 4 wide characters, so 8 bytes. ASSERT_TRUE returns from this void helper if the clipboard
// cannot be opened. After SetClipboardData, the clipboard holds the memory handle.
void SetClipboardText(const wchar_t *text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
  memcpy(GlobalLock(h), text, bytes);
  GlobalUnlock(h);
  SetClipboardData(CF_UNICODETEXT, h);
  CloseClipboard();
}

// Shift as GetKeyState sees it on this thread.
void SetShift(bool down) {
  // Reads the whole state first so other keys keep their state; only the Shift entry changes. 0x80
  // is the bit that GetKeyState reports as down.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

// --- StaticText ------------------------------------------------------------------

TEST(Win32StaticText, AnswersWmGetTextWithItsTextLineBreaksAndAllInUtf16) {
  loom::Label label;
  // UTF-8 goes in, and WM_GETTEXT must return the same characters in UTF-16, line break included.
  label.SetText("Stitch Width: \n(Grüße)");
  EXPECT_EQ(TextOf(NativeWindow(label)), L"Stitch Width: \n(Grüße)");
  // SetLabel treats a single '&' as the access-key mark and drops it, while "&&" stands for one
  // '&'. So "&Fabric && more" reads back as "Fabric & more".
  label.SetLabel("&Fabric && more");
  EXPECT_EQ(TextOf(NativeWindow(label)), L"Fabric & more");
}

TEST(Win32StaticText, TakesWmSetTextFromOutside) {
  loom::StaticText text;
  // Text set by another program through WM_SETTEXT must be what WM_GETTEXT then returns.
  SendMessageW(NativeWindow(text), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"set from outside"));
  EXPECT_EQ(TextOf(NativeWindow(text)), L"set from outside");
}

TEST(Win32StaticText, UsesTheGivenFontHeightOrTheStandardFont) {
  loom::StaticText text;
  LOGFONTW lf{};
  // Without SetFont, the control's font must match the system's message font in both height and
  // face.
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(NativeWindow(text), WM_GETFONT, 0, 0)), sizeof lf, &lf);
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  EXPECT_EQ(lf.lfHeight, ncm.lfMessageFont.lfHeight);
  EXPECT_STREQ(lf.lfFaceName, ncm.lfMessageFont.lfFaceName);

  // StdFont(20) must give a LOGFONT height of -20, a character height of 20 pixels, while keeping
  // the message font's face.
  text.SetFont(loom::StdFont(20));
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(NativeWindow(text), WM_GETFONT, 0, 0)), sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -20);
  EXPECT_STREQ(lf.lfFaceName, ncm.lfMessageFont.lfFaceName);
}

// Draws the control into a white bitmap and reports where the ink is.
struct Ink {
  // Starting at INT_MAX and -1 lets the first ink pixel set all four bounds, and right staying -1
  // means nothing was drawn.
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  int upper_right = -1, lower_right = -1; // in the upper and lower half: where two centred lines meet
  bool Any() const { return right >= 0; }
};

// Sizes the control to cx by cy, then has it paint its client area through WM_PRINTCLIENT into a
// white memory bitmap. Every pixel that is not pure white, anti-aliased edges included, counts as
// ink. Rows above cy/2 feed upper_right; with cy 48, rows 0..23 are upper. The old bitmap is
// selected back before the bitmap is deleted.
Ink InkOf(loom::StaticText &text, int cx, int cy) {
  text.SetRect(0, 0, cx, cy);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, cx, cy);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, cx, cy};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SendMessageW(NativeWindow(text), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  Ink ink;
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
        int &half = y < cy / 2 ? ink.upper_right : ink.lower_right;
        half = std::max(half, x);
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return ink;
}

// One drawing case. The name becomes the test's name suffix through the instantiation's lambda.
struct DrawRow {
  const char *name;
  const char *text;
  loom::Align align;
};

class Win32StaticTextDrawing : public testing::TestWithParam<DrawRow> {};

TEST_P(Win32StaticTextDrawing, CentresTheLinesVerticallyAndAlignsThemHorizontally) {
  loom::StaticText text;
  text.SetText(GetParam().text).SetAlign(GetParam().align);
  const int cx = 200, cy = 90;
  Ink ink = InkOf(text, cx, cy);
  // Without ink, the bounds keep their start values and no position check below would mean
  // anything. The check after this one wants the ink's middle row near cy/2: with cy 90, rows
  // 40..50 sum to 90.
  ASSERT_TRUE(ink.Any());
  // Ink spans whole glyphs, not line boxes: allow a few pixels of leading.
  EXPECT_NEAR(ink.top + ink.bottom, cy, 6) << "ink rows " << ink.top << ".." << ink.bottom;
  // Right-aligned ink must reach within 4 pixels of the right edge and start in the right half.
  // Otherwise it must start within 3 pixels of the left edge and end in the left half.
  if (GetParam().align == loom::ALIGN_RIGHT) {
    EXPECT_GE(ink.right, cx - 4);
    EXPECT_GT(ink.left, cx / 2);
  } else {
    EXPECT_LE(ink.left, 3);
    EXPECT_LT(ink.right, cx / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, Win32StaticTextDrawing,
                         testing::Values(DrawRow{"OneLineRight", "Width:", loom::ALIGN_RIGHT},
                                         DrawRow{"TwoLinesRight", "Extra:\n(in)", loom::ALIGN_RIGHT},
                                         DrawRow{"ThreeLinesLeft", "Ab\nCd\nEf", loom::ALIGN_LEFT}),
                         [](const auto &info) { return std::string(info.param.name); });

// A blank at the end of a line takes its width: right-aligned, the ink of
// that line ends one blank's width further left than without it.
struct BlankRow {
  // The same text with and without a trailing blank, and the alignment used to draw both.
  const char *name;
  const char *with_blank, *without;
  loom::Align align;
  // Where true, that line's rightmost ink is expected one blank's width further left in the
  // with-blank drawing.
  bool upper_moves, lower_moves; // which line's ink moves left
};

class Win32StaticTextTrailingBlank : public testing::TestWithParam<BlankRow> {};

TEST_P(Win32StaticTextTrailingBlank, TakesItsWidthInTheDrawing) {
  const BlankRow &row = GetParam();
  // Label rather than StaticText, so the blank goes through the label's own text handling.
  loom::Label with, without;
  with.SetText(row.with_blank).SetAlign(row.align);
  without.SetText(row.without).SetAlign(row.align);
  const int cx = 240, cy = 48;
  Ink a = InkOf(with, cx, cy), b = InkOf(without, cx, cy);
  ASSERT_GE(b.upper_right, 0);
  ASSERT_GE(b.lower_right, 0);
  HDC dc = GetDC(nullptr);
  // Measures a blank in the very font the control draws with, using the screen DC and restoring
  // its old font afterwards.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(NativeWindow(with), WM_GETFONT, 0, 0)));
  SIZE blank{};
  GetTextExtentPoint32W(dc, L" ", 1, &blank);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // A blank wider than the ±1 tolerance keeps "moved by a blank" apart from "did not move".
  ASSERT_GT(blank.cx, 1);
  // With a blank 4 pixels wide and an upper line ending at 239 without it, the with-blank line
  // must end near 235. Left-aligned lines must not move at all.
  EXPECT_NEAR(b.upper_right - a.upper_right, row.upper_moves ? blank.cx : 0, 1) << "upper line's ink";
  EXPECT_NEAR(b.lower_right - a.lower_right, row.lower_moves ? blank.cx : 0, 1) << "lower line's ink";
  // The trailing blank changes only horizontal placement; the rows of ink must be identical.
  EXPECT_EQ(a.top, b.top) << "the lines stay where they were";
  EXPECT_EQ(a.bottom, b.bottom);
}

// Mixes blanks on the first line, on the second, on both and on a single line, with a left-aligned
// row where nothing may move.
INSTANTIATE_TEST_SUITE_P(
    Blanks, Win32StaticTextTrailingBlank,
    testing::Values(BlankRow{"FirstOfTwoRight", "Extra fabric on each side: \n(inches)",
                             "Extra fabric on each side:\n(inches)", loom::ALIGN_RIGHT, true, false},
                    BlankRow{"SecondOfTwoRight", "(inches)\nExtra fabric: ", "(inches)\nExtra fabric:",
                             loom::ALIGN_RIGHT, false, true},
                    BlankRow{"BothOfTwoRight", "Width: \nHeight: ", "Width:\nHeight:", loom::ALIGN_RIGHT, true, true},
                    BlankRow{"OneLineRight", "Stitch Width: ", "Stitch Width:", loom::ALIGN_RIGHT, true, true},
                    BlankRow{"TwoLinesLeft", "Extra fabric on each side: \n(inches)",
                             "Extra fabric on each side:\n(inches)", loom::ALIGN_LEFT, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Win32StaticTextDrawing, TwoLinesTakeMoreHeightThanOne) {
  loom::StaticText one, two;
  one.SetText("Xy");
  two.SetText("Xy\nXy");
  Ink a = InkOf(one, 100, 80), b = InkOf(two, 100, 80);
  // Two lines of "Xy" must take nearly twice the ink height of one. If one line's ink spans 12
  // rows, two lines must span more than 22.
  EXPECT_GT(b.bottom - b.top, 2 * (a.bottom - a.top) - 2);
}

// --- EditField -------------------------------------------------------------------

// A field with the program's converter and a count of its WhenAction.
class Win32Edit : public testing::Test {
protected:
  // Counts every WhenAction of the field, so tests can tell accepted input, which acts, from
  // refused input, which does not.
  Win32Edit() { field_.WhenAction = [this] { ++actions_; }; }
  HWND Edit() const { return NativeWindow(field_); }
  // Sends each character as WM_CHAR with a repeat count of 1, as a single keystroke would.
  void Type(const wchar_t *chars) {
    for (const wchar_t *c = chars; *c; ++c)
      SendMessageW(Edit(), WM_CHAR, *c, 1);
  }
  // EM_SETSEL with 0 and -1 selects the whole text.
  void SelectAll() { SendMessageW(Edit(), EM_SETSEL, 0, -1); }

  // An int field whose ConvertInt filter decides which characters are accepted.
  loom::EditMinMax<int, loom::ConvertInt> field_;
  int actions_ = 0;
};

TEST_F(Win32Edit, TypedCharactersPassTheConverterFilterAndEachAcceptedOneActs) {
  // From "1a2-+x" only the digits and signs pass, giving "12-+". Four accepted characters mean
  // four actions.
  Type(L"1a2-+x");
  EXPECT_EQ(field_.GetText(), "12-+");
  EXPECT_EQ(actions_, 4);
}

TEST_F(Win32Edit, RefusedKeyKeepsTheSelection) {
  Type(L"123");
  SelectAll();
  // With everything selected, an accepted character would replace "123". The refused 'x' must
  // neither touch the text nor act.
  Type(L"x");
  EXPECT_EQ(field_.GetText(), "123");
  EXPECT_EQ(actions_, 3);
}

TEST_F(Win32Edit, BackspaceStillEdits) {
  Type(L"123");
  // Backspace arrives as the character 0x08. It must pass the filter and delete: 3 typed
  // characters plus the backspace make 4 actions.
  SendMessageW(Edit(), WM_CHAR, VK_BACK, 1);
  EXPECT_EQ(field_.GetText(), "12");
  EXPECT_EQ(actions_, 4);
}

TEST_F(Win32Edit, ProgramTextIsShownAsGivenWithoutAction) {
  // Text set by the program bypasses the filter, so even "abc" is shown, and neither SetText nor
  // SetData acts.
  field_.SetText("abc");
  EXPECT_EQ(field_.GetText(), "abc");
  field_.SetData(42);
  EXPECT_EQ(field_.GetText(), "42");
  EXPECT_EQ(actions_, 0);
  EXPECT_EQ(static_cast<int>(field_.GetData()), 42);
}

TEST_F(Win32Edit, PastedTextIsFilteredAndInsertedAtTheSelection) {
  Type(L"19");
  // Puts the caret between '1' and '9'.
  SendMessageW(Edit(), EM_SETSEL, 1, 1);
  SetClipboardText(L"2 x3\r\n4");
  SendMessageW(Edit(), WM_PASTE, 0, 0);
  // "2 x3\r\n4" is filtered down to "234" and goes in at the caret: "1" + "234" + "9".
  EXPECT_EQ(field_.GetText(), "12349");
}

TEST_F(Win32Edit, PasteWithNothingAcceptedKeepsTheSelection) {
  Type(L"77");
  SelectAll();
  SetClipboardText(L"abc");
  // If nothing in the clipboard passes the filter, the selected "77" must not be deleted.
  SendMessageW(Edit(), WM_PASTE, 0, 0);
  EXPECT_EQ(field_.GetText(), "77");
}

// Every other way text gets in goes through the filter too.
struct InsertRow {
  const char *name;
  // A plain function pointer, so each route is a capture-less lambda that only gets the edit's
  // handle.
  void (*insert)(HWND edit);
};

class Win32EditInsertion : public Win32Edit, public testing::WithParamInterface<InsertRow> {};

TEST_P(Win32EditInsertion, KeepsOnlyWhatTheFilterAccepts) {
  // After "5", each route brings in "1x2", or in the SetText case replaces everything with
  // "5y1z2". Either way the filtered result is "512".
  Type(L"5");
  GetParam().insert(Edit());
  EXPECT_EQ(field_.GetText(), "512");
  EXPECT_GE(actions_, 2); // the typed 5, then the insertion
}

INSTANTIATE_TEST_SUITE_P(
    Routes, Win32EditInsertion,
    testing::Values(
        InsertRow{"CtrlV",
                  [](HWND e) {
                    SetClipboardText(L"1x2");
                    // 0x16 is the control character that Ctrl+V produces.
                    SendMessageW(e, WM_CHAR, 0x16, 1);
                  }},
        InsertRow{"ShiftInsert",
                  [](HWND e) {
                    SetClipboardText(L"1x2");
                    // Holds Shift in this thread's key state only for the Insert key-down, then
                    // releases it, keeping every other key as it was.
                    BYTE keys[256] = {};
                    GetKeyboardState(keys);
                    keys[VK_SHIFT] = 0x80;
                    SetKeyboardState(keys);
                    SendMessageW(e, WM_KEYDOWN, VK_INSERT, 1);
                    keys[VK_SHIFT] = 0;
                    SetKeyboardState(keys);
                  }},
        InsertRow{"ReplaceSelFromOutside",
                  [](HWND e) { SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"1x2")); }},
        InsertRow{"SetTextFromOutside",
                  [](HWND e) { SendMessageW(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"5y1z2")); }}),
    [](const auto &info) { return std::string(info.param.name); });

// A long text is filtered before the EDIT's length limit cuts it: what stands
// after the limit's first characters still counts.
class Win32EditLongInsertion : public Win32Edit, public testing::WithParamInterface<InsertRow> {
public:
  // Static because the routes are capture-less lambdas; each test body fills it before calling a
  // route.
  static std::wstring long_text_; // what the route brings in
};

TEST_P(Win32EditLongInsertion, IsFilteredBeforeTheLengthLimit) {
  // The EDIT's own length limit. The asserts keep it positive and small enough that the strings
  // built from it stay bounded.
  const LRESULT limit = SendMessageW(Edit(), EM_GETLIMITTEXT, 0, 0);
  ASSERT_GT(limit, 0);
  ASSERT_LT(limit, 1 << 20);
  // "limit" letters followed by "12". If the limit cut first, only letters would remain and the
  // filter would leave nothing; filtering first must leave "12".
  long_text_ = std::wstring(static_cast<size_t>(limit), L'a') + L"12";
  GetParam().insert(Edit());
  EXPECT_EQ(field_.GetText(), "12");

  // Empties the field so the second case starts from nothing.
  SendMessageW(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  long_text_.clear();
  // Makes limit+100 pairs of "a1". Filtering leaves limit+100 ones and the limit then keeps
  // exactly "limit" of them; a limit of 30000 yields 30100 ones, cut to 30000.
  for (LRESULT i = 0; i < limit + 100; ++i)
    long_text_ += L"a1";
  GetParam().insert(Edit());
  EXPECT_EQ(field_.GetText().ToStd(), std::string(static_cast<size_t>(limit), '1')) << "the limit applies to the digits";
}

// Out-of-class definition of the static member the routes read.
std::wstring Win32EditLongInsertion::long_text_;

INSTANTIATE_TEST_SUITE_P(
    Routes, Win32EditLongInsertion,
    testing::Values(InsertRow{"WmPaste",
                              [](HWND e) {
                                SetClipboardText(Win32EditLongInsertion::long_text_.c_str());
                                SendMessageW(e, WM_PASTE, 0, 0);
                              }},
                    InsertRow{"CtrlV",
                              [](HWND e) {
                                SetClipboardText(Win32EditLongInsertion::long_text_.c_str());
                                SendMessageW(e, WM_CHAR, 0x16, 1);
                              }},
                    InsertRow{"ReplaceSelFromOutside",
                              [](HWND e) {
                                SendMessageW(e, EM_REPLACESEL, TRUE,
                                             reinterpret_cast<LPARAM>(Win32EditLongInsertion::long_text_.c_str()));
                              }}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Button ----------------------------------------------------------------------

class Win32Button : public testing::Test {
protected:
  // Puts the button in a sized window at a known place, so client point 5,5 lies on it. Each
  // callback gets its own counter.
  Win32Button() {
    window_.SetRect(0, 0, 200, 100);
    window_.Add(button_);
    button_.LeftPos(10, 80).TopPos(10, 24);
    button_.SetLabel("&Go");
    button_.WhenPush = [this] { ++push_; };
    button_.WhenRepeat = [this] { ++repeat_; };
    button_.WhenAction = [this] { ++action_; };
  }
  HWND Button() const { return NativeWindow(button_); }
  // For a repeat, bit 30 of lParam marks the key as already down, which is how Windows flags
  // auto-repeat; the repeat count stays 1.
  void Key(UINT msg, WPARAM vk, bool repeat) { SendMessageW(Button(), msg, vk, repeat ? (1 << 30) | 1 : 1); }

  loom::TopWindow window_;
  loom::Button button_;
  int push_ = 0, repeat_ = 0, action_ = 0;
};

TEST_F(Win32Button, MousePressPushesAtOnceAndReleaseOverItActs) {
  // Pressing pushes at once and captures the mouse. Only the release over the button acts, and it
  // gives the capture back.
  SendMessageW(Button(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  EXPECT_EQ(push_, 1);
  EXPECT_EQ(action_, 0);
  EXPECT_EQ(GetCapture(), Button());
  SendMessageW(Button(), WM_LBUTTONUP, 0, At(5, 5));
  EXPECT_EQ(push_, 1);
  EXPECT_EQ(action_, 1);
  EXPECT_NE(GetCapture(), Button());
}

TEST_F(Win32Button, ReleaseOutsideDoesNotAct) {
  SendMessageW(Button(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  // Dragging to 300,5, right of the window's 200-pixel width, must clear the pushed look before
  // the release comes.
  SendMessageW(Button(), WM_MOUSEMOVE, MK_LBUTTON, At(300, 5));
  EXPECT_FALSE(SendMessageW(Button(), BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessageW(Button(), WM_LBUTTONUP, 0, At(300, 5));
  EXPECT_EQ(push_, 1);
  EXPECT_EQ(action_, 0);
}

TEST_F(Win32Button, DoubleClickPushesTwice) {
  SendMessageW(Button(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SendMessageW(Button(), WM_LBUTTONUP, 0, At(5, 5));
  // The second press of a double click arrives as WM_LBUTTONDBLCLK. It must count as a press of
  // its own, so two pushes and two actions.
  SendMessageW(Button(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 5));
  SendMessageW(Button(), WM_LBUTTONUP, 0, At(5, 5));
  EXPECT_EQ(push_, 2);
  EXPECT_EQ(action_, 2);
}

TEST_F(Win32Button, RepeatTimerWhileHeldFiresRepeatNotPush) {
  // The window found by this class name receives the repeat timer's WM_TIMER, with the button's
  // handle as the timer id.
  HWND layer = FindWindowW(L"LoomLayerWindow", nullptr);
  ASSERT_NE(layer, nullptr);
  SendMessageW(Button(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SendMessageW(layer, WM_TIMER, reinterpret_cast<WPARAM>(Button()), 0); // as the timer would
  SendMessageW(layer, WM_TIMER, reinterpret_cast<WPARAM>(Button()), 0);
  EXPECT_EQ(repeat_, 2);
  EXPECT_EQ(push_, 1);
  SendMessageW(Button(), WM_LBUTTONUP, 0, At(5, 5));
  // Once released, a late timer tick must not repeat.
  SendMessageW(layer, WM_TIMER, reinterpret_cast<WPARAM>(Button()), 0);
  EXPECT_EQ(repeat_, 2);
}

TEST_F(Win32Button, LosingTheFocusWhileHeldCancelsThePush) {
  loom::EditField other;
  window_.Add(other);
  SendMessageW(Button(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  // Focus moving to another control while the mouse holds the button cancels the push, so the
  // later release does not act.
  SendMessageW(Button(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(NativeWindow(other)), 0);
  EXPECT_FALSE(button_.IsPushed());
  SendMessageW(Button(), WM_LBUTTONUP, 0, At(5, 5));
  EXPECT_EQ(action_, 0);
}

struct KeyRow {
  const char *name;
  WPARAM vk;
};

class Win32ButtonKeys : public Win32Button, public testing::WithParamInterface<KeyRow> {};

TEST_P(Win32ButtonKeys, KeyDownPushesAutoRepeatRepeatsKeyUpActs) {
  // The first key-down pushes. Auto-repeated downs call WhenRepeat only, and the key-up acts once.
  Key(WM_KEYDOWN, GetParam().vk, false);
  EXPECT_EQ(push_, 1);
  Key(WM_KEYDOWN, GetParam().vk, true);
  Key(WM_KEYDOWN, GetParam().vk, true);
  EXPECT_EQ(push_, 1);
  EXPECT_EQ(repeat_, 2);
  EXPECT_EQ(action_, 0);
  Key(WM_KEYUP, GetParam().vk, false);
  EXPECT_EQ(action_, 1);
  EXPECT_EQ(push_, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, Win32ButtonKeys,
                         testing::Values(KeyRow{"Space", VK_SPACE}, KeyRow{"Enter", VK_RETURN}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Win32Button, ReleaseWithAModifierNowStillEndsTheKeyPush) {
  Key(WM_KEYDOWN, VK_SPACE, false);
  // Shift is down when the key comes up. The push must still end, both for the control and for
  // BM_GETSTATE, so the next press pushes again.
  SetShift(true);
  Key(WM_KEYUP, VK_SPACE, false);
  SetShift(false);
  EXPECT_EQ(action_, 1);
  EXPECT_FALSE(button_.IsPushed());
  EXPECT_FALSE(SendMessageW(Button(), BM_GETSTATE, 0, 0) & BST_PUSHED);
  Key(WM_KEYDOWN, VK_SPACE, false);
  EXPECT_EQ(push_, 2) << "the next press pushes again";
}

// A push ends only by what began it: what else goes down and comes up while
// the button is held (the mouse, the other push key, held or not, BM_CLICK,
// the access key) neither ends that push, nor pushes or repeats.
enum class Way { Mouse, Space, Enter, BmClick, AccessKey };

// Which way begins the push, and which other way goes down and up while it is held.
struct OverlapRow {
  const char *name;
  Way begin, other;
};

// Lets googletest print a row by its name.
void PrintTo(const OverlapRow &row, std::ostream *os) { *os << row.name; }

class Win32ButtonOverlap : public Win32Button, public testing::WithParamInterface<OverlapRow> {
protected:
  // Only called for Space and Enter; anything other than Space maps to Return.
  static WPARAM KeyOf(Way way) { return way == Way::Space ? VK_SPACE : VK_RETURN; }
  // For keys, "held" adds an auto-repeated down after the first one. BM_CLICK is a whole click on
  // its own.
  void Down(Way way, bool held) {
    switch (way) {
    case Way::Mouse:
      SendMessageW(Button(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
      break;
    case Way::Space:
    case Way::Enter:
      Key(WM_KEYDOWN, KeyOf(way), false);
      if (held)
        Key(WM_KEYDOWN, KeyOf(way), true);
      break;
    case Way::BmClick:
      SendMessageW(Button(), BM_CLICK, 0, 0);
      break;
    case Way::AccessKey: { // seen by the running window's loop; a character to a field then ends the loop
      loom::EditField probe;
      window_.Add(probe);
      probe.WhenAction = [this] { window_.Break(); };
      // Posted, not sent, so the access key is handled by Run's loop. The probe's character,
      // posted after it, is handled next and breaks that loop. The probe is destroyed when this
      // case's block ends.
      PostMessageW(Button(), WM_SYSKEYDOWN, 'G', (1 << 29) | 1); // Alt held
      PostMessageW(NativeWindow(probe), WM_CHAR, L'x', 1);
      window_.Run();
      break;
    }
    }
  }
  // BM_CLICK and the access key have nothing left to release.
  void Up(Way way) {
    if (way == Way::Mouse)
      SendMessageW(Button(), WM_LBUTTONUP, 0, At(5, 5));
    else if (way == Way::Space || way == Way::Enter)
      Key(WM_KEYUP, KeyOf(way), false);
  }
};

TEST_P(Win32ButtonOverlap, OnlyWhatBeganThePushEndsIt) {
  const OverlapRow &row = GetParam();
  // The window is open and the button focused so that keys and the access key reach it.
  window_.Open();
  SetFocus(Button());
  Down(row.begin, false);
  ASSERT_EQ(push_, 1);
  // The other way goes down, auto-repeating where it is a key, then up. Neither step may push,
  // repeat or act, and the first push stays on.
  Down(row.other, true);
  Up(row.other);
  EXPECT_EQ(push_, 1);
  EXPECT_EQ(repeat_, 0);
  EXPECT_EQ(action_, 0);
  EXPECT_TRUE(button_.IsPushed());
  EXPECT_TRUE(SendMessageW(Button(), BM_GETSTATE, 0, 0) & BST_PUSHED);
  // Only the way that began the push ends it, with exactly one action.
  Up(row.begin);
  EXPECT_EQ(push_, 1);
  EXPECT_EQ(action_, 1);
  EXPECT_FALSE(button_.IsPushed());
  EXPECT_FALSE(SendMessageW(Button(), BM_GETSTATE, 0, 0) & BST_PUSHED);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Win32ButtonOverlap,
    testing::Values(OverlapRow{"MouseThenSpace", Way::Mouse, Way::Space},
                    OverlapRow{"MouseThenEnter", Way::Mouse, Way::Enter},
                    OverlapRow{"MouseThenBmClick", Way::Mouse, Way::BmClick},
                    OverlapRow{"MouseThenAccessKey", Way::Mouse, Way::AccessKey},
                    OverlapRow{"SpaceThenMouse", Way::Space, Way::Mouse},
                    OverlapRow{"SpaceThenEnter", Way::Space, Way::Enter},
                    OverlapRow{"SpaceThenAccessKey", Way::Space, Way::AccessKey},
                    OverlapRow{"EnterThenSpace", Way::Enter, Way::Space},
                    OverlapRow{"EnterThenMouse", Way::Enter, Way::Mouse}),
    [](const auto &info) { return std::string(info.param.name); });

// BM_CLICK, as automation and inspection tools send it: one whole push that
// leaves the focus and the mouse where they were.
TEST_F(Win32Button, BmClickFromOutsideIsAWholePush) {
  // The focus sits in another field, and BM_CLICK must leave it there and leave no mouse capture.
  loom::EditField field;
  window_.Add(field);
  SetFocus(NativeWindow(field));
  SendMessageW(Button(), BM_CLICK, 0, 0);
  EXPECT_EQ(push_, 1);
  EXPECT_EQ(action_, 1);
  EXPECT_EQ(repeat_, 0);
  EXPECT_FALSE(button_.IsPushed());
  EXPECT_NE(GetCapture(), Button());
  EXPECT_EQ(GetFocus(), NativeWindow(field));
  // A second BM_CLICK is again a whole push, so a click leaves no state behind.
  SendMessageW(Button(), BM_CLICK, 0, 0);
  EXPECT_EQ(push_, 2);
  EXPECT_EQ(action_, 2);
}

TEST_F(Win32Button, BmClickOnADisabledButtonDoesNothing) {
  // A disabled button ignores BM_CLICK entirely.
  EnableWindow(Button(), FALSE);
  SendMessageW(Button(), BM_CLICK, 0, 0);
  EXPECT_EQ(push_, 0);
  EXPECT_EQ(action_, 0);
}

TEST_F(Win32Button, BmClickWhileTheMouseHoldsItAddsNothing) {
  SendMessageW(Button(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  // While the mouse holds the button, BM_CLICK adds no push and no action; only the mouse's
  // release acts.
  SendMessageW(Button(), BM_CLICK, 0, 0);
  EXPECT_EQ(push_, 1);
  EXPECT_EQ(action_, 0);
  SendMessageW(Button(), WM_LBUTTONUP, 0, At(5, 5));
  EXPECT_EQ(push_, 1);
  EXPECT_EQ(action_, 1);
}

TEST_F(Win32Button, ItsClickNotificationDoesNothing) {
  // Sends the parent the click notification a button would send. Callbacks must come only from
  // input to the button itself, not from this notification.
  SendMessageW(NativeWindow(window_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Button()), BN_CLICKED),
               reinterpret_cast<LPARAM>(Button()));
  EXPECT_EQ(push_, 0);
  EXPECT_EQ(action_, 0);
}

TEST_F(Win32Button, ShowsItsLabelWithTheAccessKeyMarked) {
  // Unlike a Label's text, a button's window text keeps the '&' marks as given.
  EXPECT_EQ(TextOf(Button()), L"&Go");
  button_.SetLabel("Salt && &Pepper");
  EXPECT_EQ(TextOf(Button()), L"Salt && &Pepper");
}

struct AccessRow {
  const char *name;
  WPARAM key;
  int pushes;
};

class Win32ButtonAccessKey : public Win32Button, public testing::WithParamInterface<AccessRow> {};

TEST_P(Win32ButtonAccessKey, AltLetterInTheRunningWindowPushes) {
  SetFocus(Button());
  // Alt plus the key is posted, then WM_CLOSE, and Run handles them in that order before ending.
  // 'G' matches "&Go"; 'H' matches nothing.
  PostMessageW(Button(), WM_SYSKEYDOWN, GetParam().key, (1 << 29) | 1); // Alt held
  PostMessageW(NativeWindow(window_), WM_CLOSE, 0, 0);
  window_.Run();
  EXPECT_EQ(push_, GetParam().pushes);
  EXPECT_EQ(action_, GetParam().pushes);
}

INSTANTIATE_TEST_SUITE_P(Keys, Win32ButtonAccessKey,
                         testing::Values(AccessRow{"ItsKey", 'G', 1}, AccessRow{"OtherKey", 'H', 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- TopWindow -------------------------------------------------------------------

SIZE FrameFor(HWND w, int cx, int cy) {
  // Grows a client rectangle to the window size the window's own styles need, with no menu. This
  // is the frame added around a client of cx by cy.
  RECT r{0, 0, cx, cy};
  AdjustWindowRectEx(&r, GetWindowLongW(w, GWL_STYLE), FALSE, GetWindowLongW(w, GWL_EXSTYLE));
  return {r.right - r.left, r.bottom - r.top};
}

TEST(Win32TopWindow, TitleAndClientSizeAreThoseGiven) {
  loom::TopWindow w;
  // A non-ASCII title must reach the native caption unchanged, and the client area must be exactly
  // the size given.
  w.Title("Velvorn – ü");
  w.SetRect(0, 0, 308, 280);
  EXPECT_EQ(TextOf(NativeWindow(w)), L"Velvorn – ü");
  RECT c = ClientOf(NativeWindow(w));
  EXPECT_EQ(c.right, 308);
  EXPECT_EQ(c.bottom, 280);
}

TEST(Win32TopWindow, MinimumTrackSizeIsTheMinimumClientSizePlusTheFrame) {
  loom::TopWindow w;
  w.SetMinSize({308, 280});
  MINMAXINFO mmi{};
  // A zeroed MINMAXINFO goes through the window's handler, which must set the minimum tracking
  // size to the 308 by 280 client plus the frame.
  SendMessageW(NativeWindow(w), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  SIZE frame = FrameFor(NativeWindow(w), 308, 280);
  EXPECT_EQ(mmi.ptMinTrackSize.x, frame.cx);
  EXPECT_EQ(mmi.ptMinTrackSize.y, frame.cy);
}

TEST(Win32TopWindow, ResizingTheNativeWindowPlacesTheChildrenAgain) {
  loom::TopWindow w;
  loom::EditField stretch;
  w.SetRect(0, 0, 300, 200);
  w.Add(stretch);
  // Margins of 10 left, 20 right, 30 top and 40 bottom.
  stretch.HSizePos(10, 20).VSizePos(30, 40);
  SIZE frame = FrameFor(NativeWindow(w), 500, 260);
  // Resizing through Win32 to a client of 500 by 260 must place the child again. It must run from
  // 10 to 500-20=480 across and from 30 to 260-40=220 down, both in loom's rect and in the native
  // window.
  SetWindowPos(NativeWindow(w), nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(w.GetSize(), (loom::Size{500, 260}));
  EXPECT_EQ(stretch.GetRect(), (loom::Rect{10, 30, 480, 220}));
  RECT r = RectInParent(NativeWindow(stretch));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right, 480);
  EXPECT_EQ(r.bottom, 220);
}

std::vector<HWND> ChildWindows(HWND parent) {
  // Direct children from top to bottom of the z-order, which is the order Tab follows.
  std::vector<HWND> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    out.push_back(c);
  return out;
}

// Controls' windows are made late (when placed in a sized window, when asked
// for, when the window opens); whichever is made first, the order of the
// windows, which Tab and the system's tools follow, is the order of addition.
TEST(Win32TopWindow, ChildWindowsStandInTheOrderOfAdditionWhicheverIsMadeFirst) {
  loom::TopWindow w; // not sized yet
  loom::Label first;
  loom::EditField second, third;
  // Third's window is made before it is added. It must keep the same handle after being added, so
  // the order cannot come from making the windows anew.
  HWND early = NativeWindow(third); // made before it is added
  w.Add(first);
  w.Add(second);
  w.Add(third);
  EXPECT_EQ(NativeWindow(third), early);
  w.SetRect(0, 0, 200, 100);
  second.LeftPos(10, 50).TopPos(40, 20);
  const std::vector<HWND> want{NativeWindow(first), NativeWindow(second), NativeWindow(third)};
  EXPECT_EQ(ChildWindows(NativeWindow(w)), want);
  RECT r = RectInParent(NativeWindow(second));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 40);
}

// The window is opened without ever being sized, so the caption's window must still be made and
// shown.
TEST(Win32TopWindow, AWindowNeverSizedStillShowsItsControlsWhenOpened) {
  loom::TopWindow w;
  loom::Label caption;
  w.Add(caption);
  caption.SetText("Width: ");
  w.Open();
  HWND shown = GetWindow(NativeWindow(w), GW_CHILD); // asking for the caption's window would make it
  ASSERT_NE(shown, nullptr) << "the open window has no control in it";
  EXPECT_EQ(TextOf(shown), L"Width: ");
  EXPECT_EQ(shown, NativeWindow(caption));
  w.Close();
}

TEST(Win32TopWindow, RunEndsOnWmCloseWithTheWindowHidden) {
  loom::TopWindow w;
  // WM_CLOSE is posted before Run starts. Run must take it, return CANCEL and leave the window
  // closed.
  PostMessageW(NativeWindow(w), WM_CLOSE, 0, 0);
  EXPECT_EQ(w.Run(), loom::TopWindow::CANCEL);
  EXPECT_FALSE(w.IsOpen());
}

// A window with a button whose push does what the test asks, during Run.
struct Pushable {
  // A sized window with a button at its top-left, so client point 2,2 lies on the button.
  Pushable() {
    window.SetRect(0, 0, 120, 60);
    window.Add(button);
    button.LeftPos(0, 100).TopPos(0, 30);
  }
  void PushDuringRun() {
    // Posted, so the press and release only happen once Run's loop handles them.
    PostMessageW(NativeWindow(button), WM_LBUTTONDOWN, MK_LBUTTON, At(2, 2));
    PostMessageW(NativeWindow(button), WM_LBUTTONUP, 0, At(2, 2));
  }
  loom::TopWindow window;
  loom::Button button;
};

TEST(Win32TopWindow, BreakEndsRunWithItsCodeAndLeavesTheWindowOpen) {
  Pushable p;
  // Break ends Run with the code given, but unlike WM_CLOSE it leaves the window open, hence the
  // Close after.
  p.button.WhenPush = [&] { p.window.Break(loom::TopWindow::OK); };
  p.PushDuringRun();
  EXPECT_EQ(p.window.Run(), loom::TopWindow::OK);
  EXPECT_TRUE(p.window.IsOpen());
  p.window.Close();
}

struct ModalRow {
  const char *name;
  bool appmodal;
};

class Win32TopWindowModality : public testing::TestWithParam<ModalRow> {};

TEST_P(Win32TopWindowModality, AppModalRunDisablesTheOtherWindowsWhileItRuns) {
  loom::TopWindow other;
  other.Open();
  Pushable p;
  bool other_enabled_during_run = true;
  p.button.WhenPush = [&] {
    // Records, during the run, whether the other open window could take input; closing the window
    // then ends Run.
    other_enabled_during_run = IsWindowEnabled(NativeWindow(other));
    p.window.Close();
  };
  p.PushDuringRun();
  p.window.Run(GetParam().appmodal);
  EXPECT_EQ(other_enabled_during_run, !GetParam().appmodal);
  // After Run, the other window must be enabled again whichever way Run went.
  EXPECT_TRUE(IsWindowEnabled(NativeWindow(other)));
  other.Close();
}

INSTANTIATE_TEST_SUITE_P(Runs, Win32TopWindowModality,
                         testing::Values(ModalRow{"AppModal", true}, ModalRow{"NotModal", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Win32TopWindow, OpeningFocusesTheFirstFieldAndTabMovesThroughTheFieldsInOrder) {
  loom::TopWindow w;
  loom::Label caption;
  loom::EditField first, second, probe;
  w.SetRect(0, 0, 200, 100);
  w.Add(caption);
  w.Add(first);
  w.Add(second);
  w.Add(probe);
  caption.SetText("Width: ");
  // A character posted to the probe, behind the keys, looks at the focus then
  // without moving it.
  std::vector<HWND> seen;
  // Each 'x' character reaching the probe records the focus at that moment. The second one holds
  // Shift down, so the next Tab goes backwards. The third releases Shift and closes the window.
  probe.WhenAction = [&] {
    seen.push_back(GetFocus());
    if (seen.size() == 2)
      SetShift(true); // for the Tab that follows
    if (seen.size() == 3) {
      SetShift(false);
      w.Close();
    }
  };
  auto look = [&] { PostMessageW(NativeWindow(probe), WM_CHAR, L'x', 1); };
  // Opening must put the focus in the first field, which the first look sees.
  w.Open();
  SetFocus(NativeWindow(w));
  look();
  // Tab from the first field must reach the second field, skipping the caption.
  PostMessageW(NativeWindow(first), WM_KEYDOWN, VK_TAB, 1);
  look();
  // With Shift held this Tab goes back, so the third look sees the first field again.
  PostMessageW(NativeWindow(second), WM_KEYDOWN, VK_TAB, 1);
  look();
  w.Run();
  // Releases Shift again in case Run ended before the third look.
  SetShift(false);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], NativeWindow(first));
  EXPECT_EQ(seen[1], NativeWindow(second));
  EXPECT_EQ(seen[2], NativeWindow(first));
}

TEST(Win32TopWindow, ExceptionFromAHandlerLeavesRunAndTheWindowStillWorks) {
  Pushable p;
  p.button.WhenPush = [] { throw std::runtime_error("from the handler"); };
  p.PushDuringRun();
  // The handler's exception must pass out of Run. The same window must then run again and end with
  // CANCEL when the next push closes it.
  EXPECT_THROW(p.window.Run(), std::runtime_error);
  p.button.WhenPush = [&] { p.window.Close(); };
  p.PushDuringRun();
  EXPECT_EQ(p.window.Run(), loom::TopWindow::CANCEL);
}

TEST(Win32TopWindow, ExitRequestFromAHandlerLeavesRunAsExitExc) {
  Pushable p;
  // Exit from inside a handler must leave Run as ExitExc while keeping the code 3. The code is
  // reset afterwards so later tests start from 0.
  p.button.WhenPush = [] { loom::Exit(3); };
  p.PushDuringRun();
  EXPECT_THROW(p.window.Run(), loom::ExitExc);
  EXPECT_EQ(loom::GetExitCode(), 3);
  loom::SetExitCode(0);
}

} // namespace
