// Qt back end: TopWindow's widget, its local event loop and its modality.
#include "Peer.h"

#include "../gui/Backend.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QEventLoop>
#include <QWidget>

namespace loom {

namespace {

// The widget behind a TopWindow. It forwards its size to the owner and runs a local loop that
// EndLoop or closing the window ends.
class WindowWidget final : public QWidget {
public:
  explicit WindowWidget(TopWindow &owner) : owner_(owner) {}

  void EndLoop(int code) {
    // Stored before exiting, so RunLoop returns it. With no loop running, the code is only kept,
    // and the next RunLoop resets it.
    code_ = code;
    if (loop_)
      loop_->exit();
  }

  int RunLoop() {
    QEventLoop loop;
    loop_ = &loop;
    // A loop ended without a code, such as by a callback's exception exiting every loop, returns
    // CANCEL.
    code_ = TopWindow::CANCEL;
    qt::RunLoop(loop);
    // The loop is local: cleared so that a later EndLoop does not exit a destroyed loop.
    loop_ = nullptr;
    return code_;
  }

protected:
  void closeEvent(QCloseEvent *e) override {
    e->accept();
    EndLoop(TopWindow::CANCEL);
  }

  void resizeEvent(QResizeEvent *e) override {
    QWidget::resizeEvent(e);
    // Each resize reports the new client size to the TopWindow.
    backend::Access::ClientResized(owner_, {width(), height()});
  }

private:
  TopWindow &owner_;
  QEventLoop *loop_ = nullptr;
  int code_ = TopWindow::CANCEL;
};

WindowWidget &WindowOf(const TopWindow &w) { return *static_cast<WindowWidget *>(qt::NativeWidget(w)); }

// Qt would publish a plain QWidget window as a "filler"; screen readers look
// for a window ("frame" on AT-SPI) to announce its title.
QAccessibleInterface *WindowAccessible(const QString &, QObject *object) {
  if (auto *w = dynamic_cast<WindowWidget *>(object))
    return new QAccessibleWidget(w, QAccessible::Window);
  return nullptr;
}

} // namespace

TopWindow::TopWindow() {
  // A function-local static, so the factory is installed once, on the first TopWindow made.
  static const bool accessible = (QAccessible::installFactory(WindowAccessible), true);
  (void)accessible;
  AttachPeer(std::make_unique<Peer>(new WindowWidget(*this)));
  backend::RegisterTopWindow(*this);
}

TopWindow &TopWindow::Title(const char *title) {
  title_ = title;
  qt::NativeWidget(*this)->setWindowTitle(qt::ToQt(title_));
  return *this;
}

TopWindow &TopWindow::SetMinSize(Size sz) {
  min_size_ = sz;
  qt::NativeWidget(*this)->setMinimumSize(sz.cx, sz.cy);
  return *this;
}

void TopWindow::Open() { qt::NativeWidget(*this)->show(); }

bool TopWindow::IsOpen() const { return qt::NativeWidget(*this)->isVisible(); }

void TopWindow::Close() {
  qt::NativeWidget(*this)->hide();
  // Also ends a Run in progress, which then returns CANCEL.
  WindowOf(*this).EndLoop(TopWindow::CANCEL);
}

void TopWindow::Break(int code) { WindowOf(*this).EndLoop(code); }

int TopWindow::Run(bool appmodal) {
  QWidget *w = qt::NativeWidget(*this);
  Qt::WindowModality modality = appmodal ? Qt::ApplicationModal : Qt::NonModal;
  if (w->windowModality() != modality) {
    bool was_open = w->isVisible();
    w->hide(); // Qt takes a new modality only while the window is hidden
    w->setWindowModality(modality);
    if (was_open)
      w->show();
  }
  Open();
  int code = WindowOf(*this).RunLoop();
  // An application-modal run leaves the window non-modal again, so a later Open does not block
  // other windows.
  if (appmodal) {
    bool was_open = w->isVisible();
    w->hide();
    w->setWindowModality(Qt::NonModal);
    if (was_open)
      w->show();
  }
  // An exception a callback raised inside the loop surfaces here, after the window's modality is
  // restored.
  backend::RethrowPendingException();
  return code;
}

} // namespace loom
