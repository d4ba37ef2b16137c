// Button under real Qt input: it pushes on the way down, repeats while held and
// acts when released over itself. Every count is exact: nothing of Qt's own
// click handling may add to them.
#include <loom/Gui.h>
#include <loom/qt/Native.h>

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Print.h"

#include <string>

namespace {

using loom::Button;
using loom::String;

struct Counts {
  int push = 0, repeat = 0, action = 0;
  friend bool operator==(const Counts &a, const Counts &b) {
    return a.push == b.push && a.repeat == b.repeat && a.action == b.action;
  }
  friend std::ostream &operator<<(std::ostream &o, const Counts &c) {
    return o << "{push " << c.push << ", repeat " << c.repeat << ", action " << c.action << "}";
  }
};

class ButtonInput : public testing::Test {
protected:
  void SetUp() override {
    button.SetLabel("Calculate");
    button.WhenPush = [this] { ++counts.push; };
    button.WhenRepeat = [this] { ++counts.repeat; };
    button.WhenAction = [this] { ++counts.action; };
    widget = qobject_cast<QPushButton *>(loom::qt::NativeWidget(button));
    ASSERT_NE(widget, nullptr);
    widget->resize(80, 24);
    repeat = widget->findChild<QTimer *>(QStringLiteral("loom-repeat"));
    ASSERT_NE(repeat, nullptr);
  }

  // What the repeat timer does when it runs out, without waiting for it.
  void RepeatTick() { QMetaObject::invokeMethod(repeat, "timeout"); }

  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods, bool autorepeat) {
    QKeyEvent e(type, key, mods, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"), autorepeat);
    QApplication::sendEvent(widget, &e);
  }

  QPoint Inside() const { return widget->rect().center(); }
  QPoint Outside() const { return QPoint(widget->width() + 10, widget->height() / 2); }

  Button button;
  QPushButton *widget = nullptr;
  QTimer *repeat = nullptr;
  Counts counts;
};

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
  EXPECT_EQ(counts, (Counts{1, 3, 1}));
}

TEST_F(ButtonInput, ReleaseOutsideDoesNothing) {
  QTest::mousePress(widget, Qt::LeftButton, {}, Inside());
  QTest::mouseRelease(widget, Qt::LeftButton, {}, Outside());
  EXPECT_EQ(counts, (Counts{1, 0, 0}));
  EXPECT_FALSE(button.IsPushed());
  EXPECT_FALSE(repeat->isActive());
}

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

TEST_F(ButtonInput, DoubleClickPushesTwice) {
  QTest::mousePress(widget, Qt::LeftButton, {}, Inside());
  QTest::mouseRelease(widget, Qt::LeftButton, {}, Inside());
  QTest::mouseDClick(widget, Qt::LeftButton, {}, Inside());
  EXPECT_EQ(counts, (Counts{2, 0, 1})) << "the second press pushes on the way down too";
  QTest::mouseRelease(widget, Qt::LeftButton, {}, Inside());
  EXPECT_EQ(counts, (Counts{2, 0, 2}));
}

TEST_F(ButtonInput, OtherMouseButtonsDoNothing) {
  for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
    QTest::mousePress(widget, b, {}, Inside());
    QTest::mouseRelease(widget, b, {}, Inside());
  }
  EXPECT_EQ(counts, (Counts{}));
  EXPECT_FALSE(repeat->isActive());
}

TEST_F(ButtonInput, LosingFocusWhileDownCancelsThePush) {
  QTest::mousePress(widget, Qt::LeftButton, {}, Inside());
  ASSERT_EQ(counts.push, 1);
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(widget, &out);
  EXPECT_FALSE(button.IsPushed());
  EXPECT_FALSE(repeat->isActive());
  QTest::mouseRelease(widget, Qt::LeftButton, {}, Inside());
  EXPECT_EQ(counts, (Counts{1, 0, 0}));
}

struct KeyRow {
  const char *name;
  int key;
  Qt::KeyboardModifiers mods;
};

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
  EXPECT_EQ(counts, (Counts{1, 3, 0}));
  EXPECT_TRUE(widget->isDown());
  Key(QEvent::KeyRelease, row.key, row.mods, false);
  EXPECT_EQ(counts, (Counts{1, 3, 1}));
  EXPECT_FALSE(widget->isDown());
}

TEST_P(ButtonKey, QTestKeyClickIsOneWholePush) {
  QTest::keyClick(widget, static_cast<Qt::Key>(GetParam().key), GetParam().mods);
  EXPECT_EQ(counts, (Counts{1, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(PushKeys, ButtonKey, testing::ValuesIn(kKeyRows),
                         [](const testing::TestParamInfo<KeyRow> &info) { return std::string(info.param.name); });

TEST_F(ButtonInput, OtherKeysAndModifiedPushKeysDoNothing) {
  QTest::keyClick(widget, Qt::Key_A);
  QTest::keyClick(widget, Qt::Key_Space, Qt::ControlModifier);
  QTest::keyClick(widget, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClick(widget, Qt::Key_Escape);
  EXPECT_EQ(counts, (Counts{}));
}

TEST_F(ButtonInput, AutoRepeatWithoutKeyDownDoesNothing) {
  Key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, true);
  Key(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, true);
  EXPECT_EQ(counts, (Counts{}));
}

TEST_F(ButtonInput, QtClickCannotActOnItsOwn) {
  widget->click();
  EXPECT_EQ(counts, (Counts{}));
}

struct LabelRow {
  const char *name;
  const char *label;
  const char *shown;
  int key;
  const char *mnemonic; // what Qt reads from the native text
};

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
  EXPECT_EQ(QKeySequence::mnemonic(w->text()).toString(), QString::fromLatin1(row.mnemonic));
  QString shown = w->text();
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
  native->activateWindow();
  QCoreApplication::processEvents(); // delivers the activation the platform queued
  ASSERT_EQ(QApplication::activeWindow(), native);

  QTest::keyClick(native, Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(counts.push, 1);
  EXPECT_EQ(counts.repeat, 0);
  EXPECT_EQ(other_counts.push, 0);
  QTest::keyClick(native, Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(counts.push, 1);
  EXPECT_EQ(other_counts.push, 0);
  window.Close();
}

} // namespace
