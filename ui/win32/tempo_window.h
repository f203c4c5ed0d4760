// The calculator window on native Win32: created from the shared description
// as an in-memory dialog template, implementing ITempoDlgHost over the
// controls and forwarding every notification to CTempoDlg. Like the
// framework it replaces, it runs its own modal loop so that each message
// passes PreTranslateMessage before the dialog's keyboard handling.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "controls/win32/numeric_edit_binding.h"
#include "ui/tempo_dlg.h"

namespace notravo::win32 {

struct WindowHooks {
  // Called once the calculator window is ready, before it is first shown.
  std::function<void(HWND)> onInitialised;
  // F1 in a window: the help request (window, context).
  std::function<void(HWND, unsigned)> onHelp;
  // Called once the About box is ready.
  std::function<void(HWND)> onAboutInitialised;
  // The call that attaches the tempo box's filter; a test stands in one that
  // fails, as Windows may on a system short of resources.
  NumericEditBinding::SubclassCall setWindowSubclass = &SetWindowSubclass;
};

// What RunTempoDialog returns when the calculator could not start; its window
// never showed.
inline constexpr int kWindowNotCreated = -1;
inline constexpr int kFilterNotAttached = -2;

// Runs the calculator window modally to its end: IDCANCEL after it is closed,
// or one of the start failures above.
int RunTempoDialog(HINSTANCE instance, const WindowHooks& hooks);

// What a user is told when the calculator could not start (a result of
// RunTempoDialog); nullptr for any other result.
const wchar_t* StartFailureMessage(int result);

}  // namespace notravo::win32
