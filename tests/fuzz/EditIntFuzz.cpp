// The whole-number field under any typed or pasted bytes. The first byte picks
// how the rest reaches a real EditMinMax<int, loom::ConvertInt> on the offscreen
// platform: typed key by key, pasted at once into the empty field, or runs
// typed and pasted in turn at moving cursor positions. Afterwards the field
// holds digits and signs only, and GetData agrees with a plain reading of its
// text. The converter's Scan is also held to that reading on the raw bytes.
#include <loom/Gui.h>
#include <loom/qt/Native.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

loom::EditMinMax<int, loom::ConvertInt> *field;
QLineEdit *edit;

[[noreturn]] void Fail(const std::string &what, const QString &text) {
  std::fprintf(stderr, "%s; field text \"%s\"\n", what.c_str(), text.toUtf8().constData());
  std::abort();
}

bool IsDigitOrSign(QChar c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'; }

QString DigitsAndSigns(const QString &s) {
  QString out;
  for (QChar c : s)
    if (IsDigitOrSign(c))
      out += c;
  return out;
}

// The reading a person expects: an optional sign, then digits only, within
// -2147483647..2147483647. Empty is no number; anything else is an error.
struct Reading {
  bool empty = false, error = false;
  int value = 0;
};

Reading Read(std::string_view s) {
  Reading r;
  if (s.empty()) {
    r.empty = true;
    return r;
  }
  size_t i = 0;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-')
    negative = s[i++] == '-';
  if (i == s.size()) {
    r.error = true;
    return r;
  }
  long long n = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') {
      r.error = true;
      return r;
    }
    if (n <= 2147483647)
      n = n * 10 + (s[i] - '0');
  }
  if (n > 2147483647) {
    r.error = true;
    return r;
  }
  r.value = static_cast<int>(negative ? -n : n);
  return r;
}

void Agree(const loom::Value &v, std::string_view text, const char *what, const QString &shown) {
  const Reading want = Read(text);
  const std::string head = std::string(what) + " of \"" + std::string(text) + "\"";
  if (want.error) {
    if (!v.IsError())
      Fail(head + " is no error", shown);
  } else if (want.empty) {
    if (!v.IsNull() || v.IsError())
      Fail(head + " is not Null", shown);
  } else if (v.IsNull() || static_cast<int>(v) != want.value) {
    Fail(head + " is not " + std::to_string(want.value), shown);
  }
}

// Types text as a keyboard would: printable ASCII through its own key, every
// other character as a key event carrying just that text.
void Type(const QString &text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u > 0x20 && u < 0x7F)
      QTest::keyClick(edit, static_cast<char>(u));
    else if (u != 0) // 0 would mean no text at all
      QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Pastes as a person does, with Ctrl+V.
void Paste(const QString &text) {
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int qt_argc = 1;
  new QApplication(qt_argc, *argv);
  field = new loom::EditMinMax<int, loom::ConvertInt>;
  edit = qobject_cast<QLineEdit *>(loom::qt::NativeWidget(*field));
  edit->show();
  edit->activateWindow();
  edit->setFocus();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
  Agree(field->Scan(loom::Value(loom::String(bytes.data(), static_cast<int>(bytes.size())))), bytes, "Scan", {});

  const QString input = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  field->SetText("");
  std::optional<QString> expected; // where the outcome is known exactly
  switch (data[0] % 3) {
  case 0:
    Type(input);
    expected = DigitsAndSigns(input);
    break;
  case 1:
    Paste(input);
    expected = DigitsAndSigns(input).left(edit->maxLength()); // filtered, then cut to the length
    break;
  default:
    // Runs split at each '|', a run's first character choosing typing or
    // pasting and where the cursor goes first.
    for (const QString &run : input.split(u'|')) {
      if (run.isEmpty())
        continue;
      const char16_t how = run[0].unicode();
      const QString rest = run.mid(1);
      edit->setCursorPosition(how % 4 == 0 ? 0 : how % 4 == 1 ? edit->text().size() : edit->text().size() / 2);
      if (how & 4)
        edit->selectAll(); // replaces what is there
      if (how & 8)
        Paste(rest);
      else
        Type(rest);
    }
  }

  const QString shown = edit->text();
  for (QChar c : shown)
    if (!IsDigitOrSign(c))
      Fail("a character other than digits and signs got in", shown);
  if (expected && shown != *expected)
    Fail("expected \"" + expected->toStdString() + "\"", shown);
  if (loom::qt::FromQt(shown) != field->GetText())
    Fail("GetText differs from the widget", shown);
  const std::string utf8 = shown.toStdString();
  Agree(field->GetData(), utf8, "GetData", shown);
  return 0;
}
