// The Qt back end's view of a control, for code that must reach Qt itself
// (tests that send input events, benchmarks).
#pragma once

#include <loom/Gui.h>

class QWidget;
class QString;

namespace loom::qt {

QWidget *NativeWidget(const Ctrl &ctrl);                      // the widget the control owns; never null
QString ToQt(const String &s);                                // UTF-8 to QString
String FromQt(const QString &s);                              // QString to UTF-8

} // namespace loom::qt
