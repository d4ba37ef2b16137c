// ConvertInt with its default settings: what a text scans to, which typed
// characters it lets through, and how its values read as doubles.
#include <loom/Core.h>

#include <gtest/gtest.h>

#include "../support/Print.h"

#include <cmath>

namespace {

using loom::ConvertInt;
using loom::Value;

// What a row expects from Scan: Null for no text, a number, or an error value.
enum class Expect { Null, Number, Error };

struct ScanRow {
  const char *name;
  const char *text;
  Expect expect;
  int number;
};

// The default limits are plus and minus 2147483647, so "-2147483648" must fail even though it fits
// an int. Leading zeros count against no length, so forty zeros then "14" still reads 14.
const ScanRow kScanRows[] = {
    {"empty_is_null", "", Expect::Null, 0},
    {"zero", "0", Expect::Number, 0},
    {"minus_zero", "-0", Expect::Number, 0},
    {"plus_sign", "+5", Expect::Number, 5},
    {"leading_zeros", "007", Expect::Number, 7},
    {"ten_leading_zeros", "000000000014", Expect::Number, 14},
    {"ten_leading_zeros_negative", "-000000000014", Expect::Number, -14},
    {"forty_leading_zeros", "0000000000000000000000000000000000000000" "14", Expect::Number, 14},
    {"only_zeros", "000000000000", Expect::Number, 0},
    {"leading_zeros_then_maximum", "+0000000000002147483647", Expect::Number, 2147483647},
    {"leading_zeros_then_one_above_maximum", "0000000000002147483648", Expect::Error, 0},
    {"maximum", "2147483647", Expect::Number, 2147483647},
    {"minimum", "-2147483647", Expect::Number, -2147483647},
    {"one_above_maximum", "2147483648", Expect::Error, 0},
    {"int_min_is_below_minimum", "-2147483648", Expect::Error, 0},
    {"twenty_digits", "99999999999999999999", Expect::Error, 0},
    {"twenty_digits_negative", "-99999999999999999999", Expect::Error, 0},
    {"long_digits_then_letter", "9999999999999999999x", Expect::Error, 0},
    {"lone_minus", "-", Expect::Error, 0},
    {"lone_plus", "+", Expect::Error, 0},
    {"minus_inside", "1-2", Expect::Error, 0},
    {"trailing_minus", "12-", Expect::Error, 0},
    {"two_signs", "+-3", Expect::Error, 0},
    {"leading_blank", " 5", Expect::Error, 0},
    {"trailing_blank", "5 ", Expect::Error, 0},
    {"decimal_point", "1.5", Expect::Error, 0},
    {"decimal_comma", "1,5", Expect::Error, 0},
    {"letters", "abc", Expect::Error, 0},
};

class ConvertIntScan : public testing::TestWithParam<ScanRow> {};

TEST_P(ConvertIntScan, GivesTheExpectedValue) {
  const ScanRow &row = GetParam();
  Value v = ConvertInt().Scan(Value(row.text));
  switch (row.expect) {
  case Expect::Null:
    EXPECT_TRUE(v.IsNull());
    EXPECT_FALSE(v.IsError());
    break;
  case Expect::Number:
    EXPECT_FALSE(v.IsNull());
    EXPECT_EQ(v, Value(row.number));
    EXPECT_EQ(static_cast<int>(v), row.number);
    break;
  case Expect::Error:
    EXPECT_TRUE(v.IsError());
    EXPECT_TRUE(v.IsNull()) << "an error must count as Null for code that only checks IsNull";
    EXPECT_FALSE(v.GetErrorText().IsEmpty()) << "the user needs a message";
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(DefaultSettings, ConvertIntScan, testing::ValuesIn(kScanRows),
                         [](const testing::TestParamInfo<ScanRow> &info) { return std::string(info.param.name); });

// With NotNull, empty text becomes an error instead of Null.
TEST(ConvertIntScanSettings, NotNullRejectsEmptyText) {
  Value v = ConvertInt().NotNull().Scan(Value(""));
  EXPECT_TRUE(v.IsError());
  EXPECT_FALSE(v.GetErrorText().IsEmpty());
}

// The constructor takes a minimum and a maximum, and both ends are included: 1 and 10 pass, while
// 0 and 11 fail.
TEST(ConvertIntScanSettings, NarrowRangeChecksBothEnds) {
  ConvertInt c(1, 10);
  EXPECT_EQ(c.Scan(Value("1")), Value(1));
  EXPECT_EQ(c.Scan(Value("10")), Value(10));
  EXPECT_TRUE(c.Scan(Value("0")).IsError());
  EXPECT_TRUE(c.Scan(Value("11")).IsError());
}

// Null and an error both format as empty text. The round trip uses the smallest value the default
// range allows.
TEST(ConvertIntFormat, WritesDecimalAndNullAsEmpty) {
  ConvertInt c;
  EXPECT_EQ(c.Format(Value(-42)).ToString(), loom::String("-42"));
  EXPECT_EQ(c.Format(Value()).ToString(), loom::String(""));
  EXPECT_EQ(c.Format(loom::ErrorValue("bad")).ToString(), loom::String(""));
  // What Format writes, Scan reads back.
  EXPECT_EQ(c.Scan(c.Format(Value(-2147483647))), Value(-2147483647));
}

struct FilterRow {
  const char *name;
  int chr;
};

// Only ASCII '0' to '9', '+' and '-' pass. '/' and ':' sit just below and just above the digits in
// ASCII, and non-ASCII digits and minus forms are dropped too.
const FilterRow kDropped[] = {
    {"lower_letter", 'a'},   {"upper_letter", 'Z'},   {"blank", ' '},
    {"point", '.'},          {"comma", ','},          {"slash_below_zero", '/'},
    {"colon_above_nine", ':'}, {"asterisk", '*'},     {"nul", 0},
    {"tab", '\t'},           {"newline", '\n'},       {"escape", 0x1b},
    {"delete", 0x7f},        {"latin_e_acute", 0xe9}, {"arabic_indic_zero", 0x660},
    {"fullwidth_one", 0xff11}, {"fullwidth_minus", 0xff0d}, {"minus_sign", 0x2212},
};

class ConvertIntFilterDrops : public testing::TestWithParam<FilterRow> {};

// Filter gives 0 for a dropped character.
TEST_P(ConvertIntFilterDrops, GivesZero) { EXPECT_EQ(ConvertInt().Filter(GetParam().chr), 0); }

INSTANTIATE_TEST_SUITE_P(DefaultSettings, ConvertIntFilterDrops, testing::ValuesIn(kDropped),
                         [](const testing::TestParamInfo<FilterRow> &info) { return std::string(info.param.name); });

TEST(ConvertIntFilter, PassesDigitsAndSignsUnchanged) {
  ConvertInt c;
  for (int chr : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-'})
    EXPECT_EQ(c.Filter(chr), chr) << static_cast<char>(chr);
}

// With a minimum of 0, '+' is dropped as well as '-'.
TEST(ConvertIntFilter, DropsSignsWhenTheMinimumIsNotNegative) {
  ConvertInt c(0, 100);
  EXPECT_EQ(c.Filter('5'), '5');
  EXPECT_EQ(c.Filter('-'), 0);
  EXPECT_EQ(c.Filter('+'), 0);
}

// Ints up to the limits convert exactly. Null, the Null from empty text, and errors all become
// negative infinity.
TEST(ValueToDouble, IntegersExactlyNullAndErrorsAsNegativeInfinity) {
  EXPECT_EQ(static_cast<double>(Value(0)), 0.0);
  EXPECT_EQ(static_cast<double>(Value(-7)), -7.0);
  EXPECT_EQ(static_cast<double>(Value(2147483647)), 2147483647.0);
  EXPECT_EQ(static_cast<double>(Value(-2147483647)), -2147483647.0);
  EXPECT_EQ(static_cast<double>(ConvertInt().Scan(Value("123456789"))), 123456789.0);

  const double minus_inf = -std::numeric_limits<double>::infinity();
  EXPECT_EQ(static_cast<double>(Value()), minus_inf);
  EXPECT_EQ(static_cast<double>(ConvertInt().Scan(Value(""))), minus_inf);
  EXPECT_EQ(static_cast<double>(ConvertInt().Scan(Value("abc"))), minus_inf);
  EXPECT_EQ(static_cast<double>(loom::ErrorValue("bad")), minus_inf);
}

} // namespace
