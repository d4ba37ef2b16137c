// The application's life as a program lives it: RunGuiApp with the Qt back end
// on the offscreen platform, which it starts and shuts down itself (so this
// binary makes no QApplication of its own). Windows the main body leaves open
// are closed before the window system goes, and an exit request raised by a
// control during a window's run ends the application with its code.
#include <loom/Gui.h>
#include <loom/qt/Native.h>

#include <QTest>
#include <gtest/gtest.h>

#include "../support/RunWith.h"

#include <memory>

namespace {

using loom::TopWindow;

// Qt keeps the argv of its application; this one outlives every run.
char program_name[] = "run_gui_app_test";
char *argv[] = {program_name, nullptr};

class RunGuiApp : public testing::Test {
protected:
  void SetUp() override { loom::SetExitCode(0); }
  void TearDown() override { loom::SetExitCode(0); }
};

// Outlive the main body, as a window that is a static or on the heap does.
struct LeftBehind {
  TopWindow first, second, never_opened;
};
std::unique_ptr<LeftBehind> left;
bool open_when_the_body_returned = false;

TEST_F(RunGuiApp, WindowsLeftOpenAreClosedBeforeTheWindowSystemGoes) {
  EXPECT_EQ(loom::RunGuiApp(1, argv, nullptr,
                            [] {
                              left = std::make_unique<LeftBehind>();
                              left->first.Open();
                              left->second.Open();
                              open_when_the_body_returned = left->first.IsOpen() && left->second.IsOpen();
                            }),
            0);
  ASSERT_TRUE(open_when_the_body_returned);
  EXPECT_FALSE(left->first.IsOpen());
  EXPECT_FALSE(left->second.IsOpen());
  EXPECT_FALSE(left->never_opened.IsOpen());
  if (left->first.IsOpen() || left->second.IsOpen())
    (void)left.release(); // an open window cannot be destroyed without its window system
  left.reset(); // closed, they can: as statics are at the end of a program
}

bool went_on_after_run = false;

TEST_F(RunGuiApp, ExitRequestFromAControlEndsTheRunAndTheApplicationWithItsCode) {
  EXPECT_EQ(loom::RunGuiApp(1, argv, nullptr,
                            [] {
                              TopWindow window;
                              loom::Button button;
                              button.LeftPos(0, 50).TopPos(0, 20);
                              window.Add(button);
                              window.SetRect(0, 0, 100, 50);
                              button.WhenPush = [] { loom::Exit(3); };
                              loom::test::RunWith(window, false, [&] {
                                QTest::mousePress(loom::qt::NativeWidget(button), Qt::LeftButton);
                              });
                              went_on_after_run = true;
                            }),
            3);
  EXPECT_FALSE(went_on_after_run) << "the exit request must leave the main body";
}

} // namespace
