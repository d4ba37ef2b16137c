// Qt back end: the window system's part of the application's life.
#include "Peer.h"

#include <QApplication>
#include <QFontMetrics>

#include <cstdio>
#include <cstdlib>

namespace loom {

namespace qt {

void SetZoomFromFont() {
  // The layouts are drawn in units of a font 13 pixels high whose reference
  // alphabet is 312 pixels wide (6 a character); the standard font scales them.
  QFontMetrics fm(QApplication::font());
  int width = fm.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  SetLayoutZoom({std::max(width, 1), std::max(fm.height(), 1)}, {312, 13});
}

} // namespace qt

namespace {

QApplication *app = nullptr;

bool HasWindowSystem() {
  // Without one, Qt would abort the process; say so and end cleanly instead.
  return !GetEnv("QT_QPA_PLATFORM").IsEmpty() || !GetEnv("DISPLAY").IsEmpty() ||
         !GetEnv("WAYLAND_DISPLAY").IsEmpty();
}

bool Init(int &, char **argv) {
  if (!HasWindowSystem()) {
    std::fprintf(stderr, "%s: no display: set DISPLAY (for example run it under xvfb-run)\n",
                 argv && argv[0] ? argv[0] : "program");
    return false;
  }
  // Qt sees only the program's name: its own options (-style, -reverse, ...)
  // must not change the program.
  static int qt_argc = 1;
  static char *qt_argv[] = {argv && argv[0] ? argv[0] : const_cast<char *>("program"), nullptr};
  app = new QApplication(qt_argc, qt_argv);
  QApplication::setQuitOnLastWindowClosed(false);
  qt::SetZoomFromFont();
  return true;
}

void CloseTopWindows() {
  for (TopWindow *w : TopWindow::GetTopWindows())
    if (w->IsOpen())
      w->Close();
}

void Shutdown() {
  delete app;
  app = nullptr;
}

} // namespace

int RunGuiApp(int argc, char **argv, char **envp, void (*main_body)()) {
  static const GuiBackend qt_backend{Init, CloseTopWindows, Shutdown};
  return RunApplication(argc, argv, envp, qt_backend, main_body);
}

} // namespace loom
