#include "Velvorn.h"

namespace velvorn {

Velvorn::Velvorn() {
  CtrlLayout(*this, "Velvorn");
  calcbutton.WhenPush = callback(this, &Velvorn::Calculate); // on the press, not the release
}

} // namespace velvorn
