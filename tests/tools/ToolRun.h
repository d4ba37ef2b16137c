// A fixture for tests that run one of the build's tools on a file they write:
// a temporary folder of its own, and the tool's exit status and output.
#pragma once

#include <gtest/gtest.h>

#include "../support/TempFolder.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

class ToolRun : public loom::test::TempFolderTest {
protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    dir = dir_.string();
  }

  struct Result {
    int status; // the exit code, or -1 when the tool did not exit normally
    std::string output; // standard output and error together
  };

  // Writes text to dir/name and runs command (a shell command line).
  Result RunOn(const std::string &name, const std::string &text, const std::string &command) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
    FILE *out = popen((command + " 2>&1").c_str(), "r");
    std::string output;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, out))
      output.append(buf, n);
    int status = pclose(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
  }

  std::string dir; // dir_ as a string, for command lines
};
