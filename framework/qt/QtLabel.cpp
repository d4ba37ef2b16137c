// Qt back end: StaticText's widget, a QLabel that keeps every line's blanks.
#include "Peer.h"

#include "../gui/Backend.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace loom {

namespace {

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

QFont ToQtFont(const Font &font) {
  QFont f = QApplication::font();
  if (!font.IsStd())
    f.setPixelSize(font.GetHeight());
  return f;
}

} // namespace

StaticText::StaticText() { AttachPeer(std::make_unique<Peer>(new LabelWidget)); }

void backend::SyncStaticText(StaticText &ctrl) {
  auto *label = static_cast<QLabel *>(qt::NativeWidget(ctrl));
  label->setText(qt::ToQt(ctrl.GetText()));
  Qt::Alignment h = ctrl.GetAlign() == ALIGN_RIGHT    ? Qt::AlignRight
                    : ctrl.GetAlign() == ALIGN_CENTER ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
  label->setAlignment(h | Qt::AlignVCenter);
  label->setFont(ToQtFont(ctrl.GetFont()));
}

} // namespace loom
