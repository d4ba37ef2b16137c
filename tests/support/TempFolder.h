// A fresh, empty folder of a test's own in the system's temporary folder,
// removed with everything in it when the object goes; and a fixture that gives
// each test one.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <system_error>

namespace loom::test {

class TempFolder {
public:
  TempFolder() = default;
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;
  ~TempFolder() { Remove(); }

  // Makes a new folder whose name starts with prefix; false when none could be
  // made. create_directory makes it only if the name is free, so two runs at
  // once never share one.
  bool Make(const std::string &prefix) {
    Remove();
    std::error_code failed;
    const std::filesystem::path base = std::filesystem::temp_directory_path(failed);
    if (failed)
      return false;
#ifdef _WIN32
    const std::string pid = std::to_string(_getpid());
#else
    const std::string pid = std::to_string(getpid());
#endif
    for (int attempt = 0; attempt < 1000; ++attempt) {
      std::filesystem::path candidate = base / (prefix + "-" + pid + "-" + std::to_string(serial_++));
      if (std::filesystem::create_directory(candidate, failed)) {
        path_ = candidate;
        return true;
      }
      if (failed)
        return false;
    }
    return false;
  }

  const std::filesystem::path &Path() const { return path_; }

  void Remove() {
    if (path_.empty())
      return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
  }

private:
  static inline int serial_ = 0;
  std::filesystem::path path_;
};

// dir_ is made before each test and removed after it.
class TempFolderTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Make("loom-test"));
    dir_ = folder_.Path();
  }
  void TearDown() override { folder_.Remove(); }

  std::filesystem::path dir_;

private:
  TempFolder folder_;
};

} // namespace loom::test
