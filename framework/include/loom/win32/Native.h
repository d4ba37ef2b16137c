// The Win32 back end's view of a control, for code that must reach the window
// itself (tests that send messages, tools) without including <windows.h> here.
#pragma once

#include <loom/Gui.h>

#include <string>
#include <vector>

struct HWND__;

namespace loom::win32 {

HWND__ *NativeWindow(const Ctrl &ctrl);                       // the window the control owns; never null
Ctrl *CtrlFromWindow(HWND__ *hwnd);                           // the control owning hwnd, or null
std::vector<std::wstring> SplitCommandLine(const wchar_t *line); // into arguments, as CommandLineToArgvW does

} // namespace loom::win32
