// Translation files: the parser on good and faulty texts, loading files and
// folders (what is registered, the one warning per faulty file), and writing
// the template without ever losing a file.
#include <loom/Tr.h>

#include <gtest/gtest.h>

#include "../support/TempFolder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using loom::String;
using loom::TrEntry;

namespace {

// A fresh folder per test, and the language and translations as a program starts.
class TrFiles : public loom::test::TempFolderTest {
protected:
  // The base removes the temporary folder first; then translations and language go back to a
  // program's start, so no test sees another's translations.
  void TearDown() override {
    TempFolderTest::TearDown();
    loom::ClearTranslations();
    loom::SetLanguage(loom::LNG_ENGLISH_US);
  }
  String Path(const std::string &name) const { return String((dir_ / name).string()); }
  // The file is written in binary so CR LF and NUL bytes reach it as given; the temporary stream
  // is closed at the end of the statement, so the file is complete before its path is returned.
  String Write(const std::string &name, const std::string &content) const {
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return Path(name);
  }
  // Reads the whole file in binary, so line ends come back unchanged.
  static std::string Read(const String &path) {
    std::ifstream in(path.ToStd(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // What t_ gives for text while lang is the current language.
  static std::string Shown(const char *lang, const char *text) {
    loom::SetLanguage(lang);
    // t_ gives a C string; it is copied here, before the language is switched back.
    std::string shown = t_(text);
    loom::SetLanguage(loom::LNG_ENGLISH_US);
    return shown;
  }
  // The warning for a good file whose language is not the current en-US; "" for en-US.
  static std::string NoEffect(const String &path, const std::string &language) {
    if (language == loom::LNG_ENGLISH_US)
      return "";
    // The exact text LoadTrFile gives for a good file in another language; the path comes first.
    return path.ToStd() + ": language \"" + language + "\" is not the current language \"en-US\"; file has no effect";
  }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry &e : fs::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    // directory_iterator gives no set order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct ParseCase {
  const char *name;
  std::string text;
  const char *language;          // expected on success
  std::vector<TrEntry> entries;  // expected on success
  // Lines are counted from 1.
  int error_line = 0;            // 0: the file is good
  const char *error = "";
};

std::ostream &operator<<(std::ostream &os, const ParseCase &c) { return os << c.name; }

const std::string kDe = "language \"de-DE\"\n";

const ParseCase kParseCases[] = {
    // Good files.
    {"CommentsAndBlankLines",
     "# Velvorn translation\n\n   # indented comment\nlanguage \"de-DE\"  # trailing comment\n\t \n"
     "\"Calculate\" = \"Berechnen\" # trailing comment\n",
     "de-DE", {{"Calculate", "Berechnen"}}},
    {"EveryEscape",
     kDe + "\"a\\tb\\\\c\\\"d\\re\" = \"\\u00e9\\u20AC \\\"x\\\"\"\n",
     "de-DE", {{"a\tb\\c\"d\re", "\xC3\xA9\xE2\x82\xAC \"x\""}}},
    {"CrlfLineEnds",
     "language \"de-DE\"\r\n\"Stitch Width: \" = \"Stichbreite: \"\r\n\"Calculate\" = \"Berechnen\"\r\n",
     "de-DE", {{"Stitch Width: ", "Stichbreite: "}, {"Calculate", "Berechnen"}}},
    {"BlanksAtBothEndsKept",
     kDe + "\t\"  Stitch Width: \"\t=   \" \tStichbreite:  \"  \n",
     "de-DE", {{"  Stitch Width: ", " \tStichbreite:  "}}},
    {"LineBreakInText",
     kDe + "\"Extra fabric on each side: \\n(inches)\" = \"Stoff an jeder Seite: \\n(Zoll)\"\n",
     "de-DE", {{"Extra fabric on each side: \n(inches)", "Stoff an jeder Seite: \n(Zoll)"}}},
    {"EmptyTranslationIgnored",
     kDe + "\"Stitch Width: \" = \"\"\n\"Calculate\" = \"Berechnen\"\n",
     "de-DE", {{"Calculate", "Berechnen"}}},
    {"RawUtf8AndTabInText",
     kDe + "\"Fabric\tCount\" = \"Stoffdichte \xC3\xBC \xF0\x9F\xA7\xB5\"\n",
     "de-DE", {{"Fabric\tCount", "Stoffdichte \xC3\xBC \xF0\x9F\xA7\xB5"}}},
    {"ByteOrderMarkAndNoFinalLineBreak",
     "\xEF\xBB\xBF" + kDe + "\"Calculate\" = \"Berechnen\"",
     "de-DE", {{"Calculate", "Berechnen"}}},
    {"RegionAsDigits", "language \"es-419\"\n\"Calculate\" = \"Calcular\"\n", "es-419", {{"Calculate", "Calcular"}}},
    {"LanguageOnly", "language \"fil-PH\"\n", "fil-PH", {}},

    // Faulty files: nothing of them is kept.
    {"BadEscape", kDe + "\"Calculate\" = \"Berechnen\"\n\"Fabric\\q\" = \"x\"\n", "", {}, 3, "bad escape \\q"},
    {"BackslashBeforeBlank", kDe + "\"a\\ b\" = \"x\"\n", "", {}, 2, "bad escape: \\ followed by byte 0x20"},
    {"ShortUnicodeEscape", kDe + "\"a\" = \"\\u12G4\"\n", "", {}, 2, "bad escape \\u: four hex digits needed"},
    {"UnicodeEscapeCutByLineEnd", kDe + "\"a\" = \"\\u12\n", "", {}, 2, "bad escape \\u: four hex digits needed"},
    {"NulEscape", kDe + "\"a\" = \"x\\u0000y\"\n", "", {}, 2, "bad escape \\u0000: NUL is not allowed"},
    {"SurrogateEscape", kDe + "\"a\" = \"\\uD83D\"\n", "", {}, 2, "bad escape \\uD83D: a surrogate is not a character"},
    {"UnknownLanguage", "# made by hand\nlanguage \"german\"\n\"a\" = \"b\"\n", "", {}, 2, "unknown language \"german\""},
    {"LanguageRegionLowerCase", "language \"de-de\"\n", "", {}, 1, "unknown language \"de-de\""},
    {"LanguageWithoutRegion", "language \"de\"\n", "", {}, 1, "unknown language \"de\""},
    {"LanguageWithLineBreakNotEchoed", "language \"de-\\nDE\"\n", "", {}, 1, "unknown language"},
    {"LanguageNotQuoted", "language de-DE\n", "", {}, 1, "cannot parse: expected language \"xx-YY\""},
    {"SecondLanguageLine", kDe + "\"a\" = \"b\"\nlanguage \"fr-FR\"\n", "", {}, 3,
     "second language line (the first is line 1)"},
    {"NoLanguageLine", "# only a comment\n\n", "", {}, 1, "no language line"},
    {"EmptyFile", "", "", {}, 1, "no language line"},
    {"EntryBeforeLanguage", "\"a\" = \"b\"\n" + kDe, "", {}, 1, "entry before the language line"},
    {"UnterminatedTranslation", kDe + "\"Calculate\" = \"Berechnen\n\"a\" = \"b\"\n", "", {}, 2, "unterminated text"},
    {"UnterminatedOriginal", kDe + "\n\"Calculate = Berechnen\n", "", {}, 3, "unterminated text"},
    {"QuoteMissingInOriginal", kDe + "\"Calculate = \"Berechnen\"\n", "", {}, 2,
     "cannot parse: expected \"original\" = \"translation\""},
    {"BackslashAtLineEnd", kDe + "\"Extra \\\n(inches)\" = \"x\"\n", "", {}, 2, "unterminated text"},
    {"InvalidUtf8", kDe + "\"a\" = \"b\"\n\"c\" = \"\xC3\x28\"\n", "", {}, 3, "invalid UTF-8"},
    {"OverlongUtf8", kDe + "# \xC0\xAF\n", "", {}, 2, "invalid UTF-8"},
    {"EncodedSurrogate", kDe + "\"a\" = \"\xED\xA0\x80\"\n", "", {}, 2, "invalid UTF-8"},
    {"Utf8CutAtEnd", kDe + "\"a\" = \"b\" # \xE2\x82", "", {}, 2, "invalid UTF-8"},
    {"InvalidUtf8InComment", "# \xFF\n" + kDe, "", {}, 1, "invalid UTF-8"},
    {"BareWords", kDe + "Calculate = Berechnen\n", "", {}, 2, "cannot parse: expected \"original\" = \"translation\""},
    {"MissingEquals", kDe + "\"a\" \"b\"\n", "", {}, 2, "cannot parse: expected \"original\" = \"translation\""},
    {"MissingTranslation", kDe + "\"a\" =\n", "", {}, 2, "cannot parse: expected \"original\" = \"translation\""},
    {"TextAfterEntry", kDe + "\"a\" = \"b\" \"c\"\n", "", {}, 2, "cannot parse: unexpected text after the entry"},
    {"RawCarriageReturnInText", kDe + "\"a\rb\" = \"c\"\n", "", {}, 2,
     "control character 0x0D in text; write it as an escape"},
    {"NulByteInText", kDe + std::string("\"a\0b\" = \"c\"\n", 12), "", {}, 2,
     "control character 0x00 in text; write it as an escape"},
    {"EmptyOriginal", kDe + "\"\" = \"x\"\n", "", {}, 2, "empty original text"},
    {"SameOriginalTwice", kDe + "\"a\" = \"\"\n# later\n\"a\" = \"b\"\n", "", {}, 4, "same original text as line 2"},
};

// Combines the temporary-folder fixture with a row parameter, so each row gets a fresh folder and
// a clean start.
class TrParseTable : public TrFiles, public testing::WithParamInterface<ParseCase> {};

// Each row twice: the pure parser, then the same bytes as a file that is loaded.
TEST_P(TrParseTable, ParsesAndLoadsOrSkipsWithOneWarning) {
  const ParseCase &c = GetParam();
  const bool good = c.error_line == 0;

  // ParseTrText works on text only and registers nothing.
  loom::TrParse p = loom::ParseTrText(c.text);
  EXPECT_EQ(p.ok, good);
  EXPECT_EQ(p.error_line, c.error_line);
  EXPECT_EQ(p.error.ToStd(), c.error);
  // On failure the parse result holds no language and no entries at all, even ones before the
  // fault.
  EXPECT_EQ(p.language.ToStd(), good ? c.language : "");
  EXPECT_EQ(p.entries, good ? c.entries : std::vector<TrEntry>{});

  // The same bytes, written as a file, go through the loader, so parser and loader must agree on
  // every row.
  String path = Write("x.tr", c.text);
  String warning = loom::LoadTrFile(path);
  if (good) {
    // Each good file here is de-DE, so while en-US runs it registers its entries but warns once
    // that it has no effect.
    EXPECT_EQ(warning.ToStd(), NoEffect(path, c.language));
    for (const TrEntry &e : c.entries)
      EXPECT_EQ(Shown(c.language, e.original.ToCString()), e.translated.ToStd()) << e.original.ToStd();
  } else {
    // Warnings for faulty files read path, line number, message, then "; file skipped".
    EXPECT_EQ(warning.ToStd(), path.ToStd() + ":" + std::to_string(c.error_line) + ": " + c.error + "; file skipped");
    // The file is skipped as a whole: an entry before the fault counts neither.
    EXPECT_EQ(Shown("de-DE", "Calculate"), "Calculate");
    EXPECT_EQ(Shown("de-DE", "a"), "a");
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, TrParseTable, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase> &i) { return std::string(i.param.name); });

TEST(TrLanguageTag, AcceptsOnlyLanguageDashRegion) {
  // An accepted tag is two or three lower-case letters, a dash, then two upper-case letters or
  // three digits; underscores, wrong case, extra parts and non-ASCII letters are refused.
  for (const char *tag : {"en-US", "de-DE", "fil-PH", "es-419"})
    EXPECT_TRUE(loom::IsLanguageTag(tag)) << tag;
  for (const char *tag : {"", "en", "en-", "-US", "EN-US", "en-us", "e-US", "engl-US", "en_US", "en-USA",
                          "en-41", "en-4190", "en-US-x", "en--US", "\xC3\xA9n-US"})
    EXPECT_FALSE(loom::IsLanguageTag(tag)) << tag;
}

// Whatever a text holds, written with EscapeTrText it reads back as itself.
TEST(TrEscape, EveryTextReadsBackUnchanged) {
  // These texts hold quotes, backslashes, a written "\n", CR, control bytes, multibyte UTF-8, a
  // leading '#' and a whole entry's punctuation.
  const std::string texts[] = {"Extra fabric on each side: \n(inches)", "  both ends  ", "tab\there",
                               "quote \" and backslash \\ and \\n as written", "cr\r\n", "bell\x07 del\x7F",
                               "caf\xC3\xA9 \xF0\x9F\xA7\xB5", "#not a comment", "\"\" = \"\""};
  for (const std::string &t : texts) {
    std::string escaped = loom::EscapeTrText(t).ToStd();
    // An entry takes one line, so an escaped text must never hold a raw line break.
    EXPECT_EQ(escaped.find('\n'), std::string::npos) << escaped;
    // The escaped text is used as both original and translation; one entry has no duplicate
    // original, so the only way to fail is a bad escape.
    loom::TrParse p = loom::ParseTrText("language \"en-US\"\n\"" + escaped + "\" = \"" + escaped + "\"\n");
    ASSERT_TRUE(p.ok) << escaped << ": " << p.error.ToStd();
    ASSERT_EQ(p.entries.size(), 1u);
    EXPECT_EQ(p.entries[0].original.ToStd(), t);
    EXPECT_EQ(p.entries[0].translated.ToStd(), t);
  }
}

TEST(TrTemplate, ListsEveryTextWithAnEmptyTranslationAndChangesNothing) {
  std::vector<String> texts = {"Width: ", "Two\nlines", "Say \"hi\""};
  std::string t = loom::FormatTrTemplate("en-US", texts).ToStd();
  // The template must carry the en-US language line and the note above it, which says other
  // languages have no effect.
  EXPECT_NE(t.find("\n# Keep the language line: the program runs in \"en-US\" only,\n"
                   "# and a file for any other language has no effect.\nlanguage \"en-US\"\n"),
            std::string::npos)
      << t;
  EXPECT_EQ(t.find("de-DE"), std::string::npos) << t;
  EXPECT_NE(t.find("\n\"Width: \" = \"\"\n\"Two\\nlines\" = \"\"\n\"Say \\\"hi\\\"\" = \"\"\n"), std::string::npos) << t;
  // Each text has an empty translation, and empty translations are dropped, so the template parses
  // with no entries.
  loom::TrParse p = loom::ParseTrText(t);
  EXPECT_TRUE(p.ok) << p.error.ToStd();
  EXPECT_EQ(p.language.ToStd(), "en-US");
  EXPECT_TRUE(p.entries.empty());
}

// ---------------------------------------------------------------------------
// Files the parser never sees
// ---------------------------------------------------------------------------

TEST_F(TrFiles, FileOfExactlyTheLimitLoads) {
  std::string text = "language \"de-DE\"\n\"Calculate\" = \"Berechnen\"\n";
  // The text ends with a line break, so the '#' padding starts a comment line; limit - size - 1
  // leaves room for the final '\n', giving exactly TR_FILE_LIMIT bytes.
  text.append(loom::TR_FILE_LIMIT - text.size() - 1, '#');
  text += '\n';
  ASSERT_EQ(text.size(), loom::TR_FILE_LIMIT);
  String path = Write("limit.tr", text);
  EXPECT_EQ(loom::LoadTrFile(path).ToStd(), NoEffect(path, "de-DE"));
  EXPECT_EQ(Shown("de-DE", "Calculate"), "Berechnen");
}

TEST_F(TrFiles, LargerFileIsSkippedAtTheLineWhereItPassesTheLimit) {
  std::string text = "language \"de-DE\"\n\"Calculate\" = \"Berechnen\"\n";
  // Each comment line is 1024 bytes: '#', 1022 'x' and a line break.
  std::string comment = "#" + std::string(1022, 'x') + "\n";
  // Whole comment lines are added while the total stays within the limit, so the file ends on a
  // line boundary at or under it.
  while (text.size() + comment.size() <= loom::TR_FILE_LIMIT)
    text += comment;
  // One more than the line breaks so far is the number of the line the next comment will start on.
  int line = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  text += comment; // past the limit, on line `line`
  String path = Write("big.tr", text);
  EXPECT_EQ(loom::LoadTrFile(path).ToStd(),
            path.ToStd() + ":" + std::to_string(line) + ": file larger than 1048576 bytes; file skipped");
  EXPECT_EQ(Shown("de-DE", "Calculate"), "Calculate");
}

TEST_F(TrFiles, OnlyRegularFilesAreReadAndOpeningNeverBlocks) {
#ifdef _WIN32
  GTEST_SKIP() << "no FIFOs nor symbolic links without privileges on Windows";
#else
  // A directory, a FIFO and a symbolic link to a missing file, each named like a translation file.
  fs::create_directory(dir_ / "folder.tr");
  ASSERT_EQ(mkfifo(Path("pipe.tr").ToCString(), 0644), 0);
  fs::create_symlink(dir_ / "missing" / "gone.tr", dir_ / "dangling.tr");

  EXPECT_EQ(loom::LoadTrFile(Path("folder.tr")).ToStd(), Path("folder.tr").ToStd() + ": not a regular file; file skipped");
  // No writer ever opens the FIFO: a blocking open would hang here.
  EXPECT_EQ(loom::LoadTrFile(Path("pipe.tr")).ToStd(), Path("pipe.tr").ToStd() + ": not a regular file; file skipped");
  // The dangling link is followed and fails to open, so the warning carries the system's error
  // text, not "not a regular file".
  EXPECT_EQ(loom::LoadTrFile(Path("dangling.tr")).ToStd(),
            Path("dangling.tr").ToStd() + ": cannot open: No such file or directory; file skipped");
#endif
}

TEST_F(TrFiles, FolderLoadsTrFilesInNameOrderAndWarnsOncePerFaultyFile) {
  // Files are written out of name order, so only the loader's sorting puts a.tr before b.tr.
  Write("b.tr", "language \"de-DE\"\n\"Calculate\" = \"Rechnen\"\n\"Fabric Count: \" = \"Stoffdichte: \"\n");
  Write("a.tr", "language \"de-DE\"\n\"Calculate\" = \"Berechnen\"\n\"Stitch Width: \" = \"Stichbreite: \"\n");
  // "\x" is a bad escape, so c.tr is skipped entirely and its entry never registered.
  Write("c.tr", "language \"de-DE\"\n\"Stitch Height: \" = \"Stichh\\x\"\n");
  Write("d.tr.bak", "language \"de-DE\"\n\"Each stitch covers:\" = \"Ignored\"\n");
  Write("notes.txt", "not a translation");
  fs::create_directory(dir_ / "e.tr");

  // Only names ending in ".tr" are loaded: d.tr.bak and notes.txt are passed over silently, while
  // the folder e.tr is warned about.
  std::vector<String> warnings = loom::LoadTrFolder(String(dir_.string()));
  // Two no-effect warnings for the de-DE files while en-US runs, one for the bad escape and one
  // for the folder.
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(warnings[0].ToStd(), NoEffect(Path("a.tr"), "de-DE"));
  EXPECT_EQ(warnings[1].ToStd(), NoEffect(Path("b.tr"), "de-DE"));
  EXPECT_EQ(warnings[2].ToStd(), Path("c.tr").ToStd() + ":2: bad escape \\x; file skipped");
  EXPECT_EQ(warnings[3].ToStd(), Path("e.tr").ToStd() + ": not a regular file; file skipped");

  // When two files give the same original, the one loaded later wins.
  EXPECT_EQ(Shown("de-DE", "Calculate"), "Rechnen"); // b.tr comes after a.tr
  EXPECT_EQ(Shown("de-DE", "Stitch Width: "), "Stichbreite: ");
  EXPECT_EQ(Shown("de-DE", "Fabric Count: "), "Stoffdichte: ");
  EXPECT_EQ(Shown("de-DE", "Stitch Height: "), "Stitch Height: ");
  EXPECT_EQ(Shown("de-DE", "Each stitch covers:"), "Each stitch covers:");
}

// Only the current language's translations show; a file for another one is
// registered all the same but says, once, that it changes nothing.
TEST_F(TrFiles, FileOfAnotherLanguageSaysItHasNoEffect) {
  struct Row {
    // current is the running language when the file is loaded, file is the language the file
    // names.
    const char *current, *file;
    const char *warning; // after the path; "" for none
  };
  const Row rows[] = {
      {"en-US", "en-US", ""},
      {"en-US", "de-DE", ": language \"de-DE\" is not the current language \"en-US\"; file has no effect"},
      {"de-DE", "en-US", ": language \"en-US\" is not the current language \"de-DE\"; file has no effect"},
      {"de-DE", "de-DE", ""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.current) + " running, file in " + r.file);
    // Starting each row empty keeps an earlier row's "Rechnen" from showing.
    loom::ClearTranslations();
    loom::SetLanguage(r.current);
    String path = Write("x.tr", std::string("language \"") + r.file + "\"\n\"Calculate\" = \"Rechnen\"\n");
    std::string warning = loom::LoadTrFile(path).ToStd();
    EXPECT_EQ(warning, *r.warning ? path.ToStd() + r.warning : "");
    // Under the running language the translation shows only when the file's language matches it.
    EXPECT_STREQ(t_("Calculate"), *r.warning ? "Calculate" : "Rechnen");
    // Whatever the warning said, the entries are registered under the file's language and show
    // once that language runs.
    EXPECT_EQ(Shown(r.file, "Calculate"), "Rechnen");
  }
}

// ".tr" is a name that ends in ".tr" like any other; "tr" is not.
TEST_F(TrFiles, FileNamedJustDotTrIsLoadedLikeAnyOther) {
  Write(".tr", "language \"de-DE\"\n\"Calculate\" = \"Rechnen\"\n");
  // "tr" has no dot, so it does not end in ".tr" and is not loaded.
  Write("tr", "language \"de-DE\"\n\"Fabric Count: \" = \"Ignored\"\n");
  std::vector<String> warnings = loom::LoadTrFolder(String(dir_.string()));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].ToStd(), NoEffect(Path(".tr"), "de-DE"));
  EXPECT_EQ(Shown("de-DE", "Calculate"), "Rechnen");
  EXPECT_EQ(Shown("de-DE", "Fabric Count: "), "Fabric Count: ");
}

TEST_F(TrFiles, MissingFolderLoadsNothingAndSaysNothing) {
  EXPECT_TRUE(loom::LoadTrFolder(Path("missing")).empty());
  // An empty path is treated like a missing folder: no warnings, nothing loaded.
  EXPECT_TRUE(loom::LoadTrFolder(String()).empty());
}

// ---------------------------------------------------------------------------
// The template file
// ---------------------------------------------------------------------------

class TrExport : public TrFiles {
protected:
  // Runs once per suite, before its first test; suites derived from TrExport run it too, and a
  // second registration of the same texts lists them once.
  static void SetUpTestSuite() { loom::RegisterTranslatableTexts({"Width: ", "Two\nlines"}); }
  // Built from the texts registered at that moment, so it stays right after a test registers more.
  std::string Expected() const { return loom::FormatTrTemplate("en-US", loom::GetTranslatableTexts()).ToStd(); }
};

TEST_F(TrExport, WritesTheTemplateOfTheRegisteredTexts) {
  String path = Path("velvorn.tr");
  // An empty result means the export succeeded.
  EXPECT_EQ(loom::ExportTrTemplate(path).ToStd(), "");
  EXPECT_EQ(Read(path), Expected());
  EXPECT_NE(Read(path).find("\"Two\\nlines\" = \"\"\n"), std::string::npos);
  // The export writes a temporary first; after success only the final name may be left in the
  // folder.
  EXPECT_EQ(Names(), std::vector<std::string>{"velvorn.tr"}); // no temporary left
  // The template is en-US, the running language, and its entries are empty, so loading it gives no
  // warning.
  EXPECT_EQ(loom::LoadTrFile(path).ToStd(), "");              // as it is, it loads without a word
}

// A text registered again, in the same call or a later one, is listed once: the
// same original twice would make the exported file one that is never loaded.
TEST_F(TrExport, ATextRegisteredAgainIsListedOnce) {
  loom::RegisterTranslatableTexts({"Once: ", "Twice: ", "Once: "});
  loom::RegisterTranslatableTexts({"Twice: ", "Width: ", "Last: "});
  std::vector<std::string> texts;
  for (const String &t : loom::GetTranslatableTexts())
    texts.push_back(t.ToStd());
  for (const char *text : {"Width: ", "Once: ", "Twice: ", "Last: "})
    EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 1) << text;
  auto at = [&](const char *text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
  // "Width: " comes first because SetUpTestSuite registered it before this test ran.
  EXPECT_LT(at("Width: "), at("Once: ")); // in order of first registration
  EXPECT_LT(at("Once: "), at("Twice: "));
  EXPECT_LT(at("Twice: "), at("Last: "));

  String path = Path("velvorn.tr");
  ASSERT_EQ(loom::ExportTrTemplate(path).ToStd(), "");
  const std::string file = Read(path);
  const size_t first = file.find("\"Twice: \" = \"\"\n");
  EXPECT_NE(first, std::string::npos) << file;
  // The first and last places of the line are the same, so it appears exactly once.
  EXPECT_EQ(first, file.rfind("\"Twice: \" = \"\"\n")) << file;
  EXPECT_EQ(loom::LoadTrFile(path).ToStd(), "");
}

TEST_F(TrExport, NeverOverwritesAnExistingFile) {
  String path = Write("velvorn.tr", "language \"de-DE\"\n\"Width: \" = \"Breite: \"\n");
  // The export refuses and leaves the existing file as it was, byte for byte.
  EXPECT_EQ(loom::ExportTrTemplate(path).ToStd(), path.ToStd() + " already exists; not overwritten");
  EXPECT_EQ(Read(path), "language \"de-DE\"\n\"Width: \" = \"Breite: \"\n");
}

TEST_F(TrExport, FileThatCannotBeCreatedIsReported) {
  String path = Path("missing/velvorn.tr");
  EXPECT_EQ(loom::ExportTrTemplate(path).ToStd(), "cannot create " + path.ToStd() + ": No such file or directory");
  // The export creates no missing folder on the way to the file.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// A file-size limit makes a write fail half-way, as a full disk would.
TEST_F(TrExport, FailedWriteLeavesNoFileBehind) {
#ifdef _WIN32
  GTEST_SKIP() << "no file-size limit to set on Windows";
#else
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // A 16-byte limit makes writing the template fail with the system's "File too large".
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  String path = Path("velvorn.tr");
  String error = loom::ExportTrTemplate(path);
  // Restored at once, before any check, so later writes in this process are not capped.
  setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_EQ(error.ToStd(), "cannot write " + path.ToStd() + ": File too large");
  // The half-written temporary must be removed, and no file must appear under the final name.
  EXPECT_EQ(Names(), std::vector<std::string>{}); // neither the file nor its temporary
#endif
}

// What turns up under the name while the export writes its temporary is kept,
// and the temporary goes.
const char *appearing = nullptr;
fs::path appearing_at;
void MakeAppearing(loom::TrExportStep step) {
  // Acts only once the temporary is flushed and before it would be given its name, the moment for
  // something else to take that name.
  if (step != loom::TrExportStep::Synced)
    return;
  // "->" makes a dangling symbolic link under the name; any other content is written there as a
  // regular file.
  if (std::string(appearing) == "->")
    fs::create_symlink(appearing_at.parent_path() / "missing" / "target.tr", appearing_at);
  else
    std::ofstream(appearing_at, std::ios::binary) << appearing;
}

TEST_F(TrExport, FileThatAppearsWhileWritingIsNeverReplaced) {
#ifdef _WIN32
  const char *const contents[] = {"language \"en-US\"\n\"Width: \" = \"Breite: \"\n"};
#else
  const char *const contents[] = {"language \"en-US\"\n\"Width: \" = \"Breite: \"\n", "->"}; // "->": a dangling link
#endif
  for (const char *content : contents) {
    SCOPED_TRACE(content);
    String path = Path("velvorn.tr");
    appearing = content;
    appearing_at = path.ToStd();
    // The hook is a plain function, so what it should create is passed through the two globals
    // above.
    loom::SetTrExportHook(MakeAppearing);
    String error = loom::ExportTrTemplate(path);
    loom::SetTrExportHook(nullptr);
    EXPECT_EQ(error.ToStd(), path.ToStd() + " already exists; not overwritten");
    // Only the file that turned up remains: the export's temporary is gone.
    EXPECT_EQ(Names(), std::vector<std::string>{"velvorn.tr"});
    if (std::string(content) == "->") {
      EXPECT_TRUE(fs::is_symlink(appearing_at));
    } else {
      EXPECT_EQ(Read(path), content);
    }
    // fs::remove removes a link itself, not its target, so the next pass starts with an empty
    // folder.
    fs::remove(appearing_at);
  }
}

#ifndef _WIN32
struct KillRow {
  const char *name;
  loom::TrExportStep step; // the kill comes right after it
  int signal;
  bool named;              // the file has its name by then
};

// Only a kill after Named should leave velvorn.tr; one after Created, Written or Synced leaves no
// file under that name.
const KillRow kKillRows[] = {
    {"TermAfterCreating", loom::TrExportStep::Created, SIGTERM, false},
    {"KillAfterCreating", loom::TrExportStep::Created, SIGKILL, false},
    {"IntAfterWriting", loom::TrExportStep::Written, SIGINT, false},
    {"KillAfterWriting", loom::TrExportStep::Written, SIGKILL, false},
    {"HupAfterFlushing", loom::TrExportStep::Synced, SIGHUP, false},
    {"KillAfterFlushing", loom::TrExportStep::Synced, SIGKILL, false},
    {"TermAfterNaming", loom::TrExportStep::Named, SIGTERM, true},
    {"KillAfterNaming", loom::TrExportStep::Named, SIGKILL, true},
};

void PrintTo(const KillRow &row, std::ostream *os) { *os << row.name; }

// Globals, as the hook is a plain function; they are set only in the child process.
loom::TrExportStep kill_at;
int kill_with;
void KillHere(loom::TrExportStep step) {
  // raise sends the signal to the process itself, so with SIG_DFL the child dies inside the export
  // at exactly that step.
  if (step == kill_at)
    raise(kill_with);
}

class TrExportKilled : public TrExport, public testing::WithParamInterface<KillRow> {};

// A kill between any two steps leaves either no velvorn.tr or the whole
// template; a temporary it leaves is never loaded; the next export works.
TEST_P(TrExportKilled, LeavesNoEmptyOrPartialFile) {
  const KillRow &row = GetParam();
  String path = Path("velvorn.tr");
  // The kill takes only the child; the parent then checks what the child left in the folder.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) { // the process that is killed at that step
    signal(row.signal, SIG_DFL); // a runner may have passed it on ignored
    kill_at = row.step;
    kill_with = row.signal;
    loom::SetTrExportHook(KillHere);
    loom::ExportTrTemplate(path);
    _exit(0); // not reached while the hook kills
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child must have died of the row's own signal, not exited or crashed another way.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << "status " << status;

  EXPECT_EQ(fs::exists(path.ToStd()), row.named);
  if (row.named) {
    // A file under the final name must be the whole template, never empty or cut short.
    EXPECT_EQ(Read(path), Expected());
  }
  for (const std::string &name : Names()) {
    if (name != "velvorn.tr") { // a temporary: never a translation file's name
      // A temporary that outlives the kill must not end in ".tr", so a folder load never reads it.
      EXPECT_FALSE(name.ends_with(".tr")) << name;
    }
  }
  // No warnings: a named file is the en-US template, which loads silently, and temporaries are not
  // loaded.
  EXPECT_EQ(loom::LoadTrFolder(String(dir_.string())), std::vector<String>{});

  if (row.named) {
    // After the kill the next export either refuses, because the file already stands, or writes
    // the whole template in place of the lost one.
    EXPECT_EQ(loom::ExportTrTemplate(path).ToStd(), path.ToStd() + " already exists; not overwritten");
  } else {
    EXPECT_EQ(loom::ExportTrTemplate(path).ToStd(), "");
    EXPECT_EQ(Read(path), Expected());
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, TrExportKilled, testing::ValuesIn(kKillRows),
                         [](const testing::TestParamInfo<KillRow> &i) { return std::string(i.param.name); });
#endif

} // namespace
