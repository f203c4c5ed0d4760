// The About box's modal run over the calculator, and the help key in both
// windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/win32_help.h"
#include "ui/resource.h"
#include "window_driver.h"

namespace notravo::win32_tests {
namespace {

// The About box: modal over the disabled calculator, closed by OK, Enter,
// Escape and its close box; F1 in either window asks for its own topic.
TEST(AboutBox, ModalOverTheCalculatorClosedEveryWayF1AsksForItsTopic) {
  std::vector<unsigned> helpContexts;
  win32::WindowHooks hooks;
  hooks.onHelp = [&](HWND, unsigned context) { helpContexts.push_back(context); };
  const std::vector<Action> closers = {
      [](HWND about) { PostMessageW(GetDlgItem(about, IDOK), BM_CLICK, 0, 0); },
      [](HWND about) { PostKey(GetDlgItem(about, IDOK), VK_RETURN); },
      [](HWND about) { PostKey(about, VK_ESCAPE); },
      [](HWND about) { PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0); },
  };
  std::size_t round = 0;
  HWND calculator = nullptr;
  hooks.onAboutInitialised = [&](HWND about) {
    EXPECT_EQ(TextOf(about), "About Notravo") << "About caption";
    EXPECT_EQ(GetWindow(about, GW_OWNER), calculator) << "About owned by the calculator";
    PostKey(about, VK_F1);
    closers[round % closers.size()](about);
    ++round;
  };
  std::vector<Action> steps = {[&](HWND dialog) {
    calculator = dialog;
    SetFocus(GetDlgItem(dialog, IDC_BPM));
    TypeInto(GetFocus(), "120");
    PostKey(GetFocus(), VK_F1);
  }};
  for (std::size_t i = 0; i < closers.size(); ++i) {
    steps.push_back(
        [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_HELP_ABOUT, 0), 0); });
    steps.push_back([i](HWND dialog) {
      EXPECT_TRUE(IsWindowEnabled(dialog)) << "calculator enabled again, round " << i;
      EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_BPM)), "120") << "tempo kept";
      EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_NOTE_1_4)), "500.00") << "results kept";
    });
  }
  RunScript(steps, hooks);
  EXPECT_EQ(round, closers.size()) << "About opened every round";
  ASSERT_FALSE(helpContexts.empty());
  EXPECT_EQ(helpContexts[0], 131174u) << "F1 in the calculator";
  EXPECT_EQ(helpContexts.size(), 1 + closers.size()) << "F1 in the About box every round";
  EXPECT_EQ(helpContexts.back(), 131172u) << "F1 in the About box";
}

// F1 through the program's own help request: no help file ships, so the
// calm message comes, titled with the application's name. A CBT hook sees the
// message box become active, reads it and closes it.
struct HelpMessage {
  HWND calculator = nullptr;
  std::string title;
};
HelpMessage g_helpMessage;

LRESULT CALLBACK CloseMessageBox(int code, WPARAM w, LPARAM l) {
  const auto box = reinterpret_cast<HWND>(w);
  if (code == HCBT_ACTIVATE && box != g_helpMessage.calculator && g_helpMessage.title.empty()) {
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (TextOf(child) == "Failed to launch help.") {
        g_helpMessage.title = TextOf(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      }
    }
  }
  return CallNextHookEx(nullptr, code, w, l);
}

TEST(HelpKey, MissingHelpFileGivesTheCalmMessage) {
  win32::WindowHooks hooks;
  hooks.onHelp = [](HWND window, unsigned context) {
    g_helpMessage.calculator = window;
    HHOOK hook = SetWindowsHookExW(WH_CBT, &CloseMessageBox, nullptr, GetCurrentThreadId());
    win32::RequestHelp(window, context);
    UnhookWindowsHookEx(hook);
  };
  g_helpMessage = {};
  const int result =
      RunScript({[](HWND dialog) { PostKey(GetDlgItem(dialog, IDC_BPM), VK_F1); }}, hooks);
  EXPECT_EQ(g_helpMessage.title, "notravo_win32_test")
      << "\"Failed to launch help.\" shown, titled with the application's name";
  EXPECT_EQ(result, IDCANCEL) << "the window goes on after the message";
}

}  // namespace
}  // namespace notravo::win32_tests
