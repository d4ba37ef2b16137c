// Windows keeps texts, names, paths and the environment in UTF-16; the
// layer's Strings are UTF-8. One conversion each way, for the core, the Win32
// back end and code that talks to Windows itself (framework/core/Wide.cpp).
#pragma once

#ifdef _WIN32

#include <loom/Core.h>

#include <string>
#include <string_view>

namespace loom {

std::wstring ToWide(std::string_view utf8);                   // bytes that are not UTF-8 become U+FFFD
String FromWide(std::wstring_view utf16);                     // lone surrogates become U+FFFD

} // namespace loom

#endif
