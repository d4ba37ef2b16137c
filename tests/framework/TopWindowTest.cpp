// Controls in a tree and top-level windows with a loop of their own.
#include <loom/Gui.h>
#include <loom/qt/Native.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "../support/Print.h"
#include "../support/RunWith.h"

#include <memory>
#include <stdexcept>

namespace {

using loom::Button;
using loom::Ctrl;
using loom::EditField;
using loom::Label;
using loom::Rect;
using loom::TopWindow;
using loom::test::RunOutcome;
using loom::test::RunWith;

// Gives the Qt widget behind any control, for checking what reached Qt.
QWidget *Native(const Ctrl &c) { return loom::qt::NativeWidget(c); }

TEST(CtrlTree, AddPlacesTheChildAndItsWidget) {
  TopWindow window;
  window.SetRect(0, 0, 200, 100);
  Label label;
  // In the 200 by 100 window these margins give edges 10 and 200 - 20 = 180, and 5 and 100 - 5 =
  // 95.
  label.HSizePos(10, 20).VSizePos(5, 5);
  window.Add(label);
  EXPECT_EQ(label.GetParent(), &window);
  EXPECT_EQ(window.GetChildCount(), 1);
  EXPECT_EQ(label.GetRect(), (Rect{10, 5, 180, 95}));
  EXPECT_EQ(Native(label)->parentWidget(), Native(window));
  // QRect holds width and height: 180 - 10 = 170 and 95 - 5 = 90.
  EXPECT_EQ(Native(label)->geometry(), QRect(10, 5, 170, 90));
  // Changing the position of a placed child moves it at once.
  label.LeftPos(3, 4);
  EXPECT_EQ(label.GetRect(), (Rect{3, 5, 7, 95}));
  EXPECT_EQ(Native(label)->geometry(), QRect(3, 5, 4, 90));
}

TEST(CtrlTree, MovingAChildToAnotherParentLeavesTheFirst) {
  TopWindow a, b;
  Button button;
  a.Add(button);
  // A repeated Add must not list the child twice.
  a.Add(button); // a second Add to the same parent changes nothing
  EXPECT_EQ(a.GetChildCount(), 1);
  // Adding to b detaches from a: a's count drops to 0 and the Qt widget is reparented.
  b.Add(button);
  EXPECT_EQ(a.GetChildCount(), 0);
  EXPECT_EQ(b.GetChildCount(), 1);
  EXPECT_EQ(button.GetParent(), &b);
  EXPECT_EQ(Native(button)->parentWidget(), Native(b));
  b.RemoveChild(button);
  EXPECT_EQ(button.GetParent(), nullptr);
  // RemoveChild detaches the Qt widget too, not just loom's parent link.
  EXPECT_EQ(Native(button)->parentWidget(), nullptr);
  b.RemoveChild(button); // not a child any more: nothing to do
  EXPECT_EQ(b.GetChildCount(), 0);
}

TEST(CtrlTree, EitherSideMayDieFirst) {
  auto window = std::make_unique<TopWindow>();
  auto field = std::make_unique<EditField>();
  Label label;
  window->Add(*field);
  window->Add(label);
  // Destroying the child first must remove it from the parent's list, or GetChild would return a
  // dangling pointer.
  field.reset(); // a child dies first: the parent forgets it
  EXPECT_EQ(window->GetChildCount(), 1);
  EXPECT_EQ(window->GetChild(0), &label);
  // Destroying the parent first must clear the child's parent link and must not take the child's
  // Qt widget with it.
  window.reset(); // the parent dies first: the child lives on, its widget too
  EXPECT_EQ(label.GetParent(), nullptr);
  ASSERT_NE(Native(label), nullptr);
  label.SetText("still here");
  EXPECT_EQ(label.GetText(), loom::String("still here"));
}

TEST(CtrlTree, ChildAddedToItselfIsRefused) {
  Label label;
  // Adding a control to itself must leave it with no children and no parent.
  label.Add(label);
  EXPECT_EQ(label.GetChildCount(), 0);
  EXPECT_EQ(label.GetParent(), nullptr);
}

TEST(TopWindowList, InOrderOfCreationWhileAlive) {
  // Counts are taken relative to windows that already exist, so windows from other tests do not
  // upset the indices.
  auto before = TopWindow::GetTopWindows().size();
  TopWindow first;
  auto second = std::make_unique<TopWindow>();
  TopWindow third;
  auto all = TopWindow::GetTopWindows();
  ASSERT_EQ(all.size(), before + 3);
  EXPECT_EQ(all[before], &first);
  EXPECT_EQ(all[before + 1], second.get());
  EXPECT_EQ(all[before + 2], &third);
  // Destroying the middle window takes it out of the list and closes the gap, keeping creation
  // order.
  second.reset();
  all = TopWindow::GetTopWindows();
  ASSERT_EQ(all.size(), before + 2);
  EXPECT_EQ(all[before + 1], &third);
}

TEST(TopWindowRun, BreakEndsRunWithItsCodeAndLeavesTheWindowOpen) {
  TopWindow window;
  window.SetRect(0, 0, 100, 50);
  // The work runs while the window's loop runs; Break ends Run with its code but leaves the window
  // open, so it must be closed afterwards.
  RunOutcome r = RunWith(window, false, [&] { window.Break(loom::TopWindow::OK); });
  EXPECT_FALSE(r.ended_by_guard);
  EXPECT_EQ(r.code, loom::TopWindow::OK);
  EXPECT_TRUE(window.IsOpen());
  window.Close();
  EXPECT_FALSE(window.IsOpen());
}

TEST(TopWindowRun, CloseEndsRunAsCancel) {
  TopWindow window;
  bool was_open = false;
  RunOutcome r = RunWith(window, false, [&] {
    was_open = window.IsOpen();
    // Closing the window during Run ends the run with CANCEL and leaves it closed.
    window.Close();
  });
  EXPECT_TRUE(was_open);
  EXPECT_FALSE(r.ended_by_guard);
  EXPECT_EQ(r.code, loom::TopWindow::CANCEL);
  EXPECT_FALSE(window.IsOpen());
}

TEST(TopWindowRun, ExceptionFromACallbackLeavesRunAfterTheLoop) {
  TopWindow window;
  Button button;
  button.LeftPos(0, 50).TopPos(0, 20);
  window.Add(button);
  window.SetRect(0, 0, 100, 50);
  button.WhenPush = [] { throw std::runtime_error("from a callback"); };
  // The exception must come out of RunWith instead of being swallowed inside the event loop.
  EXPECT_THROW(RunWith(window, false, [&] { QTest::mousePress(Native(button), Qt::LeftButton); }),
               std::runtime_error);
  // The loop is gone, the window still works: a second Run ends normally.
  QTest::mouseRelease(Native(button), Qt::LeftButton);
  RunOutcome r = RunWith(window, false, [&] { window.Break(7); });
  EXPECT_FALSE(r.ended_by_guard);
  EXPECT_EQ(r.code, 7);
  window.Close();
}

TEST(TopWindowRun, NestedRunsEndInnermostFirst) {
  TopWindow outer, inner;
  RunOutcome in;
  RunOutcome out = RunWith(outer, false, [&] {
    in = RunWith(inner, false, [&] { inner.Break(5); });
    outer.Break(6);
  });
  EXPECT_FALSE(in.ended_by_guard);
  EXPECT_EQ(in.code, 5);
  EXPECT_FALSE(out.ended_by_guard);
  EXPECT_EQ(out.code, 6);
  inner.Close();
  outer.Close();
}

TEST(TopWindowSize, MinSizeAndTitleReachTheWidget) {
  TopWindow window;
  // A title keeps its '&' as written; unlike a label, it is not read for an access key.
  window.Title("A & B").SetMinSize({120, 80});
  EXPECT_EQ(window.GetTitle(), loom::String("A & B"));
  EXPECT_EQ(Native(window)->windowTitle(), QStringLiteral("A & B"));
  EXPECT_EQ(window.GetMinSize(), (loom::Size{120, 80}));
  EXPECT_EQ(Native(window)->minimumSize(), QSize(120, 80));
}

} // namespace
