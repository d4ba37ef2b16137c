#include "Calculation.h"

#include <cmath>
#include <cstdint>

namespace velvorn {

namespace {

// A double's whole value as int64, or the null INT64_NULL where it has none
// (not a number, infinite, below -2^63, from 2^63 up): never undefined.
int64_t ToInt64(double d) {
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
    return loom::INT64_NULL;
  return static_cast<int64_t>(d);
}

int64_t Gcd(int64_t a, int64_t b) {
  for (;;) {
    int64_t r = a % b;
    if (r == 0)
      return b;
    a = b;
    b = r;
  }
}

} // namespace

loom::String FormatInches(double inches) {
  int64_t whole = ToInt64(std::floor(inches));
  // std::round takes halves away from zero; as the eighths are counted up
  // from the floor, a length halfway between two eighths goes up.
  int64_t numerator = ToInt64(std::round((inches - static_cast<double>(whole)) * 8));
  int64_t denominator = 8;

  if (numerator == 8) {
    numerator = 0;
    ++whole;
  } else if (numerator > 0) {
    int64_t g = Gcd(numerator, 8);
    numerator /= g;
    denominator /= g;
  }

  loom::String text;
  if (whole == 0 && numerator == 0)
    text << "0 inches";
  else if (numerator == 0)
    text << loom::IntStr64(whole) << " inches";
  else if (whole == 0)
    text << loom::IntStr64(numerator) << "/" << loom::IntStr64(denominator) << " inches";
  else
    text << loom::IntStr64(whole) << "  " << loom::IntStr64(numerator) << "/" << loom::IntStr64(denominator) << " inches";
  return text;
}

} // namespace velvorn
