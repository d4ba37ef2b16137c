// main() for the widget tests: a QApplication on Qt's offscreen platform and a
// layout zoom of exactly 1:1, so that layout units are pixels.
#include <loom/Core.h>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  loom::SetLayoutZoom({1, 1}, {1, 1});
  return RUN_ALL_TESTS();
}
