// The window under translation files: which texts a file changes, for which
// language, and that the exported template holds exactly the window's texts.
#include "Velvorn.h"

#include <loom/Tr.h>
#include <loom/qt/Native.h>

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using loom::String;

namespace {

const std::vector<std::string> kWindowTexts = {
    "Stitch Width: ", "Stitch Height: ", "Fabric Count: ", "Each stitch covers:",
    "Extra fabric on each side: \n(inches)", "Calculate"};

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

class Translation : public testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/translation-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    loom::ClearTranslations();
    loom::SetLanguage(loom::LNG_ENGLISH_US);
  }
  // Writes a file and loads it as the program does at start.
  void Load(const std::string &content) {
    std::ofstream(dir_ / "velvorn.tr", std::ios::binary) << content;
    ASSERT_EQ(loom::LoadTrFile(String((dir_ / "velvorn.tr").string())).ToStd(), "");
  }
  fs::path dir_;
};

TEST_F(Translation, TemplateListsExactlyTheWindowsTextsAndChangesNothing) {
  std::vector<std::string> texts;
  for (const String &t : loom::GetTranslatableTexts())
    texts.push_back(t.ToStd());
  EXPECT_EQ(texts, kWindowTexts);

  Load(loom::FormatTrTemplate(loom::LNG_ENGLISH_US, loom::GetTranslatableTexts()).ToStd());
  EXPECT_EQ(BuildWindow(), kOriginal);
}

TEST_F(Translation, FilledInForEnUsChangesCaptionsAndButtonButNotTitle) {
  Load(std::string("language \"en-US\"\n") + kFilled);
  EXPECT_EQ(BuildWindow(), kTranslated);
}

TEST_F(Translation, OtherLanguageWaitsUntilItIsTheCurrentOne) {
  Load(std::string("language \"de-DE\"\n") + kFilled);
  EXPECT_EQ(BuildWindow(), kOriginal);
  loom::SetLanguage("de-DE");
  EXPECT_EQ(BuildWindow(), kTranslated);
}

} // namespace
