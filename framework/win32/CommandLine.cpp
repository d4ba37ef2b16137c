// The command line split into arguments by the rules of CommandLineToArgvW,
// without shell32: loading it (and what it pulls in) cost the start of the
// program several megabytes and milliseconds, for this one function.
#include <loom/win32/Native.h>

#include <windows.h>

namespace loom::win32 {

namespace {
bool Blank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring ExePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n < buf.size()) {
      buf.resize(n);
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}
} // namespace

std::vector<std::wstring> SplitCommandLine(const wchar_t *line) {
  const wchar_t *s = line ? line : L"";
  if (!*s)
    return {ExePath()}; // as the system does for an empty line
  std::vector<std::wstring> args;
  std::wstring arg;
  // The program's name: up to the next quote when it starts with one, else
  // up to the first blank; backslashes are plain characters there.
  if (*s == L'"') {
    for (++s; *s && *s != L'"'; ++s)
      arg += *s;
    if (*s)
      ++s;
  } else {
    for (; *s && !Blank(*s); ++s)
      arg += *s;
  }
  args.push_back(std::move(arg));
  while (Blank(*s))
    ++s;
  if (!*s)
    return args;

  // The arguments: 2n backslashes and a quote give n backslashes and open or
  // close a quoted part; 2n+1 backslashes and a quote give n backslashes and
  // a quote; other backslashes are themselves. Within a quoted part, every
  // third quote of a run is kept as a character.
  arg.clear();
  int quotes = 0;
  size_t backslashes = 0;
  while (*s) {
    if (Blank(*s) && quotes == 0) {
      args.push_back(std::move(arg));
      arg.clear();
      while (Blank(*s))
        ++s;
      backslashes = 0;
      if (!*s)
        return args;
    } else if (*s == L'\\') {
      arg += *s++;
      ++backslashes;
    } else if (*s == L'"') {
      if (backslashes % 2 == 0) {
        arg.resize(arg.size() - backslashes / 2);
        ++quotes;
      } else {
        arg.resize(arg.size() - backslashes / 2 - 1);
        arg += L'"';
      }
      backslashes = 0;
      for (++s; *s == L'"'; ++s)
        if (++quotes == 3) {
          arg += L'"';
          quotes = 0;
        }
      if (quotes == 2)
        quotes = 0;
    } else {
      arg += *s++;
      backslashes = 0;
    }
  }
  args.push_back(std::move(arg));
  return args;
}

} // namespace loom::win32
