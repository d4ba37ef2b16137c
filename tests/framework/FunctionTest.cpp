// Function: targets shared by copies under a count, released exactly once.
#include <loom/Core.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

using loom::Event;

// A callable that counts its live copies and its calls, so that a test sees
// which target a Function holds and when that target dies.
struct Probe {
  // Every constructor adds one to *live and the destructor takes one away, so *live always equals
  // the number of Probe objects alive.
  int *live;
  int *calls;
  Probe(int *l, int *c) : live(l), calls(c) { ++*live; }
  Probe(const Probe &o) : live(o.live), calls(o.calls) { ++*live; }
  ~Probe() { --*live; }
  Probe &operator=(const Probe &) = delete;
  void operator()() const { ++*calls; }
};

// Two separate pairs of counters let a test tell which of two targets an Event holds and which one
// has been destroyed.
struct FunctionTarget : testing::Test {
  int live_a = 0, calls_a = 0;
  int live_b = 0, calls_b = 0;
};

TEST_F(FunctionTarget, CopySharesOneTarget) {
  Event a = Probe(&live_a, &calls_a);
  EXPECT_EQ(live_a, 1);
  EXPECT_EQ(a.UseCount(), 1);
  {
    Event copy = a;
    EXPECT_EQ(a.UseCount(), 2);
    EXPECT_EQ(copy.UseCount(), 2);
    EXPECT_EQ(live_a, 1) << "a copy must not copy the target";
    copy();
    a();
    EXPECT_EQ(calls_a, 2);
  }
  EXPECT_EQ(a.UseCount(), 1);
  EXPECT_EQ(live_a, 1);
}

TEST_F(FunctionTarget, AssignmentReplacesAndReleasesTheOldTarget) {
  Event a = Probe(&live_a, &calls_a);
  Event b = Probe(&live_b, &calls_b);
  // b was the only owner of its old target, so assignment destroys that target and live_b falls
  // from 1 to 0; b then joins a as a second owner.
  b = a;
  EXPECT_EQ(live_b, 0) << "b's old target must be destroyed";
  EXPECT_EQ(live_a, 1);
  EXPECT_EQ(a.UseCount(), 2);
  b();
  EXPECT_EQ(calls_a, 1);
  EXPECT_EQ(calls_b, 0);

  // Emptying a leaves b as the only owner, so the target survives until b.Clear() brings live_a to
  // 0.
  a = loom::Null;
  EXPECT_FALSE(a);
  EXPECT_EQ(b.UseCount(), 1);
  EXPECT_EQ(live_a, 1) << "b still holds it";
  b.Clear();
  EXPECT_EQ(live_a, 0);
}

TEST_F(FunctionTarget, AssignmentOfASharedTargetKeepsIt) {
  Event a = Probe(&live_a, &calls_a);
  Event b = a;
  a = b; // both already hold it
  EXPECT_EQ(a.UseCount(), 2);
  // Self-assignment, like the assignment from a copy above, keeps UseCount at 2 and never destroys
  // the shared target.
  a = a;
  EXPECT_EQ(a.UseCount(), 2);
  EXPECT_EQ(live_a, 1);
  a();
  EXPECT_EQ(calls_a, 1);
}

TEST_F(FunctionTarget, MoveTransfersWithoutCounting) {
  Event a = Probe(&live_a, &calls_a);
  Event b = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(b.UseCount(), 1);
  a(); // an empty Function does nothing
  EXPECT_EQ(calls_a, 0);
  b();
  EXPECT_EQ(calls_a, 1);
}

TEST_F(FunctionTarget, LastOwnerDestroysTheTarget) {
  {
    Event a = Probe(&live_a, &calls_a);
    Event b = a;
    // A default Event is empty; after c = b three Events own one target, and leaving the scope
    // destroys it once.
    Event c;
    c = b;
    EXPECT_EQ(c.UseCount(), 3);
  }
  EXPECT_EQ(live_a, 0);
}

TEST(FunctionEmpty, CallReturnsADefaultValue) {
  loom::Function<int(int)> f;
  EXPECT_FALSE(f);
  // An empty Function<int(int)> returns a value-initialised int, so f(3) gives 0.
  EXPECT_EQ(f(3), 0);
  EXPECT_EQ(f.UseCount(), 0);
  f = [](int x) { return x * 2; };
  EXPECT_EQ(f(3), 6);
}

struct Counter {
  int hits = 0;
  void Hit() { ++hits; }
};

TEST(Callback, CallsTheMemberOnTheBoundObject) {
  Counter one, two;
  // Hit runs on the very object passed, so two.hits reaches 2 and one is untouched.
  Event e = loom::callback(&two, &Counter::Hit);
  e();
  e();
  EXPECT_EQ(two.hits, 2);
  EXPECT_EQ(one.hits, 0);
}

} // namespace
