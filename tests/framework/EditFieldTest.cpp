// The integer field under real Qt input: what typing and pasting insert, where
// the cursor ends up, and which changes count as the user's.
#include <loom/Gui.h>
#include <loom/qt/Native.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include "../support/Print.h"

#include <string>

namespace {

using loom::String;
using loom::Value;

// Each test gets a fresh integer field whose WhenAction bumps actions, plus its native QLineEdit,
// which SetUp asserts exists.
class IntFieldInput : public testing::Test {
protected:
  void SetUp() override {
    field.WhenAction = [this] { ++actions; };
    edit = qobject_cast<QLineEdit *>(loom::qt::NativeWidget(field));
    ASSERT_NE(edit, nullptr);
  }

  // Places the cursor as a click or an arrow key would.
  void SetCursor(int pos) { edit->setCursorPosition(pos); }

  // An integer field with the default range; its native widget is a QLineEdit.
  loom::EditInt field;
  QLineEdit *edit = nullptr;
  int actions = 0;
};

// Letters, blanks, '.' and ',' are dropped, while digits and signs stay in order, and the cursor
// ends after the six kept characters.
TEST_F(IntFieldInput, TypingInsertsOnlyDigitsAndSigns) {
  QTest::keyClicks(edit, "a1 b-2.3,+4x");
  EXPECT_EQ(field.GetText(), String("1-23+4"));
  EXPECT_EQ(edit->text(), QStringLiteral("1-23+4"));
  EXPECT_EQ(edit->cursorPosition(), 6);
}

// Two digits give two actions, and a Backspace gives a third.
TEST_F(IntFieldInput, TypingFiresWhenActionOncePerInsertedCharacter) {
  QTest::keyClicks(edit, "12");
  EXPECT_EQ(actions, 2);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(actions, 3);
  EXPECT_EQ(field.GetText(), String("1"));
}

// Rejected keys change neither the text nor the cursor, and they fire no action.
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

// '2' and '3' go in at positions 1 and 2 and 'a' is dropped, so the cursor stands at 3, between
// "123" and "9".
TEST_F(IntFieldInput, TypingInTheMiddleKeepsTheCursorAfterTheInsertedText) {
  field.SetText("19");
  SetCursor(1);
  QTest::keyClicks(edit, "2a3");
  EXPECT_EQ(field.GetText(), String("1239"));
  EXPECT_EQ(edit->cursorPosition(), 3);
}

// The ways a person brings a whole text into a field at once.
enum class Route { CtrlV, ShiftInsert, Menu, Drop, InputMethod };

// Test name suffixes; "?" is reached only if r holds a value outside the enum.
const char *Name(Route r) {
  switch (r) {
  case Route::CtrlV: return "ctrl_v";
  case Route::ShiftInsert: return "shift_insert";
  case Route::Menu: return "menu_paste";
  case Route::Drop: return "drop";
  case Route::InputMethod: return "input_method";
  }
  return "?";
}

// Brings text in by route, at the cursor (a drop: at the field's right end).
// Returns whether the field took the event.
bool BringIn(QLineEdit *edit, Route route, const QString &text) {
  switch (route) {
  case Route::CtrlV:
  case Route::ShiftInsert:
    // Both keyboard routes paste through the real system clipboard, which this overwrites.
    QGuiApplication::clipboard()->setText(text);
    if (route == Route::CtrlV)
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    else
      QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    // True even if the field ignored the key; the tests judge by the text.
    return true;
  case Route::Menu: {
    QGuiApplication::clipboard()->setText(text);
    QContextMenuEvent click(QContextMenuEvent::Mouse, edit->rect().center(), edit->mapToGlobal(edit->rect().center()));
    QApplication::sendEvent(edit, &click);
    // The menu is looked for as a child of the field, and if none appears the route reports false.
    QMenu *menu = edit->findChild<QMenu *>();
    if (!menu)
      return false;
    bool found = false;
    for (QAction *a : menu->actions())
      if (a->text().startsWith(QLatin1String("&Paste"))) {
        a->trigger();
        found = true;
      }
    // Deleted at once, so a later findChild in the same test cannot find this menu.
    delete menu;
    return found;
  }
  case Route::Drop: { // a drop goes only where the drag's entry was taken
    QMimeData data;
    data.setText(text);
    const QPoint at(edit->width() - 2, edit->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &enter);
    // A refused entry stops here, and no drop event is sent.
    if (!enter.isAccepted())
      return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &drop);
    return drop.isAccepted();
  }
  case Route::InputMethod: {
    // A commit string with no preedit inserts the text at the cursor, as a finished input method
    // would.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
    return true;
  }
  }
  return false;
}

struct PasteRow {
  const char *name;
  Route route;
  const char *before;
  int cursor;
  const char *clip;
  const char *after;
  int cursor_after;
};

void PrintTo(const PasteRow &row, std::ostream *os) { *os << row.name; }

// Traced "ctrl_v_in_the_middle": the clip "12ab-3 4" filters to "12-34", which goes in after the
// first 9, giving "912-349" with the cursor at 1 + 5 = 6.
const PasteRow kPasteRows[] = {
    {"ctrl_v_into_empty", Route::CtrlV, "", 0, "12ab-3 4", "12-34", 5},
    {"menu_paste_into_empty", Route::Menu, "", 0, "12ab-3 4", "12-34", 5},
    {"ctrl_v_in_the_middle", Route::CtrlV, "99", 1, "12ab-3 4", "912-349", 6},
    {"shift_insert_in_the_middle", Route::ShiftInsert, "99", 1, "1a2", "9129", 3},
    {"menu_paste_at_the_start", Route::Menu, "99", 0, "x7y", "799", 1},
    {"ctrl_v_line_break_and_tab", Route::CtrlV, "", 0, "1\n2\t3", "123", 3},
    {"ctrl_v_non_ascii", Route::CtrlV, "5", 1, "\xc3\xa9" "6\xef\xbc\x91", "56", 2},
    {"input_method_in_the_middle", Route::InputMethod, "99", 1, "4\xe2\x82\xac" "5", "9459", 3},
    // The program's "x" stays where it was; only the pasted "x" goes.
    {"ctrl_v_after_program_text_it_would_drop", Route::CtrlV, "x", 1, "1x", "x1", 2},
    {"ctrl_v_before_program_text_it_would_drop", Route::CtrlV, "x", 0, "x1", "1x", 1},
};

class IntFieldPaste : public IntFieldInput, public testing::WithParamInterface<PasteRow> {};

TEST_P(IntFieldPaste, InsertsTheFilteredText) {
  const PasteRow &row = GetParam();
  field.SetText(row.before);
  SetCursor(row.cursor);
  ASSERT_TRUE(BringIn(edit, row.route, QString::fromUtf8(row.clip)));
  EXPECT_EQ(field.GetText(), String(row.after));
  EXPECT_EQ(edit->cursorPosition(), row.cursor_after);
  // One action per paste, however many characters it brings.
  EXPECT_EQ(actions, 1);
}

INSTANTIATE_TEST_SUITE_P(Clipboard, IntFieldPaste, testing::ValuesIn(kPasteRows),
                         [](const testing::TestParamInfo<PasteRow> &info) { return std::string(info.param.name); });

class IntFieldRoute : public IntFieldInput, public testing::WithParamInterface<Route> {};

void PrintTo(Route r, std::ostream *os) { *os << Name(r); }

// Filtered first, then cut to the field's length: what stands after the
// first maxLength characters of a long text still counts.
TEST_P(IntFieldRoute, LongTextIsFilteredBeforeTheLengthLimit) {
  // The texts below are built from the QLineEdit's own length limit rather than a fixed number.
  const int max = edit->maxLength();
  ASSERT_GT(max, 0);
  // max letters then "12": the letters are filtered out first, so "12" survives instead of falling
  // past the limit.
  EXPECT_TRUE(BringIn(edit, GetParam(), QString(max, u'a') + QStringLiteral("12")));
  EXPECT_EQ(field.GetText(), String("12"));
  EXPECT_EQ(actions, 1);

  field.SetText("");
  // "a1" repeated max + 100 times leaves max + 100 digits after filtering, cut to max.
  EXPECT_TRUE(BringIn(edit, GetParam(), QStringLiteral("a1").repeated(max + 100)));
  EXPECT_EQ(edit->text(), QString(max, u'1')) << "the limit applies to the digits that are left";
  EXPECT_EQ(actions, 2);
}

TEST_P(IntFieldRoute, NothingAcceptedChangesNothing) {
  field.SetText("42");
  edit->selectAll();
  const bool taken = BringIn(edit, GetParam(), QStringLiteral("abc"));
  EXPECT_EQ(field.GetText(), String("42"));
  EXPECT_EQ(actions, 0);
  if (GetParam() == Route::Drop) { // a drag moves the cursor as it passes; a drop replaces no selection
    EXPECT_FALSE(taken) << "a refused drop is not taken, so that a move deletes nothing at its source";
  } else {
    EXPECT_EQ(edit->selectedText(), QStringLiteral("42")) << "the selection it would replace stays";
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, IntFieldRoute,
                         testing::Values(Route::CtrlV, Route::ShiftInsert, Route::Menu, Route::Drop,
                                         Route::InputMethod),
                         [](const testing::TestParamInfo<Route> &info) { return std::string(Name(info.param)); });

// A paste that the filter leaves unchanged is one undo step: Ctrl+Z turns "912" back into "9".
TEST_F(IntFieldInput, APasteTheFilterLeavesWholeCanBeUndone) {
  field.SetText("9");
  SetCursor(1);
  ASSERT_TRUE(BringIn(edit, Route::CtrlV, QStringLiteral("12")));
  EXPECT_EQ(field.GetText(), String("912"));
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field.GetText(), String("9"));
}

// What voice input and other assistive technologies do: set the text whole.
struct AssistiveRow {
  const char *name;
  const char *before, *set, *after;
};

void PrintTo(const AssistiveRow &row, std::ostream *os) { *os << row.name; }

// In "letters_only_keep_the_text", filtering "fourteen" leaves nothing, and then the old "42"
// stays rather than the field becoming empty.
const AssistiveRow kAssistiveRows[] = {
    {"digits", "42", "1234", "1234"},
    {"digits_among_letters", "42", "1 a2-3", "12-3"},
    {"letters_only_keep_the_text", "42", "fourteen", "42"},
    {"letters_into_empty", "", "xyz", ""},
};

class IntFieldAssistive : public IntFieldInput, public testing::WithParamInterface<AssistiveRow> {};

TEST_P(IntFieldAssistive, SettingTheWholeTextKeepsDigitsAndSignsOnly) {
  field.SetText(GetParam().before);
  QAccessibleInterface *a = QAccessible::queryAccessibleInterface(edit);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->editableTextInterface(), nullptr);
  // Replacing the whole range is how the accessible interface sets the text, and the field filters
  // the new text like a paste.
  a->editableTextInterface()->replaceText(0, static_cast<int>(edit->text().size()), QString::fromUtf8(GetParam().set));
  EXPECT_EQ(field.GetText(), String(GetParam().after));
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(field.GetText(), String(GetParam().after)) << "typing still filters";
}

INSTANTIATE_TEST_SUITE_P(Texts, IntFieldAssistive, testing::ValuesIn(kAssistiveRows),
                         [](const testing::TestParamInfo<AssistiveRow> &info) { return std::string(info.param.name); });

// "12-" scans to an error, but GetData must leave the text as typed. A zero-padded text scans to
// 14 and keeps its zeros.
TEST_F(IntFieldInput, GetDataScansAndLeavesTheTextAlone) {
  QTest::keyClicks(edit, "12-");
  Value v = field.GetData();
  EXPECT_TRUE(v.IsError());
  EXPECT_EQ(field.GetText(), String("12-"));

  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(field.GetData(), Value(12));
  EXPECT_EQ(field.GetText(), String("12"));

  field.SetText("");
  QTest::keyClicks(edit, "000000000014");
  EXPECT_EQ(field.GetData(), Value(14));
  EXPECT_EQ(field.GetText(), String("000000000014"));

  field.SetText("");
  EXPECT_TRUE(field.GetData().IsNull());
  EXPECT_FALSE(field.GetData().IsError());
}

// EditInt(1, 9) scans against its own range: "10" is an error, but the text stays for the user to
// fix.
TEST_F(IntFieldInput, GetDataUsesTheFieldsRange) {
  loom::EditInt small(1, 9);
  small.SetText("10");
  EXPECT_TRUE(small.GetData().IsError());
  EXPECT_EQ(small.GetText(), String("10"));
  small.SetText("9");
  EXPECT_EQ(small.GetData(), Value(9));
}

// SetData and SetText are the program's changes and fire no WhenAction, while typing right after
// still does.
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

// With no converter there is no filter, and GetData gives the text back as a Value unchanged.
TEST(PlainEditField, WithoutConverterAcceptsEverything) {
  loom::EditField field;
  auto *edit = qobject_cast<QLineEdit *>(loom::qt::NativeWidget(field));
  QTest::keyClicks(edit, "a b.1");
  EXPECT_EQ(field.GetText(), String("a b.1"));
  EXPECT_EQ(field.GetData(), Value("a b.1"));
}

} // namespace
