// Qt back end: Button's widget, a QPushButton that pushes on the way down, and
// the X key map it asks about held keys.
#include "Peer.h"

#include "../gui/Backend.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

namespace loom {

namespace qt {
namespace {

// The X server's own key map: it makes an auto-repeat's release and press in
// one step, so a round trip after the release finds the key down for a repeat.
KeyState PlatformKeyState(unsigned scan_code) {
#if QT_CONFIG(xcb)
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *c = x11 ? x11->connection() : nullptr;
  if (!c || scan_code == 0 || scan_code > 255)
    return KeyState::Unknown;
  xcb_query_keymap_reply_t *map = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
  if (!map)
    return KeyState::Unknown;
  const bool down = map->keys[scan_code / 8] & (1u << (scan_code % 8));
  std::free(map);
  return down ? KeyState::Down : KeyState::Up;
#else
  (void)scan_code;
  return KeyState::Unknown;
#endif
}

KeyStateQuery key_state_query;

KeyState KeyStateOf(unsigned scan_code) {
  return key_state_query ? key_state_query(scan_code) : PlatformKeyState(scan_code);
}

} // namespace

KeyStateQuery SetKeyStateQuery(KeyStateQuery query) { return std::exchange(key_state_query, std::move(query)); }

} // namespace qt

namespace {

// A QPushButton for the look only: the push happens on the way down, so Qt's
// click-on-release is never used for the mouse or the keys. Qt's programmatic
// press (click(), animateClick(), which the accessible "Press" action uses) is
// one whole push: its pressed() pushes, its released() ends the push. A push
// ends only by what began it: the mouse, the key that went down or Qt's press.
class ButtonWidget final : public QPushButton {
public:
  explicit ButtonWidget(Button &owner) : owner_(&owner) {
    setAutoDefault(false); // Enter never clicks through Qt
    repeat_.setObjectName(QStringLiteral("loom-repeat"));
    QObject::connect(&repeat_, &QTimer::timeout, this, [this] {
      repeat_.setInterval(backend::kRepeatInterval);
      if (owner_ && owner_->IsPushed() && isDown())
        Tell(&backend::Access::PushRepeat);
    });
    repeat_.setParent(this);
    QObject::connect(this, &QAbstractButton::pressed, this, [this] {
      if (!owner_ || owner_->IsPushed())
        return;
      qt_press_ = true;
      Tell(&backend::Access::PushDown);
    });
    QObject::connect(this, &QAbstractButton::released, this, [this] {
      if (!std::exchange(qt_press_, false))
        return;
      bool over = isEnabled(); // a button disabled while down acts no more
      Tell([over](Button &b) { backend::Access::PushUp(b, over); });
    });
  }

  // The Button is going away: later events (the focus leaving as the widget
  // is hidden) must not reach it.
  void Disown() {
    repeat_.stop();
    owner_ = nullptr;
  }

protected:
  bool event(QEvent *e) override {
    if (e->type() == QEvent::Shortcut) { // the access key: a whole push
      if (owner_ && owner_->IsPushed())
        return true;
      Tell(&backend::Access::PushDown);
      Tell([](Button &b) { backend::Access::PushUp(b, true); });
      return true;
    }
    return QPushButton::event(e);
  }

  void mousePressEvent(QMouseEvent *e) override {
    if (e->button() != Qt::LeftButton) {
      e->ignore();
      return;
    }
    if (held_key_ || qt_press_)
      return;
    if (focusPolicy() & Qt::ClickFocus)
      setFocus(Qt::MouseFocusReason);
    mouse_ = true;
    setDown(true);
    repeat_.start(backend::kRepeatDelay);
    Tell(&backend::Access::PushDown);
  }

  void mouseDoubleClickEvent(QMouseEvent *e) override { mousePressEvent(e); } // the second press counts

  void mouseMoveEvent(QMouseEvent *e) override {
    if (mouse_ && (e->buttons() & Qt::LeftButton))
      setDown(rect().contains(e->position().toPoint()));
  }

  void mouseReleaseEvent(QMouseEvent *e) override {
    if (e->button() != Qt::LeftButton || !mouse_)
      return;
    mouse_ = false;
    repeat_.stop();
    setDown(false);
    bool over = rect().contains(e->position().toPoint());
    Tell([over](Button &b) { backend::Access::PushUp(b, over); });
  }

  // A held key repeats. X sends each repeat as a release and a press with the
  // same time stamp, and Qt marks the pair as a repeat only when the press has
  // already arrived as it handles the release; under load it often has not.
  // So nothing here depends on when events arrive: a press of the key that
  // holds the button down is a repeat, and an unmarked release is real only
  // when the keyboard no longer holds the key down.
  void keyPressEvent(QKeyEvent *e) override {
    if (!IsPushKey(e)) {
      KeyToQt(e, true);
      return;
    }
    if (mouse_ || qt_press_)
      return;
    if (!held_key_) {
      if (!e->isAutoRepeat()) // else a repeat of a key that went down elsewhere
        StartKeyPush(e->key());
      return;
    }
    if (e->key() != held_key_)
      return; // another push key while one holds the button: nothing
    // The release taken for a repeat's had another time: the key was let go
    // and pressed again before the key map was read.
    if (repeat_release_ && !e->isAutoRepeat() && e->timestamp() != *repeat_release_) {
      EndKeyPush();
      StartKeyPush(e->key());
      return;
    }
    repeat_release_.reset();
    Tell(&backend::Access::PushRepeat);
  }

  void keyReleaseEvent(QKeyEvent *e) override {
    if (!held_key_ || e->key() != held_key_) { // whatever the modifiers now
      KeyToQt(e, false);
      return;
    }
    if (e->isAutoRepeat() || qt::KeyStateOf(e->nativeScanCode()) == qt::KeyState::Down) {
      repeat_release_ = e->timestamp(); // the press of the same repeat follows
      return;
    }
    EndKeyPush();
  }

  void focusOutEvent(QFocusEvent *e) override {
    repeat_.stop();
    mouse_ = false;
    held_key_ = 0;
    repeat_release_.reset();
    setDown(false);
    if (owner_)
      backend::Access::PushCancel(*owner_);
    QPushButton::focusOutEvent(e);
  }

private:
  template <typename F> void Tell(F f) {
    if (Button *b = owner_)
      qt::Invoke([b, f] { std::invoke(f, *b); });
  }

  void StartKeyPush(int key) {
    held_key_ = key;
    repeat_release_.reset();
    setDown(true);
    Tell(&backend::Access::PushDown);
  }

  void EndKeyPush() {
    held_key_ = 0;
    repeat_release_.reset();
    setDown(false);
    Tell([](Button &b) { backend::Access::PushUp(b, true); });
  }

  // Qt's own key handling, but never its press on Space or Select: with a
  // modifier those keys push nothing and show nothing.
  void KeyToQt(QKeyEvent *e, bool press) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Select)
      e->ignore();
    else if (press)
      QPushButton::keyPressEvent(e);
    else
      QPushButton::keyReleaseEvent(e);
  }

  static bool IsPushKey(const QKeyEvent *e) {
    return e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier
               ? (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
               : false;
  }

  Button *owner_; // null once the Button is gone
  QTimer repeat_;
  bool mouse_ = false;                      // the mouse holds the button down
  int held_key_ = 0;                        // the push key holding the button down, or 0
  std::optional<quint64> repeat_release_;   // the time of a release taken for a repeat's
  bool qt_press_ = false;                   // a push begun by Qt's pressed()
};

} // namespace

Button::Button() { AttachPeer(std::make_unique<Peer>(new ButtonWidget(*this))); }

Button::~Button() { static_cast<ButtonWidget *>(qt::NativeWidget(*this))->Disown(); }

void backend::SyncButtonLabel(Button &ctrl) {
  static_cast<QPushButton *>(qt::NativeWidget(ctrl))->setText(qt::ToQt(MarkedLabel(ctrl)));
}

} // namespace loom
