/*
 * Opens the Windows help viewer on a topic, with the help file's path derived from the running
 * module's; paths are kept as UTF-8 and widened for the system calls.
 */
#include "app/win32/help.h"

#include "app/help_file.h"
#include "controls/win32/wide_text.h"

namespace notravo::win32 {

std::string ModulePath() {
  // Long paths and any language: grow the buffer until the whole path fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit returns the full buffer size, so only a smaller length proves it
    // whole: 260 from a buffer of 260 means another try with 520.
    if (length < path.size()) {
      path.resize(length);
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

std::string ApplicationName() {
  std::string name = ModulePath();
  name = name.substr(name.find_last_of("/\\") + 1);
  return name.substr(0, name.rfind('.'));
}

bool HelpFileExists() {
  return GetFileAttributesW(Widen(HelpFileFor(ModulePath())).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RequestHelp(HWND window, unsigned nContext) {
  const std::wstring file = Widen(HelpFileFor(ModulePath()));
  if (HelpFileExists() && WinHelpW(window, file.c_str(), HELP_CONTEXT, nContext)) return;
  MessageBoxW(window, Widen(kHelpFailedText).c_str(), Widen(ApplicationName()).c_str(),
              MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace notravo::win32
