// What the neutral control code asks of a window-system back end (defined
// once by each back end), and what the neutral code offers every back end.
#pragma once

#include <loom/Gui.h>

#include <algorithm>
#include <cstddef>

namespace loom::backend {

// --- Defined by the back end -------------------------------------------------------

void AttachChild(Ctrl &parent, Ctrl &child);                  // make child's native widget a child of parent's
void DetachChild(Ctrl &child, bool dying);                    // take it out of its parent's; dying: the control goes
void ChildrenPlaced(Ctrl &parent);                            // parent's children have their places now
void SetNativeRect(Ctrl &ctrl, const Rect &r);                // show ctrl at r (a top-level window: its size)
void SyncStaticText(StaticText &ctrl);                        // show text, alignment and font
void SyncButtonLabel(Button &ctrl);                           // show the label and its access key
String GetEditText(const EditField &ctrl);
void SetEditText(EditField &ctrl, const String &text);        // no callback fires
// Ctrl::DeletePeer::operator() too: deletes the back end's Peer.

// --- Shared by the back ends ---------------------------------------------------------

// The members of the controls that only the back ends use; Gui.h keeps them
// private and befriends this.
struct Access {
  static Peer *PeerOf(const Ctrl &ctrl) { return ctrl.peer_.get(); }
  static void ClientResized(Ctrl &ctrl, Size client);         // the system resized it: re-place its children
  static void PushDown(Button &b) { b.PushDown(); }           // the button's moves, which fire its events
  static void PushRepeat(Button &b) { b.PushRepeat(); }
  static void PushUp(Button &b, bool over) { b.PushUp(over); }
  static void PushCancel(Button &b) { b.PushCancel(); }
};

// A button held down repeats after a delay, then at an interval (ms).
inline constexpr int kRepeatDelay = 400;
inline constexpr int kRepeatInterval = 80;

// The label as Qt and Windows take it, both marking the access key with '&':
// every '&' of the label doubled, one '&' before the access key.
String MarkedLabel(const Button &button);                     // gui/Button.cpp

void RegisterTopWindow(TopWindow &w);                         // from its constructor (gui/TopWindow.cpp)
void UnregisterTopWindow(TopWindow &w);                       // from its destructor
void CloseOpenTopWindows();                                   // closes every open one: the end of the application

// Callbacks run from inside the window system's event dispatch. An exception
// must not unwind through the window system's frames: it is kept, and the
// local event loop that sees it pending ends and rethrows it (gui/KeptException.cpp).
bool CallKeepingException(const Event &event);                // false when it threw (the first one is kept)
bool HasPendingException();
void RethrowPendingException();                               // no-op when none is pending

// Where an edit changed a field's text: after[head, after.size() - tail)
// replaced before[head, before.size() - tail). An edit ends at the cursor, so
// what follows the cursor is old text; where that does not hold (an undo), the
// longest common ends mark the change. Text is any indexable UTF-16 view.
struct EditSpan {
  size_t head, tail;
};
template <typename Text> EditSpan FindEditSpan(const Text &before, const Text &after, size_t cursor) {
  const size_t n = static_cast<size_t>(after.size()), m = static_cast<size_t>(before.size());
  size_t tail = std::min(n - std::min(cursor, n), m);
  for (size_t k = 1; k <= tail; ++k)
    if (after[n - k] != before[m - k]) {
      tail = 0;
      while (tail < n && tail < m && after[n - 1 - tail] == before[m - 1 - tail])
        ++tail;
      break;
    }
  size_t head = 0;
  while (head < std::min(n, m) - tail && after[head] == before[head])
    ++head;
  return {head, tail};
}

} // namespace loom::backend
