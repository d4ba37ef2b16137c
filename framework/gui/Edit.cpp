// The neutral half of EditField: the converter's filter, reading and writing
// the value.
#include <loom/Gui.h>

#include "Backend.h"

namespace loom {

int EditField::FilterChar(int chr) const { return convert_ ? convert_->Filter(chr) : chr; }

// Each byte passes through the converter's filter; 0 drops it, and any other result replaces it,
// truncated to char.
String EditField::FilterText(const String &text) const {
  String out;
  for (int i = 0; i < text.GetLength(); ++i)
    if (int c = FilterChar(text[i]))
      out.Cat(static_cast<char>(c));
  return out;
}

String EditField::GetText() const { return backend::GetEditText(*this); }

EditField &EditField::SetText(const String &text) {
  backend::SetEditText(*this, text);
  return *this;
}

// With a converter the text is scanned, so bad input comes back as an error Value, which IsNull
// also counts as Null.
Value EditField::GetData() const {
  String text = GetText();
  return convert_ ? convert_->Scan(Value(text)) : Value(text);
}

void EditField::SetData(const Value &v) {
  // The back end's SetEditText fires no callback, so setting data never looks like a user edit.
  SetText(convert_ ? convert_->Format(v).ToString() : v.ToString());
}

} // namespace loom
