// A megabyte of mixed text pasted into the window's fields, round after round,
// and ten megabytes into one: the fields keep their digits and signs only, up
// to their length, the window still calculates, events still flow, and
// resident memory stays where the first round left it.
#include "Memory.h"
#include "Velvorn.h"

#include <loom/qt/Native.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Digits and signs among letters, blanks, punctuation, line breaks and
// characters beyond ASCII, in a fixed pseudo-random order.
QString MixedText(qsizetype size) {
  const QString alphabet = QStringLiteral("0123456789+-abcXYZ ,.\t\n\u00e9\u20ac\u0663\uff11");
  QString text;
  text.reserve(size);
  uint32_t state = 12345;
  while (text.size() < size) {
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
  const QString megabyte = MixedText(1 << 20);
  QGuiApplication::clipboard()->setText(megabyte);

  // Filtered first; the line edit's maximum length applies to what is left.
  auto paste_into = [&](loom::EditField &field) {
    auto *edit = qobject_cast<QLineEdit *>(loom::qt::NativeWidget(field));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), DigitsAndSigns(megabyte).left(edit->maxLength()));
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
  if (!stress::kMemoryIsMeasurable)
    GTEST_SKIP() << stress::kMemoryNotMeasured;
  EXPECT_LT(after_all - after_first, 8 * 1024) << "KiB grown over 100 more pastes of a megabyte";
}

// Ten megabytes with their only digits at the end: the digits are what the
// field keeps, and what the paste needed on the way is given back.
TEST(PasteStress, TenMegabytesLeaveOnlyTheirDigitsAndNoMemoryBehind) {
  velvorn::Velvorn window;
  window.Open();
  QCoreApplication::processEvents();
  auto *edit = qobject_cast<QLineEdit *>(loom::qt::NativeWidget(window.fabric_count));
  edit->setFocus();
  QString text = MixedText(10 << 20);
  for (QChar &c : text)
    if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-')
      c = u'x';
  text += QStringLiteral("14");
  QGuiApplication::clipboard()->setText(text);
  text.clear();

  const int64_t before = stress::ResidentKiB();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  const int64_t after_first = stress::ResidentKiB();
  EXPECT_EQ(window.fabric_count.GetText().ToStd(), "14");
  for (int round = 0; round < 5; ++round) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  }
  const int64_t after_all = stress::ResidentKiB();
  EXPECT_EQ(window.fabric_count.GetText().ToStd(), "14");
  EXPECT_TRUE(stress::DeliversPostedEvent());
  RecordProperty("first_paste_kib", static_cast<int>(after_first - before));
  RecordProperty("five_more_kib", static_cast<int>(after_all - after_first));
  std::printf("resident: %lld KiB before, %lld after one paste of 10 MB, %lld after five more\n",
              static_cast<long long>(before), static_cast<long long>(after_first), static_cast<long long>(after_all));
  if (!stress::kMemoryIsMeasurable)
    GTEST_SKIP() << stress::kMemoryNotMeasured;
  EXPECT_LT(after_first - before, 4 * 1024) << "KiB kept after the first paste";
  EXPECT_LT(after_all - after_first, 1024) << "KiB grown over five more pastes";
}

} // namespace
