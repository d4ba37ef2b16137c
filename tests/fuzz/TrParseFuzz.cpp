// The translation-file parser on any bytes: it returns (libFuzzer's -timeout
// catches a loop), reports one fault with a line inside the file or a result
// that holds together, and what it read is written back and read again alike.
// The same bytes as a line of a message, too.
#include <loom/Tr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

[[noreturn]] void Fail(const char *why, const loom::TrParse &r) {
  std::fprintf(stderr, "%s (ok %d, line %d, error \"%s\", language \"%s\", %zu entries)\n", why, r.ok,
               r.error_line, r.error.ToCString(), r.language.ToCString(), r.entries.size());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);

  // Paths in the loader's warnings pass through OneLine: whatever the bytes,
  // one line without control bytes, which a second pass leaves as it is.
  const loom::String line = loom::OneLine(text);
  for (char c : line.View())
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      std::abort();
  if (loom::OneLine(line.View()) != line)
    std::abort();

  const loom::TrParse r = loom::ParseTrText(text);

  if (!r.ok) {
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (r.error.IsEmpty() || r.error.View().find('\n') != std::string_view::npos)
      Fail("a fault needs a message of one line", r);
    if (r.error_line < 1 || r.error_line > lines)
      Fail("the fault's line is not in the file", r);
    if (!r.language.IsEmpty() || !r.entries.empty())
      Fail("a faulty file must give nothing", r);
    return 0;
  }
  if (r.error_line != 0 || !r.error.IsEmpty())
    Fail("a good file carries a fault", r);
  if (!loom::IsLanguageTag(r.language.View()))
    Fail("the language is no tag", r);
  std::set<std::string> originals;
  for (const loom::TrEntry &e : r.entries) {
    if (e.original.IsEmpty() || e.translated.IsEmpty())
      Fail("an entry with an empty text", r);
    if (!originals.insert(e.original.ToStd()).second)
      Fail("an original twice", r);
  }

  // Written back with the escapes the program writes, the file reads the same.
  std::string again = "language \"" + loom::EscapeTrText(r.language.View()).ToStd() + "\"\n";
  for (const loom::TrEntry &e : r.entries)
    again += "\"" + loom::EscapeTrText(e.original.View()).ToStd() + "\" = \"" +
             loom::EscapeTrText(e.translated.View()).ToStd() + "\"\n";
  const loom::TrParse back = loom::ParseTrText(again);
  if (!back.ok || back.language != r.language || back.entries != r.entries)
    Fail("written back, the file reads differently", back);

  // A template of the same texts reads as a file with nothing translated yet.
  std::vector<loom::String> texts;
  for (const loom::TrEntry &e : r.entries)
    texts.push_back(e.original);
  const loom::TrParse blank = loom::ParseTrText(loom::FormatTrTemplate(r.language.ToCString(), texts).View());
  if (!blank.ok || blank.language != r.language || !blank.entries.empty())
    Fail("the template of these texts does not read as an empty translation", blank);
  return 0;
}
