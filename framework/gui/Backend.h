// What the neutral control code asks of a window-system back end. Each back end
// defines these once; the controls call nothing else of it.
#pragma once

#include <loom/Gui.h>

namespace loom::backend {

void AttachChild(Ctrl &parent, Ctrl &child);                  // make child's native widget a child of parent's
void DetachChild(Ctrl &child);                                // take it out of its parent's native widget
void SetNativeRect(Ctrl &ctrl, const Rect &r);                // show ctrl at r (a top-level window: its size)
void SyncStaticText(StaticText &ctrl);                        // show text, alignment and font
void SyncButtonLabel(Button &ctrl);                           // show the label and its access key
String GetEditText(const EditField &ctrl);
void SetEditText(EditField &ctrl, const String &text);        // no callback fires

} // namespace loom::backend
