/*
 * Opens the Windows help viewer on a topic through the ANSI calls, deriving both the help file and
 * the message title from the module's path.
 */
#include "app/win32_help.h"

#include "app/help_file.h"

namespace notravo::win32 {

std::string ModulePath() {
  std::string path(MAX_PATH, '\0');
  path.resize(GetModuleFileNameA(nullptr, path.data(), MAX_PATH));
  return path;
}

std::string ApplicationName() {
  std::string name = ModulePath();
  // With no slash found, npos + 1 wraps to 0 and the whole string is kept.
  name = name.substr(name.find_last_of("/\\") + 1);
  return name.substr(0, name.rfind('.'));
}

void RequestHelp(HWND window, unsigned nContext) {
  const std::string file = HelpFileFor(ModulePath());
  const bool present = GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (present && WinHelpA(window, file.c_str(), HELP_CONTEXT, nContext)) return;
  MessageBoxA(window, kHelpFailedText, ApplicationName().c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace notravo::win32
