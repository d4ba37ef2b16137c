// The program's image list IMAGECLASS: registered by start-up, empty, and
// harmless through every accessor.
#include "Velvorn.iml.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace {

using loom::Image;
using loom::String;

// What the registry held when main began, before any test could call Iml().
struct AtStart {
  // Stays null when static initialisation registered nothing under "IMAGECLASS", which makes the
  // first test stop at its assertion.
  loom::Iml *list = nullptr;
  // Starts at -1 and stays there when no list was found, so a missing list is never taken for an
  // empty one.
  int count = -1;
} at_start;

// Comparing the pointer read in main with what Iml() returns now fails if Iml() created a list of
// its own instead of handing back the registered one.
TEST(ImageClassAtStart, IsRegisteredUnderExactlyItsNameAndHoldsNoImages) {
  ASSERT_NE(at_start.list, nullptr) << "IMAGECLASS was not registered when main began";
  EXPECT_EQ(at_start.list, &IMAGECLASS::Iml());
  EXPECT_EQ(at_start.count, 0);
  EXPECT_EQ(IMAGECLASS::Iml().GetCount(), 0);
}

TEST(ImageClassAtStart, OtherSpellingsFindNothing) {
  // A change of case, a leading or trailing blank, a dropped letter or the empty name must each
  // miss, so the lookup has to match the whole name exactly.
  for (const char *name : {"imageclass", "IMAGECLASS ", " IMAGECLASS", "IMAGECLAS", "ImageClass", ""})
    EXPECT_EQ(loom::FindImageList(name), nullptr) << '"' << name << '"';
}

TEST(ImageClassAtStart, IsVisitedOnceWhenGoingThroughAllLists) {
  int visits = 0;
  // Matching by address rather than by name also counts the list if it was registered a second
  // time under another name.
  loom::ForEachImageList([&](const String &name, loom::Iml &list) {
    if (&list == &IMAGECLASS::Iml()) {
      ++visits;
      EXPECT_EQ(name, String("IMAGECLASS"));
    }
  });
  EXPECT_EQ(visits, 1);
}

TEST(ImageClass, IsOneObjectAtEveryCall) {
  loom::Iml *first = &IMAGECLASS::Iml();
  for (int k = 0; k < 100; ++k)
    ASSERT_EQ(&IMAGECLASS::Iml(), first);
}


struct FindRow {
  const char *name;
  const char *key; // nullptr: the null pointer
};
// Lets gtest print a row as its name in test output instead of the struct's raw bytes.
void PrintTo(const FindRow &row, std::ostream *os) { *os << row.name; }

const FindRow kFindRows[] = {
    {"null_pointer", nullptr},
    {"empty", ""},
    {"class_name", "IMAGECLASS"},
    {"blank", " "},
    {"identifier", "icon"},
    {"digits", "0"},
    {"non_ascii", "\xc3\xa9toile"},
};

class ImageClassFind : public testing::TestWithParam<FindRow> {};

TEST_P(ImageClassFind, BothFormsFindNothingAndAgree) {
  const char *key = GetParam().key;
  EXPECT_EQ(IMAGECLASS::Find(key), -1);
  // The null-pointer row sends nullptr through String's constructor as well, and the String form
  // must still give the same -1.
  EXPECT_EQ(IMAGECLASS::Find(String(key)), IMAGECLASS::Find(key));
}

INSTANTIATE_TEST_SUITE_P(Names, ImageClassFind, testing::ValuesIn(kFindRows),
                         [](const testing::TestParamInfo<FindRow> &info) { return std::string(info.param.name); });

TEST(ImageClass, GetGivesEmptyImagesAndSetStoresNothing) {
  Image red(1, 1, {loom::RGBA{255, 0, 0, 255}});
  // The int extremes and -1 lie outside any index an empty list could have; Set must store nothing
  // there and Get must still give an empty image.
  for (int i : {-1, 0, 1, INT_MIN, INT_MAX}) {
    IMAGECLASS::Set(i, red);
    EXPECT_TRUE(IMAGECLASS::Get(i).IsEmpty()) << i;
  }
  // The cast gives the braced list a single element type, so the null pointer can sit beside the
  // two strings.
  for (const char *name : {"", "icon", static_cast<const char *>(nullptr)}) {
    IMAGECLASS::Set(name, red);
    EXPECT_TRUE(IMAGECLASS::Get(name).IsEmpty());
    EXPECT_TRUE(IMAGECLASS::Get(String(name)).IsEmpty());
  }
  // A count still at 0 after every Set shows that none of them added an entry.
  EXPECT_EQ(IMAGECLASS::Iml().GetCount(), 0);
}

} // namespace

int main(int argc, char **argv) {
  // Before anything else: the program's static initialisation alone must have registered the list.
  at_start.list = loom::FindImageList("IMAGECLASS");
  // The test on the pointer keeps -1 instead of calling GetCount through a null list.
  at_start.count = at_start.list ? at_start.list->GetCount() : -1;
  // The registry is read before gtest starts, so no test can have called Iml() first.
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
