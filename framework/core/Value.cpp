/*
 * Value's conversions to double, int64_t, int and String switch on the variant's index. Numeric
 * kinds convert to the requested type, while Null, errors and mismatched kinds fall back to that
 * type's null or "". The int conversion narrows through int64_t, so a double passes the same range
 * check first. ErrorValue builds the error kind that GetErrorText reads back.
 */
#include <loom/Core.h>

#include <cmath>

namespace loom {

Value ErrorValue(const String &message) {
  Value v;
  v.v_ = Value::Error{message};
  return v;
}

String Value::GetErrorText() const {
  if (const Error *e = std::get_if<Error>(&v_))
    return e->message;
  return String();
}

Value::operator double() const {
  switch (v_.index()) {
  case kInt: return std::get<int>(v_);
  case kInt64: return static_cast<double>(std::get<int64_t>(v_));
  case kDouble: return std::get<double>(v_);
  // Strings, Null and errors all land here.
  default: return DOUBLE_NULL;
  }
}

Value::operator int64_t() const {
  switch (v_.index()) {
  case kInt: return std::get<int>(v_);
  case kInt64: return std::get<int64_t>(v_);
  case kDouble: {
    double d = std::get<double>(v_);
    // Only doubles strictly inside the int64 range convert; the rest is null.
    if (std::isfinite(d) && d > -9223372036854775808.0 && d < 9223372036854775808.0)
      return static_cast<int64_t>(d);
    return INT64_NULL;
  }
  default: return INT64_NULL;
  }
}

Value::operator int() const {
  int64_t n = static_cast<int64_t>(*this);
  // Using <= also rejects INT_NULL itself, because that value means null: a double of
  // -2147483648.0 gives INT_NULL.
  if (n == INT64_NULL || n <= INT_NULL || n > std::numeric_limits<int>::max())
    return INT_NULL;
  return static_cast<int>(n);
}

Value::operator String() const {
  switch (v_.index()) {
  case kInt: return IntStr(std::get<int>(v_));
  case kInt64: return IntStr64(std::get<int64_t>(v_));
  case kDouble: {
    char buf[32];
    // %.17g prints enough digits for the double to read back unchanged, e.g. 0.1 becomes
    // "0.10000000000000001".
    std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(v_));
    return String(buf);
  }
  case kString: return std::get<String>(v_);
  default: return String();
  }
}

// Variant equality checks the kind first, so int 1 and int64 1 compare unequal.
bool operator==(const Value &a, const Value &b) { return a.v_ == b.v_; }

} // namespace loom
