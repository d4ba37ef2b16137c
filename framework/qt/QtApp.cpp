// Qt back end: the window system's part of the application's life.
#include "Peer.h"

#include "../gui/Backend.h"

#include <QApplication>
#include <QFontMetrics>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace loom {

namespace qt {

void SetZoomFromFont() {
  QFontMetrics fm(QApplication::font());
  SetLayoutZoomForFont(fm.horizontalAdvance(QString::fromLatin1(kZoomAlphabet)), fm.height());
}

} // namespace qt

namespace {

QApplication *app = nullptr;

// A message Qt gave while the window system started, kept until the start is
// known to have worked.
struct HeldMessage {
  QtMsgType type;
  std::string category, file, function;
  int line;
  QString text;
};
std::vector<HeldMessage> held;

// While the window system starts, Qt's messages wait: a start that fails (an X
// server that is named but cannot be reached, a missing platform plugin) ends
// the program with one line and exit code 1 instead of Qt's several lines and
// an abort; a start that works lets them through afterwards.
void StartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  if (type != QtFatalMsg) {
    held.push_back({type, context.category ? context.category : "", context.file ? context.file : "",
                    context.function ? context.function : "", context.line, message});
    return;
  }
  // The fatal message says only that no platform could start; the platform's
  // own first complaint says why.
  QString why = message;
  for (const HeldMessage &m : held)
    if ((m.type == QtWarningMsg || m.type == QtCriticalMsg) && m.category.starts_with("qt.qpa")) {
      why = m.text;
      break;
    }
  why = why.section(QLatin1Char('\n'), 0, 0).trimmed();
  std::fprintf(stderr, "%s: cannot start the window system: %s\n", GetProgramName().ToCString(),
               OneLine(why.toUtf8().toStdString()).ToCString());
  std::_Exit(1);
}

bool HasWindowSystem() {
  // Without one, Qt would abort the process; say so and end cleanly instead.
  return !GetEnv("QT_QPA_PLATFORM").IsEmpty() || !GetEnv("DISPLAY").IsEmpty() ||
         !GetEnv("WAYLAND_DISPLAY").IsEmpty();
}

bool Init(int &, char **argv) {
  const String name = GetProgramName();
  if (!HasWindowSystem()) {
    std::fprintf(stderr, "%s: no display: set DISPLAY (for example run it under xvfb-run)\n", name.ToCString());
    return false;
  }
  // Qt sees only the program's name: its own options (-style, -reverse, ...)
  // must not change the program.
  static std::string fallback_name = name.ToStd();
  static int qt_argc = 1;
  static char *qt_argv[] = {argv && argv[0] ? argv[0] : fallback_name.data(), nullptr};
  QtMessageHandler previous = qInstallMessageHandler(StartupMessage);
  app = new QApplication(qt_argc, qt_argv);
  qInstallMessageHandler(previous);
  for (const HeldMessage &m : held)
    qt_message_output(m.type, QMessageLogContext(m.file.c_str(), m.line, m.function.c_str(), m.category.c_str()),
                      m.text);
  held.clear();
  held.shrink_to_fit();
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
