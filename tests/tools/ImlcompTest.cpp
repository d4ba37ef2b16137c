// imlcomp, run as the build runs it: it refuses a bad description with a
// message that points at the line and writes nothing, and turns a good one
// into the class's header.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>

namespace {

// Names each generated case after its row, as in
// Descriptions/Imlcomp.RefusesABadDescriptionAndSaysWhere/empty, so row names must be unique and
// made of letters, digits and underscores.
template <class T> std::string RowName(const testing::TestParamInfo<T> &info) { return info.param.name; }

// One refused description: text is written as probe.iml, and message is looked for as a substring
// of the combined output, so a row may give only part of the tool's message.
struct BadDescriptionRow {
  const char *name;
  const char *text;
  const char *message; // expected in the output, after "<file>:"
};
// Prints a row by its name, so a failing case is reported as that name and not as a dump of the
// struct's bytes.
void PrintTo(const BadDescriptionRow &row, std::ostream *os) { *os << row.name; }

const BadDescriptionRow kBadDescriptionRows[] = {
    {"empty", "// nothing\n", "1: error: the description must begin with IMAGE_CLASS(Name)"},
    {"image_before_class", "IMAGE(a, 1, 1, \"ff0000ff\")\n",
     "1: error: the description must begin with IMAGE_CLASS(Name), not 'IMAGE'"},
    {"class_not_an_identifier", "IMAGE_CLASS(2Fast)\n", "1: error: IMAGE_CLASS(Name) expected"},
    {"other_class", "IMAGE_CLASS(Other)\n",
     "error: the description declares IMAGE_CLASS(Other), the build expects Probe"},
    {"second_class", "IMAGE_CLASS(Probe)\nIMAGE_CLASS(Probe)\n", "2: error: a second IMAGE_CLASS"},
    {"unknown_word", "IMAGE_CLASS(Probe)\n\nPICTURE(a)\n",
     "3: error: IMAGE_CLASS, LIST_TYPE or IMAGE expected, not 'PICTURE'"},
    {"stray_character", "IMAGE_CLASS(Probe)\n#\n", "2: error: IMAGE_CLASS, LIST_TYPE or IMAGE expected"},
    {"missing_paren", "IMAGE_CLASS(Probe)\nIMAGE a\n", "2: error: '(' expected"},
    {"unclosed", "IMAGE_CLASS(Probe\n", "1: error: ')' expected"},
    {"duplicate_image", "IMAGE_CLASS(Probe)\nIMAGE(a, 1, 1, \"ff0000ff\")\nIMAGE(a, 1, 1, \"ff0000ff\")\n",
     "3: error: a second image named 'a'"},
    {"too_few_pixels", "IMAGE_CLASS(Probe)\nIMAGE(a, 2, 1, \"ff0000ff\")\n",
     "2: error: image 'a' is 2 x 1 and needs 2 pixels, not 1"},
    {"short_pixel", "IMAGE_CLASS(Probe)\nIMAGE(a, 1, 1, \"ff0000f\")\n",
     "2: error: pixel 1 of image 'a': 8 hex digits (RRGGBBAA) expected, not 'ff0000f'"},
    {"not_hex", "IMAGE_CLASS(Probe)\nIMAGE(a, 1, 1, \"ff0000gg\")\n",
     "2: error: pixel 1 of image 'a': 8 hex digits (RRGGBBAA) expected, not 'ff0000gg'"},
    {"negative_width", "IMAGE_CLASS(Probe)\nIMAGE(a, -1, 1, \"\")\n",
     "2: error: the image's width must be a whole number from 0 to 4096, not '-1'"},
    {"huge_height", "IMAGE_CLASS(Probe)\nIMAGE(a, 1, 99999, \"\")\n",
     "2: error: the image's height must be a whole number from 0 to 4096, not '99999'"},
    {"name_not_an_identifier", "IMAGE_CLASS(Probe)\nIMAGE(a-b, 1, 1, \"ff0000ff\")\n",
     "2: error: IMAGE(name, width, height, \"pixels\") expected"},
    {"pixels_not_a_literal", "IMAGE_CLASS(Probe)\nIMAGE(a, 1, 1, ff0000ff)\n",
     "2: error: IMAGE(name, width, height, \"pixels\") expected"},
    {"unterminated_literal", "IMAGE_CLASS(Probe)\nIMAGE(a, 1, 1, \"ff0000ff)\n",
     "2: error: line break inside a string literal"},
    {"escape_in_literal", "IMAGE_CLASS(Probe)\nIMAGE(a, 1, 1, \"ff\\n0000ff\")\n",
     "2: error: no escapes are allowed in a string literal"},
    {"list_type_without_header", "IMAGE_CLASS(Probe)\nLIST_TYPE(Counting)\n",
     "2: error: LIST_TYPE(Type, \"header.h\") expected"},
    {"second_list_type", "IMAGE_CLASS(Probe)\nLIST_TYPE(A, \"a.h\")\nLIST_TYPE(B, \"b.h\")\n",
     "3: error: a second LIST_TYPE"},
};

// Runs imlcomp in the fixture's own temporary folder, so each test starts with no probe files.
class ImlcompRun : public ToolRun {
protected:
  // Runs imlcomp on text; returns its exit status and what it printed.
  std::pair<int, std::string> Run(const std::string &text) {
    // Arguments are the description, the header and source to write, and the class name the build
    // expects; Probe here, which is why other_class is refused.
    auto [status, output] = RunOn("probe.iml", text,
                                  std::string(LOOM_IMLCOMP) + " " + dir + "/probe.iml " + dir + "/probe.iml.h " +
                                      dir + "/probe.iml.cpp Probe");
    return {status, output};
  }
};

// Adds the row parameter to the fixture, so each row still gets a fresh folder.
class Imlcomp : public ImlcompRun, public testing::WithParamInterface<BadDescriptionRow> {};

TEST_P(Imlcomp, RefusesABadDescriptionAndSaysWhere) {
  auto [status, output] = Run(GetParam().text);
  EXPECT_EQ(status, 1);
  // The path followed by a colon is where every error message begins.
  EXPECT_NE(output.find(dir + "/probe.iml:"), std::string::npos) << output;
  EXPECT_NE(output.find(GetParam().message), std::string::npos) << output;
  // access returns 0 when the file exists; only probe.iml.cpp is checked for.
  EXPECT_NE(access((dir + "/probe.iml.cpp").c_str(), F_OK), 0) << "no output after an error";
}

INSTANTIATE_TEST_SUITE_P(Descriptions, Imlcomp, testing::ValuesIn(kBadDescriptionRows), RowName<BadDescriptionRow>);

TEST_F(ImlcompRun, AcceptsAGoodDescriptionSilently) {
  // Covers a comment line, a 1 x 2 image whose two pixels are split across adjacent literals with
  // a comment between them, and a 0 x 0 image with an empty pixel string.
  auto [status, output] = Run("// fine\nIMAGE_CLASS(Probe)\nIMAGE(a, 1, 2, \"ff0000ff\" // red\n \"00ff00ff\")\n"
                              "IMAGE(b, 0, 0, \"\")\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output, "");
  std::ifstream header(dir + "/probe.iml.h");
  std::string text(std::istreambuf_iterator<char>(header), {});
  // Image ids follow the order of declaration: a is 0, b is 1.
  EXPECT_NE(text.find("static constexpr int I_a = 0;"), std::string::npos) << text;
  EXPECT_NE(text.find("static constexpr int I_b = 1;"), std::string::npos) << text;
}

} // namespace
