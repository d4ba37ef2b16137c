// Qt back end: the native widgets of the controls and the event loop.
#include "Peer.h"

#include "../gui/Backend.h"

#include <QAccessibleWidget>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QValidator>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>

namespace loom {

namespace qt {
namespace {
std::vector<QEventLoop *> running_loops;
} // namespace

void Invoke(const Event &event) {
  if (!backend::CallKeepingException(event))
    for (QEventLoop *loop : running_loops)
      loop->exit();
}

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

// --- StaticText ------------------------------------------------------------------

class LabelWidget final : public QLabel {
public:
  LabelWidget() {
    setTextFormat(Qt::PlainText); // texts are literal: no rich text, no markup
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }

protected:
  // Qt aligns each line of a multi-line text by its last ink and drops its
  // trailing blanks; a right-aligned caption must keep them, as one line does.
  // So each line is drawn on its own, in the line box Qt would give it.
  void paintEvent(QPaintEvent *e) override {
    const QString all = text();
    if (!all.contains(u'\n')) {
      QLabel::paintEvent(e);
      return;
    }
    const QStringList lines = all.split(u'\n');
    const QFontMetrics fm = fontMetrics();
    const QRect box = contentsRect();
    const int height = fm.height() + static_cast<int>(lines.size() - 1) * fm.lineSpacing();
    const Qt::Alignment v = alignment() & Qt::AlignVertical_Mask;
    int top = v & Qt::AlignTop      ? box.top()
              : v & Qt::AlignBottom ? box.bottom() + 1 - height
                                    : box.top() + (box.height() - height) / 2;
    const Qt::Alignment h = QStyle::visualAlignment(layoutDirection(), alignment() & Qt::AlignHorizontal_Mask);
    QPainter painter(this);
    for (const QString &line : lines) {
      style()->drawItemText(&painter, QRect(box.left(), top, box.width(), fm.height()),
                            static_cast<int>(h | Qt::AlignTop | Qt::TextExpandTabs), palette(), isEnabled(), line,
                            foregroundRole());
      top += fm.lineSpacing();
    }
  }
};

// --- EditField -------------------------------------------------------------------

// Filters every change of the text, typed, pasted, dropped or composed, through
// the field's converter, one character at a time. Only what a change inserts is
// filtered: the rest was accepted before, or set by the program as it is.
class FilterValidator final : public QValidator {
public:
  FilterValidator(const EditField &field, QObject *parent) : QValidator(parent), field_(&field) {}
  void Disown() { field_ = nullptr; } // the field is going away: let everything through

  void SetAccepted(const QString &text) { accepted_ = text; } // the text as it now stands
  void SetPassAll(bool pass) { pass_all_ = pass; }
  bool SetEditing(bool editing) { return std::exchange(editing_, editing); } // returns the previous

  State validate(QString &input, int &pos) const override {
    if (pass_all_ || !field_)
      return Acceptable;
    const qsizetype n = input.size();
    const auto span =
        backend::FindEditSpan(QStringView(accepted_), QStringView(input), static_cast<size_t>(std::max(pos, 0)));
    const qsizetype head = static_cast<qsizetype>(span.head), tail = static_cast<qsizetype>(span.tail);

    QString out = input.left(head);
    int cursor = pos;
    for (qsizetype i = head; i < n - tail; ++i) {
      if (int c = field_->FilterChar(input[i].unicode()))
        out += QChar(static_cast<char16_t>(c));
      else if (i < pos)
        --cursor;
    }
    // Nothing of the insert is left: Qt then undoes the whole edit, so that a
    // rejected key or paste does not delete the selection it would replace.
    // A text set from outside (an assistive technology sets the whole text)
    // is not undone on Invalid but kept: it is refused by keeping the old one.
    if (out.size() == head && n - tail > head) {
      if (editing_)
        return Invalid;
      input = accepted_;
      pos = static_cast<int>(std::min<qsizetype>(head, accepted_.size()));
      return Acceptable;
    }
    out += input.right(tail);
    input = out;
    pos = cursor;
    return Acceptable;
  }

private:
  const EditField *field_;
  QString accepted_;
  bool pass_all_ = false;
  bool editing_ = false; // within the line edit's own handling of an event, or our paste
};

class EditWidget final : public QLineEdit {
public:
  explicit EditWidget(EditField &owner) : owner_(&owner) {
    filter_ = new FilterValidator(owner, this); // after the null above: its ChildAdded event comes first
    setValidator(filter_);
    QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString &t) { filter_->SetAccepted(t); });
    QObject::connect(this, &QLineEdit::textEdited, this, [this] {
      if (owner_)
        qt::Invoke(owner_->WhenAction);
    });
  }

  // The EditField is going away: the focus leaving as the widget is hidden
  // would otherwise validate through a half-destroyed field.
  void Disown() {
    owner_ = nullptr;
    filter_->Disown();
  }

  // The program's text, shown as given and with no callback.
  void SetTextAsGiven(const QString &text) {
    QSignalBlocker quiet(this);
    filter_->SetPassAll(true);
    setText(text);
    filter_->SetPassAll(false);
    filter_->SetAccepted(this->text());
  }

protected:
  bool event(QEvent *e) override {
    if (!filter_)
      return QLineEdit::event(e);
    const bool was = filter_->SetEditing(true);
    const bool taken = QLineEdit::event(e);
    filter_->SetEditing(was);
    return taken;
  }

  // QLineEdit cuts what a paste, a drop or an input method inserts to its
  // maximum length before the validator sees it, so a long text lost what
  // stood after the cut. These ways in are filtered first; the length limit
  // then applies to what is left.
  void keyPressEvent(QKeyEvent *e) override {
    if (e == QKeySequence::Paste && !isReadOnly()) {
      // As QLineEdit does: where there is a selection to paste (X11),
      // Ctrl+Shift+Insert pastes it.
      const bool selection = e->key() == Qt::Key_Insert &&
                             e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                             QGuiApplication::clipboard()->supportsSelection();
      Paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
      return;
    }
    QLineEdit::keyPressEvent(e);
  }

  void contextMenuEvent(QContextMenuEvent *e) override {
    QMenu *menu = createStandardContextMenu();
    if (!menu)
      return;
    for (QAction *a : menu->actions()) // the one Qt wired to paste(), in either way of connecting
      if (QObject::disconnect(a, &QAction::triggered, this, &QLineEdit::paste) ||
          QObject::disconnect(a, SIGNAL(triggered()), this, SLOT(paste())))
        QObject::connect(a, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
  }

  void mouseReleaseEvent(QMouseEvent *e) override {
    if (e->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
      deselect(); // the press put the cursor where the selection goes
      Paste(QClipboard::Selection);
      return;
    }
    QLineEdit::mouseReleaseEvent(e);
  }

  void dropEvent(QDropEvent *e) override {
    const QString text = e->mimeData()->text();
    if (!owner_ || text.isNull() || isReadOnly()) {
      QLineEdit::dropEvent(e);
      return;
    }
    const QString kept = Filtered(text);
    if (kept.isEmpty()) { // refused whole: the field keeps its text, a move takes nothing away
      e->ignore();
      QDragLeaveEvent leave; // hides the drop cursor
      QLineEdit::dragLeaveEvent(&leave);
      return;
    }
    QMimeData data;
    data.setText(kept);
    QDropEvent filtered(e->position(), e->possibleActions(), &data, e->buttons(), e->modifiers());
    filtered.setDropAction(e->dropAction());
    QLineEdit::dropEvent(&filtered);
    e->setDropAction(filtered.dropAction());
    e->setAccepted(filtered.isAccepted());
    if (kept != text)
      ForgetEdits();
  }

  void inputMethodEvent(QInputMethodEvent *e) override {
    if (!owner_ || e->commitString().isEmpty()) {
      QLineEdit::inputMethodEvent(e);
      return;
    }
    QInputMethodEvent filtered(e->preeditString(), e->attributes());
    const QString kept = Filtered(e->commitString());
    if (kept.isEmpty()) // nothing of it: nothing is replaced either
      filtered.setCommitString(QString());
    else
      filtered.setCommitString(kept, e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    e->setAccepted(filtered.isAccepted());
  }

private:
  QString Filtered(const QString &text) const {
    QString out;
    for (QChar c : text)
      if (int k = owner_->FilterChar(c.unicode()))
        out += QChar(static_cast<char16_t>(k));
    return out;
  }

  // A paste that keeps nothing of a text leaves the selection alone; an empty
  // clipboard deletes it, as in any line edit.
  void Paste(QClipboard::Mode mode) {
    const QString clip = QGuiApplication::clipboard()->text(mode);
    const QString kept = owner_ ? Filtered(clip) : clip;
    if (clip.isEmpty() ? !hasSelectedText() : kept.isEmpty())
      return;
    const bool was = filter_->SetEditing(true); // also from the context menu's own event
    insert(kept);
    if (kept != clip)
      ForgetEdits();
    filter_->SetEditing(was);
  }

  // An insertion the filter changed is no edit to undo, as when QLineEdit's
  // validator changes one: the undo history starts anew. Else it would keep a
  // command for every character of every long paste. Text, cursor and
  // selection stay as they are.
  void ForgetEdits() {
    const int start = selectionStart(), length = static_cast<int>(selectedText().size()), cursor = cursorPosition();
    setText(text());
    if (length > 0 && cursor == start)
      setSelection(start + length, -length);
    else if (length > 0)
      setSelection(start, length);
    else
      setCursorPosition(cursor);
  }

  EditField *owner_;
  FilterValidator *filter_ = nullptr;
};

// --- Button ----------------------------------------------------------------------

// A QPushButton for the look only: the push happens on the way down, so Qt's
// click-on-release is never used for the mouse or the keys. Qt's programmatic
// press (click(), animateClick(), which the accessible "Press" action uses) is
// one whole push: its pressed() pushes, its released() ends the push.
class ButtonWidget final : public QPushButton {
public:
  explicit ButtonWidget(Button &owner) : owner_(&owner) {
    setAutoDefault(false); // Enter never clicks through Qt
    repeat_.setObjectName(QStringLiteral("loom-repeat"));
    QObject::connect(&repeat_, &QTimer::timeout, this, [this] {
      repeat_.setInterval(kRepeatInterval);
      if (owner_ && owner_->IsPushed() && isDown())
        Tell(&Button::PushRepeat);
    });
    repeat_.setParent(this);
    QObject::connect(this, &QAbstractButton::pressed, this, [this] {
      if (!owner_ || owner_->IsPushed())
        return;
      qt_press_ = true;
      Tell(&Button::PushDown);
    });
    QObject::connect(this, &QAbstractButton::released, this, [this] {
      if (!std::exchange(qt_press_, false))
        return;
      bool over = isEnabled(); // a button disabled while down acts no more
      Tell([over](Button &b) { b.PushUp(over); });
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
      Tell(&Button::PushDown);
      Tell([](Button &b) { b.PushUp(true); });
      return true;
    }
    return QPushButton::event(e);
  }

  void mousePressEvent(QMouseEvent *e) override {
    if (e->button() != Qt::LeftButton) {
      e->ignore();
      return;
    }
    if (focusPolicy() & Qt::ClickFocus)
      setFocus(Qt::MouseFocusReason);
    setDown(true);
    repeat_.start(kRepeatDelay);
    Tell(&Button::PushDown);
  }

  void mouseDoubleClickEvent(QMouseEvent *e) override { mousePressEvent(e); } // the second press counts

  void mouseMoveEvent(QMouseEvent *e) override {
    if (owner_ && owner_->IsPushed() && (e->buttons() & Qt::LeftButton))
      setDown(rect().contains(e->position().toPoint()));
  }

  void mouseReleaseEvent(QMouseEvent *e) override {
    if (e->button() != Qt::LeftButton)
      return;
    repeat_.stop();
    setDown(false);
    bool over = rect().contains(e->position().toPoint());
    Tell([over](Button &b) { b.PushUp(over); });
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
    Tell(&Button::PushRepeat);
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
    held_key_ = 0;
    repeat_release_.reset();
    setDown(false);
    if (owner_)
      owner_->PushCancel();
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
    Tell(&Button::PushDown);
  }

  void EndKeyPush() {
    held_key_ = 0;
    repeat_release_.reset();
    setDown(false);
    Tell([](Button &b) { b.PushUp(true); });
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

  static constexpr int kRepeatDelay = 400;   // ms before the first repeat
  static constexpr int kRepeatInterval = 80; // ms between repeats
  Button *owner_; // null once the Button is gone
  QTimer repeat_;
  int held_key_ = 0;                        // the push key holding the button down, or 0
  std::optional<quint64> repeat_release_;   // the time of a release taken for a repeat's
  bool qt_press_ = false;                   // a push begun by Qt's pressed()
};

// --- TopWindow -------------------------------------------------------------------

class WindowWidget final : public QWidget {
public:
  explicit WindowWidget(TopWindow &owner) : owner_(owner) {}

  void EndLoop(int code) {
    code_ = code;
    if (loop_)
      loop_->exit();
  }

  int RunLoop() {
    QEventLoop loop;
    loop_ = &loop;
    code_ = TopWindow::CANCEL;
    qt::running_loops.push_back(&loop);
    loop.exec();
    qt::running_loops.erase(std::find(qt::running_loops.begin(), qt::running_loops.end(), &loop));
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
    backend::ClientResized(owner_, {width(), height()});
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

StaticText::StaticText() { AttachPeer(std::make_unique<Peer>(new LabelWidget)); }

EditField::EditField() { AttachPeer(std::make_unique<Peer>(new EditWidget(*this))); }

EditField::~EditField() { static_cast<EditWidget *>(qt::NativeWidget(*this))->Disown(); }

void backend::SetEditText(EditField &ctrl, const String &text) {
  static_cast<EditWidget *>(qt::NativeWidget(ctrl))->SetTextAsGiven(qt::ToQt(text));
}

Button::Button() { AttachPeer(std::make_unique<Peer>(new ButtonWidget(*this))); }

Button::~Button() { static_cast<ButtonWidget *>(qt::NativeWidget(*this))->Disown(); }

TopWindow::TopWindow() {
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
  if (appmodal) {
    bool was_open = w->isVisible();
    w->hide();
    w->setWindowModality(Qt::NonModal);
    if (was_open)
      w->show();
  }
  backend::RethrowPendingException();
  return code;
}

} // namespace loom
