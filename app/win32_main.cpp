// The Windows program: starts straight into the calculator window and ends
// with status 2 when it is closed (File > Exit ends the process at once with
// the same status).
#include <windows.h>

#include <string>

#include "app/help_file.h"
#include "ui/tempo_dlg.h"
#include "ui/win32/tempo_window.h"

namespace {

std::string ModulePath() {
  std::string path(MAX_PATH, '\0');
  path.resize(GetModuleFileNameA(nullptr, path.data(), MAX_PATH));
  return path;
}

// The application's name: the executable's file name without its extension.
std::string ApplicationName() {
  std::string name = ModulePath();
  name = name.substr(name.find_last_of("/\\") + 1);
  return name.substr(0, name.rfind('.'));
}

// The platform's help viewer on the window's topic; a calm message when the
// file is missing or the viewer cannot start.
void OnHelp(HWND window, unsigned context) {
  const std::string file = notravo::HelpFileFor(ModulePath());
  const bool present = GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (present && WinHelpA(window, file.c_str(), HELP_CONTEXT, context)) return;
  MessageBoxA(window, notravo::kHelpFailedText, ApplicationName().c_str(),
              MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  notravo::win32::WindowHooks hooks;
  hooks.onHelp = &OnHelp;
  if (notravo::win32::RunTempoDialog(instance, hooks) == -1) {
    MessageBoxA(nullptr, "The calculator window could not be created.", ApplicationName().c_str(),
                MB_OK | MB_ICONSTOP);
    return 1;
  }
  return notravo::kExitStatus;
}
