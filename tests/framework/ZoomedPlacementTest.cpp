// The Z placement setters at a zoom that is not 1:1 and differs between the
// axes: each scales its horizontal numbers with the horizontal factor and its
// vertical ones with the vertical factor, every number on its own.
#include <loom/Gui.h>
#include <loom/qt/Native.h>

#include <QWidget>
#include <gtest/gtest.h>

#include "../support/Print.h"

#include <ostream>
#include <string>

namespace {

using loom::Ctrl;
using loom::Rect;

struct ZoomRow {
  const char *name;
  void (*place)(Ctrl &);
  Rect at_400x300; // pixels, in a client area 400 x 300
  bool wider, taller; // follows the client's width, its height
};

void PrintTo(const ZoomRow &row, std::ostream *os) { *os << row.name; }

// Horizontal 7/4, vertical 5/3: 29 -> 50 and 81 -> 141 (with 5/3: 48 and 135;
// the sum 110 zoomed as one: 192, not 191), 13 -> 21 and 19 -> 31 (with 7/4: 22
// and 33), 11 -> 19, 7 -> 11.
const ZoomRow kZoomRows[] = {
    {"left_width_top_height", [](Ctrl &c) { c.LeftPosZ(29, 81).TopPosZ(13, 19); }, {50, 21, 191, 52}, false, false},
    {"both_horizontal_edges", [](Ctrl &c) { c.HSizePosZ(29, 11).TopPosZ(13, 19); }, {50, 21, 381, 52}, true, false},
    {"both_vertical_edges", [](Ctrl &c) { c.LeftPosZ(29, 81).VSizePosZ(13, 7); }, {50, 21, 191, 289}, false, true},
    {"both_edges_on_both_axes", [](Ctrl &c) { c.HSizePosZ(29, 11).VSizePosZ(13, 7); }, {50, 21, 381, 289}, true, true},
    {"vertical_set_first", [](Ctrl &c) { c.TopPosZ(13, 19).LeftPosZ(29, 81); }, {50, 21, 191, 52}, false, false},
};

class ZoomedPlacement : public testing::TestWithParam<ZoomRow> {
protected:
  void SetUp() override { loom::SetLayoutZoom({7, 5}, {4, 3}); }
  void TearDown() override { loom::SetLayoutZoom({1, 1}, {1, 1}); } // where the rest of the suite expects it
};

QRect ToQRect(const Rect &r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

TEST_P(ZoomedPlacement, ScalesEachAxisByItsOwnFactor) {
  const ZoomRow &row = GetParam();
  loom::TopWindow window;
  window.SetRect(0, 0, 400, 300);
  loom::Label label;
  window.Add(label);
  row.place(label);
  EXPECT_EQ(label.GetRect(), row.at_400x300);
  EXPECT_EQ(loom::qt::NativeWidget(label)->geometry(), ToQRect(row.at_400x300));

  // Resized, the zoomed margins stay where they were.
  window.SetRect(0, 0, 480, 360);
  Rect moved = row.at_400x300;
  if (row.wider)
    moved.right += 80;
  if (row.taller)
    moved.bottom += 60;
  EXPECT_EQ(label.GetRect(), moved);
  EXPECT_EQ(loom::qt::NativeWidget(label)->geometry(), ToQRect(moved));
}

INSTANTIATE_TEST_SUITE_P(Setters, ZoomedPlacement, testing::ValuesIn(kZoomRows),
                         [](const testing::TestParamInfo<ZoomRow> &i) { return std::string(i.param.name); });

} // namespace
