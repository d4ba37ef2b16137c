// Qt back end: the Ctrl base, texts and the placement hooks of gui/Backend.h.
#include "Peer.h"

#include "../gui/Backend.h"

namespace loom {

void Ctrl::DeletePeer::operator()(Peer *peer) const { delete peer; }

void Ctrl::SetFocus() { qt::NativeWidget(*this)->setFocus(Qt::OtherFocusReason); }
bool Ctrl::HasFocus() const { return qt::NativeWidget(*this)->hasFocus(); }

Ctrl &Ctrl::Enable(bool enable) {
  qt::NativeWidget(*this)->setEnabled(enable);
  return *this;
}

bool Ctrl::IsEnabled() const { return qt::NativeWidget(*this)->isEnabled(); }

namespace qt {

QWidget *NativeWidget(const Ctrl &ctrl) { return backend::Access::PeerOf(ctrl)->Widget(); }

QString ToQt(const String &s) { return QString::fromUtf8(s.ToCString(), s.GetLength()); }

String FromQt(const QString &s) {
  QByteArray utf8 = s.toUtf8();
  return String(utf8.constData(), static_cast<int>(utf8.size()));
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

void DetachChild(Ctrl &child, bool) {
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

} // namespace backend
} // namespace loom
