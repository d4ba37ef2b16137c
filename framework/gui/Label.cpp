// The neutral half of StaticText and Label: the text, its alignment, font and
// access key.
#include <loom/Gui.h>

#include "Backend.h"

namespace loom {

StaticText &StaticText::SetText(const char *text) {
  text_ = text;
  access_key_ = 0;
  access_pos_ = -1;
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
  AccessKeyText a = ParseAccessKey(label);
  text_ = a.text;
  access_key_ = a.key;
  access_pos_ = a.pos;
  backend::SyncStaticText(*this);
  return *this;
}

} // namespace loom
