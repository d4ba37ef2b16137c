// The neutral half of StaticText and Label: the text, its alignment, font and
// access key.
#include <loom/Gui.h>

#include "Backend.h"

namespace loom {

StaticText &StaticText::SetText(const char *text) {
  text_ = {text, 0, -1};
  backend::SyncStaticText(*this);
  return *this;
}

StaticText &StaticText::SetAlign(Align align) {
  align_ = align;
  backend::SyncStaticText(*this);
  return *this;
}

StaticText &StaticText::SetFont(Font font) {
  font_ = font;
  backend::SyncStaticText(*this);
  return *this;
}

Label &Label::SetLabel(const char *label) {
  text_ = ParseAccessKey(label);
  backend::SyncStaticText(*this);
  return *this;
}

} // namespace loom
