// The calculation without a window: five numbers in, the whole result text
// out; and how a caption becomes a field's name in the messages.
#include "Calculation.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

constexpr double kNull = loom::DOUBLE_NULL; // what an empty or unreadable field hands over

// Kept in the window's field order; WithCaptions maps them onto Inputs.
struct Numbers {
  double width, height, fabric, covers, extra;
};

velvorn::Inputs WithCaptions(const Numbers &n) {
  // Designated initializers must follow the member order of Inputs, which differs from the
  // window's order. The messages still come out in window order, as several_in_window_order
  // checks.
  return {.fabric_count = {"Fabric Count", n.fabric},
          .stitch_covers = {"Each stitch covers", n.covers},
          .size_width = {"Stitch Width", n.width},
          .size_height = {"Stitch Height", n.height},
          .extra_fabric = {"Extra fabric on each side", n.extra}};
}

struct Row {
  const char *name;
  Numbers numbers;
  const char *result;
};

// With a count of 14 per stitch covered: 100 / 14 = 7.14 rounds to 7 1/8 wide, and 70 / 14 = 5
// high. The fabric adds twice the extra of 3: 13.14 rounds to 13 1/8, and 5 + 6 = 11.
const char kBasic[] = "The stitched area will be 7  1/8 inches wide \n and 5 inches high\n\n"
                      "The fabric size should be 13  1/8 inches\n and 11 inches high \n";

// In largest_lengths, 2147483647 / (1 / 2147483647) is (2^31 - 1)^2 = 4611686014132420609, which
// the double prints as ...608. Adding 2 * 2147483647 rounds to 2^62. The height gives 2147483647 +
// 4294967294 = 6442450941. In largest_count, 2147483647 / (2147483647 / 1) is exactly 1.
const Row kRows[] = {
    {"basic", {100, 70, 14, 1, 3}, kBasic},
    {"count_28_over_2_is_14_over_1", {100, 70, 28, 2, 3}, kBasic},
    // 35 / (112 / 3) lies just below 15/16; 35 * 3 / 112 would be exactly 15/16 and read "1 inches".
    {"divides_by_the_quotient", {35, 35, 112, 3, 0},
     "The stitched area will be 7/8 inches wide \n and 7/8 inches high\n\n"
     "The fabric size should be 7/8 inches\n and 7/8 inches high \n"},
    {"zero_design_and_extra", {0, 0, 14, 1, 0},
     "The stitched area will be 0 inches wide \n and 0 inches high\n\n"
     "The fabric size should be 0 inches\n and 0 inches high \n"},
    // Each length from its own inputs: width and height apart, the margin twice the extra.
    {"width_height_and_extra_apart", {24, 40, 16, 2, 1},
     "The stitched area will be 3 inches wide \n and 5 inches high\n\n"
     "The fabric size should be 5 inches\n and 7 inches high \n"},
    {"largest_lengths", {2147483647, 1, 1, 2147483647, 2147483647},
     "The stitched area will be 4611686014132420608 inches wide \n and 2147483647 inches high\n\n"
     "The fabric size should be 4611686018427387904 inches\n and 6442450941 inches high \n"},
    {"largest_count", {2147483647, 2147483647, 2147483647, 1, 0},
     "The stitched area will be 1 inches wide \n and 1 inches high\n\n"
     "The fabric size should be 1 inches\n and 1 inches high \n"},
    // What cannot be calculated is named, one line an input, in the window's order.
    {"null_width", {kNull, 70, 14, 1, 3}, "Stitch Width: enter a whole number.\n"},
    {"null_height", {100, kNull, 14, 1, 3}, "Stitch Height: enter a whole number.\n"},
    {"null_count", {100, 70, kNull, 1, 3}, "Fabric Count: enter a whole number.\n"},
    {"null_covers", {100, 70, 14, kNull, 3}, "Each stitch covers: enter a whole number.\n"},
    {"null_extra", {100, 70, 14, 1, kNull}, "Extra fabric on each side: enter a whole number.\n"},
    {"zero_count", {100, 70, 0, 1, 3}, "Fabric Count: must be 1 or more.\n"},
    {"zero_covers", {100, 70, 14, 0, 3}, "Each stitch covers: must be 1 or more.\n"},
    {"negative_covers", {100, 70, 14, -2, 3}, "Each stitch covers: must be 1 or more.\n"},
    {"negative_width", {-1, 70, 14, 1, 3}, "Stitch Width: must be 0 or more.\n"},
    {"negative_height", {100, -2147483647, 14, 1, 3}, "Stitch Height: must be 0 or more.\n"},
    {"negative_extra", {100, 70, 14, 2, -1}, "Extra fabric on each side: must be 0 or more.\n"},
    {"all_null", {kNull, kNull, kNull, kNull, kNull},
     "Stitch Width: enter a whole number.\nStitch Height: enter a whole number.\n"
     "Fabric Count: enter a whole number.\nEach stitch covers: enter a whole number.\n"
     "Extra fabric on each side: enter a whole number.\n"},
    {"several_in_window_order", {kNull, -3, 0, kNull, -1},
     "Stitch Width: enter a whole number.\nStitch Height: must be 0 or more.\n"
     "Fabric Count: must be 1 or more.\nEach stitch covers: enter a whole number.\n"
     "Extra fabric on each side: must be 0 or more.\n"},
};

// Lets gtest name a failing row by its name instead of dumping its bytes.
void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

class ResultText : public testing::TestWithParam<Row> {};

TEST_P(ResultText, IsTheWholeText) {
  // Compares the entire text, so any extra or missing line or blank fails.
  EXPECT_EQ(velvorn::ResultText(WithCaptions(GetParam().numbers)).ToStd(), GetParam().result);
}

// Test names come from each row's name, which must be unique and contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, ResultText, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

// A message takes the name it is given, whatever it says.
TEST(ResultTextNames, AreTheOnesPassedIn) {
  velvorn::Inputs in = WithCaptions({kNull, 70, 0, 1, 3});
  in.size_width.name = "W";
  in.fabric_count.name = "";
  // The width is null and the count is 0, while the other inputs are valid, so there are exactly
  // two lines, in window order. An empty name still gets its colon.
  EXPECT_EQ(velvorn::ResultText(in).ToStd(), "W: enter a whole number.\n: must be 1 or more.\n");
}

// Whatever the inputs, the result names a problem or gives four real lengths.
TEST(ResultTextEveryInput, NeverShowsALengthThatIsNoNumber) {
  // Seven values in five places give 7^5 = 16807 calls. The set mixes null, zero, negatives and
  // both limits.
  const double values[] = {kNull, 0, 1, -1, 7, 2147483647, -2147483647};
  for (double a : values)
    for (double b : values)
      for (double c : values)
        for (double d : values)
          for (double e : values) {
            const std::string r = velvorn::ResultText(WithCaptions({a, b, c, d, e})).ToStd();
            // "  /8 inches" is what FormatInches writes for a length with no 64-bit whole part,
            // such as NaN. ASSERT stops at the first failing combination rather than reporting
            // thousands.
            ASSERT_EQ(r.find("  /8 inches"), std::string::npos) << a << "," << b << "," << c << "," << d << "," << e;
            ASSERT_FALSE(r.empty());
          }
}

struct NameRow {
  const char *name;
  const char *caption;
  const char *field_name;
};

// Only the first line is kept, with blanks and tabs trimmed and one trailing colon taken off. A
// name that would be left empty keeps the line untouched, and an ampersand is kept as it is.
const NameRow kNameRows[] = {
    {"blank_after_the_colon", "Stitch Width: ", "Stitch Width"},
    {"colon_last", "Each stitch covers:", "Each stitch covers"},
    {"first_line_only", "Extra fabric on each side: \n(inches)", "Extra fabric on each side"},
    {"blanks_and_tabs_around", " \tBreite\t : ", "Breite"},
    {"no_colon", "&Breite", "&Breite"},
    {"full_width_colon", "\xE9\xAB\x98\xE3\x81\x95\xEF\xBC\x9A", "\xE9\xAB\x98\xE3\x81\x95"},
    {"one_colon_only_goes", "Ratio::", "Ratio:"},
    {"colon_inside_stays", "a:b", "a:b"},
    {"nothing_but_a_colon_keeps_the_line", " : ", " : "},
    {"empty_first_line", "\n(inches)", ""},
    {"empty", "", ""},
};

void PrintTo(const NameRow &row, std::ostream *os) { *os << row.name; }

class FieldName : public testing::TestWithParam<NameRow> {};

// Each caption goes in as the window would hand it over.
TEST_P(FieldName, IsTheCaptionsFirstLineWithoutItsColon) {
  EXPECT_EQ(velvorn::FieldName(GetParam().caption).ToStd(), GetParam().field_name);
}

INSTANTIATE_TEST_SUITE_P(Captions, FieldName, testing::ValuesIn(kNameRows),
                         [](const testing::TestParamInfo<NameRow> &info) { return std::string(info.param.name); });

} // namespace
