#include "Velvorn.h"

namespace velvorn {

namespace {

// One input as the checks see it, in the order the window shows them.
struct Input {
  const char *name;
  double value;
  double minimum;
};

// One line for each input that holds no usable number; empty when all do.
String Problems(std::initializer_list<Input> inputs) {
  String text;
  for (const Input &in : inputs) {
    if (IsNull(in.value)) // empty, a lone sign or beyond the field's limits
      text << in.name << ": enter a whole number.\n";
    else if (in.value < in.minimum)
      text << in.name << (in.minimum >= 1 ? ": must be 1 or more.\n" : ": must be 0 or more.\n");
  }
  return text;
}

} // namespace

void Velvorn::Calculate() {
  results.SetText("");

  double fabric = fabric_count.GetData();
  double covers = stitch_covers.GetData();
  double width = size_width.GetData();
  double height = size_height.GetData();
  double extra = extra_fabric.GetData();

  // Empty or impossible input would run through the arithmetic and come out
  // as plausible-looking lengths; say what is wrong instead.
  String problems = Problems({{"Stitch Width", width, 0},
                              {"Stitch Height", height, 0},
                              {"Fabric Count", fabric, 1},
                              {"Each stitch covers", covers, 1},
                              {"Extra fabric on each side", extra, 0}});
  if (!problems.IsEmpty()) {
    results.SetText(problems);
    return;
  }

  // Divide by the quotient, not width * covers / fabric: the two can differ in
  // the last bit, and that bit decides lengths that lie halfway between eighths.
  double stitches_per_inch = fabric / covers;
  double stitched_width = width / stitches_per_inch;
  double stitched_height = height / stitches_per_inch;
  double margin = extra + extra;
  double fabric_width = stitched_width + margin;
  double fabric_height = stitched_height + margin;

  String text;
  text << "The stitched area will be " << FormatInches(stitched_width) << " wide "
       << "\n and " << FormatInches(stitched_height) << " high"
       << "\n\n"
       << "The fabric size should be " << FormatInches(fabric_width)
       << "\n and " << FormatInches(fabric_height) << " high "
       << "\n";
  results.SetText(text);
}

} // namespace velvorn
