// velvorn.exe as Windows reads it before the program runs: the version
// information that the file's properties show, and the manifest, loaded by
// the system's own parser as it does when it starts the program.
#include <windows.h>

#include <commctrl.h> // the messages of common controls 6

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The program beside the tests in the build: ..\..\calculator\velvorn.exe.
std::wstring ProgramPath() {
  wchar_t self[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  std::wstring path = self;
  for (int up = 0; up < 3; ++up)
    path.resize(path.find_last_of(L"\\/"));
  return path + L"\\calculator\\velvorn.exe";
}

class ExeResources : public testing::Test {
protected:
  void SetUp() override {
    path_ = ProgramPath();
    ASSERT_NE(GetFileAttributesW(path_.c_str()), INVALID_FILE_ATTRIBUTES) << "no program at the expected place";
  }
  std::wstring path_;
};

std::wstring VersionString(const std::vector<char> &info, const wchar_t *name) {
  void *value = nullptr;
  UINT len = 0;
  std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), key.c_str(), &value, &len) || !value)
    return L"(none)";
  return std::wstring(static_cast<const wchar_t *>(value), len ? len - 1 : 0);
}

TEST_F(ExeResources, VersionInformationNamesTheProgramAndItsVersion) {
  DWORD size = GetFileVersionInfoSizeW(path_.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &len));
  ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  const std::wstring version = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                               std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                               std::to_wstring(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(version, L"" VELVORN_VERSION);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

  EXPECT_EQ(VersionString(info, L"ProductName"), L"Velvorn");
  EXPECT_EQ(VersionString(info, L"OriginalFilename"), L"velvorn.exe");
  EXPECT_EQ(VersionString(info, L"FileVersion"), version);
  EXPECT_EQ(VersionString(info, L"ProductVersion"), version);
  EXPECT_NE(VersionString(info, L"FileDescription").find(L"Velvorn"), std::wstring::npos);
}

BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
  ++*reinterpret_cast<int *>(count);
  return TRUE;
}

TEST_F(ExeResources, HoldsNoIconSoTheWindowKeepsTheDefaultOne) {
  HMODULE exe = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(exe, nullptr);
  int icons = 0, manifests = 0;
  EnumResourceNamesW(exe, MAKEINTRESOURCEW(14), CountName, reinterpret_cast<LONG_PTR>(&icons)); // RT_GROUP_ICON
  EnumResourceNamesW(exe, MAKEINTRESOURCEW(24), CountName, reinterpret_cast<LONG_PTR>(&manifests));
  EXPECT_EQ(icons, 0);
  EXPECT_EQ(manifests, 1);
  EXPECT_NE(FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)), nullptr)
      << "the manifest must have id 1, the one read for a process";
  FreeLibrary(exe);
}

// The manifest as the system's loader takes it, activated around each test.
class ExeManifest : public ExeResources {
protected:
  void SetUp() override {
    ExeResources::SetUp();
    ACTCTXW ctx{};
    ctx.cbSize = sizeof ctx;
    ctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    ctx.lpSource = path_.c_str();
    ctx.lpResourceName = MAKEINTRESOURCEW(1);
    handle_ = CreateActCtxW(&ctx);
    ASSERT_NE(handle_, INVALID_HANDLE_VALUE) << "the system refuses the manifest, error " << GetLastError();
    ASSERT_TRUE(ActivateActCtx(handle_, &cookie_));
  }
  void TearDown() override {
    if (handle_ != INVALID_HANDLE_VALUE) {
      DeactivateActCtx(0, cookie_);
      ReleaseActCtx(handle_);
    }
  }
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
};

TEST_F(ExeManifest, ButtonsAndEditFieldsAreThoseOfCommonControls6) {
  // Only version 6 of the controls answers these two; the system's older
  // ones leave them unhandled.
  HWND button = CreateWindowExW(0, L"BUTTON", L"Calculate", WS_POPUP, 0, 0, 80, 24, nullptr, nullptr, nullptr,
                                nullptr);
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 80, 24, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(edit, nullptr);
  SIZE ideal{};
  EXPECT_TRUE(SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
  EXPECT_GT(ideal.cx, 0);
  EXPECT_TRUE(SendMessageW(edit, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(L"cue")));
  DestroyWindow(edit);
  DestroyWindow(button);
}

TEST_F(ExeManifest, AsksForPerMonitorDpiAwareness) {
  wchar_t value[128] = {};
  SIZE_T written = 0;
  // Each setting is looked up in the namespace that it was written in.
  ASSERT_TRUE(QueryActCtxSettingsW(0, handle_, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                   L"dpiAwareness", value, 128, &written));
  EXPECT_EQ(std::wstring(value).rfind(L"PerMonitorV2", 0), 0u) << "dpiAwareness: " << value;
  ASSERT_TRUE(QueryActCtxSettingsW(0, handle_, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                   L"dpiAware", value, 128, &written));
  EXPECT_EQ(std::wstring(value), L"true/pm");
}

TEST_F(ExeManifest, ListsTheSupportedWindowsVersions) {
  // Windows 10 and 11, 8.1, 8 and 7, as the system reports them back.
  const GUID want[] = {
      {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}},
      {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}},
      {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}},
      {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}},
  };
  std::vector<char> buf(4096);
  SIZE_T needed = 0;
  ASSERT_TRUE(QueryActCtxW(0, handle_, nullptr, CompatibilityInformationInActivationContext, buf.data(),
                           buf.size(), &needed));
  ASSERT_GE(*reinterpret_cast<const DWORD *>(buf.data()), std::size(want));
  // The elements' layout differs between versions of the headers; their ids
  // come first in each, so the ids are looked for as they are.
  const std::string answer(buf.data(), std::min<size_t>(needed, buf.size()));
  for (const GUID &id : want)
    EXPECT_NE(answer.find(std::string(reinterpret_cast<const char *>(&id), sizeof id)), std::string::npos)
        << "missing supportedOS " << std::hex << id.Data1;
}

} // namespace
