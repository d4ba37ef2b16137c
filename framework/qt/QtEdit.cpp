// Qt back end: EditField's widget, a QLineEdit whose every way in passes the
// field's filter.
#include "Peer.h"

#include "../gui/Backend.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace loom {

namespace {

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

} // namespace

EditField::EditField() { AttachPeer(std::make_unique<Peer>(new EditWidget(*this))); }

EditField::~EditField() { static_cast<EditWidget *>(qt::NativeWidget(*this))->Disown(); }

String backend::GetEditText(const EditField &ctrl) {
  return qt::FromQt(static_cast<QLineEdit *>(qt::NativeWidget(ctrl))->text());
}

void backend::SetEditText(EditField &ctrl, const String &text) {
  static_cast<EditWidget *>(qt::NativeWidget(ctrl))->SetTextAsGiven(qt::ToQt(text));
}

} // namespace loom
