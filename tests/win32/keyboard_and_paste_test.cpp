// The window under real input: keys and clicks through SendInput, as the
// keyboard and mouse deliver them to the foreground window, and pastes from
// the clipboard with Ctrl+V. The Tab cycle, and the shared table of pastes
// with line breaks, whose texts the Qt window must show too.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "paste_cases.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"
#include "window_driver.h"

namespace notravo::win32_tests {
namespace {

void SendKeys(std::initializer_list<std::pair<WORD, bool>> keys) {
  std::vector<INPUT> inputs;
  for (const auto& [key, down] : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
            inputs.size())
      << "keyboard input refused";
}

void PressTab(bool shift) {
  if (shift) {
    SendKeys({{VK_SHIFT, true}, {VK_TAB, true}, {VK_TAB, false}, {VK_SHIFT, false}});
  } else {
    SendKeys({{VK_TAB, true}, {VK_TAB, false}});
  }
}

// A left click in the middle of a control, through the mouse's input: each
// event carries the place, so none is taken where the pointer was before.
void ClickMiddleOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  const int x = (rect.left + rect.right) / 2;
  const int y = (rect.top + rect.bottom) / 2;
  SetCursorPos(x, y);
  INPUT inputs[3] = {};
  const DWORD buttons[3] = {0, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
  for (int i = 0; i < 3; ++i) {
    inputs[i].type = INPUT_MOUSE;
    inputs[i].mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    inputs[i].mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    inputs[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons[i];
  }
  ASSERT_EQ(SendInput(3, inputs, sizeof(INPUT)), 3u) << "mouse input refused";
}

int FocusedId() {
  HWND focus = GetFocus();
  return focus != nullptr ? GetDlgCtrlID(focus) : 0;
}

// Input sent with SendInput arrives through the system's input queue, later
// under load: inside a step, lets the window act on its queued messages (as
// its own loop does, dialog keys included; timer ticks left for the script)
// until done() holds, at most timeoutMs.
void HandleInputUntil(HWND dialog, const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < timeoutMs) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
           PeekMessageW(&msg, nullptr, WM_TIMER + 1, 0xFFFFFFFFu, PM_REMOVE)) {
      if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    Sleep(5);
  }
}

// IDC_BPM, the sample-rate list, the 27 results in table order, "x 2", "/ 2",
// and IDC_BPM again; the unit buttons are never reached, also after a click
// on one of them (which chooses it and sends the focus to the tempo box).
TEST(KeyboardAndPaste, TabCycleForwardsAndBackwards) {
  std::vector<int> expected = {IDC_BPM, IDC_SAMPLERATE};
  for (const auto& box : kResultBoxes) expected.push_back(box.nId);
  expected.insert(expected.end(), {IDC_DOUBLE, IDC_HALVE, IDC_BPM});

  // Forwards round the cycle, then backwards, recording where the focus is.
  struct Cycle {
    std::vector<int> forward;
    std::vector<int> backward;
  };
  Cycle atOpening;
  Cycle afterClick;
  std::vector<Action> steps;
  const auto goRound = [&](Cycle& cycle) {
    steps.push_back([&cycle](HWND) { cycle.forward.push_back(FocusedId()); });
    for (bool backwards : {false, true}) {
      if (backwards) steps.push_back([&cycle](HWND) { cycle.backward.push_back(FocusedId()); });
      for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        steps.push_back([&cycle, backwards](HWND dialog) {
          const int from = FocusedId();
          PressTab(backwards);
          HandleInputUntil(dialog, [from] { return FocusedId() != from; });
          (backwards ? cycle.backward : cycle.forward).push_back(FocusedId());
        });
      }
    }
  };
  steps.push_back([](HWND dialog) {
    SetForegroundWindow(dialog);
    SetFocus(GetDlgItem(dialog, IDC_BPM));
    TypeInto(GetFocus(), "120");
  });
  goRound(atOpening);
  steps.push_back([](HWND dialog) {
    ClickMiddleOf(GetDlgItem(dialog, IDC_UNIT_HZ));
    HandleInputUntil(dialog, [dialog] {
      return IsDlgButtonChecked(dialog, IDC_UNIT_HZ) == BST_CHECKED && FocusedId() == IDC_BPM;
    });
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_UNIT_HZ), BST_CHECKED) << "the click chose hertz";
  });
  goRound(afterClick);
  RunScript(steps);

  const std::vector<int> reversed(expected.rbegin(), expected.rend());
  for (const Cycle* cycle : {&atOpening, &afterClick}) {
    const char* when = cycle == &atOpening ? "at opening" : "after a click on hertz";
    EXPECT_EQ(cycle->forward, expected) << when;
    EXPECT_EQ(cycle->backward, reversed) << when;
  }
}

// Each paste of the shared table, by Ctrl+V from the clipboard: what the
// Windows edit box keeps of a line break is what the table says, and so what
// the Qt window must show.
TEST(KeyboardAndPaste, PastedLineBreaksGiveTheSharedTable) {
  for (const stories::PasteCase& c : stories::PasteCases()) {
    std::string statusBefore;
    RunScript({
        [&](HWND dialog) {
          SetForegroundWindow(dialog);
          HWND bpm = GetDlgItem(dialog, IDC_BPM);
          SetFocus(bpm);
          TypeInto(bpm, c.before);
          SendMessageW(bpm, EM_SETSEL, c.nSelStart, static_cast<LPARAM>(c.nSelEnd));
          SetClipboardText(dialog, c.pasted);
          statusBefore = TextOf(GetDlgItem(dialog, IDC_STATUS));
          SendKeys({{VK_CONTROL, true}, {'V', true}, {'V', false}, {VK_CONTROL, false}});
          // Every paste of the table that inserts text changes the status; one
          // that inserts nothing is given a second to show it changes nothing.
          if (c.kept != c.before) {
            HandleInputUntil(
                dialog, [&] { return TextOf(GetDlgItem(dialog, IDC_STATUS)) != statusBefore; });
          } else {
            HandleInputUntil(
                dialog, [] { return false; }, 1000);
          }
        },
        [&](HWND dialog) {
          EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_BPM)), c.shown) << c.pszName;
          if (c.kept == c.before) {  // nothing inserted: no change, not even of the status
            EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_STATUS)), statusBefore) << c.pszName;
          } else {
            ExpectShowsInputs(dialog, c.pszName);
          }
        },
    });
  }
}

}  // namespace
}  // namespace notravo::win32_tests
