// Drives the real Win32 calculator window inside the test process with the
// messages a user's actions produce, and reads what it shows back through the
// same messages another process would use.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/win32/tempo_window.h"

namespace notravo::win32_tests {

// The test program's own module: its resources are the shipped program's.
HINSTANCE Instance();

// A control's text by WM_GETTEXT, which, unlike GetWindowText, also reads a
// control of another process.
std::string TextOf(HWND window);

// One step of a script: runs inside the window's own message loop.
using Action = std::function<void(HWND dialog)>;

// Opens the calculator window and runs the steps one per timer tick, so what
// a step posts (keys) passes the loop, and the window's pre-translation,
// before the next; then closes it as the close box does. Returns the window's
// end result (IDCANCEL after that close).
int RunScript(std::vector<Action> steps, win32::WindowHooks hooks = {});

// A key pressed and released on a window, through the message queue.
void PostKey(HWND target, WPARAM key);
// Characters typed into a window, one WM_CHAR each.
void TypeInto(HWND target, const std::string& text);
// Entry `entry` of the sample-rate list chosen, with the change notification
// the list sends when a user chooses.
void ChooseSampleRate(HWND dialog, int entry);
// The clipboard holds text (ANSI).
void SetClipboardText(HWND owner, const std::string& text);
// The window's tooltip control (one per thread here), or nullptr.
HWND FindToolTip();

// What the result boxes and the status line show must be what the inputs in
// the window make: no result may stand for a rate other than the one shown.
void ExpectShowsInputs(HWND dialog, const std::string& where);

}  // namespace notravo::win32_tests
