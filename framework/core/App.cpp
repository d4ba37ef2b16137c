#include <loom/Core.h>

#include <unistd.h>

#include <climits>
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
  const std::string &path = GetExeFilePath().ToStd();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? String() : String(path.substr(0, slash));
}

int RunApplication(int argc, char **argv, char **envp, const GuiBackend &backend, void (*main_body)()) {
  SetLanguage(LNG_ENGLISH_US);
  Args().clear();
  for (int i = 1; i < argc; ++i)
    Args().emplace_back(argv[i]);
  Env().clear();
  for (char **e = envp; e && *e; ++e)
    Env().emplace_back(*e);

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
