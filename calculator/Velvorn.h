// Velvorn: the embroidery calculator's main window.
#pragma once

#include "Calculation.h"
#include "velvorn.lay.h" // generated from velvorn.lay

namespace velvorn {

// The window: five whole-number fields, "Calculate" and the result text. What
// the calculation does with the numbers is in Calculation.h.
class Velvorn : public WithVelvornLayout<loom::TopWindow> {
public:
  Velvorn(); // builds the finished window; Run opens it

  // Empties results, reads the five fields (fabric_count, stitch_covers,
  // size_width, size_height, extra_fabric) and shows their ResultText, each
  // field named by its caption.
  void Calculate();

  // velvorn::FormatInches; reads nothing of the window.
  loom::String FormatInches(double inches) const;
};

} // namespace velvorn
