#include "Velvorn.h"

namespace velvorn {

void Velvorn::Calculate() {}

} // namespace velvorn
