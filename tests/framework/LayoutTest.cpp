// Layout zoom and where a control sits in its parent's client area.
#include <loom/Core.h>

#include <gtest/gtest.h>

#include "../support/Print.h"

#include <string>

namespace {

using loom::LogC;
using loom::LogPos;
using loom::Rect;
using loom::Size;

// pos holds the horizontal and then the vertical rule; expected is left, top, right, bottom edges,
// not a width and height (Near(10, 50) gives right 60).
struct PlaceRow {
  const char *name;
  LogPos pos;
  Size client;
  Rect expected;
};

// Near: a is the offset from the near edge and size the extent, whatever the parent's size. Both:
// a and b are the margins from the near and far edges.
constexpr LogC Near(int a, int size) { return {LogC::NEAR_SIZE, a, size}; }
constexpr LogC Both(int a, int b) { return {LogC::BOTH_EDGES, a, b}; }

// A far edge is the client size minus the far margin, clamped to the near edge: in 25 pixels with
// margins 10 and 20, 25 - 20 = 5 is below 10, so the width is zero, never negative. Vertically,
// 280 - 196 = 84.
const PlaceRow kPlaceRows[] = {
    {"horz_near_size", {Near(10, 50), Near(0, 5)}, {200, 100}, {10, 0, 60, 5}},
    {"horz_near_size_ignores_a_small_parent", {Near(10, 50), Near(0, 5)}, {20, 100}, {10, 0, 60, 5}},
    {"horz_both_edges", {Both(10, 20), Near(0, 5)}, {200, 100}, {10, 0, 180, 5}},
    {"horz_both_edges_zero_margins", {Both(0, 0), Near(0, 5)}, {200, 100}, {0, 0, 200, 5}},
    {"horz_both_edges_parent_equals_margins", {Both(10, 20), Near(0, 5)}, {30, 100}, {10, 0, 10, 5}},
    {"horz_both_edges_parent_below_margins", {Both(10, 20), Near(0, 5)}, {25, 100}, {10, 0, 10, 5}},
    {"horz_both_edges_empty_parent", {Both(10, 20), Near(0, 5)}, {0, 0}, {10, 0, 10, 5}},
    {"vert_near_size", {Near(0, 5), Near(64, 19)}, {100, 280}, {0, 64, 5, 83}},
    {"vert_near_size_ignores_a_small_parent", {Near(0, 5), Near(64, 19)}, {100, 10}, {0, 64, 5, 83}},
    {"vert_both_edges", {Near(0, 5), Both(64, 196)}, {100, 280}, {0, 64, 5, 84}},
    {"vert_both_edges_taller_parent", {Near(0, 5), Both(64, 196)}, {100, 400}, {0, 64, 5, 204}},
    {"vert_both_edges_parent_below_margins", {Near(0, 5), Both(64, 196)}, {100, 100}, {0, 64, 5, 64}},
    {"both_axes_follow_the_parent", {Both(1, 2), Both(3, 4)}, {50, 60}, {1, 3, 48, 56}},
};

class PlaceInParentCase : public testing::TestWithParam<PlaceRow> {};

TEST_P(PlaceInParentCase, GivesTheRect) {
  const PlaceRow &row = GetParam();
  EXPECT_EQ(loom::PlaceInParent(row.pos, row.client), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlaceInParentCase, testing::ValuesIn(kPlaceRows),
                         [](const testing::TestParamInfo<PlaceRow> &info) { return std::string(info.param.name); });

// Every test leaves the zoom at 1:1, where the rest of the suite expects it.
class LayoutZoomTest : public testing::Test {
protected:
  // Runs after each test, whether it passed or not.
  void TearDown() override { loom::SetLayoutZoom({1, 1}, {1, 1}); }
};

TEST_F(LayoutZoomTest, ScalesEachNumberOnItsOwnAxisMultiplyingFirst) {
  loom::SetLayoutZoom({5, 7}, {4, 3});
  EXPECT_EQ(loom::GetLayoutZoomNum(), (Size{5, 7}));
  EXPECT_EQ(loom::GetLayoutZoomDen(), (Size{4, 3}));
  // 7 * 5 / 4 = 8 (7 * (5/4) would be 7, 7 / 4 * 5 would be 5).
  EXPECT_EQ(loom::HorzLayoutZoom(7), 8);
  // 5 * 7 / 3 = 11 (5 * (7/3) would be 10, 5 / 3 * 7 would be 7).
  EXPECT_EQ(loom::VertLayoutZoom(5), 11);
  // Zero stays zero, and 1 * 7 / 3 = 2 vertically.
  EXPECT_EQ(loom::HorzLayoutZoom(0), 0);
  EXPECT_EQ(loom::VertLayoutZoom(1), 2);
  EXPECT_EQ(loom::HorzLayoutZoom(-7), -8); // truncated toward zero
  EXPECT_EQ(loom::LayoutZoom(7, 5), (Size{8, 11}));
  // 308 * 5 / 4 = 385 and 280 * 7 / 3 = 653, the fraction dropped.
  EXPECT_EQ(loom::LayoutZoom(Size{308, 280}), (Size{385, 653}));
  // StdFontZ uses the vertical zoom: 12 * 7 / 3 = 28.
  EXPECT_EQ(loom::StdFontZ(12).GetHeight(), 28);
}

TEST_F(LayoutZoomTest, LargeNumbersDoNotOverflowBeforeTheDivision) {
  loom::SetLayoutZoom({3, 3}, {4, 4});
  // 2000000000 * 3 does not fit in a 32-bit int; a result of 1500000000 shows the product is
  // formed in a wider type before dividing by 4.
  EXPECT_EQ(loom::HorzLayoutZoom(2000000000), 1500000000);
  EXPECT_EQ(loom::VertLayoutZoom(2000000000), 1500000000);
}

TEST_F(LayoutZoomTest, OneToOneKeepsEveryNumber) {
  loom::SetLayoutZoom({1, 1}, {1, 1});
  EXPECT_EQ(loom::LayoutZoom(308, 280), (Size{308, 280}));
  EXPECT_EQ(loom::HorzLayoutZoom(-5), -5);
  EXPECT_EQ(loom::StdFontZ(12).GetHeight(), 12);
}

// Each of the two later calls has a zero or negative part and must be ignored as a whole, leaving
// the 5/4 by 7/3 zoom from the first call.
TEST_F(LayoutZoomTest, ZeroOrNegativeZoomIsIgnored) {
  loom::SetLayoutZoom({5, 7}, {4, 3});
  loom::SetLayoutZoom({0, 1}, {1, 1});
  loom::SetLayoutZoom({1, 1}, {1, -1});
  EXPECT_EQ(loom::GetLayoutZoomNum(), (Size{5, 7}));
  EXPECT_EQ(loom::GetLayoutZoomDen(), (Size{4, 3}));
  EXPECT_EQ(loom::HorzLayoutZoom(7), 8);
}

} // namespace
