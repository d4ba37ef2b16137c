// The Qt back end's view of a control, for code that must reach Qt itself
// (tests that send input events, benchmarks).
#pragma once

#include <loom/Gui.h>

#include <functional>

class QWidget;
class QString;

namespace loom::qt {

QWidget *NativeWidget(const Ctrl &ctrl);                      // the widget the control owns; never null
QString ToQt(const String &s);                                // UTF-8 to QString
String FromQt(const QString &s);                              // QString to UTF-8

// Whether a key is down on the keyboard right now, by its native scan code (on
// X the keycode). A button asks it when a held key seems to come up: X sends
// each auto-repeat as a release and a press, which Qt does not always mark.
enum class KeyState { Up, Down, Unknown };
using KeyStateQuery = std::function<KeyState(unsigned scan_code)>;
KeyStateQuery SetKeyStateQuery(KeyStateQuery query);          // returns the previous; empty: the platform's own

} // namespace loom::qt
