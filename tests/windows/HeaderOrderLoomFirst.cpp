// <loom/Gui.h> first, then <windows.h>: both sets of names stay usable after.
#include <loom/Gui.h>

#include <windows.h>

// The names of both after the two includes, each as its header means it.
static_assert(IDOK == 1 && IDCANCEL == 2);

void BreakLoomFirst(loom::TopWindow &window) { window.Break(loom::TopWindow::CANCEL); }
