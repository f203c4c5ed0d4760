// The Windows program: starts straight into the calculator window and ends
// with status 2 when it is closed (File > Exit ends the process at once with
// the same status).
#include <windows.h>

#include "app/win32_help.h"
#include "app/win32_start.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  notravo::win32::WindowHooks hooks;
  hooks.onHelp = &notravo::win32::RequestHelp;
  return notravo::win32::RunCalculator(instance, hooks);
}
