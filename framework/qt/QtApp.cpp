// Qt back end: the window system's part of the application's life.
#include "Peer.h"

#include "../gui/Backend.h"

#include <QApplication>
#include <QFontMetrics>

#include <cstdio>
#include <cstdlib>

namespace loom {

namespace qt {

void SetZoomFromFont() {
  QFontMetrics fm(QApplication::font());
  SetLayoutZoomForFont(fm.horizontalAdvance(QString::fromLatin1(kZoomAlphabet)), fm.height());
}

} // namespace qt

namespace {

QApplication *app = nullptr;
QtMessageHandler previous_handler = nullptr;
const char *program_name = "program";

// While the window system starts, a fatal Qt message (an X server that is
// named but cannot be reached, a missing platform plugin) ends the program
// with a message and exit code 1 instead of an abort.
void StartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s: cannot start the window system: %s\n", program_name,
                 message.toLocal8Bit().constData());
    std::_Exit(1);
  }
  if (previous_handler)
    previous_handler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

bool HasWindowSystem() {
  // Without one, Qt would abort the process; say so and end cleanly instead.
  return !GetEnv("QT_QPA_PLATFORM").IsEmpty() || !GetEnv("DISPLAY").IsEmpty() ||
         !GetEnv("WAYLAND_DISPLAY").IsEmpty();
}

bool Init(int &, char **argv) {
  if (argv && argv[0])
    program_name = argv[0];
  if (!HasWindowSystem()) {
    std::fprintf(stderr, "%s: no display: set DISPLAY (for example run it under xvfb-run)\n", program_name);
    return false;
  }
  // Qt sees only the program's name: its own options (-style, -reverse, ...)
  // must not change the program.
  static int qt_argc = 1;
  static char *qt_argv[] = {argv && argv[0] ? argv[0] : const_cast<char *>("program"), nullptr};
  previous_handler = qInstallMessageHandler(StartupMessage);
  app = new QApplication(qt_argc, qt_argv);
  qInstallMessageHandler(previous_handler);
  QApplication::setQuitOnLastWindowClosed(false);
  qt::SetZoomFromFont();
  return true;
}

void Shutdown() {
  delete app;
  app = nullptr;
}

} // namespace

int RunGuiApp(int argc, char **argv, char **envp, void (*main_body)()) {
  static const GuiBackend qt_backend{Init, backend::CloseOpenTopWindows, Shutdown};
  return RunApplication(argc, argv, envp, qt_backend, main_body);
}

} // namespace loom
