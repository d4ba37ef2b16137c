#include <loom/Core.h>

#include <loom/Tr.h>
#include <loom/Wide.h>

#ifdef _WIN32
#include <windows.h>
#include <filesystem>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace loom {

namespace {
#ifdef _WIN32
constexpr const char *kPathSeparators = "\\/";
#else
constexpr const char *kPathSeparators = "/";
#endif

#ifdef _WIN32
bool HasNoHandle(FILE *stream) {
  HANDLE h = GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  return h == nullptr || h == INVALID_HANDLE_VALUE;
}

HANDLE console = INVALID_HANDLE_VALUE;
bool console_attached = false;

// A GUI-subsystem program started from a console gets no standard handles, and
// what it prints is lost. While it prints, the lines for a stream without a
// handle go to the parent's console (or one it was given already);
// redirected streams stay as they are.
void BorrowParentConsole() {
  if (console != INVALID_HANDLE_VALUE || (!HasNoHandle(stdout) && !HasNoHandle(stderr)))
    return;
  if (AttachConsole(ATTACH_PARENT_PROCESS))
    console_attached = true;
  else if (GetLastError() != ERROR_ACCESS_DENIED) // that one: attached already
    return;
  // The C runtime cannot be pointed at it everywhere (Wine's freopen refuses a
  // stream that never had a handle): the lines are written to it directly.
  console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
}

// Kept, the console would end the window when it is closed.
void ReturnParentConsole() {
  if (console != INVALID_HANDLE_VALUE)
    CloseHandle(console);
  console = INVALID_HANDLE_VALUE;
  if (console_attached)
    FreeConsole();
  console_attached = false;
}
#else
void BorrowParentConsole() {}
void ReturnParentConsole() {}
#endif

// Prints line and a line break to stream (stdout or stderr); false when that
// failed, with errno telling why where the C runtime knows.
bool PrintLine(FILE *stream, const String &line) {
#ifdef _WIN32
  if (console != INVALID_HANDLE_VALUE && HasNoHandle(stream)) {
    std::wstring text = ToWide((line + "\r\n").ToCString()); // UTF-16: the console shows any path as it is
    DWORD written = 0;
    errno = 0;
    return WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
  }
#endif
  errno = 0;
  return std::fputs(line.ToCString(), stream) >= 0 && std::fputc('\n', stream) != EOF && std::fflush(stream) == 0;
}

int exit_code = 0;
std::vector<String> &Args() { static std::vector<String> v; return v; }
std::vector<String> &Env() { static std::vector<String> v; return v; }
} // namespace

void SetExitCode(int code) { exit_code = code; }
int GetExitCode() { return exit_code; }

void Exit(int code) {
  SetExitCode(code);
  throw ExitExc();
}

const std::vector<String> &CommandLine() { return Args(); }
const std::vector<String> &Environment() { return Env(); }

String GetEnv(const char *name) {
#ifdef _WIN32
  const wchar_t *w = name ? _wgetenv(ToWide(name).c_str()) : nullptr;
  return w ? FromWide(w) : String();
#else
  const char *v = name ? std::getenv(name) : nullptr;
  return v ? String(v) : String();
#endif
}

String GetExeFilePath() {
#ifdef _WIN32
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) { // a path may be longer than MAX_PATH: grow until it fits
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0)
      return String();
    if (n < buf.size())
      return FromWide(std::wstring_view(buf.data(), n));
    buf.resize(buf.size() * 2);
  }
#else
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? String(buf, static_cast<int>(n)) : String();
#endif
}

namespace {
// The part of path before its last separator, or "" when it has none.
String FolderOf(const std::string &path) {
  size_t slash = path.find_last_of(kPathSeparators);
  return slash == std::string::npos ? String() : String(path.substr(0, slash));
}

String &ProgramNameStore() {
  static String name;
  return name;
}

// The working directory, or "" when there is none.
String WorkingFolder() {
#ifdef _WIN32
  std::error_code failed;
  std::filesystem::path cwd = std::filesystem::current_path(failed);
  return failed ? String() : FromWide(cwd.native());
#else
  char *cwd = getcwd(nullptr, 0);
  if (!cwd)
    return String();
  String path(cwd);
  std::free(cwd);
  return path;
#endif
}

// "--export-tr": the template goes to the working directory, never over a file.
int ExportTranslations(const String &file_name) {
  const String program = GetProgramName();
  String folder = WorkingFolder();
  if (folder.IsEmpty()) {
    PrintLine(stderr, program + ": cannot export translations: no working directory");
    return 1;
  }
  String path = AppendFileName(folder, file_name + ".tr");
  String error = ExportTrTemplate(path);
  if (!error.IsEmpty()) {
    PrintLine(stderr, program + ": " + error);
    return 1;
  }
  // A caller that reads the path must not be left with a success it never saw.
  if (!PrintLine(stdout, "Wrote " + OneLine(path.View()))) {
    const char *why = errno ? std::strerror(errno) : "write failed";
    PrintLine(stderr, program + ": wrote " + OneLine(path.View()) + " but cannot say so on standard output: " + why);
    return 1;
  }
  return 0;
}
} // namespace

String GetExeFolder() { return FolderOf(GetExeFilePath().ToStd()); }

String ProgramFileName(std::string_view exe_path, const char *argv0) {
  std::string path(exe_path.empty() && argv0 ? std::string_view(argv0) : exe_path);
  size_t slash = path.find_last_of(kPathSeparators);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
#ifdef _WIN32
  if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0)
    name.resize(name.size() - 4); // velvorn.exe writes velvorn.tr
#endif
  return String(name.empty() ? LOOM_PROGRAM_NAME : name);
}

String GetProgramName() {
  String &name = ProgramNameStore();
  if (name.IsEmpty()) // asked before RunApplication: argv[0] is not known
    name = OneLine(ProgramFileName(GetExeFilePath().View(), nullptr).View());
  return name;
}

String AppendFileName(const String &folder, const String &name) {
  String path = folder;
  if (path.IsEmpty() || !std::strchr(kPathSeparators, path[path.GetLength() - 1]))
    path.Cat(kPathSeparators[0]);
  return path.Cat(name);
}

int RunApplication(int argc, char **argv, char **envp, const GuiBackend &backend, void (*main_body)()) {
  SetLanguage(LNG_ENGLISH_US);
  Args().clear();
  for (int i = 1; i < argc; ++i)
    Args().emplace_back(argv[i]);
  Env().clear();
  for (char **e = envp; e && *e; ++e)
    Env().emplace_back(*e);

  // Both before the back end: the export needs no display, and the captions
  // are translated when the first window is built.
  const std::string exe = GetExeFilePath().ToStd();
  const String file_name = ProgramFileName(exe, argc > 0 ? argv[0] : nullptr);
  ProgramNameStore() = OneLine(file_name.View());
  for (const String &arg : Args())
    if (arg == "--export-tr") {
      BorrowParentConsole();
      SetExitCode(ExportTranslations(file_name));
      return GetExitCode();
    }
  if (!exe.empty()) {
    std::vector<String> warnings = LoadTrFolder(FolderOf(exe)); // never the working directory
    if (!warnings.empty())
      BorrowParentConsole();
    for (const String &warning : warnings)
      PrintLine(stderr, GetProgramName() + ": " + warning);
    ReturnParentConsole();
  }

  if (!backend.init(argc, argv))
    return GetExitCode() ? GetExitCode() : 1;
  try {
    main_body();
  } catch (const ExitExc &) {
    // The exit request has stored its code; shut down as after a return.
  }
  backend.close_top_windows();
  backend.shutdown();
  return GetExitCode();
}

} // namespace loom
