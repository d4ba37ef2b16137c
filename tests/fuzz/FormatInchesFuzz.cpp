// FormatInches on any double: 8 input bytes are the double's bits, any other
// input is read as text (strtod). Every text has one of the four forms and,
// below 2^62, reads back within a sixteenth (up to the rounding of one
// subtraction), a halfway length going up.
#include "Calculation.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

namespace {

[[noreturn]] void Fail(double x, const std::string &text, const char *why) {
  std::fprintf(stderr, "FormatInches(%.17g) = \"%s\": %s\n", x, text.c_str(), why);
  std::abort();
}

double InputDouble(const uint8_t *data, size_t size) {
  double x;
  if (size == sizeof x) {
    std::memcpy(&x, data, sizeof x);
    return x;
  }
  std::string text(reinterpret_cast<const char *>(data), size);
  return std::strtod(text.c_str(), nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const double x = InputDouble(data, size);
  const std::string text = velvorn::FormatInches(x).ToStd();
  constexpr double two63 = 9223372036854775808.0;

  if (std::isnan(x) || x >= two63) {
    if (text != "  /8 inches")
      Fail(x, text, "no 64-bit whole part must give \"  /8 inches\"");
    return 0;
  }
  if (x <= -two63) { // the whole part is the null one and writes nothing
    static const std::regex null_whole("(  (-[1-9][0-9]*)?/8)? inches");
    if (!std::regex_match(text, null_whole))
      Fail(x, text, "expected an empty whole part");
    return 0;
  }

  static const std::regex zero("0 inches");
  static const std::regex whole("(-?[1-9][0-9]*) inches");
  static const std::regex fraction("([1-7])/(8|4|2) inches");
  static const std::regex mixed("(-?[1-9][0-9]*)  ([1-7])/(8|4|2) inches");
  std::smatch m;
  std::string w = "0", num = "0", den = "8";
  if (std::regex_match(text, zero)) {
  } else if (std::regex_match(text, m, whole)) {
    w = m[1];
  } else if (std::regex_match(text, m, fraction)) {
    num = m[1], den = m[2];
  } else if (std::regex_match(text, m, mixed)) {
    w = m[1], num = m[2], den = m[3];
  } else {
    Fail(x, text, "matches none of the four forms");
  }
  const int n = std::stoi(num), d = std::stoi(den);
  if (n != 0 && n % 2 == 0)
    Fail(x, text, "fraction not reduced");
  if (n >= d)
    Fail(x, text, "fraction not below one");

  if (!(std::fabs(x) < 4611686018427387904.0)) // 2^62
    return 0;
  errno = 0;
  const long long whole_inches = std::strtoll(w.c_str(), nullptr, 10);
  if (errno == ERANGE)
    Fail(x, text, "whole part beyond 64 bits");
  // Count in eighths, exactly: x * 8 is exact, its floor too (an integer
  // below 2^65), and so is the text's value. Within half an eighth, with a
  // tie going up, leaves one answer: the floor, or the floor plus one.
  const __int128 eighths = static_cast<__int128>(whole_inches) * 8 + n * (8 / d);
  const double x8 = x * 8;
  const double floor8 = std::floor(x8);
  const double above = x8 - floor8; // in [0, 1)
  const __int128 step = eighths - static_cast<__int128>(floor8);
  // The eighths are counted from (x - floor(x)) * 8 in double arithmetic; for
  // -1 < x < 0 the difference may round, which can move a length within
  // 2^-49 eighths of a halfway point onto it. Either neighbour is right there.
  const bool near_halfway = above != 0.5 && std::fabs(above - 0.5) <= 0x1p-49;
  if (near_halfway && (step == 0 || step == 1))
    return 0;
  if (step != (above >= 0.5 ? 1 : 0))
    Fail(x, text, above == 0.5 ? "a halfway length must go up" : "more than a sixteenth away");
  return 0;
}
