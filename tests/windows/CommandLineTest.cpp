// The layer splits the command line itself, without shell32: it must split
// every line exactly as the system's CommandLineToArgvW does.
#include <loom/win32/Native.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// CommandLineToArgvW returns one block to be freed with LocalFree; when it returns null the result
// stays empty.
std::vector<std::wstring> SystemSplit(const std::wstring &line) {
  int n = 0;
  std::vector<std::wstring> out;
  if (wchar_t **argv = CommandLineToArgvW(line.c_str(), &n)) {
    out.assign(argv, argv + n);
    LocalFree(argv);
  }
  return out;
}

// args is the expected split, checked against both the layer and the system.
struct LineRow {
  const char *name;
  const wchar_t *line;
  std::vector<std::wstring> args;
};

class CommandLine : public testing::TestWithParam<LineRow> {};

TEST_P(CommandLine, SplitsAsTheSystemDoes) {
  const LineRow &row = GetParam();
  EXPECT_EQ(loom::win32::SplitCommandLine(row.line), row.args);
  // A failure here means the table row is wrong, not the layer.
  EXPECT_EQ(SystemSplit(row.line), row.args) << "the expected split is not the system's";
}

// The program name is split by its own rule: a quote ends it at the next quote and backslashes are
// kept, so a\"b c gives a\, b and c.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLine,
    testing::Values(
        LineRow{"PlainWords", L"velvorn.exe --export-tr  x", {L"velvorn.exe", L"--export-tr", L"x"}},
        LineRow{"QuotedProgramKeepsBackslashes", L"\"C:\\Program Files\\v\\velvorn.exe\" a",
                {L"C:\\Program Files\\v\\velvorn.exe", L"a"}},
        LineRow{"ProgramQuoteEndsAtTheNextQuote", L"\"a\\\"b c", {L"a\\", L"b", L"c"}},
        LineRow{"TabsSeparate", L"p\ta\t\tb", {L"p", L"a", L"b"}},
        LineRow{"TrailingBlanksAddNothing", L"p a  ", {L"p", L"a"}},
        LineRow{"EmptyQuotedArgument", L"p \"\" b", {L"p", L"", L"b"}},
        LineRow{"QuotedBlanks", L"p \"Gr\u00fc\u00dfe aus\" b", {L"p", L"Gr\u00fc\u00dfe aus", L"b"}},
        LineRow{"EvenBackslashesBeforeAQuote", L"p a\\\\\"b c\"", {L"p", L"a\\b c"}},
        LineRow{"OddBackslashesBeforeAQuote", L"p a\\\"b", {L"p", L"a\"b"}},
        LineRow{"BackslashesElsewhereStay", L"p a\\\\b\\", {L"p", L"a\\\\b\\"}},
        LineRow{"TripleQuoteInsideQuotes", L"p \"a\"\"\"b\"", {L"p", L"a\"b"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Every line of up to seven characters over the characters that matter (and
// one that does not), each beginning with a program name, quoted or not.
TEST(CommandLineAll, ShortLinesSplitAsTheSystemSplitsThem) {
  // 'a' stands for any ordinary character; the four starts cover a bare name, a quoted one, an
  // unclosed quote and a name with nothing after it.
  const wchar_t alphabet[] = {L'a', L' ', L'\t', L'"', L'\\'};
  const std::wstring starts[] = {L"p ", L"\"p q\" ", L"\"p", L"p"};
  int compared = 0, differ = 0;
  for (const std::wstring &start : starts)
    for (int len = 0; len <= 7; ++len) {
      // total is 5 to the power len, 78125 lines for len 7.
      int total = 1;
      for (int i = 0; i < len; ++i)
        total *= 5;
      for (int code = 0; code < total; ++code) {
        std::wstring line = start;
        // code is read as base-5 digits, lowest first: code 7 with len 2 gives tab then blank.
        for (int i = 0, c = code; i < len; ++i, c /= 5)
          line += alphabet[c % 5];
        ++compared;
        // Every difference is counted, but only the first five are reported.
        if (loom::win32::SplitCommandLine(line.c_str()) != SystemSplit(line) && ++differ <= 5)
          ADD_FAILURE() << "the split differs from the system's for [" << testing::PrintToString(line) << "]";
      }
    }
  EXPECT_EQ(differ, 0) << "of " << compared << " lines";
}

TEST(CommandLineAll, AnEmptyLineGivesTheProgramsPath) {
  wchar_t self[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  // An empty line is expected to split into the running program's own path alone.
  EXPECT_EQ(loom::win32::SplitCommandLine(L""), std::vector<std::wstring>{self});
}

} // namespace
