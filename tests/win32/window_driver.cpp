/*
 * Plays a list of steps on the calculator window and compares what it shows with a fresh
 * calculation. RunScript hands the steps to a Script, whose timer starts once the window reports
 * that it is initialised. Each tick runs one step inside the window's message loop, and the tick
 * after the last step posts the close that lets RunTempoDialog return. The remaining functions are
 * for use within those steps, while the window is open.
 */
#include "window_driver.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "controls/win32/wide_text.h"
#include "core/beat_times.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"

namespace notravo::win32_tests {
namespace {

// The timer's id is the object's own address, since the callback has no other way to reach it. The
// object must therefore outlive the timer; RunScript keeps it on the stack until the dialog has
// returned.
class Script {
 public:
  explicit Script(std::vector<Action> steps) : m_steps(std::move(steps)) {}

  void Start(HWND dialog) { SetTimer(dialog, reinterpret_cast<UINT_PTR>(this), 15, &Tick); }

 private:
  static void CALLBACK Tick(HWND dialog, UINT, UINT_PTR id, DWORD) {
    auto* self = reinterpret_cast<Script*>(id);
    if (self->m_next < self->m_steps.size()) {
      // m_next moves on before the step runs, so a tick arriving while a step runs a message loop
      // of its own starts the next step, not the same one again.
      self->m_steps[self->m_next++](dialog);
      return;
    }
    KillTimer(dialog, id);
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);  // as the close box does
  }

  std::vector<Action> m_steps;
  std::size_t m_next = 0;
};

BOOL CALLBACK FindToolTipWindow(HWND window, LPARAM found) {
  wchar_t cls[64] = {};
  GetClassNameW(window, cls, 64);
  if (std::wcscmp(cls, TOOLTIPS_CLASSW) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

}  // namespace

HINSTANCE Instance() {
  return GetModuleHandleW(nullptr);
}

std::string TextOf(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // WM_GETTEXTLENGTH may report more than the real length, so the text is trimmed to the count
  // WM_GETTEXT copied, which leaves out the terminator.
  text.resize(static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return win32::Narrow(text);
}

int RunScript(std::vector<Action> steps, win32::WindowHooks hooks) {
  Script script(std::move(steps));
  // Replaces any onInitialised the caller passed; the other hooks go through unchanged.
  hooks.onInitialised = [&script](HWND dialog) { script.Start(dialog); };
  return win32::RunTempoDialog(Instance(), hooks);
}

void PostKey(HWND target, WPARAM key) {
  PostMessageW(target, WM_KEYDOWN, key, 1);
  // Repeat count 1, with the two top bits marking a key that was down and is now released.
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

void TypeInto(HWND target, const std::string& text) {
  for (char c : text) SendMessageW(target, WM_CHAR, static_cast<unsigned char>(c), 1);
}

void ChooseSampleRate(HWND dialog, int entry) {
  HWND list = GetDlgItem(dialog, IDC_SAMPLERATE);
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  // CB_SETCURSEL sends no notification itself, so without this the window would not learn of the
  // choice.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_SAMPLERATE, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
}

void SetClipboardText(HWND owner, const std::string& text) {
  ASSERT_TRUE(OpenClipboard(owner)) << "the clipboard could not be opened";
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
}

HWND FindToolTip() {
  HWND tooltip = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindToolTipWindow, reinterpret_cast<LPARAM>(&tooltip));
  return tooltip;
}

void ExpectShowsInputs(HWND dialog, const std::string& where) {
  // Stays -1 when no unit button is checked, and is passed on like that.
  int unit = -1;
  for (std::size_t i = 0; i < kUnitIds.size(); ++i) {
    if (IsDlgButtonChecked(dialog, kUnitIds[i]) == BST_CHECKED) unit = static_cast<int>(i);
  }
  const BeatTimes expected = ComputeBeatTimes(TextOf(GetDlgItem(dialog, IDC_BPM)),
                                              TextOf(GetDlgItem(dialog, IDC_SAMPLERATE)), unit);
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_STATUS)), expected.strStatus) << where << ": status";
  for (std::size_t i = 0; i < kNoteValueTable.size(); ++i) {
    EXPECT_EQ(TextOf(GetDlgItem(dialog, kResultBoxes[i].nId)), expected.strResults[i])
        << where << ": result " << i;
  }
}

}  // namespace notravo::win32_tests
