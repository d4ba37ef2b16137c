// Calculate: from what the five fields hold to the whole text of results.
#include "Velvorn.h"

#include <loom/qt/Native.h>

#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

struct Fields {
  const char *width, *height, *fabric, *covers, *extra;
};

void Fill(velvorn::Velvorn &w, const Fields &f) {
  w.size_width.SetText(f.width);
  w.size_height.SetText(f.height);
  w.fabric_count.SetText(f.fabric);
  w.stitch_covers.SetText(f.covers);
  w.extra_fabric.SetText(f.extra);
}

struct Row {
  const char *name;
  Fields fields;
  const char *result;
};

const char kBasic[] = "The stitched area will be 7  1/8 inches wide \n and 5 inches high\n\n"
                      "The fabric size should be 13  1/8 inches\n and 11 inches high \n";

const Row kRows[] = {
    {"basic", {"100", "70", "14", "1", "3"}, kBasic},
    {"count_28_over_2_is_14_over_1", {"100", "70", "28", "2", "3"}, kBasic},
    {"signs_and_leading_zeros", {"+100", "070", "014", "+1", "0003"}, kBasic},
    // 35 / (112 / 3) lies just below 15/16; 35 * 3 / 112 would be exactly 15/16 and read "1 inches".
    {"divides_by_the_quotient", {"35", "35", "112", "3", "0"},
     "The stitched area will be 7/8 inches wide \n and 7/8 inches high\n\n"
     "The fabric size should be 7/8 inches\n and 7/8 inches high \n"},
    {"zero_design_and_extra", {"0", "0", "14", "1", "0"},
     "The stitched area will be 0 inches wide \n and 0 inches high\n\n"
     "The fabric size should be 0 inches\n and 0 inches high \n"},
    {"largest_lengths", {"2147483647", "1", "1", "2147483647", "2147483647"},
     "The stitched area will be 4611686014132420608 inches wide \n and 2147483647 inches high\n\n"
     "The fabric size should be 4611686018427387904 inches\n and 6442450941 inches high \n"},
    {"largest_count", {"2147483647", "2147483647", "2147483647", "1", "0"},
     "The stitched area will be 1 inches wide \n and 1 inches high\n\n"
     "The fabric size should be 1 inches\n and 1 inches high \n"},
    // What cannot be calculated is named, one line a field, in the window's order.
    {"empty_width", {"", "70", "14", "1", "3"}, "Stitch Width: enter a whole number.\n"},
    {"empty_height", {"100", "", "14", "1", "3"}, "Stitch Height: enter a whole number.\n"},
    {"empty_count", {"100", "70", "", "1", "3"}, "Fabric Count: enter a whole number.\n"},
    {"empty_covers", {"100", "70", "14", "", "3"}, "Each stitch covers: enter a whole number.\n"},
    {"empty_extra", {"100", "70", "14", "1", ""}, "Extra fabric on each side: enter a whole number.\n"},
    {"lone_minus", {"100", "70", "-", "1", "3"}, "Fabric Count: enter a whole number.\n"},
    {"lone_plus", {"100", "70", "14", "+", "3"}, "Each stitch covers: enter a whole number.\n"},
    {"sign_after_digits", {"10-0", "70", "14", "1", "3"}, "Stitch Width: enter a whole number.\n"},
    {"one_past_the_maximum", {"2147483648", "70", "14", "1", "3"}, "Stitch Width: enter a whole number.\n"},
    {"one_past_the_minimum", {"100", "70", "14", "1", "-2147483648"},
     "Extra fabric on each side: enter a whole number.\n"},
    {"zero_count", {"100", "70", "0", "1", "3"}, "Fabric Count: must be 1 or more.\n"},
    {"zero_covers", {"100", "70", "14", "0", "3"}, "Each stitch covers: must be 1 or more.\n"},
    {"negative_covers", {"100", "70", "14", "-2", "3"}, "Each stitch covers: must be 1 or more.\n"},
    {"negative_width", {"-1", "70", "14", "1", "3"}, "Stitch Width: must be 0 or more.\n"},
    {"negative_height", {"100", "-2147483647", "14", "1", "3"}, "Stitch Height: must be 0 or more.\n"},
    {"negative_extra", {"100", "70", "14", "2", "-1"}, "Extra fabric on each side: must be 0 or more.\n"},
    {"all_empty", {"", "", "", "", ""},
     "Stitch Width: enter a whole number.\nStitch Height: enter a whole number.\n"
     "Fabric Count: enter a whole number.\nEach stitch covers: enter a whole number.\n"
     "Extra fabric on each side: enter a whole number.\n"},
    {"several_in_window_order", {"", "-3", "0", "x", "-1"},
     "Stitch Width: enter a whole number.\nStitch Height: must be 0 or more.\n"
     "Fabric Count: must be 1 or more.\nEach stitch covers: enter a whole number.\n"
     "Extra fabric on each side: must be 0 or more.\n"},
};

void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

class Calculate : public testing::TestWithParam<Row> {
protected:
  velvorn::Velvorn window;
};

TEST_P(Calculate, ShowsTheWholeResultText) {
  Fill(window, GetParam().fields);
  window.Calculate();
  EXPECT_EQ(window.results.GetText().ToStd(), GetParam().result);
}

TEST_P(Calculate, LeavesTheFieldsAsTheyWere) {
  const Fields &f = GetParam().fields;
  Fill(window, f);
  window.Calculate();
  EXPECT_EQ(window.size_width.GetText().ToStd(), window.size_width.FilterText(f.width).ToStd());
  EXPECT_EQ(window.extra_fabric.GetText().ToStd(), window.extra_fabric.FilterText(f.extra).ToStd());
  EXPECT_EQ(window.fabric_count.GetText().ToStd(), window.fabric_count.FilterText(f.fabric).ToStd());
}

INSTANTIATE_TEST_SUITE_P(Fields, Calculate, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

// Whatever the fields hold, the result names a problem or gives four real lengths.
TEST(CalculateEveryInput, NeverShowsALengthThatIsNoNumber) {
  const char *texts[] = {"", "-", "0", "1", "-1", "7", "2147483647", "-2147483647", "2147483648"};
  velvorn::Velvorn w;
  for (const char *a : texts)
    for (const char *b : texts)
      for (const char *c : texts)
        for (const char *d : texts)
          for (const char *e : texts) {
            Fill(w, {a, b, c, d, e});
            w.Calculate();
            const std::string r = w.results.GetText().ToStd();
            ASSERT_EQ(r.find("  /8 inches"), std::string::npos) << a << "," << b << "," << c << "," << d << "," << e;
            ASSERT_FALSE(r.empty());
          }
}

// Through the window: the button acts on the press and each press recomputes.
TEST(CalculateButton, PressShowsTheResultAndASecondPressReplacesIt) {
  velvorn::Velvorn w;
  w.Open();
  Fill(w, {"100", "70", "14", "1", "3"});
  QWidget *button = loom::qt::NativeWidget(w.calcbutton);

  QTest::mousePress(button, Qt::LeftButton);
  EXPECT_EQ(w.results.GetText().ToStd(), kBasic); // before the release
  QTest::mouseRelease(button, Qt::LeftButton);
  EXPECT_EQ(w.results.GetText().ToStd(), kBasic);

  w.fabric_count.SetText("");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(w.results.GetText().ToStd(), "Fabric Count: enter a whole number.\n");

  w.fabric_count.SetText("28");
  w.stitch_covers.SetText("2");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(w.results.GetText().ToStd(), kBasic);
  w.Close();
}

} // namespace
