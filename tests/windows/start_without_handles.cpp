// start_without_handles: starts a program from this console as Windows' own
// console starts a GUI program: the program is given no standard handles.
// Waits for it and ends with its exit code (125 when it cannot be started).
//
//   start_without_handles PROGRAM [ARGS...]
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// One argument quoted as CommandLineToArgvW reads it back.
std::wstring Quoted(const wchar_t *arg) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t *p = arg;; ++p) {
    if (*p == L'\\') {
      ++backslashes;
      continue;
    }
    if (*p == L'\0' || *p == L'"')
      backslashes *= 2; // doubled before a quote, the closing one included
    out.append(backslashes, L'\\');
    backslashes = 0;
    if (*p == L'\0')
      break;
    if (*p == L'"')
      out += L'\\';
    out += *p;
  }
  return out + L"\"";
}

} // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: start_without_handles PROGRAM [ARGS...]\n");
    return 125;
  }
  std::wstring command;
  for (int i = 1; i < argc; ++i)
    command += (i > 1 ? L" " : L"") + Quoted(argv[i]);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES; // all three left null
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "start_without_handles: cannot start the program (error %lu)\n", GetLastError());
    return 125;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 125;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}
