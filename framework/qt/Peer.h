// The Qt half of a control: it owns the control's widget.
#pragma once

#include <loom/Gui.h>
#include <loom/qt/Native.h>

#include <QPointer>
#include <QWidget>

class QEventLoop;

namespace loom {

class Peer {
public:
  explicit Peer(QWidget *widget) : widget_(widget) {}
  ~Peer() { delete widget_.data(); }
  Peer(const Peer &) = delete;
  Peer &operator=(const Peer &) = delete;

  QWidget *Widget() const { return widget_.data(); }

private:
  QPointer<QWidget> widget_; // QPointer: Qt may delete a widget under us (its parent's death)
};

namespace qt {

// Runs a callback from inside Qt's event dispatch. Exceptions must not unwind
// through Qt: they are kept and rethrown where the event loop returns.
void Invoke(const Event &event);

// Runs loop until it is told to exit or a callback's exception is kept.
void RunLoop(QEventLoop &loop);

} // namespace qt
} // namespace loom
