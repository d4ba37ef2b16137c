#include "Velvorn.h"

namespace velvorn {

namespace {

// Here, after the layout's own (velvorn.lay.h registers them as it is
// included), so that a translation template lists the captions first.
const loom::TranslatableTexts kMessageTexts({kNotANumber, kBelowOne, kBelowZero});

} // namespace

Velvorn::Velvorn() {
  loom::CtrlLayout(*this, "Velvorn");
  calcbutton.WhenPush = loom::callback(this, &Velvorn::Calculate); // on the press, not the release
}

void Velvorn::Calculate() {
  results.SetText("");
  const double fabric = fabric_count.GetData();
  const double covers = stitch_covers.GetData();
  const double width = size_width.GetData();
  const double height = size_height.GetData();
  const double extra = extra_fabric.GetData();
  results.SetText(ResultText({.fabric_count = {FieldName(fabriclabel.GetText()), fabric},
                              .stitch_covers = {FieldName(stitchlabel.GetText()), covers},
                              .size_width = {FieldName(widthlabel.GetText()), width},
                              .size_height = {FieldName(heightlabel.GetText()), height},
                              .extra_fabric = {FieldName(extralabel.GetText()), extra}}));
}

loom::String Velvorn::FormatInches(double inches) const { return velvorn::FormatInches(inches); }

} // namespace velvorn
