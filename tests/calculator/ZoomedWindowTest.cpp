// The window built at a layout zoom that is not 1:1 and differs between the
// axes, as on a screen whose standard font is not the one the layout was
// drawn for: its size, its twelve controls' rectangles and the result font.
#include "Velvorn.h"

#include <loom/qt/Native.h>

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include "../support/Print.h"

#include <memory>
#include <ostream>
#include <string>

namespace {

using loom::Ctrl;
using loom::Rect;
using loom::Size;
using velvorn::Velvorn;

QWidget *Native(const Ctrl &c) { return loom::qt::NativeWidget(c); }
QRect ToQRect(const Rect &r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The layout's numbers zoomed by hand: horizontal 5/3, vertical 9/7, each
// number on its own (308 x 280 -> 513 x 360).
class ZoomedWindow : public testing::Test {
protected:
  void SetUp() override {
    loom::SetLayoutZoom({5, 9}, {3, 7});
    window = std::make_unique<Velvorn>(); // the layout is zoomed as it is built
  }
  void TearDown() override {
    window.reset();
    loom::SetLayoutZoom({1, 1}, {1, 1}); // where the rest of the suite expects it
  }

  std::unique_ptr<Velvorn> window;
};

TEST_F(ZoomedWindow, SizeAndMinimumSizeAreTheZoomedLayoutSize) {
  EXPECT_EQ(window->GetRect(), (Rect{0, 0, 513, 360}));
  EXPECT_EQ(window->GetMinSize(), (Size{513, 360}));
  EXPECT_EQ(Native(*window)->size(), QSize(513, 360));
  EXPECT_EQ(Native(*window)->minimumSize(), QSize(513, 360));
}

TEST_F(ZoomedWindow, ResultsFontIsTwelveUnitsHigh) {
  EXPECT_EQ(window->results.GetFont().GetHeight(), 15);
  EXPECT_EQ(qobject_cast<QLabel *>(Native(window->results))->font().pixelSize(), 15);
}

struct ZoomedPlaceRow {
  const char *name;
  Rect rect; // at client 513 x 360
};

void PrintTo(const ZoomedPlaceRow &row, std::ostream *os) { *os << row.name; }

const ZoomedPlaceRow kZoomedPlaceRows[] = {
    {"widthlabel", {46, 25, 179, 50}},     {"size_width", {186, 25, 253, 49}},
    {"heightlabel", {280, 25, 420, 50}},   {"size_height", {426, 25, 493, 49}},
    {"fabriclabel", {60, 82, 180, 108}},   {"fabric_count", {186, 82, 239, 106}},
    {"stitchlabel", {253, 82, 419, 107}},  {"stitch_covers", {426, 82, 480, 106}},
    {"extralabel", {26, 133, 246, 169}},   {"extra_fabric", {253, 133, 307, 157}},
    {"results", {26, 190, 479, 334}},      {"calcbutton", {353, 133, 479, 158}},
};

class ZoomedWindowPlacement : public ZoomedWindow, public testing::WithParamInterface<ZoomedPlaceRow> {};

TEST_P(ZoomedWindowPlacement, AtTheZoomedLayoutSize) {
  const Ctrl *c = nullptr;
  for (int i = 0; i < window->GetChildCount(); ++i)
    if (window->GetChild(i)->GetLayoutId() == loom::String(GetParam().name))
      c = window->GetChild(i);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetRect(), GetParam().rect);
  EXPECT_EQ(Native(*c)->geometry(), ToQRect(GetParam().rect));
}

INSTANTIATE_TEST_SUITE_P(Controls, ZoomedWindowPlacement, testing::ValuesIn(kZoomedPlaceRows),
                         [](const testing::TestParamInfo<ZoomedPlaceRow> &i) { return std::string(i.param.name); });

} // namespace
