/*
 * Runs the calculator dialog and turns its result into the process status, showing a message box
 * first when StartFailureMessage gives a reason.
 */
#include "app/win32_start.h"

#include "app/win32_help.h"
#include "controls/win32/wide_text.h"
#include "ui/tempo_dlg.h"

namespace notravo::win32 {

int RunCalculator(HINSTANCE instance, const WindowHooks& hooks) {
  const int result = RunTempoDialog(instance, hooks);
  if (const wchar_t* why = StartFailureMessage(result)) {
    MessageBoxW(nullptr, why, Widen(ApplicationName()).c_str(), MB_OK | MB_ICONSTOP);
    return 1;
  }
  return kExitStatus;
}

}  // namespace notravo::win32
