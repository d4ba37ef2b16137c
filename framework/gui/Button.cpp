// The neutral half of Button: its label and access key, and the push that the
// back end reports and that fires the button's events.
#include <loom/Gui.h>

#include "Backend.h"

namespace loom {

Button &Button::SetLabel(const char *label) {
  label_ = ParseAccessKey(label);
  backend::SyncButtonLabel(*this);
  return *this;
}

void Button::PushDown() {
  if (down_)
    return;
  down_ = true;
  WhenPush();
}

void Button::PushRepeat() {
  if (down_)
    WhenRepeat();
}

void Button::PushUp(bool over) {
  if (!down_)
    return;
  down_ = false;
  if (over)
    WhenAction();
}

String backend::MarkedLabel(const Button &button) {
  const String &label = button.GetLabel();
  String out;
  for (int i = 0; i < label.GetLength(); ++i) {
    const char c = static_cast<char>(label[i]);
    if (i == button.GetAccessPos() || c == '&')
      out.Cat('&');
    out.Cat(c);
  }
  return out;
}

} // namespace loom
