// The window's behaviour speaks UTF-8 (std::string); Windows speaks UTF-16.
// Every text crosses between them here, so paths and texts in any language
// survive the trip (the ANSI functions would turn what the code page lacks
// into '?').
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace notravo::win32 {

// Any length: Windows takes lengths as int, so a longer text crosses in
// pieces, each ending on a whole character. Bytes that are no UTF-8 become
// U+FFFD. A text the platform cannot convert comes back empty, never cut.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// A window's whole text, as UTF-16 and as UTF-8.
std::wstring WindowTextW(HWND window);
std::string WindowText(HWND window);

namespace detail {

// The platform's conversions in the form the pieces call them, so a test can
// stand in one that fails (returns 0).
using WidenCall = int (*)(const char* utf8, int size, wchar_t* out, int capacity);
using NarrowCall = int (*)(const wchar_t* utf16, int size, char* out, int capacity);

// The platform's own conversions (UTF-8, invalid bytes replaced).
int PlatformWiden(const char* utf8, int size, wchar_t* out, int capacity);
int PlatformNarrow(const wchar_t* utf16, int size, char* out, int capacity);

// Widen and Narrow with the piece size and the conversion given.
std::wstring Widen(std::string_view utf8, std::size_t maxPiece, WidenCall convert);
std::string Narrow(std::wstring_view utf16, std::size_t maxPiece, NarrowCall convert);

}  // namespace detail
}  // namespace notravo::win32
