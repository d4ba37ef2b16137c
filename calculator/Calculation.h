// The calculator's arithmetic, its checks of the input and its texts, apart
// from the window: numbers in, text out. Plain C++ on loom's core; no window
// and no window system, so that tests, fuzzers and benchmarks call it as is.
#pragma once

#include <loom/Core.h>

namespace velvorn {

// One input as a field hands it over: its whole number as a double, or the
// null double (negative infinity) where it holds none within its limits; and
// the field's name as a message gives it (see FieldName).
struct Input {
  loom::String name;
  double value;
};

// What a message says of a field, after its name. They pass through t_; the
// window registers them for the translation template, after its captions.
inline constexpr const char *kNotANumber = "enter a whole number.";
inline constexpr const char *kBelowOne = "must be 1 or more.";
inline constexpr const char *kBelowZero = "must be 0 or more.";

// The five inputs, one for each field.
struct Inputs {
  Input fabric_count;  // fabric threads per inch; 1 or more
  Input stitch_covers; // fabric threads one stitch covers; 1 or more
  Input size_width;    // the design's width in stitches; 0 or more
  Input size_height;   // the design's height in stitches; 0 or more
  Input extra_fabric;  // extra fabric on each side, in inches; 0 or more
};

// What the results show: the stitched area's and the fabric's size in four
// lengths (FormatInches), five lines; or, when any input is null or below its
// minimum, one line for each such input, in the window's order (width,
// height, count, covers, extra): "Fabric Count: must be 1 or more.".
loom::String ResultText(const Inputs &in);

// A length in inches, rounded to the nearest eighth (halves go up), as whole
// inches and a reduced fraction: "2  1/2 inches", "3/4 inches", and
// "-2  3/4 inches" for -1.25 (the floor and a fraction that is never
// negative). Every double gives a text. Where the floor has no 64-bit value,
// the whole inches are written empty: not-a-number, the infinities and 2^63
// or more give "  /8 inches"; -2^63 gives " inches"; below that the eighths
// are counted from -2^63 and written as they come ("  -6213023705161793536/8
// inches" for -1e19), or empty where they too leave 64 bits.
loom::String FormatInches(double inches);

// A field as a message names it: its caption's first line without the blanks
// around it and the colon that leads to the field ("Extra fabric on each
// side: \n(inches)" gives "Extra fabric on each side"); the whole first line
// where nothing else is left.
loom::String FieldName(const loom::String &caption);

} // namespace velvorn
