#include "Velvorn.h"

namespace velvorn {

String Velvorn::FormatInches(double) const { return String(); }

} // namespace velvorn
