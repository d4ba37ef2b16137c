// The neutral core where Windows differs from Linux: the executable's path,
// the environment and file names in UTF-16, translation files beside the
// program, and "--export-tr" naming its file after the program without ".exe".
#include <loom/Core.h>
#include <loom/Tr.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reinterpreting the bytes as char8_t makes fs::path decode them as UTF-8 rather than the active
// code page; the length comes from GetLength, not a terminator.
fs::path FromUtf8(const loom::String &s) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t *>(s.ToCString()), static_cast<size_t>(s.GetLength())));
}

loom::String ToUtf8(const fs::path &p) {
  std::u8string u = p.u8string();
  return loom::String(std::string(u.begin(), u.end()));
}

TEST(WinExePath, IsTheRunningExecutableWithItsFolder) {
  wchar_t buf[MAX_PATH * 4];
  // The return value is the number of characters copied without the terminator; zero means
  // failure.
  DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH * 4);
  ASSERT_GT(n, 0u);
  loom::String path = loom::GetExeFilePath();
  EXPECT_EQ(FromUtf8(path), fs::path(std::wstring(buf, n)));
  EXPECT_EQ(FromUtf8(path).filename(), fs::path(L"win_core_test.exe"));
  loom::String folder = loom::GetExeFolder();
  EXPECT_EQ(FromUtf8(folder), FromUtf8(path).parent_path());
  ASSERT_FALSE(folder.IsEmpty());
  EXPECT_NE(folder.ToStd().back(), '\\');
}

TEST(WinEnvironment, ReadsValuesAsUtf8) {
  ASSERT_EQ(_wputenv_s(L"LOOM_WIN_TEST", L"Gr\u00fc\u00dfe \u20ac"), 0);
  // The literal is split because a hex escape absorbs every following hex digit: "\x9fe" would be
  // one escape, not \x9f followed by 'e'.
  EXPECT_EQ(loom::GetEnv("LOOM_WIN_TEST"), "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac");
  // An empty value removes the variable, after which GetEnv must return an empty string.
  ASSERT_EQ(_wputenv_s(L"LOOM_WIN_TEST", L""), 0);
  EXPECT_EQ(loom::GetEnv("LOOM_WIN_TEST"), "");
}

// A fresh folder whose name is not ASCII, removed afterwards; translations reset.
class WinTrFolder : public testing::Test {
protected:
  void SetUp() override {
    // The process id keeps concurrent test runs apart; remove_all clears what an earlier run left
    // behind.
    dir_ = fs::temp_directory_path() / (L"loom-tr-\u00fcberall-" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    // The working folder is moved away first, as Windows cannot remove a folder some process is
    // using; the error_code overloads keep cleanup from throwing.
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(dir_, ignored);
    loom::ClearTranslations();
    loom::SetLanguage(loom::LNG_ENGLISH_US);
  }
  void Write(const wchar_t *name, const std::string &text) {
    // Binary mode writes "\r\n" as given; text mode on Windows would turn each '\n' into "\r\n",
    // giving "\r\r\n".
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  fs::path dir_;
};

TEST_F(WinTrFolder, LoadsFilesWrittenWithWindowsLineEnds) {
  Write(L"de.tr", "# Notepad's line ends\r\nlanguage \"de-DE\"\r\n\"Calculate\" = \"Berechnen\"\r\n");
  std::vector<loom::String> warnings = loom::LoadTrFolder(ToUtf8(dir_));
  ASSERT_EQ(warnings.size(), 1u); // loaded, but not for the language the program runs in
  EXPECT_EQ(warnings[0].ToStd(), ToUtf8(dir_ / L"de.tr").ToStd() +
                                     ": language \"de-DE\" is not the current language \"en-US\"; file has no effect");
  loom::SetLanguage("de-DE");
  EXPECT_STREQ(t_("Calculate"), "Berechnen");
}

TEST_F(WinTrFolder, FaultyFileIsNamedInItsWarning) {
  Write(L"bad.tr", "language \"de-DE\"\n\"Calculate\" = \"B\\q\"\n");
  std::vector<loom::String> warnings = loom::LoadTrFolder(ToUtf8(dir_));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].ToStd().find(ToUtf8(dir_ / L"bad.tr").ToStd() + ":2:"), std::string::npos)
      << warnings[0].ToCString();
}

bool init_called = false;
// Records that it ran and reports failure, so any call to it would both fail start-up and show in
// init_called.
bool FailingInit(int &, char **) { return init_called = true, false; }
void Nothing() {}
void NoBody() {}

TEST_F(WinTrFolder, ExportWritesTheProgramsNameWithoutExeIntoTheWorkingFolder) {
  fs::current_path(dir_);
  char arg0[] = "win_core_test.exe", arg1[] = "--export-tr";
  char *argv[] = {arg0, arg1, nullptr};
  char *envp[] = {nullptr};
  loom::GuiBackend backend{FailingInit, Nothing, Nothing};
  testing::internal::CaptureStdout();
  int code = loom::RunApplication(2, argv, envp, backend, NoBody);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(init_called);
  EXPECT_TRUE(fs::is_regular_file(dir_ / L"win_core_test.tr"));
  EXPECT_NE(out.find(ToUtf8(dir_ / L"win_core_test.tr").ToStd()), std::string::npos) << out;
  // The second run finds the file from the first and must return 1 rather than overwrite it.
  EXPECT_EQ(loom::RunApplication(2, argv, envp, backend, NoBody), 1); // never over an existing file
  // Resets the library's exit code to 0 after these runs.
  loom::SetExitCode(0);
}

} // namespace
