// The Windows program: starts straight into the calculator window and ends
// with status 2 when it is closed (File > Exit ends the process at once with
// the same status).
#include <windows.h>

#include "app/win32/help.h"
#include "controls/win32/wide_text.h"
#include "ui/tempo_dlg.h"
#include "ui/win32/tempo_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  notravo::win32::WindowHooks hooks;
  hooks.onHelp = &notravo::win32::RequestHelp;
  if (notravo::win32::RunTempoDialog(instance, hooks) == -1) {
    MessageBoxW(nullptr, L"The calculator window could not be created.",
                notravo::win32::Widen(notravo::win32::ApplicationName()).c_str(),
                MB_OK | MB_ICONSTOP);
    return 1;
  }
  return notravo::kExitStatus;
}
