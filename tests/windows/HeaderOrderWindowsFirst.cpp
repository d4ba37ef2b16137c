// <windows.h> first: its IDOK and IDCANCEL macros must not reach loom's names.
#include <windows.h>

#include <loom/Gui.h>

// The names of both after the two includes, each as its header means it.
static_assert(IDOK == 1 && IDCANCEL == 2);

void BreakWindowsFirst(loom::TopWindow &window) { window.Break(loom::TopWindow::CANCEL); }
