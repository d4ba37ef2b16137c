// The application's life around the main body, through RunApplication with a
// back end that records its steps: the exit code a body sets or requests, the
// exit request leaving the body as a return does, what still runs after the
// body, and the command line without the program's name.
#include <loom/Core.h>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Steps = std::vector<std::string>;

Steps steps; // what the back end and the main body did, in order
bool window_system_starts = true;

bool RecordInit(int &, char **) {
  steps.push_back("init");
  return window_system_starts;
}
void RecordCloseTopWindows() { steps.push_back("close top windows"); }
void RecordShutdown() { steps.push_back("shutdown"); }
const loom::GuiBackend kRecordingBackend{RecordInit, RecordCloseTopWindows, RecordShutdown};

const Steps kWholeLife = {"init", "body", "close top windows", "shutdown"};

// The exit code is the process's own: every test starts and ends at 0.
class AppLife : public testing::Test {
protected:
  void SetUp() override {
    steps.clear();
    window_system_starts = true;
    loom::SetExitCode(0);
  }
  void TearDown() override { loom::SetExitCode(0); }

  // args is the whole argv, the program's name first.
  static int Run(void (*body)(), const std::vector<const char *> &args = {},
                 const std::vector<const char *> &env = {}) {
    std::vector<char *> argv, envp;
    for (const char *a : args)
      argv.push_back(const_cast<char *>(a));
    for (const char *e : env)
      envp.push_back(const_cast<char *>(e));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    return loom::RunApplication(static_cast<int>(args.size()), argv.data(), envp.data(), kRecordingBackend, body);
  }
};

struct EndRow {
  const char *name;
  void (*body)();
  int code;
};

void PrintTo(const EndRow &row, std::ostream *os) { *os << row.name; }

// "after exit" marks a body that went on past an exit request.
const EndRow kEndRows[] = {
    {"returns", [] { steps.push_back("body"); }, 0},
    {"sets_a_code_and_returns",
     [] {
       steps.push_back("body");
       loom::SetExitCode(5);
     },
     5},
    {"exit_request",
     [] {
       steps.push_back("body");
       loom::Exit(7);
       steps.push_back("after exit");
     },
     7},
    {"exit_request_replaces_a_code_set_before",
     [] {
       steps.push_back("body");
       loom::SetExitCode(5);
       loom::Exit(0);
       steps.push_back("after exit");
     },
     0},
    {"exit_exc_keeps_the_code_set_before",
     [] {
       steps.push_back("body");
       loom::SetExitCode(4);
       throw loom::ExitExc();
     },
     4},
    {"exit_request_from_a_nested_call",
     [] {
       steps.push_back("body");
       auto deeper = [] { loom::Exit(2); };
       deeper();
       steps.push_back("after exit");
     },
     2},
};

class AppLifeEnd : public AppLife, public testing::WithParamInterface<EndRow> {};

TEST_P(AppLifeEnd, ClosesWhatIsOpenShutsDownAndEndsWithTheStoredCode) {
  EXPECT_EQ(Run(GetParam().body, {"/opt/velvorn/velvorn"}), GetParam().code);
  EXPECT_EQ(steps, kWholeLife);
  EXPECT_EQ(loom::GetExitCode(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Bodies, AppLifeEnd, testing::ValuesIn(kEndRows),
                         [](const testing::TestParamInfo<EndRow> &i) { return std::string(i.param.name); });

TEST_F(AppLife, AnyOtherExceptionLeavesRunApplication) {
  EXPECT_THROW(Run([] { throw std::runtime_error("not an exit request"); }), std::runtime_error);
}

TEST_F(AppLife, WithoutAWindowSystemTheBodyNeverRunsAndTheCodeIsOne) {
  window_system_starts = false;
  EXPECT_EQ(Run([] { steps.push_back("body"); }, {"velvorn"}), 1);
  EXPECT_EQ(steps, Steps{"init"});
}

std::vector<std::string> seen_arguments, seen_environment;

void RecordArguments() {
  seen_arguments.clear();
  for (const loom::String &a : loom::CommandLine())
    seen_arguments.push_back(a.ToStd());
  seen_environment.clear();
  for (const loom::String &e : loom::Environment())
    seen_environment.push_back(e.ToStd());
}

struct ArgsRow {
  const char *name;
  std::vector<const char *> argv; // the program's name first
  std::vector<std::string> command_line;
};

void PrintTo(const ArgsRow &row, std::ostream *os) { *os << row.name; }

const ArgsRow kArgsRows[] = {
    {"name_only", {"/opt/velvorn/velvorn"}, {}},
    {"arguments_follow_the_name",
     {"/opt/velvorn/velvorn", "first", "-x", "", "two words"},
     {"first", "-x", "", "two words"}},
    {"bare_name", {"velvorn", "--width=14"}, {"--width=14"}},
    {"no_name_at_all", {}, {}},
};

class AppLifeArguments : public AppLife, public testing::WithParamInterface<ArgsRow> {};

TEST_P(AppLifeArguments, CommandLineHoldsTheArgumentsWithoutTheProgramsName) {
  // A run before with other arguments: none of them may be left over.
  Run(RecordArguments, {"/bin/other", "left", "over"});
  EXPECT_EQ(Run(RecordArguments, GetParam().argv), 0);
  EXPECT_EQ(seen_arguments, GetParam().command_line);
}

INSTANTIATE_TEST_SUITE_P(Argvs, AppLifeArguments, testing::ValuesIn(kArgsRows),
                         [](const testing::TestParamInfo<ArgsRow> &i) { return std::string(i.param.name); });

TEST_F(AppLife, EnvironmentHoldsTheEntriesAsGiven) {
  Run(RecordArguments, {"velvorn"}, {"A=1", "EMPTY=", "X=a=b c"});
  EXPECT_EQ(seen_environment, (std::vector<std::string>{"A=1", "EMPTY=", "X=a=b c"}));
}

} // namespace
