// Button under real Qt input: it pushes on the way down, repeats while held and
// acts when released over itself. Every count is exact: nothing of Qt's own
// click handling may add to them.
#include <loom/Gui.h>
#include <loom/qt/Native.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "../support/Print.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using loom::Button;
using loom::String;

// A tally of each callback the button fires. Tests compare whole tallies, and the equality and
// stream operators let a failing EXPECT_EQ print all three numbers at once.
struct Counts {
  int push = 0, repeat = 0, action = 0;
  friend bool operator==(const Counts &a, const Counts &b) {
    return a.push == b.push && a.repeat == b.repeat && a.action == b.action;
  }
  friend std::ostream &operator<<(std::ostream &o, const Counts &c) {
    return o << "{push " << c.push << ", repeat " << c.repeat << ", action " << c.action << "}";
  }
};

// Each test gets a fresh Button wired to bump counts, plus its native QPushButton and the repeat
// timer that is found by object name. SetUp asserts that both exist, so test bodies use widget and
// repeat without null checks.
class ButtonInput : public testing::Test {
protected:
  void SetUp() override {
    button.SetLabel("Calculate");
    button.WhenPush = [this] { ++counts.push; };
    button.WhenRepeat = [this] { ++counts.repeat; };
    button.WhenAction = [this] { ++counts.action; };
    // qobject_cast gives null if the native widget is no QPushButton. The ASSERT below then ends
    // SetUp, and gtest skips the test body.
    widget = qobject_cast<QPushButton *>(loom::qt::NativeWidget(button));
    ASSERT_NE(widget, nullptr);
    // A fixed 80x24 size gives Inside and Outside fixed points: the rect runs from 0,0 to 79,23,
    // so its center is (39, 11).
    widget->resize(80, 24);
    // If the button's timer has another object name, findChild returns null and the ASSERT stops
    // the test here.
    repeat = widget->findChild<QTimer *>(QStringLiteral("loom-repeat"));
    ASSERT_NE(repeat, nullptr);
  }

  // What the repeat timer does when it runs out, without waiting for it.
  void RepeatTick() { QMetaObject::invokeMethod(repeat, "timeout"); }

  // Sends the event straight to the widget, whatever has focus. Space carries a blank as its text,
  // and Return and Enter both carry a carriage return; autorepeat sets the flag that isAutoRepeat
  // reports.
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods, bool autorepeat) {
    QKeyEvent e(type, key, mods, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"), autorepeat);
    QApplication::sendEvent(widget, &e);
  }

  // A key event as X delivers it: its keycode and the server's time stamp.
  void XKey(QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint64 time, bool marked = false) {
    // The scan code is always kScanCode, and the native virtual key and modifiers are 0, so the
    // key state query can only be asked about kScanCode.
    QKeyEvent e(type, key, mods, kScanCode, 0, 0, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"),
                marked);
    // The tests below rely on this stamp: a press with its release's stamp is a repeat, while a
    // later stamp is a new press.
    e.setTimestamp(time);
    QApplication::sendEvent(widget, &e);
  }
  // The value FakeKeyboard::asked is compared against in
  // UnmarkedRepeatsRepeatAndOnlyTheRealReleaseActs.
  static constexpr unsigned kScanCode = 65;

  // With the size from SetUp this is (39, 11).
  QPoint Inside() const { return widget->rect().center(); }
  // Ten pixels past the right edge at half height: (90, 12), outside the widget's rect.
  QPoint Outside() const { return QPoint(widget->width() + 10, widget->height() / 2); }

  Button button;
  QPushButton *widget = nullptr;
  QTimer *repeat = nullptr;
  // Starts at zero in every test, because gtest builds a new fixture for each one.
  Counts counts;
};

// The push fires on the press, not on the release, and loom's IsPushed and Qt's isDown are checked
// together at both steps so that the two down states agree.
TEST_F(ButtonInput, MousePressPushesOnceBeforeTheRelease) {
  QTest::mousePress(widget, Qt::LeftButton, {}, Inside());
  EXPECT_EQ(counts, (Counts{1, 0, 0}));
  EXPECT_TRUE(button.IsPushed());
  EXPECT_TRUE(widget->isDown());
  QTest::mouseRelease(widget, Qt::LeftButton, {}, Inside());
  EXPECT_EQ(counts, (Counts{1, 0, 1}));
  EXPECT_FALSE(button.IsPushed());
  EXPECT_FALSE(widget->isDown());
}

// Each tick is one WhenRepeat, and the press itself counts as a push only, not as a first repeat.
TEST_F(ButtonInput, HoldingRepeatsWithoutPushingAgain) {
  QTest::mousePress(widget, Qt::LeftButton, {}, Inside());
  EXPECT_TRUE(repeat->isActive());
  RepeatTick();
  RepeatTick();
  RepeatTick();
  EXPECT_EQ(counts, (Counts{1, 3, 0}));
  QTest::mouseRelease(widget, Qt::LeftButton, {}, Inside());
  EXPECT_FALSE(repeat->isActive());
  RepeatTick(); // a tick already queued when the button came up
  // The late tick must add nothing, so repeat stays 3 while the release adds the action.
  EXPECT_EQ(counts, (Counts{1, 3, 1}));
}

// A release away from the button ends the push without WhenAction and stops the timer, so no
// repeats follow.
TEST_F(ButtonInput, ReleaseOutsideDoesNothing) {
  QTest::mousePress(widget, Qt::LeftButton, {}, Inside());
  QTest::mouseRelease(widget, Qt::LeftButton, {}, Outside());
  EXPECT_EQ(counts, (Counts{1, 0, 0}));
  EXPECT_FALSE(button.IsPushed());
  EXPECT_FALSE(repeat->isActive());
}

// Off the button, isDown clears and a tick counts nothing; back over it, isDown is set again and
// ticks count. Only what a tick does is checked here, not whether the timer runs.
TEST_F(ButtonInput, DraggedOutsideItStopsRepeatingUntilBackOver) {
  QTest::mousePress(widget, Qt::LeftButton, {}, Inside());
  QTest::mouseMove(widget, Outside());
  EXPECT_FALSE(widget->isDown());
  RepeatTick();
  EXPECT_EQ(counts.repeat, 0);
  QTest::mouseMove(widget, Inside());
  EXPECT_TRUE(widget->isDown());
  RepeatTick();
  EXPECT_EQ(counts.repeat, 1);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, Inside());
  EXPECT_EQ(counts, (Counts{1, 1, 1}));
}

// The second press comes through QTest::mouseDClick, and it must push like any press; its action
// waits for the release that follows.
TEST_F(ButtonInput, DoubleClickPushesTwice) {
  QTest::mousePress(widget, Qt::LeftButton, {}, Inside());
  QTest::mouseRelease(widget, Qt::LeftButton, {}, Inside());
  QTest::mouseDClick(widget, Qt::LeftButton, {}, Inside());
  EXPECT_EQ(counts, (Counts{2, 0, 1})) << "the second press pushes on the way down too";
  QTest::mouseRelease(widget, Qt::LeftButton, {}, Inside());
  EXPECT_EQ(counts, (Counts{2, 0, 2}));
}

// Only the left button pushes: right and middle presses neither count nor start the repeat timer.
TEST_F(ButtonInput, OtherMouseButtonsDoNothing) {
  for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
    QTest::mousePress(widget, b, {}, Inside());
    QTest::mouseRelease(widget, b, {}, Inside());
  }
  EXPECT_EQ(counts, (Counts{}));
  EXPECT_FALSE(repeat->isActive());
}

// Losing focus while held cancels the push, so the later release gives no action even though it is
// over the button.
TEST_F(ButtonInput, LosingFocusWhileDownCancelsThePush) {
  QTest::mousePress(widget, Qt::LeftButton, {}, Inside());
  // A fatal check here, so that the rest of the test measures only the cancel.
  ASSERT_EQ(counts.push, 1);
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(widget, &out);
  EXPECT_FALSE(button.IsPushed());
  EXPECT_FALSE(repeat->isActive());
  QTest::mouseRelease(widget, Qt::LeftButton, {}, Inside());
  EXPECT_EQ(counts, (Counts{1, 0, 0}));
}

// One push key as a key code plus modifiers; name becomes the suffix of the test's name.
struct KeyRow {
  const char *name;
  int key;
  Qt::KeyboardModifiers mods;
};

// gtest prints a parameter through PrintTo, so a failure shows the row's name and not its bytes.
void PrintTo(const KeyRow &row, std::ostream *os) { *os << row.name; }

// Enter comes twice: keypad Enter carries KeypadModifier, yet it must still push, unlike the Ctrl
// and Shift cases in OtherKeysAndModifiedPushKeysDoNothing.
const KeyRow kKeyRows[] = {
    {"space", Qt::Key_Space, Qt::NoModifier},
    {"return", Qt::Key_Return, Qt::NoModifier},
    {"enter", Qt::Key_Enter, Qt::NoModifier},
    {"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier},
};

class ButtonKey : public ButtonInput, public testing::WithParamInterface<KeyRow> {};

TEST_P(ButtonKey, PushesOnKeyDownOnceAndActsOnKeyUp) {
  const KeyRow &row = GetParam();
  Key(QEvent::KeyPress, row.key, row.mods, false);
  EXPECT_EQ(counts, (Counts{1, 0, 0}));
  EXPECT_TRUE(widget->isDown());
  // Held: the window system repeats the key as release/press pairs marked auto-repeat.
  for (int i = 0; i < 3; ++i) {
    Key(QEvent::KeyRelease, row.key, row.mods, true);
    Key(QEvent::KeyPress, row.key, row.mods, true);
  }
  // Three release/press pairs give three repeats, and none of the auto-repeat releases acts.
  EXPECT_EQ(counts, (Counts{1, 3, 0}));
  EXPECT_TRUE(widget->isDown());
  Key(QEvent::KeyRelease, row.key, row.mods, false);
  EXPECT_EQ(counts, (Counts{1, 3, 1}));
  EXPECT_FALSE(widget->isDown());
}

// The keyboard as the X server's key map shows it, and what the button asked.
class FakeKeyboard {
public:
  // Installs a key state query for the object's lifetime that records each scan code asked and
  // answers with state. The destructor puts back the query that was there before, so fakes must be
  // destroyed in reverse order of construction.
  FakeKeyboard() {
    previous_ = loom::qt::SetKeyStateQuery([this](unsigned code) {
      asked.push_back(code);
      return state;
    });
  }
  ~FakeKeyboard() { loom::qt::SetKeyStateQuery(previous_); }
  // Down by default, so each release reads as part of a held key until the test sets Up.
  loom::qt::KeyState state = loom::qt::KeyState::Down;
  std::vector<unsigned> asked;

private:
  loom::qt::KeyStateQuery previous_;
};

// Under load Qt leaves repeats unmarked: a release and a press with one time
// stamp, the press not yet read when the release is handled.
TEST_P(ButtonKey, UnmarkedRepeatsRepeatAndOnlyTheRealReleaseActs) {
  const KeyRow &row = GetParam();
  FakeKeyboard keyboard;
  XKey(QEvent::KeyPress, row.key, row.mods, 1000);
  EXPECT_EQ(counts, (Counts{1, 0, 0}));
  // Five repeats at t = 1500, 1540, 1580, 1620 and 1660, each release sharing its stamp with its
  // press.
  for (quint64 t = 1500; t < 1500 + 5 * 40; t += 40) {
    // Only the 1580 pair carries Qt's auto-repeat flag; the other four are unmarked.
    const bool marked = t == 1580; // Qt marked this one
    XKey(QEvent::KeyRelease, row.key, row.mods, t, marked);
    EXPECT_EQ(counts.action, 0) << "a repeat's release at " << t;
    EXPECT_TRUE(widget->isDown());
    XKey(QEvent::KeyPress, row.key, row.mods, t, marked);
  }
  EXPECT_EQ(counts, (Counts{1, 5, 0}));
  keyboard.state = loom::qt::KeyState::Up;
  // 1733 is later than the last press at 1660, and the key map now says Up, so this is the real
  // release.
  XKey(QEvent::KeyRelease, row.key, row.mods, 1733);
  EXPECT_EQ(counts, (Counts{1, 5, 1}));
  EXPECT_FALSE(widget->isDown());
  EXPECT_FALSE(button.IsPushed());
  // Five asks: the four unmarked repeat releases plus the final release at 1733. The marked
  // release at 1580 is never looked up.
  EXPECT_EQ(keyboard.asked, std::vector<unsigned>(5, kScanCode)) << "the key map is asked for each unmarked release";
}

// With X's detectable auto-repeat a held key sends presses only.
TEST_P(ButtonKey, PressesWithoutReleasesAreRepeats) {
  const KeyRow &row = GetParam();
  FakeKeyboard keyboard;
  XKey(QEvent::KeyPress, row.key, row.mods, 1000);
  XKey(QEvent::KeyPress, row.key, row.mods, 1500);
  XKey(QEvent::KeyPress, row.key, row.mods, 1540);
  EXPECT_EQ(counts, (Counts{1, 2, 0}));
  keyboard.state = loom::qt::KeyState::Up;
  XKey(QEvent::KeyRelease, row.key, row.mods, 1560);
  EXPECT_EQ(counts, (Counts{1, 2, 1}));
}

// Let go and pressed again before the button read the key map: the release
// looked like a repeat's, but the press that follows has a time of its own.
TEST_P(ButtonKey, ReleaseAndNewPressBeforeTheKeyMapIsReadPushAgain) {
  const KeyRow &row = GetParam();
  FakeKeyboard keyboard;
  XKey(QEvent::KeyPress, row.key, row.mods, 1000);
  XKey(QEvent::KeyRelease, row.key, row.mods, 1100);
  EXPECT_EQ(counts, (Counts{1, 0, 0}));
  XKey(QEvent::KeyPress, row.key, row.mods, 1180);
  EXPECT_EQ(counts, (Counts{2, 0, 1}));
  keyboard.state = loom::qt::KeyState::Up;
  XKey(QEvent::KeyRelease, row.key, row.mods, 1300);
  EXPECT_EQ(counts, (Counts{2, 0, 2}));
}

// One unmarked press and release from QTest must count exactly once.
TEST_P(ButtonKey, QTestKeyClickIsOneWholePush) {
  QTest::keyClick(widget, static_cast<Qt::Key>(GetParam().key), GetParam().mods);
  EXPECT_EQ(counts, (Counts{1, 0, 1}));
}

// gtest needs these names to be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PushKeys, ButtonKey, testing::ValuesIn(kKeyRows),
                         [](const testing::TestParamInfo<KeyRow> &info) { return std::string(info.param.name); });

// A Ctrl+Space press must not even show the button down. Select, A, Escape and the modified push
// keys fire nothing.
TEST_F(ButtonInput, OtherKeysAndModifiedPushKeysDoNothing) {
  QTest::keyPress(widget, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_FALSE(widget->isDown()) << "Qt's own press on Space must not show";
  QTest::keyRelease(widget, Qt::Key_Space, Qt::ControlModifier);
  QTest::keyClick(widget, Qt::Key_Select);
  QTest::keyClick(widget, Qt::Key_A);
  QTest::keyClick(widget, Qt::Key_Space, Qt::ControlModifier);
  QTest::keyClick(widget, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClick(widget, Qt::Key_Escape);
  EXPECT_EQ(counts, (Counts{}));
}

// An auto-repeat press with no real press before it is ignored, and so is its release.
TEST_F(ButtonInput, AutoRepeatWithoutKeyDownDoesNothing) {
  Key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, true);
  Key(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, true);
  EXPECT_EQ(counts, (Counts{}));
}

// The key push ends on the release of its key even if Shift is now held; modifiers are weighed
// only on the press.
TEST_F(ButtonInput, ReleaseWithAModifierNowStillEndsTheKeyPush) {
  Key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, false);
  Key(QEvent::KeyRelease, Qt::Key_Space, Qt::ShiftModifier, false);
  EXPECT_EQ(counts, (Counts{1, 0, 1}));
  EXPECT_FALSE(widget->isDown());
}

// Qt's programmatic press, which assistive technologies reach through the
// accessible "Press" action, is one whole push: WhenPush, then WhenAction.
struct QtPressRow {
  const char *name;
  void (*press)(QPushButton *);
};

void PrintTo(const QtPressRow &row, std::ostream *os) { *os << row.name; }

const QtPressRow kQtPressRows[] = {
    {"click", [](QPushButton *w) { w->click(); }},
    {"animate_click", [](QPushButton *w) { w->animateClick(); }},
    {"accessible_press",
     [](QPushButton *w) {
       // The lambda returns void, so ASSERT_* may be used. A failure returns from the lambda only,
       // and the test then fails on the counts after the wait times out.
       QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
       ASSERT_NE(a, nullptr);
       ASSERT_NE(a->actionInterface(), nullptr);
       ASSERT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
       a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
     }},
};

class ButtonQtPress : public ButtonInput, public testing::WithParamInterface<QtPressRow> {};

TEST_P(ButtonQtPress, IsOneWholePush) {
  GetParam().press(widget);
  EXPECT_EQ(counts.push, 1) << "the push comes at once";
  // animateClick releases later through Qt's event loop, so the action is awaited for up to 10000
  // ms; the other presses may already have acted by now.
  EXPECT_TRUE(QTest::qWaitFor([&] { return counts.action == 1; }, 10000)) << counts;
  EXPECT_EQ(counts, (Counts{1, 0, 1}));
  EXPECT_FALSE(button.IsPushed());
  // A mouse push afterwards must add exactly one push and one action, which shows that the
  // programmatic press left no state behind.
  QTest::mousePress(widget, Qt::LeftButton, {}, Inside());
  QTest::mouseRelease(widget, Qt::LeftButton, {}, Inside());
  EXPECT_EQ(counts, (Counts{2, 0, 2})) << "the mouse still pushes once after it";
}

INSTANTIATE_TEST_SUITE_P(Presses, ButtonQtPress, testing::ValuesIn(kQtPressRows),
                         [](const testing::TestParamInfo<QtPressRow> &info) { return std::string(info.param.name); });

// A push ends only by what began it: what else goes down and comes up while
// the button is held (the mouse, the other push key, held or not) neither
// ends that push, nor pushes or repeats.
enum class Way { Mouse, Space, Enter };

// begin starts the push, and other goes down, held, and comes up while begin is still down.
struct OverlapRow {
  const char *name;
  Way begin, other;
};

void PrintTo(const OverlapRow &row, std::ostream *os) { *os << row.name; }

// Each pair of ways is taken in both orders.
const OverlapRow kOverlapRows[] = {
    {"mouse_then_space", Way::Mouse, Way::Space},   {"mouse_then_enter", Way::Mouse, Way::Enter},
    {"space_then_mouse", Way::Space, Way::Mouse},   {"space_then_enter", Way::Space, Way::Enter},
    {"enter_then_space", Way::Enter, Way::Space},   {"enter_then_mouse", Way::Enter, Way::Mouse},
};

class ButtonOverlap : public ButtonInput, public testing::WithParamInterface<OverlapRow> {
protected:
  // Way::Enter means Qt::Key_Return, not the keypad key.
  static int KeyOf(Way way) { return way == Way::Space ? Qt::Key_Space : Qt::Key_Return; }
  // With held, one auto-repeat release/press pair follows the real press, as a held key would
  // send.
  void Down(Way way, bool held) {
    if (way == Way::Mouse) {
      QTest::mousePress(widget, Qt::LeftButton, {}, Inside());
      return;
    }
    Key(QEvent::KeyPress, KeyOf(way), Qt::NoModifier, false);
    if (held) {
      Key(QEvent::KeyRelease, KeyOf(way), Qt::NoModifier, true);
      Key(QEvent::KeyPress, KeyOf(way), Qt::NoModifier, true);
    }
  }
  void Up(Way way) {
    if (way == Way::Mouse)
      QTest::mouseRelease(widget, Qt::LeftButton, {}, Inside());
    else
      Key(QEvent::KeyRelease, KeyOf(way), Qt::NoModifier, false);
  }
};

TEST_P(ButtonOverlap, OnlyWhatBeganThePushEndsIt) {
  const OverlapRow &row = GetParam();
  Down(row.begin, false);
  ASSERT_EQ(counts, (Counts{1, 0, 0}));
  // other is held, so its repeat pair must count as no repeat of this push.
  Down(row.other, true);
  Up(row.other);
  EXPECT_EQ(counts, (Counts{1, 0, 0}));
  EXPECT_TRUE(button.IsPushed());
  EXPECT_TRUE(widget->isDown());
  Up(row.begin);
  EXPECT_EQ(counts, (Counts{1, 0, 1}));
  EXPECT_FALSE(button.IsPushed());
  EXPECT_FALSE(widget->isDown());
}

INSTANTIATE_TEST_SUITE_P(Ways, ButtonOverlap, testing::ValuesIn(kOverlapRows),
                         [](const testing::TestParamInfo<OverlapRow> &info) { return std::string(info.param.name); });

// label is loom text with & marks, shown is the text without them, and key is the access key in
// upper case, or 0 for none.
struct LabelRow {
  const char *name;
  const char *label;
  const char *shown;
  int key;
  const char *mnemonic; // what Qt reads from the native text
};

void PrintTo(const LabelRow &row, std::ostream *os) { *os << row.name; }

// Traced "R&&&D": "&&" stands for one literal ampersand, then "&D" marks D, giving shown "R&D" and
// key 'D'.
const LabelRow kLabelRows[] = {
    {"access_key", "&Go", "Go", 'G', "Alt+G"},
    {"key_inside", "Calc&ulate", "Calculate", 'U', "Alt+U"},
    {"double_ampersand_is_no_key", "&&Co", "&Co", 0, ""},
    {"ampersand_then_key", "R&&&D", "R&D", 'D', "Alt+D"},
    {"no_key", "Calculate", "Calculate", 0, ""},
};

class ButtonLabel : public testing::TestWithParam<LabelRow> {};

TEST_P(ButtonLabel, ShowsTextAndOnlyItsOwnAccessKey) {
  const LabelRow &row = GetParam();
  Button b;
  b.SetLabel(row.label);
  EXPECT_EQ(b.GetLabel(), String(row.shown));
  EXPECT_EQ(b.GetAccessKey(), row.key);
  auto *w = qobject_cast<QPushButton *>(loom::qt::NativeWidget(b));
  // Qt reads its own & marking from the native text, so that text must mark the same letter as
  // loom does, and no letter for "&&Co".
  EXPECT_EQ(QKeySequence::mnemonic(w->text()).toString(), QString::fromLatin1(row.mnemonic));
  QString shown = w->text();
  // Strips the marks as Qt shows them. "&&" becomes a placeholder, each lone "&" is removed, and
  // the placeholder turns back into "&"; for "R&&&D" this gives "R\x01&D", then "R\x01D", then
  // "R&D".
  shown.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
  EXPECT_EQ(shown, QString::fromUtf8(row.shown));
}

INSTANTIATE_TEST_SUITE_P(Labels, ButtonLabel, testing::ValuesIn(kLabelRows),
                         [](const testing::TestParamInfo<LabelRow> &info) { return std::string(info.param.name); });

TEST(ButtonAccessKey, AltKeyInAShownWindowPushes) {
  loom::TopWindow window;
  Button go, other;
  go.SetLabel("&Go").LeftPos(10, 60).TopPos(10, 24);
  other.SetLabel("&Stop").LeftPos(80, 60).TopPos(10, 24);
  window.Add(go);
  window.Add(other);
  window.SetRect(0, 0, 200, 60);
  Counts counts, other_counts;
  go.WhenPush = [&] { ++counts.push; };
  go.WhenAction = [&] { ++counts.action; };
  go.WhenRepeat = [&] { ++counts.repeat; };
  other.WhenPush = [&] { ++other_counts.push; };
  window.Open();
  QWidget *native = loom::qt::NativeWidget(window);
  // Alt shortcuts reach only the active window, so the window is activated and the activation is
  // asserted before any key is sent.
  native->activateWindow();
  QCoreApplication::processEvents(); // delivers the activation the platform queued
  ASSERT_EQ(QApplication::activeWindow(), native);

  // Alt+G is one whole push of go only; its action shows at the mouse step, where counts reads {2,
  // 0, 1}.
  QTest::keyClick(native, Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(counts.push, 1);
  EXPECT_EQ(counts.repeat, 0);
  EXPECT_EQ(other_counts.push, 0);
  // Alt+X names no button, so neither button counts.
  QTest::keyClick(native, Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(counts.push, 1);
  EXPECT_EQ(other_counts.push, 0);

  // Held by the mouse, the button takes its access key as nothing.
  QWidget *go_widget = loom::qt::NativeWidget(go);
  // The mouse press makes the second push, and the action of 1 comes from the Alt+G click.
  QTest::mousePress(go_widget, Qt::LeftButton, {}, go_widget->rect().center());
  EXPECT_EQ(counts, (Counts{2, 0, 1}));
  QTest::keyClick(native, Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(counts, (Counts{2, 0, 1}));
  EXPECT_TRUE(go.IsPushed());
  QTest::mouseRelease(go_widget, Qt::LeftButton, {}, go_widget->rect().center());
  // Only the mouse release ends the push, with the second action.
  EXPECT_EQ(counts, (Counts{2, 0, 2}));
  window.Close();
}

} // namespace
