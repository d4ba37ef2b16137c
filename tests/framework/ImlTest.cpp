// Images, image lists and their registry; the class that imlcomp generates,
// its first calls and its fast path; the package initialisers.
#include <loom/Iml.h>

#include "CountingHooks.h"
#include "CountingIml.h"
#include "ImlEarlyCalls.h"
#include "ImlTestPackage.h"
#include "TestImages.iml.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <latch>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The macro defines LoomInit_ImlTestPackage, which a test below calls directly; the body only
// counts its runs so tests can check it ran exactly once.
LOOM_INITIALIZER(ImlTestPackage) { ++test_package_runs; }

// Declared by hand: no header calls it at start-up, where its throw would end the process.
void LoomInit_ImlFlakyPackage();
namespace {
// Counts every entry into the flaky body, including the one that throws, so one failure followed
// by one success leaves it at 2.
int flaky_attempts = 0;
}
// The first run throws; the tests expect the initialiser then to count as not done, and to run its
// body again on the next call.
LOOM_INITIALIZER(ImlFlakyPackage) {
  if (++flaky_attempts == 1)
    throw std::runtime_error("the first attempt fails");
}

namespace {

using loom::Image;
using loom::Iml;
using loom::RGBA;
using loom::String;

const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};
const RGBA kBlue{0, 0, 255, 128};
const RGBA kWhite{255, 255, 255, 255};

// Uses each row's name as the gtest parameter name, so names within a table must be unique and
// made only of letters, digits and underscores.
template <class T> std::string RowName(const testing::TestParamInfo<T> &info) { return info.param.name; }

// ---------------------------------------------------------------------------
// Image
// ---------------------------------------------------------------------------
TEST(Image, DefaultIsEmptyAndAnImageWithoutPixelsIsToo) {
  Image empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.GetSize(), (loom::Size{0, 0}));
  EXPECT_EQ(empty.Begin(), nullptr);
  EXPECT_EQ(empty.GetPixel(0, 0), RGBA());
  // A 3 x 0 image has no pixels, so it reports 0 x 0 and shares the default Image's content, not
  // just equal pixels.
  Image no_rows(3, 0, {});
  EXPECT_TRUE(no_rows.IsEmpty());
  EXPECT_EQ(no_rows.GetSize(), (loom::Size{0, 0}));
  EXPECT_TRUE(no_rows.IsSame(empty));
  EXPECT_EQ(no_rows, empty);
  EXPECT_NE(Image(1, 1, {kRed}), empty);
}

TEST(Image, CopiesShareOneContentAndEqualContentNeedNotBeShared) {
  Image a(2, 1, {kRed, kGreen});
  // Copying shares the pixel buffer (same Begin), while a separately built image with equal pixels
  // compares equal but is not IsSame.
  Image b = a;
  EXPECT_TRUE(b.IsSame(a));
  EXPECT_EQ(b.Begin(), a.Begin());
  Image c(2, 1, {kRed, kGreen});
  EXPECT_FALSE(c.IsSame(a));
  EXPECT_EQ(c, a);
  EXPECT_NE(Image(1, 2, {kRed, kGreen}), a); // same pixels, other shape
  EXPECT_NE(Image(2, 1, {kRed, kBlue}), a);
}

TEST(Image, PixelsAreRowByRowAndOutsideIsTransparent) {
  // Pixels are stored row by row: (x, y) is element y * 2 + x, so (0, 1) is element 2, kBlue, and
  // (1, 1) is element 3, kWhite.
  Image img(2, 2, {kRed, kGreen, kBlue, kWhite});
  EXPECT_EQ(img.GetSize(), (loom::Size{2, 2}));
  EXPECT_EQ(img.GetPixel(1, 0), kGreen);
  EXPECT_EQ(img.GetPixel(0, 1), kBlue);
  EXPECT_EQ(img.GetPixel(1, 1), kWhite);
  // Every coordinate outside 0..1 on either axis, even INT_MIN and INT_MAX, gives the default
  // RGBA.
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT_MIN, INT_MAX}})
    EXPECT_EQ(img.GetPixel(x, y), RGBA()) << x << ", " << y;
}

// One refused construction: cx and cy are passed as given, pixels is the length of a vector of
// default RGBA, and message is the exact what() text expected.
struct BadImageRow {
  const char *name;
  int cx, cy;
  size_t pixels;
  const char *message;
};
void PrintTo(const BadImageRow &row, std::ostream *os) { *os << row.name; }

// The last row uses 65536 x 65536, whose product 4294967296 is beyond a 32-bit int, so the message
// must show the full count rather than a wrapped one.
const BadImageRow kBadImageRows[] = {
    {"negative_width", -1, 1, 0, "Image: negative size -1 x 1"},
    {"negative_height", 1, -2, 0, "Image: negative size 1 x -2"},
    {"too_few_pixels", 2, 2, 3, "Image: 2 x 2 needs 4 pixels, not 3"},
    {"too_many_pixels", 1, 1, 2, "Image: 1 x 1 needs 1 pixels, not 2"},
    {"pixels_without_rows", 4, 0, 1, "Image: 4 x 0 needs 0 pixels, not 1"},
    {"no_int_overflow", 65536, 65536, 0, "Image: 65536 x 65536 needs 4294967296 pixels, not 0"},
};

class BadImage : public testing::TestWithParam<BadImageRow> {};

TEST_P(BadImage, IsRefusedWithAMessage) {
  const BadImageRow &row = GetParam();
  try {
    // Only std::invalid_argument is caught; a successful construction reaches FAIL, and any other
    // exception escapes and fails the test as well.
    Image img(row.cx, row.cy, std::vector<RGBA>(row.pixels));
    FAIL() << "accepted";
  } catch (const std::invalid_argument &e) {
    EXPECT_STREQ(e.what(), row.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BadImage, testing::ValuesIn(kBadImageRows), RowName<BadImageRow>);

// ---------------------------------------------------------------------------
// Iml
// ---------------------------------------------------------------------------
const char *const kNames[] = {"arrow", "Arrow", "arrow ", "", "twin", "twin", nullptr};
// The count includes the trailing nullptr, so entry 6 exists with a null name, which reads back as
// the empty string.
constexpr int kNameCount = 7;

// key is a std::string so a row can carry an embedded NUL and be compared over its full length.
struct FindRow {
  const char *name;
  std::string key;
  int index;
};
void PrintTo(const FindRow &row, std::ostream *os) { *os << row.name; }

// Matching is exact over every byte: case and blanks count, of the two "twin" entries the lower
// index wins, no match gives -1, and the 7-byte key with a NUL does not match "arrow".
const FindRow kFindRows[] = {
    {"exact", "arrow", 0},
    {"other_case_is_another_name", "Arrow", 1},
    {"trailing_blank_is_part_of_the_name", "arrow ", 2},
    {"empty_name_is_the_first_empty_entry", "", 3},
    {"first_of_two_equal_names", "twin", 4},
    {"all_capitals", "ARROW", -1},
    {"prefix", "arro", -1},
    {"longer", "arrows", -1},
    {"leading_blank", " arrow", -1},
    {"embedded_nul", std::string("arrow\0x", 7), -1},
};

class ImlFind : public testing::TestWithParam<FindRow> {
protected:
  Iml list{kNames, kNameCount};
};

TEST_P(ImlFind, MatchesExactNamesOnly) {
  EXPECT_EQ(list.Find(String(GetParam().key)), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Names, ImlFind, testing::ValuesIn(kFindRows), RowName<FindRow>);

TEST(Iml, KeepsItsNamesAndANullNameIsEmpty) {
  Iml list(kNames, kNameCount);
  ASSERT_EQ(list.GetCount(), kNameCount);
  EXPECT_EQ(list.GetName(0), String("arrow"));
  EXPECT_EQ(list.GetName(2), String("arrow "));
  // A null name and an index outside 0..6 both read as an empty String.
  EXPECT_EQ(list.GetName(6), String(""));
  EXPECT_EQ(list.GetName(-1), String(""));
  EXPECT_EQ(list.GetName(kNameCount), String(""));
  for (int i = 0; i < kNameCount; ++i)
    EXPECT_TRUE(list.Get(i).IsEmpty()) << i;
}

TEST(Iml, WithCountZeroReadsNoEntryOfTheTable) {
  // Reading any entry of this table would dereference a bad pointer.
  const char *const *poisoned = reinterpret_cast<const char *const *>(alignof(const char *));
  for (const char *const *table : {poisoned, static_cast<const char *const *>(nullptr)}) {
    Iml list(table, 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Find(String("")), -1);
    EXPECT_TRUE(list.Get(0).IsEmpty());
  }
}

TEST(Iml, RefusesANegativeCountAndAMissingTable) {
  // A null table is refused only when the count is above zero; with zero it was accepted above.
  EXPECT_THROW(Iml(kNames, -1), std::invalid_argument);
  EXPECT_THROW(Iml(nullptr, 2), std::invalid_argument);
}

TEST(Iml, SetThenGetSharesTheImageAndTouchesNoOtherIndex) {
  Iml list(kNames, kNameCount);
  Image red(1, 1, {kRed});
  // Set stores the image shared, so Get returns an image IsSame with red, while neighbours 0 and 2
  // stay empty.
  list.Set(1, red);
  EXPECT_TRUE(list.Get(1).IsSame(red));
  EXPECT_TRUE(list.Get(0).IsEmpty());
  EXPECT_TRUE(list.Get(2).IsEmpty());
  Image green(1, 1, {kGreen});
  list.Set(1, green);
  EXPECT_TRUE(list.Get(1).IsSame(green));
  EXPECT_EQ(red.GetPixel(0, 0), kRed); // the replaced image is not changed
  list.Set(1, Image());
  EXPECT_TRUE(list.Get(1).IsEmpty());
}

struct BadIndexRow {
  const char *name;
  int index;
};
void PrintTo(const BadIndexRow &row, std::ostream *os) { *os << row.name; }

const BadIndexRow kBadIndexRows[] = {
    {"minus_one", -1},
    {"count", kNameCount},
    {"int_min", INT_MIN},
    {"int_max", INT_MAX},
};

class ImlBadIndex : public testing::TestWithParam<BadIndexRow> {};

TEST_P(ImlBadIndex, GetGivesEmptyAndSetStoresNothing) {
  Iml list(kNames, kNameCount);
  Image red(1, 1, {kRed});
  list.Set(0, red);
  // An out-of-range Set is ignored without throwing, and an out-of-range Get returns an empty
  // Image.
  list.Set(GetParam().index, Image(1, 1, {kGreen}));
  EXPECT_TRUE(list.Get(GetParam().index).IsEmpty());
  EXPECT_TRUE(list.Get(0).IsSame(red));
  for (int i = 1; i < kNameCount; ++i)
    EXPECT_TRUE(list.Get(i).IsEmpty()) << i;
}

INSTANTIATE_TEST_SUITE_P(Indices, ImlBadIndex, testing::ValuesIn(kBadIndexRows), RowName<BadIndexRow>);

TEST(Iml, ResetImagesEmptiesEveryImageAndKeepsTheNames) {
  Iml list(kNames, kNameCount);
  Image red(1, 1, {kRed});
  list.Set(0, red);
  list.Set(5, red);
  // Only the images are cleared: names stay, so Find still gives 4 for the first "twin", and the
  // red image held here is untouched.
  list.ResetImages();
  for (int i = 0; i < kNameCount; ++i)
    EXPECT_TRUE(list.Get(i).IsEmpty()) << i;
  EXPECT_EQ(list.Find(String("twin")), 4);
  EXPECT_EQ(red.GetPixel(0, 0), kRed);
}

TEST(Iml, AddImagesDecodesPixelsAndStopsAtTheShorterCount) {
  const char *const names[] = {"a", "b", "c"};
  // Each word decodes high byte first as R, G, B, A: 0xff000080 becomes RGBA{255, 0, 0, 128} and
  // 0x00ff00ff becomes RGBA{0, 255, 0, 255}.
  const uint32_t two[] = {0xff000080u, 0x00ff00ffu};
  // The second entry is 0 x 0 with no pixels and yields an empty image; the third reads only the
  // first word.
  const loom::ImlImageData data[] = {{2, 1, two}, {0, 0, nullptr}, {1, 1, two}, {1, 1, two}};
  Iml fewer(names, 3);
  fewer.AddImages(data, 4); // the fourth has no name to go to
  EXPECT_EQ(fewer.Get(0), Image(2, 1, {RGBA{255, 0, 0, 128}, RGBA{0, 255, 0, 255}}));
  EXPECT_TRUE(fewer.Get(1).IsEmpty());
  EXPECT_EQ(fewer.Get(2), Image(1, 1, {RGBA{255, 0, 0, 128}}));
  Iml more(names, 3);
  // With a data count of 1 only entry 0 is filled, and a null data pointer adds nothing and keeps
  // what was there.
  more.AddImages(data, 1);
  EXPECT_FALSE(more.Get(0).IsEmpty());
  EXPECT_TRUE(more.Get(2).IsEmpty());
  more.AddImages(nullptr, 3);
  EXPECT_FALSE(more.Get(0).IsEmpty());
}

// ---------------------------------------------------------------------------
// The registry
// ---------------------------------------------------------------------------
TEST(ImageListRegistry, FindsOnlyTheExactNameAndForgetsADestroyedList) {
  {
    Iml list(kNames, 1);
    // FindImageList returns the registered list's address and compares the whole name exactly;
    // once list is destroyed its name is no longer found.
    loom::RegisterImageList("RegistryTestList", list);
    EXPECT_EQ(loom::FindImageList("RegistryTestList"), &list);
    EXPECT_EQ(loom::FindImageList("registrytestlist"), nullptr);
    EXPECT_EQ(loom::FindImageList("RegistryTestList "), nullptr);
    EXPECT_EQ(loom::FindImageList("RegistryTest"), nullptr);
  }
  EXPECT_EQ(loom::FindImageList("RegistryTestList"), nullptr);
}

TEST(ImageListRegistry, RegisteringANameAgainReplacesItsList) {
  Iml first(kNames, 1), second(kNames, 2);
  loom::RegisterImageList("ReplacedList", first);
  // Registering a taken name replaces its list instead of adding a second entry, so a walk sees
  // the name once.
  loom::RegisterImageList("ReplacedList", second);
  EXPECT_EQ(loom::FindImageList("ReplacedList"), &second);
  int seen = 0;
  loom::ForEachImageList([&](const String &name, Iml &) { seen += name == String("ReplacedList"); });
  EXPECT_EQ(seen, 1);
}

TEST(ImageListRegistry, ForEachVisitsInRegistrationOrderAndCanResetImages) {
  Iml one(kNames, 2), two(kNames, 3);
  Image red(1, 1, {kRed});
  one.Set(0, red);
  two.Set(2, red);
  loom::RegisterImageList("ForEachOne", one);
  loom::RegisterImageList("ForEachTwo", two);
  std::vector<std::string> order;
  Iml late(kNames, 1);
  // The walk passes each list by reference so the callback can reset it; a list registered during
  // the walk is kept but not visited in that walk, since order still ends with ForEachTwo.
  loom::ForEachImageList([&](const String &name, Iml &list) {
    order.push_back(name.ToStd());
    if (&list == &one || &list == &two)
      list.ResetImages();
    loom::RegisterImageList("ForEachLate", late); // registering from the callback must not deadlock
  });
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], "TestImages"); // registered at start-up
  EXPECT_EQ(order[order.size() - 2], "ForEachOne");
  EXPECT_EQ(order.back(), "ForEachTwo");
  EXPECT_TRUE(one.Get(0).IsEmpty());
  EXPECT_TRUE(two.Get(2).IsEmpty());
  EXPECT_EQ(loom::FindImageList("ForEachLate"), &late);
}

TEST(ImageListRegistry, ConcurrentRegistrationsAreAllKept) {
  constexpr int kThreads = 16;
  std::vector<std::unique_ptr<Iml>> lists;
  for (int t = 0; t < kThreads; ++t)
    lists.push_back(std::make_unique<Iml>(kNames, 1));
  // The latch holds all sixteen threads until each has built its name, so only the
  // RegisterImageList calls overlap.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::string name = "Concurrent" + std::to_string(t);
      start.arrive_and_wait();
      loom::RegisterImageList(name.c_str(), *lists[t]);
    });
  for (std::thread &thread : threads)
    thread.join();
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(loom::FindImageList(String("Concurrent" + std::to_string(t))), lists[t].get()) << t;
}

// ---------------------------------------------------------------------------
// The generated class, made from TestImages.iml
// ---------------------------------------------------------------------------
// Puts the description's images back after a test that replaces them.
class TestImagesClass : public testing::Test {
protected:
  // Tests may replace images, so the fixture empties the list and puts back dot as 1 x 1 red and
  // Dot as 2 x 1 green then blue, the images the first test expects.
  void TearDown() override {
    TestImages::Iml().ResetImages();
    TestImages::Set(TestImages::I_dot, Image(1, 1, {kRed}));
    TestImages::Set(TestImages::I_Dot, Image(2, 1, {kGreen, kBlue}));
  }
};

TEST_F(TestImagesClass, HoldsTheDescriptionsImagesUnderTheirNames) {
  ASSERT_EQ(TestImages::Iml().GetCount(), 2);
  // Index constants follow the description's order; the two names differ only in case and stay
  // separate entries.
  EXPECT_EQ(TestImages::I_dot, 0);
  EXPECT_EQ(TestImages::I_Dot, 1);
  EXPECT_EQ(TestImages::Get("dot"), Image(1, 1, {kRed}));
  EXPECT_EQ(TestImages::Get(String("Dot")), Image(2, 1, {kGreen, kBlue}));
  EXPECT_TRUE(TestImages::Get(1).IsSame(TestImages::Get("Dot")));
}

TEST_F(TestImagesClass, IsRegisteredUnderItsClassName) {
  EXPECT_EQ(loom::FindImageList("TestImages"), &TestImages::Iml());
}

TEST_F(TestImagesClass, SetByNameIsSeenByEveryGetAndShared) {
  Image white(1, 1, {kWhite});
  // Setting by name changes the shared entry, so every form of Get for "Dot" returns white itself,
  // while "dot" is untouched.
  TestImages::Set("Dot", white);
  EXPECT_TRUE(TestImages::Get(TestImages::I_Dot).IsSame(white));
  EXPECT_TRUE(TestImages::Get("Dot").IsSame(white));
  EXPECT_TRUE(TestImages::Get(String("Dot")).IsSame(white));
  EXPECT_EQ(TestImages::Get("dot"), Image(1, 1, {kRed}));
  Image green(1, 1, {kGreen});
  TestImages::Set(0, green);
  EXPECT_TRUE(TestImages::Get("dot").IsSame(green));
}

TEST_F(TestImagesClass, MissingNamesAndBadIndicesAreHarmless) {
  Image before0 = TestImages::Get(0), before1 = TestImages::Get(1);
  Image white(1, 1, {kWhite});
  // None of these names match, and -1 and 2 lie outside the two entries, so every Set is ignored
  // and both images stay the same objects.
  TestImages::Set("DOT", white);
  TestImages::Set("", white);
  TestImages::Set(static_cast<const char *>(nullptr), white);
  TestImages::Set(-1, white);
  TestImages::Set(2, white);
  EXPECT_TRUE(TestImages::Get(0).IsSame(before0));
  EXPECT_TRUE(TestImages::Get(1).IsSame(before1));
  EXPECT_TRUE(TestImages::Get("DOT").IsEmpty());
  EXPECT_TRUE(TestImages::Get(static_cast<const char *>(nullptr)).IsEmpty());
  EXPECT_TRUE(TestImages::Get(String()).IsEmpty());
  EXPECT_TRUE(TestImages::Get(-1).IsEmpty());
}

struct ClassFindRow {
  const char *name;
  const char *key; // nullptr: the null pointer
  int index;
};
void PrintTo(const ClassFindRow &row, std::ostream *os) { *os << row.name; }

const ClassFindRow kClassFindRows[] = {
    {"lower_case", "dot", 0},
    {"capital", "Dot", 1},
    {"all_capitals", "DOT", -1},
    {"trailing_blank", "dot ", -1},
    {"prefix", "do", -1},
    {"empty", "", -1},
    {"null_pointer", nullptr, -1},
};

class TestImagesFind : public testing::TestWithParam<ClassFindRow> {};

TEST_P(TestImagesFind, BothFormsAgree) {
  const ClassFindRow &row = GetParam();
  // A null pointer and the empty string match nothing, since no entry of this list has an empty
  // name.
  EXPECT_EQ(TestImages::Find(row.key), row.index);
  EXPECT_EQ(TestImages::Find(String(row.key)), row.index);
}

INSTANTIATE_TEST_SUITE_P(Names, TestImagesFind, testing::ValuesIn(kClassFindRows), RowName<ClassFindRow>);

// ---------------------------------------------------------------------------
// First calls (made by ImlEarlyCalls.cpp at start-up) and later ones
// ---------------------------------------------------------------------------
TEST(ImlFirstCalls, ConcurrentFirstCallsMakeOneListAndFillItOnce) {
  // early_calls is filled by ImlEarlyCalls.cpp during static initialisation, where sixteen threads
  // made the first calls at once; ran false means that never happened.
  ASSERT_TRUE(early_calls.ran);
  // Despite the concurrent first calls, the list was constructed once and filled once, and each
  // thread got the same address.
  EXPECT_EQ(CountingIml::constructions.load(), 1);
  EXPECT_EQ(CountingIml::fills.load(), 1);
  for (int t = 0; t < EarlyCalls::kThreads; ++t)
    EXPECT_EQ(early_calls.lists[t], &TestImages::Iml()) << "thread " << t;
}

TEST(ImlFirstCalls, AnEarlierUnitsCallMakesTheListThatIsRegistered) {
  // registered_before false shows no TestImages list was registered when the early unit began, so
  // the registered list is the one the early calls created.
  ASSERT_FALSE(early_calls.registered_before)
      << "ImlEarlyCalls.cpp must be initialised before the generated unit: keep it first in the target's sources";
  EXPECT_EQ(loom::FindImageList("TestImages"), early_calls.lists[0]);
}

TEST(ImlFirstCalls, LaterCallsReturnTheSameListAndNeverFillItAgain) {
  // After the first call, repeated calls, Find and Get return the same list and leave both
  // counters at 1.
  Iml *first = &TestImages::Iml();
  for (int k = 0; k < 1000; ++k)
    ASSERT_EQ(&TestImages::Iml(), first);
  TestImages::Find("dot");
  TestImages::Get("dot");
  EXPECT_EQ(CountingIml::constructions.load(), 1);
  EXPECT_EQ(CountingIml::fills.load(), 1);
}

struct Counts {
  long allocations, locks;
};

template <class F> Counts Measure(F &&work) {
  long a = counted_allocations.load(), l = counted_mutex_locks.load();
  work();
  return {counted_allocations.load() - a, counted_mutex_locks.load() - l};
}

TEST(ImlFastPath, TakesNoLockAndAllocatesNothing) {
  // Calibration: one lock and one new/delete must each show up as exactly one, otherwise zeros
  // measured later would prove nothing.
  Counts probe = Measure([] {
    std::mutex m;
    std::lock_guard<std::mutex> hold(m);
    int *volatile p = new int(1); // volatile: the compiler may drop a plain new/delete pair
    delete p;
  });
  ASSERT_EQ(probe.locks, 1) << "the lock counter does not work";
  const char *preload = std::getenv("LD_PRELOAD");
  // Under valgrind's preload, operator new is replaced and the counter sees no allocation, so the
  // test skips instead of reporting a false failure.
  if (probe.allocations == 0 && preload && std::strstr(preload, "vgpreload"))
    GTEST_SKIP() << "valgrind replaces operator new, so allocations cannot be counted here";
  ASSERT_EQ(probe.allocations, 1) << "the allocation counter does not work";

  // volatile makes each of the 100000 results be stored, so the loop of calls is kept.
  Iml *volatile seen = nullptr;
  Counts fast = Measure([&] {
    for (int k = 0; k < 100000; ++k)
      seen = &TestImages::Iml();
  });
  EXPECT_EQ(fast.locks, 0);
  EXPECT_EQ(fast.allocations, 0);
  EXPECT_EQ(seen, &TestImages::Iml());
}

// ---------------------------------------------------------------------------
// Package initialisers
// ---------------------------------------------------------------------------
TEST(PackageInitializer, RanOnceBeforeTheStaticsOfAUnitThatIncludesItsHeader) {
  // package_runs_seen shows the initialiser had already run when the static object in
  // ImlEarlyCalls.cpp was constructed, and it did not run again afterwards.
  EXPECT_EQ(early_calls.package_runs_seen, 1);
  EXPECT_EQ(test_package_runs.load(), 1); // two units include the header
}

TEST(PackageInitializer, LaterCallsFromManyThreadsDoNothing) {
  // Eight threads call the already-run initialiser at once; its body does not run again, so the
  // count stays 1.
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      start.arrive_and_wait();
      LoomInit_ImlTestPackage();
    });
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_EQ(test_package_runs.load(), 1);
}

TEST(PackageInitializer, WorkThatThrowsIsDoneAgainByTheNextCall) {
  // The first call throws, the second reruns the body and succeeds, and the third returns without
  // running it, leaving flaky_attempts at 2.
  EXPECT_THROW(LoomInit_ImlFlakyPackage(), std::runtime_error);
  EXPECT_NO_THROW(LoomInit_ImlFlakyPackage());
  LoomInit_ImlFlakyPackage();
  EXPECT_EQ(flaky_attempts, 2);
}

} // namespace
