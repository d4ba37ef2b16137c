// Number texts and access-key markers.
#include <loom/Core.h>

#include <gtest/gtest.h>

#include "../support/Print.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

using loom::String;

struct IntStr64Row {
  const char *name;
  int64_t n;
  const char *text;
};

// INT64_NULL prints as nothing, while the value just above the int64 minimum still prints in full.
const IntStr64Row kIntStr64Rows[] = {
    {"zero", 0, "0"},
    {"minus_one", -1, "-1"},
    {"int64_max", std::numeric_limits<int64_t>::max(), "9223372036854775807"},
    {"int64_min_plus_one", std::numeric_limits<int64_t>::min() + 1, "-9223372036854775807"},
    {"null_is_empty", loom::INT64_NULL, ""},
};

class IntStr64Text : public testing::TestWithParam<IntStr64Row> {};

TEST_P(IntStr64Text, IsDecimal) { EXPECT_EQ(loom::IntStr64(GetParam().n), String(GetParam().text)); }

INSTANTIATE_TEST_SUITE_P(Values, IntStr64Text, testing::ValuesIn(kIntStr64Rows),
                         [](const testing::TestParamInfo<IntStr64Row> &info) { return std::string(info.param.name); });

TEST(IntStr, IntNullIsEmptyAndItsNeighbourIsNot) {
  EXPECT_EQ(loom::IntStr(loom::INT_NULL), String(""));
  // INT_NULL + 1 printing as -2147483647 shows INT_NULL is the int's minimum, and only that one
  // value is treated as null.
  EXPECT_EQ(loom::IntStr(loom::INT_NULL + 1), String("-2147483647"));
  // Streaming an int into a String goes through the same rules.
  String s("n=");
  // INT_NULL adds nothing to the string, 5 and -9 are appended with no separator, so "n=" becomes
  // "n=5-9".
  s << loom::INT_NULL << 5 << int64_t(-9);
  EXPECT_EQ(s, String("n=5-9"));
}

struct AccessKeyRow {
  const char *name;
  const char *label;
  const char *text;
  int key;
  int pos;
};

// A marker makes the next character the key, upper-cased, with pos its index in the shown text: in
// "R&&&D" the "&&" shows one '&' and the following "&D" marks D at index 2 of "R&D". Only the
// first marker counts, a trailing '&' is dropped, and a blank after '&' gives no key.
const AccessKeyRow kAccessKeyRows[] = {
    {"first_letter", "&Save", "Save", 'S', 0},
    {"lower_case_key_is_upper", "Sa&ve", "Save", 'V', 2},
    {"double_ampersand_shows_one", "&&Co", "&Co", 0, -1},
    {"key_after_double_ampersand", "R&&&D", "R&D", 'D', 2},
    {"only_the_first_marker_counts", "&a&b", "ab", 'A', 0},
    {"digit_key", "Item &1", "Item 1", '1', 5},
    {"trailing_ampersand_dropped", "Go&", "Go", 0, -1},
    {"blank_is_no_key", "& x", " x", 0, -1},
    {"no_marker", "Plain", "Plain", 0, -1},
    {"empty", "", "", 0, -1},
};

class AccessKeyParse : public testing::TestWithParam<AccessKeyRow> {};

TEST_P(AccessKeyParse, SplitsTextAndKey) {
  const AccessKeyRow &row = GetParam();
  loom::AccessKeyText a = loom::ParseAccessKey(row.label);
  EXPECT_EQ(a.text, String(row.text));
  EXPECT_EQ(a.key, row.key);
  EXPECT_EQ(a.pos, row.pos);
}

INSTANTIATE_TEST_SUITE_P(Labels, AccessKeyParse, testing::ValuesIn(kAccessKeyRows),
                         [](const testing::TestParamInfo<AccessKeyRow> &info) { return std::string(info.param.name); });

TEST(AccessKeyParseNull, NullPointerGivesNothing) {
  // A null label must behave like the empty row: no text, key 0, pos -1.
  loom::AccessKeyText a = loom::ParseAccessKey(nullptr);
  EXPECT_TRUE(a.text.IsEmpty());
  EXPECT_EQ(a.key, 0);
  EXPECT_EQ(a.pos, -1);
}

} // namespace
