// laycomp: what it makes of a good layout description, and that it refuses a
// bad one with the file and line, writing nothing.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs laycomp on probe.lay, asking for probe.lay.h with the name probe, in the test's own folder.
class LaycompRun : public ToolRun {
protected:
  Result Run(const std::string &description) {
    return RunOn("probe.lay", description,
                 std::string(LOOM_LAYCOMP) + " " + dir + "/probe.lay " + dir + "/probe.lay.h probe");
  }

  // Reads the whole generated header as one string.
  std::string Header() const {
    std::ifstream in(dir + "/probe.lay.h");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(LaycompRun, MakesTheClassInitLayoutAndTheTextList) {
  // The label's literal holds a comma, escaped quotes, an escaped line break and parentheses, none
  // of which may end the argument or the ITEM.
  auto [status, output] = Run("// a comment\n"
                              "LAYOUT(Probe, 30, 20)\n"
                              "  ITEM(EditMinMax<int, ConvertInt>, field, HSizePosZ(1, 2).TopPosZ(3, 4))\n"
                              "  ITEM(Label, caption, SetLabel(t_(\"A, \\\"b\\\"\\n(c)\")).LeftPosZ(5, 6))\n"
                              "  ITEM(Button, go, SetLabel(t_(\"Go\")))\n"
                              "END_LAYOUT\n");
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(output, "");
  const std::string h = Header();
  // Members follow the ITEM order, each item gets its setters, then its LayoutId, then is added to
  // the parent, and t_ texts are gathered in order with their escapes kept as written.
  for (const char *expected : {
           "struct Probe__layid {};",
           "template <class T> struct WithProbe : public T, public Probe__layid {",
           "return ::loom::LayoutZoom(30, 20);",
           "  EditMinMax<int, ConvertInt> field;\n  Label caption;\n  Button go;\n",
           "  parent.LayoutId(\"Probe\");\n"
           "  layout.field.HSizePosZ(1, 2).TopPosZ(3, 4);\n"
           "  layout.field.LayoutId(\"field\");\n"
           "  parent.Add(layout.field);\n",
           "{\"A, \\\"b\\\"\\n(c)\", \"Go\"}",
       })
    EXPECT_NE(h.find(expected), std::string::npos) << "missing: " << expected << "\nin:\n" << h;
  // The header is included into other code, so a using directive there would leak into every
  // includer.
  EXPECT_EQ(h.find("using namespace"), std::string::npos) << "a header must not open a namespace to its includer:\n" << h;
}

// line is the number expected after the file path in the message; message is a substring of it.
struct BadRow {
  const char *name;
  const char *text;
  int line;
  const char *message;
};

// missing_end and unclosed_item report the line past the last one, 3 and 4, because the input runs
// out there; the unclosed parenthesis swallows END_LAYOUT.
const BadRow kBadRows[] = {
    {"no_layout", "ITEM(Label, a, )\n", 1, "LAYOUT expected"},
    {"layout_without_size", "LAYOUT(Probe)\nEND_LAYOUT\n", 1, "LAYOUT(Name, width, height) expected"},
    {"layout_name_not_an_identifier", "LAYOUT(1Probe, 1, 2)\nEND_LAYOUT\n", 1, "LAYOUT(Name, width, height)"},
    {"item_without_member", "LAYOUT(P, 1, 2)\n  ITEM(Label)\nEND_LAYOUT\n", 2, "ITEM(Type, member, setters)"},
    {"member_not_an_identifier", "LAYOUT(P, 1, 2)\n  ITEM(Label, a-b, )\nEND_LAYOUT\n", 2, "ITEM(Type, member"},
    {"missing_end", "LAYOUT(P, 1, 2)\n  ITEM(Label, a, )\n", 3, "ITEM or END_LAYOUT expected"},
    {"unclosed_item", "LAYOUT(P, 1, 2)\n  ITEM(Label, a, SetLabel(\"x\")\nEND_LAYOUT\n", 4, "')' expected"},
    {"unterminated_literal", "LAYOUT(P, 1, 2)\n  ITEM(Label, a, SetLabel(\"x))\n", 2, "line break inside a literal"},
    {"t_without_literal", "LAYOUT(P, 1, 2)\n  ITEM(Label, a, SetLabel(t_(name)))\nEND_LAYOUT\n", 2,
     "t_ takes a string literal"},
};

void PrintTo(const BadRow &row, std::ostream *os) { *os << row.name; }

class Laycomp : public LaycompRun, public testing::WithParamInterface<BadRow> {};

TEST_P(Laycomp, RefusesABadDescriptionAndSaysWhere) {
  auto [status, output] = Run(GetParam().text);
  EXPECT_EQ(status, 1);
  std::string where = dir + "/probe.lay:" + std::to_string(GetParam().line) + ": error: ";
  EXPECT_NE(output.find(where), std::string::npos) << output;
  EXPECT_NE(output.find(GetParam().message), std::string::npos) << output;
  // access returns 0 when the file exists, so nonzero means no header was written.
  EXPECT_NE(access((dir + "/probe.lay.h").c_str(), F_OK), 0) << "no output after an error";
}

INSTANTIATE_TEST_SUITE_P(Descriptions, Laycomp, testing::ValuesIn(kBadRows),
                         [](const testing::TestParamInfo<BadRow> &info) { return std::string(info.param.name); });

} // namespace
