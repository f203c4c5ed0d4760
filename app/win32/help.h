// F1 on Windows: the platform's help viewer on the window's topic, in the help
// file named like the executable; a calm message when the file is missing or
// the viewer cannot start.
#pragma once

#include <windows.h>

#include <string>

namespace notravo::win32 {

// The executable's path, UTF-8.
std::string ModulePath();
// The application's name: the executable's file name without its extension.
std::string ApplicationName();

// Whether the help file named like the executable is there.
bool HelpFileExists();

void RequestHelp(HWND window, unsigned nContext);

}  // namespace notravo::win32
