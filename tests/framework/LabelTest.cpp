// Label on its QLabel: shown text, access key, alignment and font.
#include <loom/Gui.h>
#include <loom/qt/Native.h>

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "Print.h"

#include <string>

namespace {

using loom::Label;
using loom::String;

QLabel *NativeLabel(const Label &l) { return qobject_cast<QLabel *>(loom::qt::NativeWidget(l)); }

struct TextRow {
  const char *name;
  bool as_label; // SetLabel reads access-key markers, SetText does not
  const char *input;
  const char *shown;
  int key;
  int pos;
};

const TextRow kTextRows[] = {
    {"label_marks_access_key", true, "&Save", "Save", 'S', 0},
    {"label_double_ampersand", true, "&&Co", "&Co", 0, -1},
    {"label_key_inside", true, "Sa&ve as", "Save as", 'V', 2},
    {"text_is_literal", false, "a&b", "a&b", 0, -1},
    {"text_keeps_double_ampersand", false, "&&", "&&", 0, -1},
    {"text_keeps_blanks", false, "Fabric Count: ", "Fabric Count: ", 0, -1},
    {"text_two_lines", false, "one\ntwo", "one\ntwo", 0, -1},
    {"label_two_lines", true, "Extra fabric on each side: \n(inches)", "Extra fabric on each side: \n(inches)", 0, -1},
    {"text_markup_is_literal", false, "<b>x</b>", "<b>x</b>", 0, -1},
};

class LabelText : public testing::TestWithParam<TextRow> {};

TEST_P(LabelText, ShowsTheText) {
  const TextRow &row = GetParam();
  Label l;
  l.SetLabel("&Old"); // SetText must forget an earlier access key
  if (row.as_label)
    l.SetLabel(row.input);
  else
    l.SetText(row.input);
  EXPECT_EQ(l.GetText(), String(row.shown));
  EXPECT_EQ(NativeLabel(l)->text(), QString::fromUtf8(row.shown));
  EXPECT_EQ(l.GetAccessKey(), row.key);
  EXPECT_EQ(l.GetAccessPos(), row.pos);
  EXPECT_EQ(NativeLabel(l)->textFormat(), Qt::PlainText);
}

INSTANTIATE_TEST_SUITE_P(Texts, LabelText, testing::ValuesIn(kTextRows),
                         [](const testing::TestParamInfo<TextRow> &info) { return std::string(info.param.name); });

TEST(LabelLines, LineBreakShowsASecondLine) {
  Label one, two;
  one.SetText("Extra fabric on each side: ");
  two.SetText("Extra fabric on each side: \n(inches)");
  QFontMetrics fm(NativeLabel(one)->font());
  EXPECT_GE(NativeLabel(two)->sizeHint().height(), NativeLabel(one)->sizeHint().height() + fm.lineSpacing() - 1);
}

struct AlignRow {
  const char *name;
  loom::Align align;
  Qt::Alignment qt;
};

const AlignRow kAlignRows[] = {
    {"left", loom::ALIGN_LEFT, Qt::AlignLeft | Qt::AlignVCenter},
    {"center", loom::ALIGN_CENTER, Qt::AlignHCenter | Qt::AlignVCenter},
    {"right", loom::ALIGN_RIGHT, Qt::AlignRight | Qt::AlignVCenter},
};

class LabelAlign : public testing::TestWithParam<AlignRow> {};

TEST_P(LabelAlign, MapsToTheQLabelWithVerticalCentring) {
  Label l;
  l.SetAlign(GetParam().align);
  EXPECT_EQ(l.GetAlign(), GetParam().align);
  EXPECT_EQ(NativeLabel(l)->alignment(), GetParam().qt);
  // Later texts and fonts keep it.
  l.SetLabel("&Name: ").SetFont(loom::StdFont(15));
  EXPECT_EQ(NativeLabel(l)->alignment(), GetParam().qt);
}

INSTANTIATE_TEST_SUITE_P(Aligns, LabelAlign, testing::ValuesIn(kAlignRows),
                         [](const testing::TestParamInfo<AlignRow> &info) { return std::string(info.param.name); });

TEST(LabelAlignDefault, IsLeftAndVerticallyCentred) {
  Label l;
  l.SetText("x");
  EXPECT_EQ(l.GetAlign(), loom::ALIGN_LEFT);
  EXPECT_EQ(NativeLabel(l)->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(LabelFont, ZoomedHeightIsPixelsAtOneToOne) {
  ASSERT_EQ(loom::GetLayoutZoomNum(), loom::GetLayoutZoomDen()) << "the test main sets 1:1";
  Label l;
  l.SetFont(loom::StdFontZ(12));
  EXPECT_EQ(l.GetFont().GetHeight(), 12);
  EXPECT_EQ(NativeLabel(l)->font().pixelSize(), 12);
  EXPECT_EQ(NativeLabel(l)->fontInfo().pixelSize(), 12);
  // The face stays the standard one; only the height changes.
  EXPECT_EQ(NativeLabel(l)->font().family(), QApplication::font().family());
  // A later text keeps the font.
  l.SetText("7/8 inches");
  EXPECT_EQ(NativeLabel(l)->font().pixelSize(), 12);
}

TEST(LabelFont, StandardFontIsTheApplicationFont) {
  Label l;
  l.SetFont(loom::StdFont(20));
  l.SetFont(loom::StdFont());
  EXPECT_EQ(NativeLabel(l)->font(), QApplication::font());
}

} // namespace
