// Velvorn: the embroidery calculator's main window.
#pragma once

#include "velvorn.lay.h" // generated from velvorn.lay

namespace velvorn {

// The window: five whole-number fields, "Calculate" and the result text.
class Velvorn : public WithVelvornLayout<TopWindow> {
public:
  Velvorn(); // builds the finished window; Run opens it

  // Reads the fields and shows the stitched area's and the fabric's size in
  // results, or one line for each field that holds no usable number.
  void Calculate();

  // A length in inches, rounded to the nearest eighth (halves go up), as whole
  // inches and a reduced fraction: "2  1/2 inches", "3/4 inches". Every double
  // gives a text; one with no 64-bit floor gives "  /8 inches".
  String FormatInches(double inches) const;
};

} // namespace velvorn
