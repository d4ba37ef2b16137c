// The window's Calculate and FormatInches: wired to the calculation, each
// field read as its number or as null, each named by its caption, and the
// fields left as they were.
#include "Velvorn.h"

#include <loom/qt/Native.h>

#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>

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

std::array<std::string, 5> Texts(const velvorn::Velvorn &w) {
  return {w.size_width.GetText().ToStd(), w.size_height.GetText().ToStd(), w.fabric_count.GetText().ToStd(),
          w.stitch_covers.GetText().ToStd(), w.extra_fabric.GetText().ToStd()};
}

struct Row {
  const char *name;
  Fields fields;
  const char *result;
};

const char kBasic[] = "The stitched area will be 7  1/8 inches wide \n and 5 inches high\n\n"
                      "The fabric size should be 13  1/8 inches\n and 11 inches high \n";

const Row kRows[] = {
    // Five different numbers: a field read into another's place changes the text.
    {"each_field_in_its_place", {"24", "40", "16", "2", "1"},
     "The stitched area will be 3 inches wide \n and 5 inches high\n\n"
     "The fabric size should be 5 inches\n and 7 inches high \n"},
    {"signs_and_leading_zeros", {"+100", "070", "014", "+1", "0003"}, kBasic},
    {"negative_numbers_as_they_are", {"100", "-2147483647", "14", "-2", "-1"},
     "Stitch Height: must be 0 or more.\nEach stitch covers: must be 1 or more.\n"
     "Extra fabric on each side: must be 0 or more.\n"},
    {"largest_lengths", {"2147483647", "1", "1", "2147483647", "2147483647"},
     "The stitched area will be 4611686014132420608 inches wide \n and 2147483647 inches high\n\n"
     "The fabric size should be 4611686018427387904 inches\n and 6442450941 inches high \n"},
    // An empty field, or one without a whole number within its limits, is null and named by its caption.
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

TEST_P(Calculate, ShowsTheResultTextOfWhatTheFieldsHold) {
  Fill(window, GetParam().fields);
  window.Calculate();
  EXPECT_EQ(window.results.GetText().ToStd(), GetParam().result);
}

// Calculate only reads: "+100", "070" or "10-0" are not rewritten to the number they give.
TEST_P(Calculate, LeavesTheFieldsAsTheyWere) {
  Fill(window, GetParam().fields);
  const std::array<std::string, 5> before = Texts(window);
  window.Calculate();
  EXPECT_EQ(Texts(window), before);
}

INSTANTIATE_TEST_SUITE_P(Fields, Calculate, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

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

// The member writes what the formatter writes, in each of its forms.
TEST(FormatInchesMember, WritesAsTheFormatter) {
  const velvorn::Velvorn w;
  const std::pair<double, const char *> cases[] = {
      {0.0, "0 inches"},           {3.0, "3 inches"},         {0.75, "3/4 inches"},
      {-1.25, "-2  3/4 inches"},   {2.9375, "3 inches"},      {std::nan(""), "  /8 inches"},
      {-9223372036854775808.0, " inches"},
  };
  for (const auto &[inches, text] : cases)
    EXPECT_EQ(w.FormatInches(inches).ToStd(), text) << inches;
}

} // namespace
