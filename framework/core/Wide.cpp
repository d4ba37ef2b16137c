/*
 * Converts between UTF-8 and UTF-16 with the Windows code-page calls, each in two passes: the
 * first measures the output and the second fills a buffer of exactly that size.
 */
#include <loom/Wide.h>

#include <windows.h>

namespace loom {

std::wstring ToWide(std::string_view utf8) {
  if (utf8.empty())
    return std::wstring();
  // Passing an explicit length means the input needs no NUL and none is added to the output.
  const int len = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), len, nullptr, 0);
  // A failed measure (0) gives an empty result, and the second call then only measures.
  std::wstring w(n > 0 ? static_cast<size_t>(n) : 0, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), len, w.data(), n);
  return w;
}

String FromWide(std::wstring_view utf16) {
  if (utf16.empty())
    return String();
  const int len = static_cast<int>(utf16.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), len, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), len, out.data(), n, nullptr, nullptr);
  return String(std::move(out));
}

} // namespace loom
