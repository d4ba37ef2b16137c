// The yardstick for Velvorn's start-up time and memory: a bare Qt 6 Widgets
// window holding the same twelve widgets, with the same texts, alignment,
// fonts and pixel rectangles, and nothing of the loom layer.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace {

// The pixels the real window gets: its layout units scaled by the standard
// font, a 312-pixel alphabet and 13-pixel lines being 1:1.
struct Zoom {
  int num_x, num_y;
  int X(int n) const { return n * num_x / 312; }
  int Y(int n) const { return n * num_y / 13; }
};

QLabel *Caption(QWidget *parent, const char *text, QRect r) {
  auto *label = new QLabel(QString::fromUtf8(text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setGeometry(r);
  return label;
}

QLineEdit *Field(QWidget *parent, QRect r) {
  auto *edit = new QLineEdit(parent);
  edit->setGeometry(r);
  return edit;
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);

  QFontMetrics fm(QApplication::font());
  const Zoom z{std::max(fm.horizontalAdvance(QStringLiteral(
                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")),
                        1),
               std::max(fm.height(), 1)};
  const int w = z.X(308), h = z.Y(280);
  // Fields that stretch with the window, placed for its opening size.
  auto stretch = [&](int left, int right, int top, int height) {
    return QRect(z.X(left), z.Y(top), w - z.X(right) - z.X(left), z.Y(height));
  };
  auto fixed = [&](int left, int width, int top, int height) {
    return QRect(z.X(left), z.Y(top), z.X(width), z.Y(height));
  };

  QWidget window;
  window.setWindowTitle(QStringLiteral("Velvorn Baseline"));
  window.setMinimumSize(w, h);
  window.resize(w, h);

  Caption(&window, "Stitch Width: ", fixed(28, 80, 20, 20));
  Field(&window, stretch(112, 156, 20, 19));
  Caption(&window, "Stitch Height: ", fixed(168, 84, 20, 20));
  Field(&window, stretch(256, 12, 20, 19));
  Caption(&window, "Fabric Count: ",
          QRect(z.X(36), z.Y(64), z.X(72), h - z.Y(196) - z.Y(64))); // stretches down
  Field(&window, fixed(112, 32, 64, 19));
  Caption(&window, "Each stitch covers:", fixed(152, 100, 64, 20));
  Field(&window, stretch(256, 20, 64, 19));
  Caption(&window, "Extra fabric on each side: \n(inches)", fixed(16, 132, 104, 28));
  Field(&window, stretch(152, 124, 104, 19));

  auto *results = new QLabel(&window);
  results->setTextFormat(Qt::PlainText);
  results->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont font = QApplication::font();
  font.setPixelSize(z.Y(12));
  results->setFont(font);
  results->setGeometry(fixed(16, 272, 148, 112));

  auto *calculate = new QPushButton(QStringLiteral("Calculate"), &window);
  calculate->setGeometry(fixed(212, 76, 104, 20));

  window.show();
  return app.exec();
}
