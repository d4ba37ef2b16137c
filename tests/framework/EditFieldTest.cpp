// The integer field under real Qt input: what typing and pasting insert, where
// the cursor ends up, and which changes count as the user's.
#include <loom/Gui.h>
#include <loom/qt/Native.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "Print.h"

#include <string>

namespace {

using loom::String;
using loom::Value;

class IntFieldInput : public testing::Test {
protected:
  void SetUp() override {
    field.WhenAction = [this] { ++actions; };
    edit = qobject_cast<QLineEdit *>(loom::qt::NativeWidget(field));
    ASSERT_NE(edit, nullptr);
  }

  // Places the cursor as a click or an arrow key would.
  void SetCursor(int pos) { edit->setCursorPosition(pos); }

  loom::EditInt field;
  QLineEdit *edit = nullptr;
  int actions = 0;
};

TEST_F(IntFieldInput, TypingInsertsOnlyDigitsAndSigns) {
  QTest::keyClicks(edit, "a1 b-2.3,+4x");
  EXPECT_EQ(field.GetText(), String("1-23+4"));
  EXPECT_EQ(edit->text(), QStringLiteral("1-23+4"));
  EXPECT_EQ(edit->cursorPosition(), 6);
}

TEST_F(IntFieldInput, TypingFiresWhenActionOncePerInsertedCharacter) {
  QTest::keyClicks(edit, "12");
  EXPECT_EQ(actions, 2);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(actions, 3);
  EXPECT_EQ(field.GetText(), String("1"));
}

TEST_F(IntFieldInput, DroppedCharacterChangesNothing) {
  field.SetText("123");
  SetCursor(1);
  QTest::keyClicks(edit, "x. ");
  EXPECT_EQ(field.GetText(), String("123"));
  EXPECT_EQ(edit->cursorPosition(), 1);
  EXPECT_EQ(actions, 0) << "the text did not change";
}

TEST_F(IntFieldInput, DroppedCharacterKeepsTheSelection) {
  field.SetText("123");
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_A);
  EXPECT_EQ(field.GetText(), String("123")) << "a rejected key must not delete the selection";
  EXPECT_EQ(actions, 0);
  QTest::keyClick(edit, Qt::Key_7);
  EXPECT_EQ(field.GetText(), String("7")) << "an accepted key replaces it";
  EXPECT_EQ(actions, 1);
}

TEST_F(IntFieldInput, TypingInTheMiddleKeepsTheCursorAfterTheInsertedText) {
  field.SetText("19");
  SetCursor(1);
  QTest::keyClicks(edit, "2a3");
  EXPECT_EQ(field.GetText(), String("1239"));
  EXPECT_EQ(edit->cursorPosition(), 3);
}

struct PasteRow {
  const char *name;
  bool by_key; // Ctrl+V, or QLineEdit::paste as the context menu does
  const char *before;
  int cursor;
  const char *clip;
  const char *after;
  int cursor_after;
};

const PasteRow kPasteRows[] = {
    {"ctrl_v_into_empty", true, "", 0, "12ab-3 4", "12-34", 5},
    {"menu_paste_into_empty", false, "", 0, "12ab-3 4", "12-34", 5},
    {"ctrl_v_in_the_middle", true, "99", 1, "12ab-3 4", "912-349", 6},
    {"menu_paste_at_the_start", false, "99", 0, "x7y", "799", 1},
    {"ctrl_v_line_break_and_tab", true, "", 0, "1\n2\t3", "123", 3},
    {"ctrl_v_non_ascii", true, "5", 1, "\xc3\xa9" "6\xef\xbc\x91", "56", 2},
    // The program's "x" stays where it was; only the pasted "x" goes.
    {"ctrl_v_after_program_text_it_would_drop", true, "x", 1, "1x", "x1", 2},
    {"ctrl_v_before_program_text_it_would_drop", true, "x", 0, "x1", "1x", 1},
};

class IntFieldPaste : public IntFieldInput, public testing::WithParamInterface<PasteRow> {};

TEST_P(IntFieldPaste, InsertsTheFilteredText) {
  const PasteRow &row = GetParam();
  field.SetText(row.before);
  SetCursor(row.cursor);
  QGuiApplication::clipboard()->setText(QString::fromUtf8(row.clip));
  if (row.by_key)
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  else
    edit->paste();
  EXPECT_EQ(field.GetText(), String(row.after));
  EXPECT_EQ(edit->cursorPosition(), row.cursor_after);
  EXPECT_EQ(actions, 1);
}

INSTANTIATE_TEST_SUITE_P(Clipboard, IntFieldPaste, testing::ValuesIn(kPasteRows),
                         [](const testing::TestParamInfo<PasteRow> &info) { return std::string(info.param.name); });

TEST_F(IntFieldInput, PastingOnlyRejectedTextChangesNothing) {
  field.SetText("42");
  edit->selectAll();
  QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field.GetText(), String("42"));
  EXPECT_EQ(actions, 0);
}

TEST_F(IntFieldInput, GetDataScansAndLeavesTheTextAlone) {
  QTest::keyClicks(edit, "12-");
  Value v = field.GetData();
  EXPECT_TRUE(v.IsError());
  EXPECT_EQ(field.GetText(), String("12-"));

  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(field.GetData(), Value(12));
  EXPECT_EQ(field.GetText(), String("12"));

  field.SetText("");
  EXPECT_TRUE(field.GetData().IsNull());
  EXPECT_FALSE(field.GetData().IsError());
}

TEST_F(IntFieldInput, GetDataUsesTheFieldsRange) {
  loom::EditInt small(1, 9);
  small.SetText("10");
  EXPECT_TRUE(small.GetData().IsError());
  EXPECT_EQ(small.GetText(), String("10"));
  small.SetText("9");
  EXPECT_EQ(small.GetData(), Value(9));
}

TEST_F(IntFieldInput, ProgramChangesFireNoWhenAction) {
  field.SetData(Value(-15));
  EXPECT_EQ(field.GetText(), String("-15"));
  field.SetText("77");
  EXPECT_EQ(field.GetText(), String("77"));
  field.SetData(Value());
  EXPECT_EQ(field.GetText(), String(""));
  EXPECT_EQ(actions, 0);
  QTest::keyClicks(edit, "3");
  EXPECT_EQ(actions, 1);
}

TEST_F(IntFieldInput, SetTextShowsTheTextAsGiven) {
  // The program's own text is not typing: a stored value that does not scan
  // must come back as it was, so that its error can be shown.
  field.SetText("12 ab");
  EXPECT_EQ(field.GetText(), String("12 ab"));
  EXPECT_TRUE(field.GetData().IsError());
  SetCursor(2);
  QTest::keyClicks(edit, "3x");
  EXPECT_EQ(field.GetText(), String("123 ab")) << "typing must not strip what was there";
}

TEST(PlainEditField, WithoutConverterAcceptsEverything) {
  loom::EditField field;
  auto *edit = qobject_cast<QLineEdit *>(loom::qt::NativeWidget(field));
  QTest::keyClicks(edit, "a b.1");
  EXPECT_EQ(field.GetText(), String("a b.1"));
  EXPECT_EQ(field.GetData(), Value("a b.1"));
}

} // namespace
