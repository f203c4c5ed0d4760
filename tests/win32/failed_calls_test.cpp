// Platform calls whose failure would cost the user a feature: the window
// answers clearly instead of going on without it. Calls that Wine cannot be
// made to fail are failed through the host's seams.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/win32_start.h"
#include "window_driver.h"

namespace notravo::win32_tests {
namespace {

BOOL WINAPI RefuseSubclass(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR) {
  return FALSE;
}

// The message boxes (windows with an OK button) that became active on this
// thread: title and texts, each closed as soon as it is read.
struct ShownBox {
  std::string title;
  std::vector<std::string> texts;
};
std::vector<ShownBox> g_shownBoxes;

LRESULT CALLBACK ReadAndCloseBox(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(w);
    ShownBox shown{TextOf(box), {}};
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      shown.texts.push_back(TextOf(child));
    }
    if (std::find(shown.texts.begin(), shown.texts.end(), "OK") != shown.texts.end()) {
      g_shownBoxes.push_back(shown);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  }
  return CallNextHookEx(nullptr, code, w, l);
}

constexpr const char* kMessage = "The tempo box could not be set up to check its input.";

// Without its filter the tempo box would take any text: start-up ends with a
// message instead, as when the window cannot be created.
TEST(FailedCalls, FilterThatCannotBeAttachedEndsStartUpWithAMessage) {
  win32::WindowHooks hooks;
  hooks.setWindowSubclass = &RefuseSubclass;
  bool shown = false;
  hooks.onInitialised = [&shown](HWND) { shown = true; };
  g_shownBoxes.clear();
  HHOOK hook = SetWindowsHookExW(WH_CBT, &ReadAndCloseBox, nullptr, GetCurrentThreadId());
  const int status = win32::RunCalculator(Instance(), hooks);
  UnhookWindowsHookEx(hook);

  EXPECT_EQ(status, 1) << "the exit status of a start that failed";
  EXPECT_FALSE(shown) << "the calculator window never shows";
  ASSERT_EQ(g_shownBoxes.size(), 1u) << "one message";
  EXPECT_EQ(g_shownBoxes[0].title, "notravo_win32_test") << "titled with the application's name";
  const auto& texts = g_shownBoxes[0].texts;
  EXPECT_NE(std::find(texts.begin(), texts.end(), kMessage), texts.end()) << "the reason";
}

bool IsIconAlive(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return false;
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return true;
}

// The window's own icons (loaded at two sizes, not shared) go with it.
TEST(FailedCalls, WindowIconsAreDestroyedWithTheWindow) {
  HICON icons[2] = {};
  RunScript({[&icons](HWND dialog) {
    icons[0] = reinterpret_cast<HICON>(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0));
    icons[1] = reinterpret_cast<HICON>(SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0));
    EXPECT_TRUE(IsIconAlive(icons[0]) && IsIconAlive(icons[1])) << "icons while the window runs";
  }});
  EXPECT_FALSE(IsIconAlive(icons[0])) << "large icon after the window closed";
  EXPECT_FALSE(IsIconAlive(icons[1])) << "small icon after the window closed";
}

}  // namespace
}  // namespace notravo::win32_tests
