// How GoogleTest prints the layer's types in a failure message.
#pragma once

#include <loom/Core.h>

#include <ostream>

namespace loom {

inline void PrintTo(const String &s, std::ostream *os) { *os << '"' << s.ToStd() << '"'; }

inline void PrintTo(const Value &v, std::ostream *os) {
  if (v.IsError())
    *os << "error(" << v.GetErrorText().ToStd() << ")";
  else if (v.IsNull())
    *os << "Null";
  else
    *os << (v.IsString() ? "text " : "number ") << v.ToString().ToStd();
}

inline void PrintTo(const Size &s, std::ostream *os) { *os << s.cx << "x" << s.cy; }

// As [left, right) x [top, bottom).
inline void PrintTo(const Rect &r, std::ostream *os) {
  *os << "[" << r.left << ", " << r.right << ") x [" << r.top << ", " << r.bottom << ")";
}

} // namespace loom
