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

namespace {
// The code point of the well-formed UTF-8 sequence at s[i] and its length, or
// a length of 0 when the bytes there are not one.
std::pair<unsigned, size_t> DecodeUtf8(std::string_view s, size_t i) {
  unsigned c = static_cast<unsigned char>(s[i]);
  if (c < 0x80)
    return {c, 1};
  size_t len;
  unsigned cp, lo = 0x80, hi = 0xBF; // the allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF)
    len = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F;
    if (c == 0xE0)
      lo = 0xA0; // overlong
    else if (c == 0xED)
      hi = 0x9F; // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07;
    if (c == 0xF0)
      lo = 0x90;
    else if (c == 0xF4)
      hi = 0x8F; // past U+10FFFF
  } else
    return {0, 0};
  if (i + len > s.size())
    return {0, 0};
  for (size_t k = 1; k < len; ++k) {
    unsigned ck = static_cast<unsigned char>(s[i + k]);
    if (ck < (k == 1 ? lo : 0x80) || ck > (k == 1 ? hi : 0xBF))
      return {0, 0};
    cp = cp << 6 | (ck & 0x3F);
  }
  return {cp, len};
}
} // namespace

String OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto [cp, len] = DecodeUtf8(text, i);
    // Any of these can end a line on some terminal or log viewer.
    if (len == 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
      out += '?';
      i += len ? len : 1;
    } else {
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return String(std::move(out));
}

} // namespace loom
