#include <loom/Core.h>

#include <charconv>

namespace loom {

String IntStr(int n) {
  if (n == INT_NULL)
    return String();
  return IntStr64(n);
}

String IntStr64(int64_t n) {
  if (n == INT64_NULL)
    return String();
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  (void)ec; // 24 bytes hold every int64
  return String(buf, static_cast<int>(end - buf));
}

String &String::operator<<(int n) { return Cat(IntStr(n)); }
String &String::operator<<(int64_t n) { return Cat(IntStr64(n)); }

AccessKeyText ParseAccessKey(const char *label) {
  AccessKeyText r;
  if (!label)
    return r;
  for (const char *s = label; *s; ++s) {
    if (*s != '&') {
      r.text.Cat(*s);
      continue;
    }
    if (s[1] == '&') { // "&&" shows one '&'
      r.text.Cat('&');
      ++s;
      continue;
    }
    if (s[1] == '\0') // a lone trailing '&' marks nothing and is dropped
      break;
    unsigned char c = static_cast<unsigned char>(s[1]);
    if (r.key == 0 && c < 128 && c > ' ') {
      r.key = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
      r.pos = r.text.GetLength();
    }
  }
  return r;
}

} // namespace loom
