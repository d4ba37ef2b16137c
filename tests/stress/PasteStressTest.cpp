// A megabyte of mixed text pasted into the window's fields, round after round:
// the fields keep their digits and signs only, the window still calculates,
// events still flow, and resident memory stays where the first round left it.
#include "Memory.h"
#include "Velvorn.h"

#include <loom/qt/Native.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Digits and signs among letters, blanks, punctuation, line breaks and
// characters beyond ASCII, in a fixed pseudo-random order.
QString MixedMegabyte() {
  const QString alphabet = QStringLiteral("0123456789+-abcXYZ ,.\t\n\u00e9\u20ac\u0663\uff11");
  QString text;
  text.reserve(1 << 20);
  uint32_t state = 12345;
  while (text.size() < (1 << 20)) {
    state = state * 1103515245u + 12345u;
    text += alphabet[(state >> 16) % alphabet.size()];
  }
  return text;
}

QString DigitsAndSigns(const QString &s) {
  QString out;
  for (QChar c : s)
    if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-')
      out += c;
  return out;
}

TEST(PasteStress, AMegabyteAgainAndAgainKeepsMemoryFlatAndTheWindowWorking) {
  velvorn::Velvorn window;
  window.Open();
  QCoreApplication::processEvents();
  loom::EditField *fields[] = {&window.size_width, &window.size_height, &window.fabric_count,
                               &window.stitch_covers, &window.extra_fabric};
  const QString megabyte = MixedMegabyte();
  QGuiApplication::clipboard()->setText(megabyte);

  // A line edit takes at most maxLength characters of a paste, the filter the rest.
  auto paste_into = [&](loom::EditField &field) {
    auto *edit = qobject_cast<QLineEdit *>(loom::qt::NativeWidget(field));
    edit->setFocus();
    edit->selectAll();
    edit->paste();
    EXPECT_EQ(edit->text(), DigitsAndSigns(megabyte.left(edit->maxLength())));
    EXPECT_TRUE(field.GetData().IsError()); // far too many digits for an int
    EXPECT_TRUE(stress::DeliversPostedEvent());
  };

  for (loom::EditField *field : fields)
    paste_into(*field);
  const int64_t after_first = stress::ResidentKiB();
  for (int round = 0; round < 20; ++round)
    for (loom::EditField *field : fields)
      paste_into(*field);
  const int64_t after_all = stress::ResidentKiB();

  window.calcbutton.WhenPush();
  EXPECT_EQ(window.results.GetText().ToStd(), "Stitch Width: enter a whole number.\n"
                                             "Stitch Height: enter a whole number.\n"
                                             "Fabric Count: enter a whole number.\n"
                                             "Each stitch covers: enter a whole number.\n"
                                             "Extra fabric on each side: enter a whole number.\n");
  EXPECT_TRUE(stress::DeliversPostedEvent());
  RecordProperty("grown_kib", static_cast<int>(after_all - after_first));
  if (stress::kMemoryIsMeasurable) {
    EXPECT_LT(after_all - after_first, 8 * 1024) << "KiB grown over 100 more pastes of a megabyte";
  }
}

} // namespace
