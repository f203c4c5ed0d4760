// The shipped program, as a user starts it: its own process, driven from
// outside through its window's messages. 120 BPM, 41100, samples; every
// result checked, then the window closed (or File > Exit) and the exit
// status read. Runs only when the test program is given the shipped
// program's path (--shipped PROGRAM).
#include "shipped_program.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/win32/wide_text.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"
#include "window_driver.h"

namespace notravo::win32_tests {
namespace {

std::wstring& ShippedProgramPath() {
  static std::wstring path;
  return path;
}

// The ways a user ends the program.
enum class End { CloseBox, FileExit };

class ShippedProgram : public testing::TestWithParam<End> {};

TEST_P(ShippedProgram, ComputesAndEndsWithStatus2) {
  const std::wstring& program = ShippedProgramPath();
  if (program.empty()) GTEST_SKIP() << "no shipped program given (--shipped PROGRAM)";
  const bool useMenuExit = GetParam() == End::FileExit;

  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                             nullptr, nullptr, &startup, &process))
      << "the shipped program starts";
  WaitForInputIdle(process.hProcess, 20000);
  HWND dialog = nullptr;
  for (int tries = 0; tries < 400 && dialog == nullptr; ++tries) {
    dialog = FindWindowW(nullptr, win32::Widen(kCaption).c_str());
    if (dialog == nullptr) Sleep(50);
  }
  EXPECT_NE(dialog, nullptr) << "the shipped program's window appears";
  if (dialog != nullptr) {
    SendMessageW(GetDlgItem(dialog, IDC_UNIT_SAMPLES), BM_CLICK, 0, 0);
    ChooseSampleRate(dialog, 1);
    TypeInto(GetDlgItem(dialog, IDC_BPM), "120");
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_NOTE_1_128T)), "428.12")
        << "128th-note triplet at 120 BPM, 41100, samples";
    ExpectShowsInputs(dialog, "shipped program at 120 BPM, 41100, samples");
    if (useMenuExit) {
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_FILE_EXIT, 0), 0);
    } else {
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }
  DWORD status = 0;
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
  }
  GetExitCodeProcess(process.hProcess, &status);
  EXPECT_EQ(status, 2u) << "exit status after " << (useMenuExit ? "File > Exit" : "closing");
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

INSTANTIATE_TEST_SUITE_P(Ends, ShippedProgram, testing::Values(End::CloseBox, End::FileExit),
                         [](const testing::TestParamInfo<End>& end) {
                           return end.param == End::FileExit ? "FileExit" : "CloseBox";
                         });

}  // namespace

void SetShippedProgram(const std::wstring& path) {
  ShippedProgramPath() = path;
}

}  // namespace notravo::win32_tests
