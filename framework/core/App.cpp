#include <loom/Core.h>

#include <loom/Tr.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace loom {

namespace {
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
  const char *v = name ? std::getenv(name) : nullptr;
  return v ? String(v) : String();
}

String GetExeFilePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? String(buf, static_cast<int>(n)) : String();
}

String GetExeFolder() {
  const std::string path = GetExeFilePath().ToStd(); // a copy: the String is a temporary
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? String() : String(path.substr(0, slash));
}

namespace {
// The executable's file name ("velvorn"), for messages and the exported file.
String ProgramName(const char *argv0) {
  std::string path = GetExeFilePath().ToStd();
  if (path.empty() && argv0)
    path = argv0;
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return String(name.empty() ? "program" : name);
}

// "--export-tr": the template goes to the working directory, never over a file.
int ExportTranslations(const String &program) {
  char *cwd = getcwd(nullptr, 0);
  if (!cwd) {
    std::fprintf(stderr, "%s: cannot export translations: no working directory\n", program.ToCString());
    return 1;
  }
  std::string path = cwd;
  std::free(cwd);
  if (path.empty() || path.back() != '/')
    path += '/';
  path += program.ToStd() + ".tr";
  String error = ExportTrTemplate(String(path));
  if (!error.IsEmpty()) {
    std::fprintf(stderr, "%s: %s\n", program.ToCString(), error.ToCString());
    return 1;
  }
  std::printf("Wrote %s\n", path.c_str());
  return 0;
}
} // namespace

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
  const String program = ProgramName(argc > 0 ? argv[0] : nullptr);
  for (const String &arg : Args())
    if (arg == "--export-tr") {
      SetExitCode(ExportTranslations(program));
      return GetExitCode();
    }
  if (!GetExeFilePath().IsEmpty())
    for (const String &warning : LoadTrFolder(GetExeFolder())) // never the working directory
      std::fprintf(stderr, "%s: %s\n", program.ToCString(), warning.ToCString());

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
