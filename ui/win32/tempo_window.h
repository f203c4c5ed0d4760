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

#include "ui/tempo_dlg.h"

namespace notravo::win32 {

struct WindowHooks {
  // Called once the calculator window is ready, before it is first shown.
  std::function<void(HWND)> onInitialised;
  // F1 in a window: the help request (window, context).
  std::function<void(HWND, unsigned)> onHelp;
  // Called once the About box is ready.
  std::function<void(HWND)> onAboutInitialised;
};

// Runs the calculator window modally to its end: IDCANCEL after it is closed,
// -1 when it could not be created.
int RunTempoDialog(HINSTANCE instance, const WindowHooks& hooks);

}  // namespace notravo::win32
