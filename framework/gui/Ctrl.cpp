// The neutral half of the controls: placement, the child list, texts and the
// button's push logic. The native half is the back end's (see Backend.h).
#include <loom/Gui.h>

#include "Backend.h"

#include <algorithm>

namespace loom {

Ctrl &Ctrl::SetPos(LogC &axis, LogC to) {
  axis = to;
  if (parent_)
    parent_->PlaceChild(*this);
  return *this;
}

Ctrl &Ctrl::LeftPos(int left, int width) { return SetPos(pos_.x, {LogC::NEAR_SIZE, left, width}); }
Ctrl &Ctrl::HSizePos(int left, int right) { return SetPos(pos_.x, {LogC::BOTH_EDGES, left, right}); }
Ctrl &Ctrl::TopPos(int top, int height) { return SetPos(pos_.y, {LogC::NEAR_SIZE, top, height}); }
Ctrl &Ctrl::VSizePos(int top, int bottom) { return SetPos(pos_.y, {LogC::BOTH_EDGES, top, bottom}); }

void Ctrl::Add(Ctrl &child) {
  if (&child == this || child.parent_ == this)
    return;
  if (child.parent_)
    child.parent_->RemoveChild(child);
  children_.push_back(&child);
  child.parent_ = this;
  backend::AttachChild(*this, child);
  PlaceChild(child);
}

void Ctrl::RemoveChild(Ctrl &child) {
  auto it = std::find(children_.begin(), children_.end(), &child);
  if (it == children_.end())
    return;
  children_.erase(it);
  backend::DetachChild(child);
  child.parent_ = nullptr;
}

void Ctrl::SetRect(const Rect &r) {
  rect_ = r;
  backend::SetNativeRect(*this, r);
  LayoutChildren();
}

Size Ctrl::GetClientSize() const { return rect_.GetSize(); }

void Ctrl::PlaceChild(Ctrl &child) {
  MoveChild(child);
  backend::ChildrenPlaced(*this);
}

void Ctrl::LayoutChildren() {
  for (Ctrl *c : children_)
    MoveChild(*c);
  backend::ChildrenPlaced(*this);
}

void Ctrl::MoveChild(Ctrl &child) {
  child.rect_ = PlaceInParent(child.pos_, GetClientSize());
  backend::SetNativeRect(child, child.rect_);
  child.LayoutChildren();
}

void Ctrl::DetachAll() {
  while (!children_.empty())
    RemoveChild(*children_.back());
  if (parent_)
    parent_->RemoveChild(*this);
}

// --- StaticText and Label ----------------------------------------------------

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

// --- EditField -----------------------------------------------------------------

int EditField::FilterChar(int chr) const { return convert_ ? convert_->Filter(chr) : chr; }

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

Value EditField::GetData() const {
  String text = GetText();
  return convert_ ? convert_->Scan(Value(text)) : Value(text);
}

void EditField::SetData(const Value &v) {
  SetText(convert_ ? convert_->Format(v).ToString() : v.ToString());
}

// --- Button ----------------------------------------------------------------------

Button &Button::SetLabel(const char *label) {
  AccessKeyText a = ParseAccessKey(label);
  label_ = a.text;
  access_key_ = a.key;
  access_pos_ = a.pos;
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

} // namespace loom
