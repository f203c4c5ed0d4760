// The window under real input: keys and clicks through SendInput, as the
// keyboard and mouse deliver them to the foreground window, and pastes from
// the clipboard with Ctrl+V. The Tab cycle, and the shared table of pastes
// with line breaks, whose texts the Qt window must show too.
#include <windows.h>

#include <gtest/gtest.h>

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

// A left click in the middle of a control, through the mouse's input.
void ClickMiddleOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  const int x = (rect.left + rect.right) / 2;
  const int y = (rect.top + rect.bottom) / 2;
  INPUT inputs[3] = {};
  inputs[0].type = inputs[1].type = inputs[2].type = INPUT_MOUSE;
  inputs[0].mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  inputs[0].mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(SendInput(3, inputs, sizeof(INPUT)), 3u) << "mouse input refused";
}

int FocusedId() {
  HWND focus = GetFocus();
  return focus != nullptr ? GetDlgCtrlID(focus) : 0;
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
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
      steps.push_back([](HWND) { PressTab(false); });
      steps.push_back([&cycle](HWND) { cycle.forward.push_back(FocusedId()); });
    }
    steps.push_back([&cycle](HWND) { cycle.backward.push_back(FocusedId()); });
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
      steps.push_back([](HWND) { PressTab(true); });
      steps.push_back([&cycle](HWND) { cycle.backward.push_back(FocusedId()); });
    }
  };
  steps.push_back([](HWND dialog) {
    SetForegroundWindow(dialog);
    SetFocus(GetDlgItem(dialog, IDC_BPM));
    TypeInto(GetFocus(), "120");
  });
  goRound(atOpening);
  steps.push_back([](HWND dialog) { ClickMiddleOf(GetDlgItem(dialog, IDC_UNIT_HZ)); });
  steps.push_back([](HWND dialog) {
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
