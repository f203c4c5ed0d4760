// The window's behaviour speaks UTF-8 (std::string); Windows speaks UTF-16.
// Every text crosses between them here, so paths and texts in any language
// survive the trip (the ANSI functions would turn what the code page lacks
// into '?').
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace notravo::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// A window's whole text, as UTF-16 and as UTF-8.
std::wstring WindowTextW(HWND window);
std::string WindowText(HWND window);

}  // namespace notravo::win32
