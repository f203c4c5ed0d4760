// The window stories shared with the Qt window's tests, played on the real
// Win32 window: each step becomes the messages a user's action produces.
#include "window_stories.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ui/resource.h"
#include "ui/tempo_template.h"
#include "window_driver.h"

namespace notravo::win32_tests {
namespace {

using namespace stories;

// Turns one story step into an action. The step is captured by copy, so the action doesn't depend
// on the story staying alive. Typing and keys go to whatever has the focus, so a story must set it
// first; Select, Paste and ExpectSelection use the tempo box wherever the focus is.
Action Play(const Step& step) {
  return [step](HWND dialog) {
    HWND control = GetDlgItem(dialog, step.nId);
    HWND bpm = GetDlgItem(dialog, IDC_BPM);
    switch (step.act) {
      case Act::Type:
        TypeInto(GetFocus(), step.text);
        break;
      case Act::Key:
        switch (step.a) {
          case kBackspace:
            // An edit control deletes backwards on WM_CHAR, but handles Delete, Left and End on
            // WM_KEYDOWN, hence the different messages.
            SendMessageW(GetFocus(), WM_CHAR, VK_BACK, 1);
            break;
          case kDelete:
            SendMessageW(GetFocus(), WM_KEYDOWN, VK_DELETE, 1);
            break;
          case kLeft:
            SendMessageW(GetFocus(), WM_KEYDOWN, VK_LEFT, 1);
            break;
          case kEnd:
            SendMessageW(GetFocus(), WM_KEYDOWN, VK_END, 1);
            break;
          case kEnter:
            // Enter, Escape and Space are posted, not sent: a sent message goes straight to the
            // control and would bypass the message loop's own handling of these keys. They take
            // effect after this step returns.
            PostKey(GetFocus(), VK_RETURN);
            break;
          case kEscape:
            PostKey(GetFocus(), VK_ESCAPE);
            break;
          case kSpace:
            PostKey(GetFocus(), VK_SPACE);
            break;
        }
        break;
      case Act::Select:
        SendMessageW(bpm, EM_SETSEL, static_cast<WPARAM>(step.a), step.b);
        break;
      case Act::Click:
        SendMessageW(control, BM_CLICK, 0, 0);
        break;
      case Act::Choose:
        ChooseSampleRate(dialog, step.a);
        break;
      case Act::Paste:
        SetClipboardText(dialog, step.text);
        SendMessageW(bpm, WM_CHAR, 22, 1);  // Ctrl+V as the edit box receives it
        break;
      case Act::Focus:
        SetFocus(control);
        break;
      case Act::ExpectText:
        EXPECT_EQ(TextOf(control), step.text) << "text of " << step.nId;
        break;
      case Act::ExpectFocus:
        EXPECT_EQ(GetFocus(), control) << "focus on " << step.nId;
        break;
      case Act::ExpectSelection: {
        DWORD start = 0, end = 0;
        // The positions are read through the pointers because the packed return value has just 16
        // bits for each.
        SendMessageW(bpm, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(static_cast<int>(start), step.a) << "selection start";
        EXPECT_EQ(static_cast<int>(end), step.b) << "selection end";
        break;
      }
      case Act::ExpectChecked:
        // Goes through all the unit buttons, so the named one must be checked and the others must
        // not be.
        for (int id : kUnitIds) {
          EXPECT_EQ(IsDlgButtonChecked(dialog, id) == BST_CHECKED, id == step.nId)
              << "unit button " << id;
        }
        break;
    }
  };
}

class WindowStory : public testing::TestWithParam<std::size_t> {};

TEST_P(WindowStory, PlaysOnTheWin32Window) {
  const Story& story = WindowStories()[GetParam()];
  std::vector<Action> steps;
  for (const Step& step : story.steps) steps.push_back(Play(step));
  // IDCANCEL is the result of the script's own closing; a step that ended the window with another
  // result fails here.
  EXPECT_EQ(RunScript(steps), IDCANCEL) << "the window was still open at the end";
}

// The story's own words as the test's name: "x 2 and / 2" -> "x_2_and_2".
std::string NameOf(const testing::TestParamInfo<std::size_t>& info) {
  // Test names may hold just letters, digits and underscores. A run of other characters becomes
  // one underscore and a leading run is dropped, but a trailing one stays: "/ 2 (twice)" gives
  // "2_twice_". Names must also be unique, so two stories can't differ in punctuation alone.
  std::string name;
  for (const char c : std::string(WindowStories()[info.param].pszName)) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  return name;
}

// The range excludes its end, so the indices run from 0 to size - 1, one test for each story.
INSTANTIATE_TEST_SUITE_P(Shared, WindowStory,
                         testing::Range<std::size_t>(0, WindowStories().size()), NameOf);

}  // namespace
}  // namespace notravo::win32_tests
