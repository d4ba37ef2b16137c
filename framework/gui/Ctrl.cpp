// The neutral half of every control: its native half, placement and the list
// of children. The native half is the back end's (see Backend.h).
#include <loom/Gui.h>

#include "Backend.h"

#include <algorithm>

namespace loom {

Ctrl::Ctrl() = default;

// Unlinks every child, then leaves its own parent, so neither side keeps a pointer to a destroyed
// control.
Ctrl::~Ctrl() { DetachAll(); }

// Only this control is re-placed, and only when it has a parent; otherwise the position applies on
// Add.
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
  // Adding a control to itself, or to its current parent, does nothing; a child of another control
  // moves here.
  if (&child == this || child.parent_ == this)
    return;
  if (child.parent_)
    child.parent_->RemoveChild(child);
  children_.push_back(&child);
  child.parent_ = this;
  backend::AttachChild(*this, child);
  PlaceChild(child);
}

void Ctrl::RemoveChild(Ctrl &child) { Unlink(child, false); }

// dying tells the back end that the child itself is going; a control not in the list is ignored.
void Ctrl::Unlink(Ctrl &child, bool dying) {
  auto it = std::find(children_.begin(), children_.end(), &child);
  if (it == children_.end())
    return;
  children_.erase(it);
  backend::DetachChild(child, dying);
  child.parent_ = nullptr;
}

void Ctrl::SetRect(const Rect &r) {
  rect_ = r;
  backend::SetNativeRect(*this, r);
  LayoutChildren();
}

Size Ctrl::GetClientSize() const { return rect_.GetSize(); }

// ChildrenPlaced runs once per batch: after this single move, or after every move in
// LayoutChildren.
void Ctrl::PlaceChild(Ctrl &child) {
  MoveChild(child);
  backend::ChildrenPlaced(*this);
}

void Ctrl::LayoutChildren() {
  for (Ctrl *c : children_)
    MoveChild(*c);
  backend::ChildrenPlaced(*this);
}

// The child's rectangle comes from its LogPos against this control's client size, then its own
// children are laid out recursively.
void Ctrl::MoveChild(Ctrl &child) {
  child.rect_ = PlaceInParent(child.pos_, GetClientSize());
  backend::SetNativeRect(child, child.rect_);
  child.LayoutChildren();
}

void Ctrl::DetachAll() {
  while (!children_.empty())
    RemoveChild(*children_.back());
  if (parent_)
    parent_->Unlink(*this, true);
}

// The native window already has the new size, so only rect_ changes, keeping the top-left:
// (10,10,110,60) with client {200,80} becomes (10,10,210,90).
void backend::Access::ClientResized(Ctrl &ctrl, Size client) {
  Rect r = ctrl.GetRect();
  r.right = r.left + client.cx;
  r.bottom = r.top + client.cy;
  ctrl.rect_ = r;
  ctrl.LayoutChildren();
}

} // namespace loom
