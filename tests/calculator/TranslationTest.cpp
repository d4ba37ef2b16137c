// The window under translation files: which texts a file changes, for which
// language, and that the exported template holds exactly the window's texts.
#include "Velvorn.h"

#include <loom/Tr.h>
#include <loom/qt/Native.h>

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "../support/TempFolder.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using loom::String;

namespace {

const std::vector<std::string> kWindowTexts = {
    "Stitch Width: ", "Stitch Height: ", "Fabric Count: ", "Each stitch covers:",
    "Extra fabric on each side: \n(inches)", "Calculate"};
// What the results say of a field, after its name.
const std::vector<std::string> kMessageTexts = {"enter a whole number.", "must be 1 or more.", "must be 0 or more."};

// Every text translated; blanks at the ends and the line break must survive.
const char *const kFilled =
    "\"Stitch Width: \" = \" Breite: \"\n"
    "\"Stitch Height: \" = \"H\xC3\xB6he:  \"\n"
    "\"Fabric Count: \" = \"Stoffdichte: \"\n"
    "\"Each stitch covers:\" = \"Jeder Stich deckt:\"\n"
    "\"Extra fabric on each side: \\n(inches)\" = \"Zugabe je Seite:\\n(Zoll)\"\n"
    "\"Calculate\" = \"Rechnen\"\n";

struct Shown {
  std::vector<std::string> captions; // the five labels, then the button, as the widgets show them
  std::string title;
};

bool operator==(const Shown &a, const Shown &b) { return a.captions == b.captions && a.title == b.title; }

std::ostream &operator<<(std::ostream &os, const Shown &s) {
  os << "title \"" << s.title << "\":";
  for (const std::string &c : s.captions)
    os << " \"" << c << "\"";
  return os;
}

const Shown kOriginal = {kWindowTexts, "Velvorn"};
const Shown kTranslated = {{" Breite: ", "H\xC3\xB6he:  ", "Stoffdichte: ", "Jeder Stich deckt:",
                            "Zugabe je Seite:\n(Zoll)", "Rechnen"},
                           "Velvorn"};

// Builds a window now (translations are looked up as it is built) and reads
// what its Qt widgets show, not only what the controls hold.
Shown BuildWindow() {
  velvorn::Velvorn w;
  Shown s;
  for (loom::Label *l : {&w.widthlabel, &w.heightlabel, &w.fabriclabel, &w.stitchlabel, &w.extralabel}) {
    std::string native = loom::qt::FromQt(static_cast<QLabel *>(loom::qt::NativeWidget(*l))->text()).ToStd();
    EXPECT_EQ(native, l->GetText().ToStd());
    s.captions.push_back(native);
  }
  EXPECT_EQ(loom::qt::FromQt(static_cast<QPushButton *>(loom::qt::NativeWidget(w.calcbutton))->text()).ToStd(),
            w.calcbutton.GetLabel().ToStd());
  s.captions.push_back(w.calcbutton.GetLabel().ToStd());
  s.title = loom::qt::FromQt(loom::qt::NativeWidget(w)->windowTitle()).ToStd();
  EXPECT_EQ(s.title, w.GetTitle().ToStd());
  EXPECT_EQ(w.results.GetText().ToStd(), "");
  return s;
}

class Translation : public loom::test::TempFolderTest {
protected:
  void TearDown() override {
    TempFolderTest::TearDown();
    loom::ClearTranslations();
    loom::SetLanguage(loom::LNG_ENGLISH_US);
  }
  // Writes a file and loads it as the program does at start; warning follows the path.
  void Load(const std::string &content, const std::string &warning = "") {
    std::ofstream(dir_ / "velvorn.tr", std::ios::binary) << content;
    String path((dir_ / "velvorn.tr").string());
    ASSERT_EQ(loom::LoadTrFile(path).ToStd(), warning.empty() ? "" : path.ToStd() + warning);
  }
};

TEST_F(Translation, TemplateListsExactlyTheWindowsAndTheMessagesTextsAndChangesNothing) {
  std::vector<std::string> texts;
  for (const String &t : loom::GetTranslatableTexts())
    texts.push_back(t.ToStd());
  std::vector<std::string> expected = kWindowTexts;
  expected.insert(expected.end(), kMessageTexts.begin(), kMessageTexts.end());
  EXPECT_EQ(texts, expected);

  Load(loom::FormatTrTemplate(loom::LNG_ENGLISH_US, loom::GetTranslatableTexts()).ToStd());
  EXPECT_EQ(BuildWindow(), kOriginal);
}

TEST_F(Translation, FilledInForEnUsChangesCaptionsAndButtonButNotTitle) {
  Load(std::string("language \"en-US\"\n") + kFilled);
  EXPECT_EQ(BuildWindow(), kTranslated);
}

TEST_F(Translation, OtherLanguageWaitsUntilItIsTheCurrentOne) {
  Load(std::string("language \"de-DE\"\n") + kFilled,
       ": language \"de-DE\" is not the current language \"en-US\"; file has no effect");
  EXPECT_EQ(BuildWindow(), kOriginal);
  loom::SetLanguage("de-DE");
  EXPECT_EQ(BuildWindow(), kTranslated);
}

// The results name each field as its caption reads in the window, and say
// the rest in the current language too.
struct MessageRow {
  const char *name;
  std::string entries; // of an en-US file
  const char *result;  // for the fields "", "-3", "0", "x", "-1"
};

const MessageRow kMessageRows[] = {
    {"untranslated", "",
     "Stitch Width: enter a whole number.\nStitch Height: must be 0 or more.\nFabric Count: must be 1 or more.\n"
     "Each stitch covers: enter a whole number.\nExtra fabric on each side: must be 0 or more.\n"},
    {"captions_translated", kFilled,
     "Breite: enter a whole number.\nH\xC3\xB6he: must be 0 or more.\nStoffdichte: must be 1 or more.\n"
     "Jeder Stich deckt: enter a whole number.\nZugabe je Seite: must be 0 or more.\n"},
    {"captions_and_messages_translated",
     std::string(kFilled) + "\"enter a whole number.\" = \"ganze Zahl eingeben.\"\n"
                            "\"must be 1 or more.\" = \"mindestens 1.\"\n\"must be 0 or more.\" = \"mindestens 0.\"\n",
     "Breite: ganze Zahl eingeben.\nH\xC3\xB6he: mindestens 0.\nStoffdichte: mindestens 1.\n"
     "Jeder Stich deckt: ganze Zahl eingeben.\nZugabe je Seite: mindestens 0.\n"},
    // No colon, an access key, a full-width colon, a blank before the colon.
    {"other_caption_forms",
     "\"Stitch Width: \" = \"&Breite\"\n\"Stitch Height: \" = \"\xE9\xAB\x98\xE3\x81\x95\xEF\xBC\x9A\"\n"
     "\"Fabric Count: \" = \"Stoff :\"\n\"Extra fabric on each side: \\n(inches)\" = \"\\tZugabe\\n(Zoll):\"\n",
     "Breite: enter a whole number.\n\xE9\xAB\x98\xE3\x81\x95: must be 0 or more.\nStoff: must be 1 or more.\n"
     "Each stitch covers: enter a whole number.\nZugabe: must be 0 or more.\n"},
};

void PrintTo(const MessageRow &row, std::ostream *os) { *os << row.name; }

class TranslatedMessages : public Translation, public testing::WithParamInterface<MessageRow> {};

TEST_P(TranslatedMessages, NameTheFieldsAsTheirCaptionsRead) {
  Load("language \"en-US\"\n" + GetParam().entries);
  velvorn::Velvorn w;
  w.size_width.SetText("");
  w.size_height.SetText("-3");
  w.fabric_count.SetText("0");
  w.stitch_covers.SetText("x");
  w.extra_fabric.SetText("-1");
  w.Calculate();
  EXPECT_EQ(w.results.GetText().ToStd(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Files, TranslatedMessages, testing::ValuesIn(kMessageRows),
                         [](const testing::TestParamInfo<MessageRow> &i) { return std::string(i.param.name); });

} // namespace
