/*
 * Turns values into text and back for input fields, and decides which typed characters a field
 * accepts. The base Convert passes text through unchanged, while ConvertInt writes ints as decimal
 * text and reads them back under a null rule and a range check.
 */
#include <loom/Core.h>

namespace loom {

Value Convert::Format(const Value &v) const { return Value(v.ToString()); }
Value Convert::Scan(const Value &text) const { return text; }
int Convert::Filter(int chr) const { return chr; }

Value ConvertInt::Format(const Value &v) const {
  // A null value shows as an empty field.
  if (v.IsNull())
    return Value(String());
  return Value(IntStr(static_cast<int>(v)));
}

Value ConvertInt::Scan(const Value &text) const {
  const String s = text.ToString();
  const char *p = s.ToCString();
  const char *end = p + s.GetLength();
  // Empty text is a null value, or an error when notnull_ is set.
  if (p == end) {
    if (notnull_)
      return ErrorValue("Null value not allowed.");
    return Value();
  }
  bool negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  if (p == end)
    return ErrorValue("Number expected.");
  // Accumulate in 64 bits and stop early: a long run of digits must not overflow.
  int64_t n = 0;
  for (; p != end; ++p) {
    if (*p < '0' || *p > '9')
      return ErrorValue("Number expected.");
    n = n * 10 + (*p - '0');
    // Once n passes 2^40 the loop stops adding digits, so n never nears int64 overflow. A run of
    // 15 digits stops there and then fails the range check below.
    if (n > int64_t(1) << 40)
      break;
  }
  if (p != end) { // too many digits: still reject any non-digit behind them
    for (; p != end; ++p)
      if (*p < '0' || *p > '9')
        return ErrorValue("Number expected.");
  }
  if (negative)
    n = -n;
  if (n < minval_ || n > maxval_)
    return ErrorValue(String("Number must be between ") << minval_ << " and " << maxval_ << ".");
  return Value(static_cast<int>(n));
}

int ConvertInt::Filter(int chr) const {
  if (chr >= '0' && chr <= '9')
    return chr;
  // A sign key is accepted only when negative numbers are allowed, and this holds for '+' as well
  // as '-'.
  if ((chr == '+' || chr == '-') && minval_ < 0)
    return chr;
  // Returning 0 rejects the character.
  return 0;
}

} // namespace loom
