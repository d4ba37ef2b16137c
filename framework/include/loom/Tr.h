// Loom translation files ("*.tr"): reading them, loading them at start, and
// writing the template that "--export-tr" produces.
//
// A file is UTF-8 text, one item a line; blanks are spaces and tabs:
//
//   # a comment (also allowed after an item)
//   language "de-DE"
//   "Stitch Width: " = "Stichbreite: "
//
// The language line comes first, once, before any entry. Texts are quoted;
// inside them \n \t \r \" \\ and \uXXXX (a character other than NUL and
// surrogates) are the only escapes, and raw control characters other than tab
// are not allowed. An empty translation means "not translated yet" and is left
// out. A file with any fault is skipped as a whole: half a translation would
// mix languages in one window, and the warning tells where to mend it.
#pragma once

#include <loom/Core.h>

#include <string_view>
#include <vector>

namespace loom {

inline constexpr size_t TR_FILE_LIMIT = 1 << 20;              // larger files are faulty (bytes)

struct TrEntry {
  String original, translated;
  friend bool operator==(const TrEntry &a, const TrEntry &b) {
    return a.original == b.original && a.translated == b.translated;
  }
};

// What the parser makes of a file's text.
struct TrParse {
  bool ok = false;
  String language;                                            // the tag of the language line
  std::vector<TrEntry> entries;                               // in file order, empty translations left out
  int error_line = 0;                                         // 1-based line of the fault; 0 when ok
  String error;                                               // what is wrong, one line; "" when ok
};

// The parser: any bytes in, never more than one fault out (the first). Pure:
// registers nothing, reads no file. The size limit is the reader's business.
TrParse ParseTrText(std::string_view text);

// A tag shaped like "en-US" or "es-419": 2-3 lower-case letters, '-', then 2
// upper-case letters or 3 digits.
bool IsLanguageTag(std::string_view tag);

// A text as it is written inside the quotes of a file (escapes added).
String EscapeTrText(std::string_view text);

// A template for translating texts: a comment telling how to fill it in, the
// language line, then every text with an empty translation.
String FormatTrTemplate(const char *language, const std::vector<String> &texts);

// Reads and registers one file. Only a regular file of at most TR_FILE_LIMIT
// bytes is read, and opening never blocks (a FIFO is refused, not waited on).
// Returns "" when loaded, otherwise the one-line warning without the program's
// name: "PATH:LINE: WHAT; file skipped", or "PATH: WHAT; file skipped" when the
// fault is the file itself (cannot be opened, not a regular file). A good file
// whose language is not the current one is loaded, for when it becomes so, and
// gives 'PATH: language "xx-YY" is not the current language "en-US"; file has
// no effect'.
String LoadTrFile(const String &path);

// Loads every "*.tr" entry of folder in byte order of the names, so that a later
// file's translation of a text replaces an earlier one's. Returns the warnings,
// one per faulty file. An unlistable folder gives none: it holds no files for us.
std::vector<String> LoadTrFolder(const String &folder);

// Writes FormatTrTemplate(LNG_ENGLISH_US, GetTranslatableTexts()) to path, which
// must not exist yet (it is never overwritten). Returns "" on success, else the
// one-line reason. The text goes to a temporary beside it (path + "." and six
// letters or digits, a name the loader never takes), is flushed to the disk
// and then gets the name path without replacing anything: neither a failure
// nor a kill leaves a file under path that is not the whole template.
String ExportTrTemplate(const String &path);

// For tests that stop the export between its steps: after the temporary is
// created, written, flushed and closed, and after it has got its name (the
// temporary's own name is removed after that). Null, the default: nothing.
enum class TrExportStep { Created, Written, Synced, Named };
void SetTrExportHook(void (*hook)(TrExportStep));

} // namespace loom
