// "Calculate" clicked 100,000 times in one window, events processed after
// each click so that the result repaints: every result is right, resident
// memory after the last click is that after the first thousand, and the event
// loop still answers.
#include "Memory.h"
#include "Velvorn.h"

#include <loom/qt/Native.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(CalculateStress, AHundredThousandClicksKeepMemoryFlatAndTheResultRight) {
  velvorn::Velvorn window;
  window.size_height.SetText("98");
  window.fabric_count.SetText("14");
  window.stitch_covers.SetText("1");
  window.extra_fabric.SetText("3");
  window.Open();
  QCoreApplication::processEvents();
  QWidget *button = loom::qt::NativeWidget(window.calcbutton);
  auto *shown = qobject_cast<QLabel *>(loom::qt::NativeWidget(window.results));
  ASSERT_NE(shown, nullptr);

  // The width changes between clicks, so each result is a fresh one.
  const struct {
    const char *width, *result;
  } kCases[] = {
      {"140", "The stitched area will be 10 inches wide \n and 7 inches high\n\n"
              "The fabric size should be 16 inches\n and 13 inches high \n"},
      {"70", "The stitched area will be 5 inches wide \n and 7 inches high\n\n"
             "The fabric size should be 11 inches\n and 13 inches high \n"},
  };
  int wrong = 0;
  auto click = [&](int i) {
    const auto &c = kCases[i % 2];
    window.size_width.SetText(c.width);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (window.results.GetText().ToStd() != c.result || shown->text().toStdString() != c.result)
      ++wrong;
  };

  for (int i = 0; i < 1000; ++i)
    click(i);
  const int64_t after_first_thousand = stress::ResidentKiB();
  for (int i = 1000; i < 100000; ++i)
    click(i);
  const int64_t after_all = stress::ResidentKiB();

  EXPECT_EQ(wrong, 0) << "clicks with a wrong result";
  EXPECT_TRUE(stress::DeliversPostedEvent());
  RecordProperty("grown_kib", static_cast<int>(after_all - after_first_thousand));
  if (!stress::kMemoryIsMeasurable)
    GTEST_SKIP() << stress::kMemoryNotMeasured;
  EXPECT_LT(after_all - after_first_thousand, 2 * 1024) << "KiB grown over 99,000 clicks";
}

} // namespace
