// Qt back end: the Ctrl base, texts and the hooks of gui/Backend.h.
#include "Peer.h"

#include "../gui/Backend.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace loom {

Ctrl::Ctrl() = default;

Ctrl::~Ctrl() { DetachAll(); }

void Ctrl::AttachPeer(std::unique_ptr<Peer> peer) { peer_ = std::move(peer); }

void Ctrl::SetFocus() { peer_->Widget()->setFocus(Qt::OtherFocusReason); }
bool Ctrl::HasFocus() const { return peer_->Widget()->hasFocus(); }

Ctrl &Ctrl::Enable(bool enable) {
  peer_->Widget()->setEnabled(enable);
  return *this;
}

bool Ctrl::IsEnabled() const { return peer_->Widget()->isEnabled(); }

namespace qt {

QWidget *NativeWidget(const Ctrl &ctrl) { return ctrl.GetPeer()->Widget(); }

QString ToQt(const String &s) { return QString::fromUtf8(s.ToCString(), s.GetLength()); }

String FromQt(const QString &s) {
  QByteArray utf8 = s.toUtf8();
  return String(utf8.constData(), static_cast<int>(utf8.size()));
}

QFont ToQtFont(const Font &font) {
  QFont f = QApplication::font();
  if (!font.IsStd())
    f.setPixelSize(font.GetHeight());
  return f;
}

} // namespace qt

namespace backend {

void AttachChild(Ctrl &parent, Ctrl &child) {
  QWidget *w = qt::NativeWidget(child);
  w->setParent(qt::NativeWidget(parent));
  // The caller places the child right after this. Unless it counts as sized,
  // show() first sizes it to its hint: text layout thrown away at once.
  w->setAttribute(Qt::WA_Resized);
  w->show(); // shown with its parent; setParent hides a widget
}

void DetachChild(Ctrl &child) {
  QWidget *w = qt::NativeWidget(child);
  if (w->parentWidget()) {
    w->hide();
    w->setParent(nullptr);
  }
}

// Nothing to do: where siblings overlap, Qt draws the one added later above.
void ChildrenPlaced(Ctrl &) {}

void SetNativeRect(Ctrl &ctrl, const Rect &r) {
  QWidget *w = qt::NativeWidget(ctrl);
  if (w->isWindow())
    w->resize(r.Width(), r.Height()); // where a window opens is the window manager's choice
  else
    w->setGeometry(r.left, r.top, r.Width(), r.Height());
}

void SyncStaticText(StaticText &ctrl) {
  auto *label = static_cast<QLabel *>(qt::NativeWidget(ctrl));
  label->setText(qt::ToQt(ctrl.GetText()));
  Qt::Alignment h = ctrl.GetAlign() == ALIGN_RIGHT    ? Qt::AlignRight
                    : ctrl.GetAlign() == ALIGN_CENTER ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
  label->setAlignment(h | Qt::AlignVCenter);
  label->setFont(qt::ToQtFont(ctrl.GetFont()));
}

void SyncButtonLabel(Button &ctrl) {
  // Qt marks access keys with '&' too: escape every '&' of the shown label,
  // then mark our key again at its place.
  auto escaped = [](const String &s) { return qt::ToQt(s).replace(QLatin1Char('&'), QLatin1String("&&")); };
  const String &label = ctrl.GetLabel();
  int pos = ctrl.GetAccessPos();
  QString text = pos < 0 ? escaped(label)
                         : escaped(label.Mid(0, pos)) + QLatin1Char('&') +
                               escaped(label.Mid(pos, label.GetLength() - pos));
  static_cast<QPushButton *>(qt::NativeWidget(ctrl))->setText(text);
}

String GetEditText(const EditField &ctrl) {
  return qt::FromQt(static_cast<QLineEdit *>(qt::NativeWidget(ctrl))->text());
}

// SetEditText lives with the edit widget in QtControls.cpp.

} // namespace backend
} // namespace loom
