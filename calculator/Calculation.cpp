#include "Calculation.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace velvorn {

namespace {

// An input with the least value the arithmetic can use.
struct Checked {
  const Input &input;
  double minimum;
};

// One line for each input that holds no usable number; empty when all do.
loom::String Problems(std::initializer_list<Checked> inputs) {
  loom::String text;
  for (const Checked &c : inputs) {
    if (loom::IsNull(c.input.value)) // empty, a lone sign or beyond the field's limits
      text << c.input.name << ": " << t_(kNotANumber) << "\n";
    else if (c.input.value < c.minimum)
      text << c.input.name << ": " << t_(c.minimum >= 1 ? kBelowOne : kBelowZero) << "\n";
  }
  return text;
}

} // namespace

loom::String ResultText(const Inputs &in) {
  // Empty or impossible input would run through the arithmetic and come out
  // as plausible-looking lengths; say what is wrong instead.
  loom::String problems = Problems({{in.size_width, 0},
                                    {in.size_height, 0},
                                    {in.fabric_count, 1},
                                    {in.stitch_covers, 1},
                                    {in.extra_fabric, 0}});
  if (!problems.IsEmpty())
    return problems;

  // Divide by the quotient, not width * covers / fabric: the two can differ in
  // the last bit, and that bit decides lengths that lie halfway between eighths.
  double stitches_per_inch = in.fabric_count.value / in.stitch_covers.value;
  double stitched_width = in.size_width.value / stitches_per_inch;
  double stitched_height = in.size_height.value / stitches_per_inch;
  double margin = in.extra_fabric.value + in.extra_fabric.value;
  double fabric_width = stitched_width + margin;
  double fabric_height = stitched_height + margin;

  loom::String text;
  text << "The stitched area will be " << FormatInches(stitched_width) << " wide "
       << "\n and " << FormatInches(stitched_height) << " high"
       << "\n\n"
       << "The fabric size should be " << FormatInches(fabric_width)
       << "\n and " << FormatInches(fabric_height) << " high "
       << "\n";
  return text;
}

loom::String FieldName(const loom::String &caption) {
  const std::string_view line = caption.View().substr(0, caption.View().find('\n'));
  std::string_view name = line;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && blank(name.front()))
    name.remove_prefix(1);
  while (!name.empty() && blank(name.back()))
    name.remove_suffix(1);
  if (name.ends_with(':'))
    name.remove_suffix(1);
  else if (name.ends_with("\xEF\xBC\x9A")) // the full-width colon of East Asian scripts
    name.remove_suffix(3);
  while (!name.empty() && blank(name.back()))
    name.remove_suffix(1);
  return loom::String(std::string(name.empty() ? line : name));
}

} // namespace velvorn
