// The Win32 window tests' program. Besides the GoogleTest run it has modes
// that need a process of their own:
//
// usage: notravo_win32_test [gtest flags]     the window stories and checks
//        notravo_win32_test --shipped PROGRAM drives the shipped program from outside
//        notravo_win32_test --child exit      File > Exit: the process ends with status 2
//        notravo_win32_test --child close     the close request: status 2
//        notravo_win32_test --child help-file prints whether the help file is found
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/win32_help.h"
#include "controls/win32/wide_text.h"
#include "shipped_program.h"
#include "ui/resource.h"
#include "ui/tempo_dlg.h"
#include "ui/win32/tempo_window.h"

namespace {

DWORD WINAPI Watchdog(LPVOID) {
  Sleep(540000);
  std::printf("FAILED: timed out\n");
  ExitProcess(3);
}

int RunChild(const char* story) {
  if (std::strcmp(story, "help-file") == 0) {
    // Whether the help file beside the program is found, from any folder.
    std::printf("%s\n", notravo::win32::HelpFileExists() ? "found" : "missing");
    return 0;
  }
  notravo::win32::WindowHooks hooks;
  hooks.onInitialised = [story](HWND dialog) {
    if (std::strcmp(story, "exit") == 0) {
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(notravo::ID_FILE_EXIT, 0), 0);
    } else {
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  };
  const int result = notravo::win32::RunTempoDialog(GetModuleHandleW(nullptr), hooks);
  return result == IDCANCEL ? notravo::kExitStatus : 100 + result;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // Never a hang: a window left open by a fault ends the run, failed.
  CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr);
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2]);

  const bool shipped = argc >= 3 && std::strcmp(argv[1], "--shipped") == 0;
  if (shipped) {
    notravo::win32_tests::SetShippedProgram(notravo::win32::Widen(argv[2]));
    argv[2] = argv[0];  // GoogleTest reads the rest of the arguments
    argc -= 2;
    argv += 2;
  }
  testing::InitGoogleTest(&argc, argv);
  // The shipped program's tests run alone, and only when it is named.
  const std::string shippedTests = notravo::win32_tests::kShippedProgramTests;
  if (shipped) {
    GTEST_FLAG_SET(filter, shippedTests);
  } else if (GTEST_FLAG_GET(filter) == "*") {
    GTEST_FLAG_SET(filter, "-" + shippedTests);
  }
  return RUN_ALL_TESTS();
}
