// The calculator window's behaviour where this platform's controls decide it:
// nested recalculation, the dropped list, long pastes and the tips of cut
// results.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "controls/win32/wide_text.h"
#include "ui/resource.h"
#include "window_driver.h"

namespace notravo::win32_tests {
namespace {

// What the hook procedure can reach: the status line and its writes.
struct StatusWrites {
  HWND status = nullptr;
  int count = 0;
};
StatusWrites g_statusWrites;

LRESULT CALLBACK CountStatusWrites(int code, WPARAM w, LPARAM l) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(l);
  if (code >= 0 && call->hwnd == g_statusWrites.status && call->message == WM_SETTEXT) {
    ++g_statusWrites.count;
  }
  return CallNextHookEx(nullptr, code, w, l);
}

// A write by "x 2" runs the nested recalculation before the handler's own.
TEST(WindowBehaviour, DoublingRecalculatesTwice) {
  RunScript({[](HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_BPM));
    TypeInto(GetFocus(), "120");
    g_statusWrites = {GetDlgItem(dialog, IDC_STATUS), 0};
    HHOOK hook =
        SetWindowsHookExW(WH_CALLWNDPROC, &CountStatusWrites, nullptr, GetCurrentThreadId());
    SendMessageW(GetDlgItem(dialog, IDC_DOUBLE), BM_CLICK, 0, 0);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(g_statusWrites.count, 2) << "two recalculations for one doubling";
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_BPM)), "240.00") << "doubled tempo";
  }});
}

// The open list chooses with the arrow keys at once; closing it without a
// choice (a click on its button) puts the earlier entry back without a change
// notification. The results must follow the field either way.
TEST(WindowBehaviour, ResultsFollowTheDroppedListAsItCloses) {
  HWND list = nullptr;
  RunScript(
      {[&](HWND dialog) {
         list = GetDlgItem(dialog, IDC_SAMPLERATE);
         SendMessageW(GetDlgItem(dialog, IDC_UNIT_SAMPLES), BM_CLICK, 0, 0);
         SetFocus(GetDlgItem(dialog, IDC_BPM));
         TypeInto(GetFocus(), "120");
         ChooseSampleRate(dialog, 3);
         SetFocus(list);
         SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
       },
       [&](HWND) { PostKey(list, VK_DOWN); },
       [&](HWND dialog) { ExpectShowsInputs(dialog, "after Down in the open list"); },
       [&](HWND) { SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0); },
       [&](HWND dialog) { ExpectShowsInputs(dialog, "after the list closed without a choice"); },
       [&](HWND) { SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0); },
       [&](HWND) { PostKey(list, VK_UP); },
       [&](HWND) {
         // A click on the list's button while it is open: down and up at
         // the button, in the list's own coordinates (it holds the mouse).
         COMBOBOXINFO info{};
         info.cbSize = sizeof info;
         GetComboBoxInfo(list, &info);
         const RECT button = info.rcButton;
         POINT at{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
         ClientToScreen(list, &at);
         ScreenToClient(info.hwndList, &at);
         const LPARAM where = MAKELPARAM(at.x, at.y);
         PostMessageW(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, where);
         PostMessageW(info.hwndList, WM_LBUTTONUP, 0, where);
       },
       [&](HWND dialog) {
         SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
         ExpectShowsInputs(dialog, "after a click on the open list's button");
       }});
}

// A paste longer than the edit's default limit (30,000) and than 16-bit
// positions: the filter judges the whole text, so a cut number is never
// accepted in its place. (Wine's edit control takes minutes for a paste of a
// megabyte, its own time, so the longest case here is 100,000 characters.)
class LongPaste : public testing::TestWithParam<std::size_t> {};

TEST_P(LongPaste, IsJudgedWhole) {
  const DWORD started = GetTickCount();
  const std::string pasted = "1." + std::string(GetParam(), '0') + "e2";
  RunScript({[&](HWND dialog) {
    HWND bpm = GetDlgItem(dialog, IDC_BPM);
    SetFocus(bpm);
    TypeInto(bpm, "120");
    SendMessageW(bpm, EM_SETSEL, 0, -1);
    SetClipboardText(dialog, pasted);
    SendMessageW(bpm, WM_CHAR, 22, 1);
    EXPECT_TRUE(TextOf(bpm) == pasted) << "the whole text in the box";
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_STATUS)), " Status: Beat lengths in ms @ 100.00 BPM")
        << "read as 100";
  }});
  std::printf("paste of %zu characters: %lu ms\n", pasted.size(),
              static_cast<unsigned long>(GetTickCount() - started));
}

INSTANTIATE_TEST_SUITE_P(WindowBehaviour, LongPaste,
                         testing::Values(std::size_t{40000}, std::size_t{100000}));

// A result wider than its box: hovering it shows the whole text; a result
// that fits has no tip.
TEST(WindowBehaviour, CutResultShowsItsWholeTextAsTip) {
  RunScript({[](HWND dialog) {
    HWND tooltip = FindToolTip();
    HWND bpm = GetDlgItem(dialog, IDC_BPM);
    SetFocus(bpm);
    SetWindowTextW(bpm, L"0.001");
    const auto tipOf = [&](int id) {
      NMTTDISPINFOW info{};
      info.hdr.hwndFrom = tooltip;
      info.hdr.idFrom = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, id));
      info.hdr.code = TTN_GETDISPINFOW;
      SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
      return info.lpszText != nullptr ? win32::Narrow(info.lpszText) : std::string();
    };
    EXPECT_EQ(tipOf(IDC_NOTE_1_1), "240000000.00") << "tip of a cut result";
    SetWindowTextW(bpm, L"120");
    EXPECT_EQ(tipOf(IDC_NOTE_1_1), "") << "no tip for a result that fits";
  }});
}

}  // namespace
}  // namespace notravo::win32_tests
