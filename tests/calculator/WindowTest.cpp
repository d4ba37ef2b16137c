// The calculator's window as built: its controls, where they sit, how they
// follow a resize, what they show at first, and its loop.
#include "Velvorn.h"

#include <loom/qt/Native.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "../support/Print.h"
#include "../support/RunWith.h"

#include <string>

namespace {

using loom::Ctrl;
using loom::Rect;
using loom::String;
using loom::test::RunOutcome;
using loom::test::RunWith;
using velvorn::Velvorn;

// Gives the Qt widget behind a loom control, so each test can check what Qt shows against what
// loom reports.
QWidget *Native(const Ctrl &c) { return loom::qt::NativeWidget(c); }

class WindowTest : public testing::Test {
protected:
  void SetUp() override {
    // Every rectangle and size in this file is in unzoomed layout pixels, so a test stops here
    // rather than failing each comparison at another zoom.
    ASSERT_EQ(loom::GetLayoutZoomNum(), loom::GetLayoutZoomDen()) << "the test main sets 1:1";
  }
  void TearDown() override {
    // Only tests that opened the window and left it open need Close; runs that already closed it,
    // and tests that never opened it, skip it.
    if (window.IsOpen())
      window.Close();
  }

  // Built afresh for each test, so title, size, children and first contents all come from
  // construction alone.
  Velvorn window;
};

TEST_F(WindowTest, TitleAndSizeRightAfterConstruction) {
  EXPECT_EQ(window.GetTitle(), String("Velvorn"));
  EXPECT_EQ(Native(window)->windowTitle(), QStringLiteral("Velvorn"));
  // The window starts at the layout size, and the minimum size checked next is the same, so it
  // cannot be made smaller than its layout.
  EXPECT_EQ(window.GetRect(), (Rect{0, 0, 308, 280}));
  EXPECT_EQ(window.GetMinSize(), (loom::Size{308, 280}));
  EXPECT_EQ(Native(window)->size(), QSize(308, 280));
  EXPECT_EQ(Native(window)->minimumSize(), QSize(308, 280));
  EXPECT_EQ(window.GetLayoutId(), String("VelvornLayout"));
  EXPECT_FALSE(window.IsOpen());
}

TEST_F(WindowTest, TwelveChildrenInLayoutOrder) {
  const std::pair<const Ctrl *, const char *> expected[] = {
      {&window.widthlabel, "widthlabel"},     {&window.size_width, "size_width"},
      {&window.heightlabel, "heightlabel"},   {&window.size_height, "size_height"},
      {&window.fabriclabel, "fabriclabel"},   {&window.fabric_count, "fabric_count"},
      {&window.stitchlabel, "stitchlabel"},   {&window.stitch_covers, "stitch_covers"},
      {&window.extralabel, "extralabel"},     {&window.extra_fabric, "extra_fabric"},
      {&window.results, "results"},           {&window.calcbutton, "calcbutton"},
  };
  // Exactly twelve children: any extra control would shift every index checked below.
  ASSERT_EQ(window.GetChildCount(), 12);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(expected[i].second);
    EXPECT_EQ(window.GetChild(i), expected[i].first);
    EXPECT_EQ(window.GetChild(i)->GetLayoutId(), String(expected[i].second));
    EXPECT_EQ(window.GetChild(i)->GetParent(), &window);
    EXPECT_EQ(Native(*window.GetChild(i))->parentWidget(), Native(window));
  }
  // The native children stack in the same order, so Tab follows it too.
  const QObjectList &native_children = Native(window)->children();
  int k = 0;
  for (QObject *o : native_children) {
    // Qt also lists QObjects that are not widgets among its children, so those are skipped; the k
    // < 12 test keeps the index inside expected if more widgets turn up.
    if (o->isWidgetType() && k < 12) {
      EXPECT_EQ(o, Native(*expected[k].first)) << expected[k].second;
      ++k;
    }
  }
  // Reaching 12 shows that every expected native widget was found, not only that none was out of
  // order.
  EXPECT_EQ(k, 12);
}

struct PlaceRow {
  const char *name;
  Rect rect; // at client 308x280
  bool wider; // its width follows the window's
  bool taller; // its height follows the window's
};

// Rectangles are left, top, right, bottom; for example size_width spans 112 to 152, a width of 40,
// which the wider-window test below grows by 192.
const PlaceRow kPlaceRows[] = {
    {"widthlabel", {28, 20, 108, 40}, false, false},
    {"size_width", {112, 20, 152, 39}, true, false},
    {"heightlabel", {168, 20, 252, 40}, false, false},
    {"size_height", {256, 20, 296, 39}, true, false},
    {"fabriclabel", {36, 64, 108, 84}, false, true},
    {"fabric_count", {112, 64, 144, 83}, false, false},
    {"stitchlabel", {152, 64, 252, 84}, false, false},
    {"stitch_covers", {256, 64, 288, 83}, true, false},
    {"extralabel", {16, 104, 148, 132}, false, false},
    {"extra_fabric", {152, 104, 184, 123}, true, false},
    {"results", {16, 148, 288, 260}, false, false},
    {"calcbutton", {212, 104, 288, 124}, false, false},
};

// Returns the first child whose layout id matches name, or nullptr when none does.
const Ctrl *ByName(const Velvorn &w, const char *name) {
  for (int i = 0; i < w.GetChildCount(); ++i)
    if (w.GetChild(i)->GetLayoutId() == String(name))
      return w.GetChild(i);
  return nullptr;
}

// Turns edges into Qt's origin and size; for example {112, 20, 152, 39} becomes QRect(112, 20, 40,
// 19).
QRect ToQRect(const Rect &r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Where a row's control must be in a client area dw wider and dh taller than the layout.
Rect Expected(const PlaceRow &row, int dw, int dh) {
  // Only the right or bottom edge moves; for example size_width at dw 50 keeps left 112 and its
  // right goes from 152 to 202, while fabriclabel at dh 70 has its bottom go from 84 to 154.
  Rect r = row.rect;
  if (row.wider)
    r.right += dw;
  if (row.taller)
    r.bottom += dh;
  return r;
}

class WindowPlacement : public WindowTest, public testing::WithParamInterface<PlaceRow> {
protected:
  // Checks both loom's rectangle and the Qt geometry, so a layout that updates one but not the
  // other fails.
  void ExpectAt(int dw, int dh) {
    const PlaceRow &row = GetParam();
    const Ctrl *c = ByName(window, row.name);
    ASSERT_NE(c, nullptr);
    Rect r = Expected(row, dw, dh);
    EXPECT_EQ(c->GetRect(), r);
    EXPECT_EQ(Native(*c)->geometry(), ToQRect(r));
  }
};

TEST_P(WindowPlacement, AtTheLayoutSize) { ExpectAt(0, 0); }

TEST_P(WindowPlacement, AfterSetRectWiderAndTaller) {
  window.SetRect(0, 0, 308 + 50, 280 + 70);
  ExpectAt(50, 70);
  // Shrinking back must give the exact layout rectangles again, with nothing left over from the
  // larger size.
  window.SetRect(0, 0, 308, 280); // and back
  ExpectAt(0, 0);
}

TEST_P(WindowPlacement, AfterANativeResizeOfTheShownWindow) {
  // The window is opened so that the resize goes through Qt's own resize path, not through loom's
  // SetRect.
  window.Open();
  QWidget *w = Native(window);
  w->resize(308 + 92, 280 + 41);
  QCoreApplication::processEvents(); // delivers the resize the platform reports
  // If the platform refused the size, the offsets 92 and 41 used below would be wrong, so the test
  // stops here.
  ASSERT_EQ(w->size(), QSize(400, 321));
  EXPECT_EQ(window.GetSize(), (loom::Size{400, 321}));
  ExpectAt(92, 41);
}

INSTANTIATE_TEST_SUITE_P(Controls, WindowPlacement, testing::ValuesIn(kPlaceRows),
                         [](const testing::TestParamInfo<PlaceRow> &info) { return std::string(info.param.name); });

TEST_F(WindowTest, TallerGrowsOnlyTheFabricLabel) {
  window.SetRect(0, 0, 308, 400);
  // fabriclabel is 20 high at the layout height; at 400 the window is 120 taller, so it becomes
  // 140, which is 400 - 260.
  EXPECT_EQ(window.fabriclabel.GetSize().cy, 400 - 260);
  EXPECT_EQ(window.fabric_count.GetSize(), (loom::Size{32, 19}));
  EXPECT_EQ(window.results.GetRect(), (Rect{16, 148, 288, 260}));
}

TEST_F(WindowTest, WiderKeepsTheFabricCountNarrow) {
  // 500 is 192 wider than the layout, so each field that follows the width gains exactly 192,
  // while fabric_count keeps its 32.
  window.SetRect(0, 0, 500, 280);
  EXPECT_EQ(window.fabric_count.GetSize().cx, 32);
  EXPECT_EQ(window.size_width.GetSize().cx, 40 + 192);
  EXPECT_EQ(window.size_height.GetSize().cx, 40 + 192);
  EXPECT_EQ(window.stitch_covers.GetSize().cx, 32 + 192);
  EXPECT_EQ(window.extra_fabric.GetSize().cx, 32 + 192);
}

// Enlarged, the fields that follow the window's width or height overlap
// controls added after them; those must show, and take the mouse, there.
struct OverlapRow {
  const char *name;
  const char *earlier; // grows over later
  const char *later;
};

void PrintTo(const OverlapRow &row, std::ostream *os) { *os << row.name; }

class WindowOverlap : public WindowTest, public testing::WithParamInterface<OverlapRow> {};

TEST_P(WindowOverlap, TheControlAddedLaterIsDrawnAboveAndTakesTheMouse) {
  // At 900 x 500 the growth is 592 across and 220 down; extra_fabric's right edge goes from 184 to
  // 776, past calcbutton at 212, and fabriclabel's bottom goes from 84 to 304, past extralabel at
  // 104.
  window.SetRect(0, 0, 900, 500);
  const Rect a = ByName(window, GetParam().earlier)->GetRect(), b = ByName(window, GetParam().later)->GetRect();
  const QRect both = QRect(a.left, a.top, a.Width(), a.Height()).intersected(QRect(b.left, b.top, b.Width(), b.Height()));
  // The overlap must be larger than 20 x 10 so that area is left after the 3-pixel inset below.
  ASSERT_TRUE(both.width() > 20 && both.height() > 10) << "the enlarged layout has no such overlap";

  const QImage shot = Native(window)->grab().toImage();
  int ink = 0;
  // Pulling in 3 pixels on each side keeps both controls' edges out of the count.
  const QRect inner = both.adjusted(3, 3, -3, -3);
  for (int y = inner.top(); y <= inner.bottom(); ++y)
    for (int x = inner.left(); x <= inner.right(); ++x)
      ink += qGray(shot.pixel(x, y)) < 128;
  EXPECT_GT(ink, 15) << "the later control's text is covered";
  // childAt returns the widget that receives the mouse at that point, which must be the later
  // control.
  EXPECT_EQ(Native(window)->childAt(both.center()), Native(*ByName(window, GetParam().later)));
}

INSTANTIATE_TEST_SUITE_P(
    Layout, WindowOverlap,
    testing::Values(OverlapRow{"CalculateOverTheWideExtraFabricField", "extra_fabric", "calcbutton"},
                    OverlapRow{"StitchHeightCaptionOverTheWideWidthField", "size_width", "heightlabel"},
                    OverlapRow{"ExtraFabricCaptionOverTheTallFabricCaption", "fabriclabel", "extralabel"}),
    [](const auto &info) { return std::string(info.param.name); });

struct CaptionRow {
  const char *name;
  const char *text;
};

const CaptionRow kCaptionRows[] = {
    {"widthlabel", "Stitch Width: "},
    {"heightlabel", "Stitch Height: "},
    {"fabriclabel", "Fabric Count: "},
    {"stitchlabel", "Each stitch covers:"},
    {"extralabel", "Extra fabric on each side: \n(inches)"},
};

class WindowCaption : public WindowTest, public testing::WithParamInterface<CaptionRow> {};

TEST_P(WindowCaption, ShowsItsTextRightAlignedAndCentred) {
  // dynamic_cast gives null when the named child is not a Label, and the assertion then stops the
  // test.
  const auto *label = dynamic_cast<const loom::Label *>(ByName(window, GetParam().name));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), String(GetParam().text));
  auto *q = qobject_cast<QLabel *>(Native(*label));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->text(), QString::fromUtf8(GetParam().text));
  // Qt also reports vertical centring, but loom's GetAlign below is checked against the horizontal
  // value only.
  EXPECT_EQ(q->alignment(), Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(label->GetAlign(), loom::ALIGN_RIGHT);
}

INSTANTIATE_TEST_SUITE_P(Labels, WindowCaption, testing::ValuesIn(kCaptionRows),
                         [](const testing::TestParamInfo<CaptionRow> &info) { return std::string(info.param.name); });

TEST_F(WindowTest, ButtonShowsCalculate) {
  EXPECT_EQ(window.calcbutton.GetLabel(), String("Calculate"));
  EXPECT_EQ(qobject_cast<QPushButton *>(Native(window.calcbutton))->text(), QStringLiteral("Calculate"));
}

TEST_F(WindowTest, ResultsStartEmptyInATwelvePixelFont) {
  EXPECT_TRUE(window.results.GetText().IsEmpty());
  auto *q = qobject_cast<QLabel *>(Native(window.results));
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(q->text().isEmpty());
  EXPECT_EQ(window.results.GetFont().GetHeight(), 12);
  // At 1:1 zoom the loom font height and Qt's pixel size must both be 12.
  EXPECT_EQ(q->font().pixelSize(), 12);
}

TEST_F(WindowTest, FieldsStartEmptyAndNull) {
  // Each field is cast to EditField so that one braced list can hold them all.
  for (loom::EditField *f : {static_cast<loom::EditField *>(&window.size_width), static_cast<loom::EditField *>(&window.size_height),
                             static_cast<loom::EditField *>(&window.fabric_count), static_cast<loom::EditField *>(&window.stitch_covers),
                             static_cast<loom::EditField *>(&window.extra_fabric)}) {
    SCOPED_TRACE(f->GetLayoutId().ToStd());
    EXPECT_TRUE(f->GetText().IsEmpty());
    EXPECT_TRUE(qobject_cast<QLineEdit *>(Native(*f))->text().isEmpty());
    EXPECT_TRUE(f->GetData().IsNull());
    // An empty field gives a null value, not an error.
    EXPECT_FALSE(f->GetData().IsError()) << "an empty field is not an error";
  }
}

// Whether Qt has told a window that a modal one blocks it.
class BlockWatch : public QObject {
public:
  // The state from the last block or unblock event seen.
  bool blocked = false;
  // Counts both kinds of event, so a block that was never lifted can be told apart from one that
  // was.
  int changes = 0;

protected:
  // Returning false lets every event go on to the watched window; the filter only watches.
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::WindowBlocked || e->type() == QEvent::WindowUnblocked) {
      blocked = e->type() == QEvent::WindowBlocked;
      ++changes;
    }
    return false;
  }
};

TEST_F(WindowTest, RunEndsWhenTheNativeWindowIsClosed) {
  bool was_open = false;
  // The false argument asks for a run that is not modal; the lambda runs while the loop is going.
  RunOutcome r = RunWith(window, false, [&] {
    was_open = window.IsOpen();
    Native(window)->close();
  });
  // The run has to end by the close itself, not through RunWith's guard.
  EXPECT_FALSE(r.ended_by_guard);
  EXPECT_TRUE(was_open);
  EXPECT_FALSE(window.IsOpen());
}

TEST_F(WindowTest, RunEndsOnClose) {
  RunOutcome r = RunWith(window, false, [&] { window.Close(); });
  EXPECT_FALSE(r.ended_by_guard);
  // Ending the run with Close returns CANCEL as the run's code.
  EXPECT_EQ(r.code, loom::TopWindow::CANCEL);
  EXPECT_FALSE(window.IsOpen());
}

TEST_F(WindowTest, RunWithoutModalityBlocksNothing) {
  loom::TopWindow other;
  other.Open();
  BlockWatch watch;
  Native(other)->installEventFilter(&watch);
  Qt::WindowModality during = Qt::ApplicationModal;
  // Starts as a pointer that is not null, so the check below passes only if the lambda really ran
  // and found no modal widget.
  QWidget *modal = reinterpret_cast<QWidget *>(1);
  RunOutcome r = RunWith(window, false, [&] {
    during = Native(window)->windowModality();
    modal = QApplication::activeModalWidget();
    window.Close();
  });
  EXPECT_FALSE(r.ended_by_guard);
  EXPECT_EQ(during, Qt::NonModal);
  EXPECT_EQ(modal, nullptr);
  // No block or unblock event reached the other window at all.
  EXPECT_EQ(watch.changes, 0);
  other.Close();
}

TEST_F(WindowTest, AppModalRunBlocksOtherWindowsOnlyWhileRunning) {
  loom::TopWindow other;
  other.SetRect(0, 0, 100, 50);
  other.Open();
  BlockWatch watch;
  Native(other)->installEventFilter(&watch);
  Qt::WindowModality during = Qt::NonModal;
  QWidget *modal = nullptr;
  bool other_open = false, other_blocked = false;
  // The true argument asks for an application-modal run; what the lambda records is read while
  // that run is still going.
  RunOutcome r = RunWith(window, true, [&] {
    during = Native(window)->windowModality();
    modal = QApplication::activeModalWidget();
    other_open = other.IsOpen();
    other_blocked = watch.blocked;
    window.Close();
  });
  EXPECT_FALSE(r.ended_by_guard);
  EXPECT_EQ(during, Qt::ApplicationModal);
  EXPECT_EQ(modal, Native(window));
  EXPECT_TRUE(other_blocked);
  EXPECT_TRUE(other_open) << "other windows stay, only blocked";
  // After the run the window's modality is back to NonModal and no widget is modal.
  EXPECT_EQ(Native(window)->windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(watch.blocked);
  // Exactly two events: one block when the run started and one unblock when it ended.
  EXPECT_EQ(watch.changes, 2);
  other.Close();
}

TEST_F(WindowTest, RunAfterAnAppModalRunIsNotModal) {
  // An application-modal run first, so the second run shows whether that modality was left behind.
  RunWith(window, true, [&] { window.Close(); });
  Qt::WindowModality during = Qt::ApplicationModal;
  RunOutcome r = RunWith(window, false, [&] {
    during = Native(window)->windowModality();
    window.Close();
  });
  EXPECT_FALSE(r.ended_by_guard);
  EXPECT_EQ(during, Qt::NonModal);
}

} // namespace
