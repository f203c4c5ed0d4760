// The Windows program's run: the calculator window to its end, or a message
// saying why it could not start.
#pragma once

#include <windows.h>

#include "ui/win32/tempo_window.h"

namespace notravo::win32 {

// The process's exit status: 2 after the window was closed (File > Exit ends
// the process from inside with the same status); 1 when it could not start,
// after a message box titled with the application's name has said why.
int RunCalculator(HINSTANCE instance, const WindowHooks& hooks);

}  // namespace notravo::win32
