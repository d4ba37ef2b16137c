// Label on its QLabel: shown text, access key, alignment and font.
#include <loom/Gui.h>
#include <loom/qt/Native.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include "../support/Print.h"

#include <algorithm>
#include <string>

namespace {

using loom::Label;
using loom::String;

// qobject_cast gives null when the widget is not a QLabel; the tests dereference the result
// unchecked, so each relies on a Label's native widget being a QLabel.
QLabel *NativeLabel(const Label &l) { return qobject_cast<QLabel *>(loom::qt::NativeWidget(l)); }

// One case for LabelText: key is the expected access key, 0 for none, and pos its index in the
// shown text, -1 for none.
struct TextRow {
  const char *name;
  bool as_label; // SetLabel reads access-key markers, SetText does not
  const char *input;
  const char *shown;
  int key;
  int pos;
};

// Label rows expect the access-key rules of ParseAccessKey to reach the widget. Text rows expect
// every character to be shown as written, including ampersands, a trailing blank, a line break and
// markup.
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
  // Every row starts from a label that already has the access key 'O', so a SetText row that
  // expects key 0 and pos -1 shows that SetText drops the earlier key.
  const TextRow &row = GetParam();
  Label l;
  l.SetLabel("&Old"); // SetText must forget an earlier access key
  if (row.as_label)
    l.SetLabel(row.input);
  else
    l.SetText(row.input);
  // The text is checked twice: as the Label reports it and as the QLabel holds it, so a mismatch
  // between the two shows up.
  EXPECT_EQ(l.GetText(), String(row.shown));
  EXPECT_EQ(NativeLabel(l)->text(), QString::fromUtf8(row.shown));
  EXPECT_EQ(l.GetAccessKey(), row.key);
  EXPECT_EQ(l.GetAccessPos(), row.pos);
  // Plain text format is why "<b>x</b>" shows literally; in rich text the widget would draw a bold
  // x.
  EXPECT_EQ(NativeLabel(l)->textFormat(), Qt::PlainText);
}

// The generator names each instance after row.name, such as
// Texts/LabelText.label_marks_access_key, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Texts, LabelText, testing::ValuesIn(kTextRows),
                         [](const testing::TestParamInfo<TextRow> &info) { return std::string(info.param.name); });

TEST(LabelLines, LineBreakShowsASecondLine) {
  Label one, two;
  one.SetText("Extra fabric on each side: ");
  two.SetText("Extra fabric on each side: \n(inches)");
  QFontMetrics fm(NativeLabel(one)->font());
  // A second line must add at least one line spacing to the size hint; the -1 lets rounding lose a
  // pixel.
  EXPECT_GE(NativeLabel(two)->sizeHint().height(), NativeLabel(one)->sizeHint().height() + fm.lineSpacing() - 1);
}

// Where a label's drawing has ink: the rightmost inked column in the upper
// and in the lower half of the box (a vertically centred pair of lines meets
// at the middle), and the inked rows.
struct Ink {
  // -1 in any field means no inked pixel was found for it.
  int upper_right = -1, lower_right = -1, top = -1, bottom = -1;
};

// Both labels of a comparison are drawn in the same fixed box, so only their text and alignment
// make their ink differ.
constexpr int kInkWidth = 240, kInkHeight = 48;

QImage Drawn(QLabel *w) {
  w->resize(kInkWidth, kInkHeight);
  // Converting to RGB32 gives every grab the same pixel format, so pixel() values and image
  // equality compare like with like.
  return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

Ink InkOf(const QImage &image) {
  Ink ink;
  // The top-left pixel counts as background, so the tests rely on no text being drawn in that
  // corner.
  const QRgb background = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) {
        // With kInkHeight 48, rows 0 to 23 feed upper_right and rows 24 to 47 feed lower_right.
        int &right = y < image.height() / 2 ? ink.upper_right : ink.lower_right;
        right = std::max(right, x);
        // Rows are scanned top down: top is set by the first inked pixel only, and bottom is
        // overwritten by each one, ending at the last inked row.
        if (ink.top < 0)
          ink.top = y;
        ink.bottom = y;
      }
  return ink;
}

// A blank at the end of a line takes its width: right-aligned, the ink of
// that line ends one blank's width further left than without it.
struct BlankRow {
  const char *name;
  const char *with_blank, *without;
  loom::Align align;
  // For a row drawn across the middle, as a single line is, both halves move together.
  bool upper_moves, lower_moves; // which line's ink moves left
};

// Lets gtest print a row by its name when a test fails, instead of dumping its bytes.
void PrintTo(const BlankRow &row, std::ostream *os) { *os << row.name; }

// A trailing blank on left-aligned text lies to the right of its ink, so the two_lines_left row
// expects neither line to move.
const BlankRow kBlankRows[] = {
    {"first_of_two_right", "Extra fabric on each side: \n(inches)", "Extra fabric on each side:\n(inches)",
     loom::ALIGN_RIGHT, true, false},
    {"second_of_two_right", "(inches)\nExtra fabric: ", "(inches)\nExtra fabric:", loom::ALIGN_RIGHT, false, true},
    {"both_of_two_right", "Width: \nHeight: ", "Width:\nHeight:", loom::ALIGN_RIGHT, true, true},
    {"one_line_right", "Stitch Width: ", "Stitch Width:", loom::ALIGN_RIGHT, true, true},
    {"two_lines_left", "Extra fabric on each side: \n(inches)", "Extra fabric on each side:\n(inches)",
     loom::ALIGN_LEFT, false, false},
};

class LabelTrailingBlank : public testing::TestWithParam<BlankRow> {};

TEST_P(LabelTrailingBlank, TakesItsWidthInTheDrawing) {
  const BlankRow &row = GetParam();
  Label with, without;
  with.SetText(row.with_blank).SetAlign(row.align);
  without.SetText(row.without).SetAlign(row.align);
  const Ink a = InkOf(Drawn(NativeLabel(with))), b = InkOf(Drawn(NativeLabel(without)));
  // The label without blanks must have ink in both halves; otherwise the differences below would
  // compare -1 values.
  ASSERT_GE(b.upper_right, 0);
  ASSERT_GE(b.lower_right, 0);
  const int blank = QFontMetrics(NativeLabel(with)->font()).horizontalAdvance(QLatin1Char(' '));
  // The blank must be wider than the tolerance of 1 used below, or a line that does not move would
  // pass too.
  ASSERT_GT(blank, 1);
  // Example: with a 4-pixel blank and ink ending at x=200 without the blank, the right-aligned
  // line with the blank should end at 196, a difference of 4 give or take 1.
  EXPECT_NEAR(b.upper_right - a.upper_right, row.upper_moves ? blank : 0, 1) << "upper line's ink";
  EXPECT_NEAR(b.lower_right - a.lower_right, row.lower_moves ? blank : 0, 1) << "lower line's ink";
  // A trailing blank changes widths only, so the inked rows must be the same in both drawings.
  EXPECT_EQ(a.top, b.top) << "the lines stay where they were";
  EXPECT_EQ(a.bottom, b.bottom);
}

INSTANTIATE_TEST_SUITE_P(Blanks, LabelTrailingBlank, testing::ValuesIn(kBlankRows),
                         [](const testing::TestParamInfo<BlankRow> &info) { return std::string(info.param.name); });

// Without trailing blanks a label draws as a plain QLabel does, pixel for pixel.
TEST(LabelLines, WithoutTrailingBlanksDrawsAsQLabel) {
  // Three texts, each in three alignments: nine comparisons, none with a trailing blank.
  for (const char *text : {"Extra fabric on each side:\n(inches)", "Ab\nCd\nEf", "Stitch Width:"})
    for (loom::Align align : {loom::ALIGN_LEFT, loom::ALIGN_CENTER, loom::ALIGN_RIGHT}) {
      Label l;
      l.SetText(text).SetAlign(align);
      QLabel plain;
      plain.setTextFormat(Qt::PlainText);
      // The plain QLabel takes its alignment from the Label's own widget, so only the drawing is
      // being compared, not the alignment mapping.
      plain.setAlignment(NativeLabel(l)->alignment());
      plain.setText(QString::fromUtf8(text));
      // QImage equality compares size, format and every pixel, so one differing pixel fails the
      // case.
      EXPECT_TRUE(Drawn(NativeLabel(l)) == Drawn(&plain)) << text << " aligned " << align;
    }
}

struct AlignRow {
  const char *name;
  loom::Align align;
  Qt::Alignment qt;
};

// Each loom alignment maps to its horizontal Qt flag plus AlignVCenter.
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
  // StdFontZ scales by the layout zoom, so the expected 12 holds only while the zoom is 1:1.
  ASSERT_EQ(loom::GetLayoutZoomNum(), loom::GetLayoutZoomDen()) << "the test main sets 1:1";
  Label l;
  l.SetFont(loom::StdFontZ(12));
  EXPECT_EQ(l.GetFont().GetHeight(), 12);
  EXPECT_EQ(NativeLabel(l)->font().pixelSize(), 12);
  // font() is what was asked for; fontInfo() is what the widget actually resolved, and both must
  // be 12 pixels.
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
  // StdFont() with no height must undo the earlier 20-pixel height completely: the result must
  // equal the application font.
  l.SetFont(loom::StdFont());
  EXPECT_EQ(NativeLabel(l)->font(), QApplication::font());
}

} // namespace
