// The name at the head of the program's messages: taken from the executable's
// path, else from argv[0], else the build's fallback; always one printable line.
#include <loom/Core.h>

#include <gtest/gtest.h>

#include "../support/Print.h"

#include <string>

namespace {

using loom::String;

// text is a std::string so a row can hold NUL bytes that a C string would cut off.
struct OneLineRow {
  const char *name;
  std::string text;
  const char *line;
};

const OneLineRow kOneLineRows[] = {
    {"plain", "velvorn", "velvorn"},
    {"utf8_kept", "Stich\xC3\xBC \xE2\x82\xAC \xF0\x9F\xA7\xB5", "Stich\xC3\xBC \xE2\x82\xAC \xF0\x9F\xA7\xB5"},
    {"line_breaks", "a\nb\r\nc", "a?b??c"},
    {"tab_escape_del", "a\tb\x1B[2Jc\x7F", "a?b?[2Jc?"},
    {"nul", std::string("a\0b", 3), "a?b"},
    {"c1_next_line", "a\xC2\x85z", "a?z"},                    // U+0085, NEL
    {"line_and_paragraph_separators", "a\xE2\x80\xA8z\xE2\x80\xA9", "a?z?"},
    {"lone_c1_byte", "a\x85z", "a?z"},                        // Latin-1's NEL, no UTF-8
    {"cut_sequence", "a\xE2\x82", "a??"},
    {"overlong_slash", "a\xC0\xAF", "a??"},
    {"encoded_surrogate", "\xED\xA0\x80", "???"},
    {"empty", "", ""},
};

void PrintTo(const OneLineRow &row, std::ostream *os) { *os << row.name; }

class OneLineText : public testing::TestWithParam<OneLineRow> {};

TEST_P(OneLineText, ReplacesWhatCouldBreakOrGarbleTheLine) {
  // OneLine must replace, never drop: the result has one character for each character or bad byte
  // of the input.
  EXPECT_EQ(loom::OneLine(GetParam().text), String(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Texts, OneLineText, testing::ValuesIn(kOneLineRows),
                         [](const testing::TestParamInfo<OneLineRow> &i) { return std::string(i.param.name); });

struct NameRow {
  const char *name;
  // argv0 being null and argv0 being "" are separate rows; both fall back to the same name.
  const char *exe_path; // "": unknown
  const char *argv0;    // may be null
  const char *file_name;
};

// The executable's path wins over argv0; a missing, empty or folder-only argv0 gives the fallback
// name. The file name is not passed through OneLine, so a line break in it is kept. On Windows a
// trailing ".EXE" is dropped whatever its case, unless it is the whole name.
const NameRow kNameRows[] = {
    {"executable_wins", "/opt/stitch/stitchcalc", "/usr/bin/velvorn", "stitchcalc"},
    {"argv0_when_no_executable", "", "/usr/local/bin/stitchcalc", "stitchcalc"},
    {"bare_argv0", "", "stitchcalc", "stitchcalc"},
    {"line_break_kept_for_the_file", "/tmp/stitch\ncalc", nullptr, "stitch\ncalc"},
    {"nothing_known", "", nullptr, "velvorn"},
    {"empty_argv0", "", "", "velvorn"},
    {"argv0_a_folder", "", "/usr/bin/", "velvorn"},
#ifdef _WIN32
    {"exe_dropped", "C:\\Program Files\\Velvorn\\Velvorn.EXE", nullptr, "Velvorn"},
    {"forward_slashes", "", "C:/tools/stitchcalc.exe", "stitchcalc"},
    {"only_exe", "C:\\x\\.exe", nullptr, ".exe"},
#else
    {"exe_kept_elsewhere", "/opt/velvorn.exe", nullptr, "velvorn.exe"},
#endif
};

void PrintTo(const NameRow &row, std::ostream *os) { *os << row.name; }

class ProgramName : public testing::TestWithParam<NameRow> {};

TEST_P(ProgramName, IsTheExecutablesFileName) {
  const NameRow &r = GetParam();
  // exe_path and argv0 are passed in, so the rows need no real executable.
  EXPECT_EQ(loom::ProgramFileName(r.exe_path, r.argv0), String(r.file_name));
}

INSTANTIATE_TEST_SUITE_P(Paths, ProgramName, testing::ValuesIn(kNameRows),
                         [](const testing::TestParamInfo<NameRow> &i) { return std::string(i.param.name); });

} // namespace
