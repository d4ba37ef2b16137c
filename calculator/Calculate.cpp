#include "Velvorn.h"

namespace velvorn {

namespace {

// What a message says of a field, after its name; translatable.
const char *const kNotANumber = "enter a whole number.";
const char *const kBelowOne = "must be 1 or more.";
const char *const kBelowZero = "must be 0 or more.";
const TranslatableTexts kMessageTexts({kNotANumber, kBelowOne, kBelowZero});

// One input as the checks see it, in the order the window shows them.
struct Input {
  String name;
  double value;
  double minimum;
};

// One line for each input that holds no usable number; empty when all do.
String Problems(std::initializer_list<Input> inputs) {
  String text;
  for (const Input &in : inputs) {
    if (IsNull(in.value)) // empty, a lone sign or beyond the field's limits
      text << in.name << ": " << t_(kNotANumber) << "\n";
    else if (in.value < in.minimum)
      text << in.name << ": " << t_(in.minimum >= 1 ? kBelowOne : kBelowZero) << "\n";
  }
  return text;
}

// A field as a message names it: its caption as the window shows it, the
// first line only, without the blanks around it and the colon that leads to
// the field ("Extra fabric on each side: \n(inches)" gives "Extra fabric on
// each side").
String FieldName(const String &caption) {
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
  return String(std::string(name.empty() ? line : name));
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
  String problems = Problems({{FieldName(widthlabel.GetText()), width, 0},
                              {FieldName(heightlabel.GetText()), height, 0},
                              {FieldName(fabriclabel.GetText()), fabric, 1},
                              {FieldName(stitchlabel.GetText()), covers, 1},
                              {FieldName(extralabel.GetText()), extra, 0}});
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
