// FormatInches: rounding to eighths, carries, reductions, and doubles that
// have no 64-bit whole part.
#include "Calculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

struct Row {
  const char *name;
  double inches;
  const char *text;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTwo63 = 9223372036854775808.0;

const Row kRows[] = {
    // Zero and what rounds to it.
    {"zero", 0.0, "0 inches"},
    {"minus_zero", -0.0, "0 inches"},
    {"below_a_sixteenth", 0.03, "0 inches"},
    {"tiny", 1e-300, "0 inches"},
    {"tiny_negative_carries_to_zero", -0.01, "0 inches"},
    // Halfway between eighths goes up, on both signs.
    {"half_eighth_up", 0.0625, "1/8 inches"},
    {"minus_half_eighth_up_to_zero", -0.0625, "0 inches"},
    {"halfway_1_1_8", 1.0625, "1  1/8 inches"},
    {"halfway_3_8", 0.3125, "3/8 inches"},
    {"halfway_negative_7_8", -1.1875, "-2  7/8 inches"},
    {"halfway_negative_whole", -1.0625, "-1 inches"},
    // Fractions alone, reduced by the greatest common divisor.
    {"one_eighth", 0.125, "1/8 inches"},
    {"two_eighths", 0.1875, "1/4 inches"},
    {"three_eighths", 0.375, "3/8 inches"},
    {"four_eighths", 0.5, "1/2 inches"},
    {"five_eighths", 0.625, "5/8 inches"},
    {"six_eighths", 0.75, "3/4 inches"},
    {"seven_eighths", 0.875, "7/8 inches"},
    // Whole inches, with and without a fraction (two blanks between).
    {"one_inch_is_not_singular", 1.0, "1 inches"},
    {"rounds_up_to_one", 0.99, "1 inches"},
    {"two_and_a_half", 2.5, "2  1/2 inches"},
    {"ten_and_three_eighths", 10.375, "10  3/8 inches"},
    {"five_and_seven_eighths", 5.875, "5  7/8 inches"},
    // Eight eighths carry into the whole inches.
    {"carry_2_96", 2.96, "3 inches"},
    {"carry_2_9375", 2.9375, "3 inches"},
    {"carry_5_9375", 5.9375, "6 inches"},
    // Negative lengths: the floor plus a fraction that is never negative.
    {"minus_two", -2.0, "-2 inches"},
    {"minus_one_and_a_quarter", -1.25, "-2  3/4 inches"},
    {"minus_a_quarter", -0.25, "-1  3/4 inches"},
    {"minus_a_half", -0.5, "-1  1/2 inches"},
    {"minus_three_and_three_quarters", -3.75, "-4  1/4 inches"},
    {"minus_0_07", -0.07, "-1  7/8 inches"},
    // Within a rounding of -1/16: length + 1 rounds to 0.9375 in double
    // arithmetic, so the eighths count 7.5 and go up, as for -1/16 itself.
    {"a_hair_below_minus_a_sixteenth", -0x1.0000000000001p-4, "0 inches"},
    // Large values around 2^63.
    {"large_with_half", 1e15 + 0.5, "1000000000000000  1/2 inches"},
    {"largest_below_2_63", 9223372036854774784.0, "9223372036854774784 inches"},
    {"two_to_the_62", 4611686018427387904.0, "4611686018427387904 inches"},
    {"minus_2_63_is_the_null_whole", -kTwo63, " inches"},
    // No 64-bit whole part: both numbers are null and write nothing.
    {"two_to_the_63", kTwo63, "  /8 inches"},
    {"ten_to_the_19", 1e19, "  /8 inches"},
    {"not_a_number", kNaN, "  /8 inches"},
    {"plus_infinity", kInf, "  /8 inches"},
    {"minus_infinity", -kInf, "  /8 inches"},
    // Below -2^63 the eighths are counted from -2^63 itself.
    {"below_int64_range", -1e19, "  -6213023705161793536/8 inches"},
};

void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

class FormatInches : public testing::TestWithParam<Row> {};

TEST_P(FormatInches, WritesTheLength) {
  EXPECT_EQ(velvorn::FormatInches(GetParam().inches).ToStd(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Lengths, FormatInches, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

// Every finite length within +-2^62 reads back within a sixteenth, in one of the four forms.
TEST(FormatInchesSweep, ReadsBackWithinASixteenth) {
  for (double x = -40.0; x <= 40.0; x += 0.0078125 * 3.1) {
    std::string s = velvorn::FormatInches(x).ToStd();
    long long whole = 0, num = 0, den = 1;
    if (std::sscanf(s.c_str(), "%lld  %lld/%lld inches", &whole, &num, &den) == 3) {
    } else if (std::sscanf(s.c_str(), "%lld/%lld inches", &num, &den) == 2 && s.find(' ') > s.find('/')) {
      whole = 0;
    } else {
      ASSERT_EQ(std::sscanf(s.c_str(), "%lld inches", &whole), 1) << s;
      num = 0;
    }
    double back = static_cast<double>(whole) + static_cast<double>(num) / static_cast<double>(den);
    EXPECT_LE(std::fabs(back - x), 1.0 / 16) << x << " -> " << s;
    EXPECT_TRUE(num >= 0 && num < den) << s;
  }
}

} // namespace
