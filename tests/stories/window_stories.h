// What a user does in the calculator window and what they then see, written
// once for every toolkit: each toolkit's test interprets these steps with its
// own means of typing, clicking and reading the window.
#pragma once

#include <string>
#include <vector>

#include "ui/resource.h"

namespace notravo::stories {

enum class Act {
  Type,             // pszText typed into the focused control, character by character
  Key,              // nKey pressed on the focused control
  Select,           // the tempo box's selection set to a..b
  Click,            // the button nId clicked with the mouse
  Choose,           // entry a of the sample-rate list chosen
  Paste,            // pszText put on the clipboard, then the paste shortcut
  Focus,            // the control nId given the focus
  ExpectText,       // control nId shows pszText
  ExpectFocus,      // control nId holds the focus
  ExpectSelection,  // the tempo box's selection is a..b
  ExpectChecked,    // unit button nId is pressed in, the other two are not
};

enum Key { kBackspace, kDelete, kLeft, kEnd, kEnter, kEscape, kSpace };

struct Step {
  Act act;
  int nId = 0;
  std::string text;
  int a = 0;
  int b = 0;
};

struct Story {
  const char* pszName;
  std::vector<Step> steps;
};

inline Step Type(std::string text) {
  return {Act::Type, 0, std::move(text)};
}
inline Step Press(Key key) {
  return {Act::Key, 0, {}, key};
}
inline Step Select(int a, int b) {
  return {Act::Select, IDC_BPM, {}, a, b};
}
inline Step Click(int nId) {
  return {Act::Click, nId, {}};
}
inline Step Choose(int entry) {
  return {Act::Choose, IDC_SAMPLERATE, {}, entry};
}
inline Step Paste(std::string text) {
  return {Act::Paste, IDC_BPM, std::move(text)};
}
inline Step Focus(int nId) {
  return {Act::Focus, nId, {}};
}
inline Step Shows(int nId, std::string text) {
  return {Act::ExpectText, nId, std::move(text)};
}
inline Step Focused(int nId) {
  return {Act::ExpectFocus, nId, {}};
}
inline Step Selected(int a, int b) {
  return {Act::ExpectSelection, IDC_BPM, {}, a, b};
}
inline Step Checked(int nId) {
  return {Act::ExpectChecked, nId, {}};
}

inline const std::string kPrompt = " Status: Please enter number above 0.";
inline std::string StatusMs(const char* bpm) {
  return std::string(" Status: Beat lengths in ms @ ") + bpm + " BPM";
}

inline const std::vector<Story>& WindowStories() {
  static const std::vector<Story> stories = {
      {"start state",
       {Shows(IDC_BPM, ""), Focused(IDC_BPM), Checked(IDC_UNIT_MS), Shows(IDC_STATUS, " Status:"),
        Shows(IDC_SAMPLERATE, ""), Shows(IDC_NOTE_1_1, ""), Shows(IDC_NOTE_1_256T, "")}},
      {"typing 12 then 5",
       {Type("12"), Shows(IDC_NOTE_1_4, "5000.00"), Type("5"),
        Shows(IDC_STATUS, StatusMs("125.00")), Shows(IDC_NOTE_1_4, "480.00"), Focused(IDC_BPM)}},
      {"a letter is refused",
       {Type("12"), Type("x"), Shows(IDC_BPM, "12"), Selected(2, 2),
        Shows(IDC_STATUS, StatusMs("12.00"))}},
      {"a letter over the whole text keeps it selected",
       {Type("120"), Select(0, 3), Type("x"), Shows(IDC_BPM, "120"), Selected(0, 3), Type("9"),
        Shows(IDC_BPM, "9")}},
      {"an exponent letter waits for its digits",
       {Type("12"), Type("e"), Shows(IDC_BPM, "12"), Select(1, 1), Type("e"), Shows(IDC_BPM, "1e2"),
        Shows(IDC_STATUS, StatusMs("100.00"))}},
      {"paste of words refused, of a number accepted",
       {Type("120"), Select(1, 3), Paste("12 beats"), Shows(IDC_BPM, "120"), Selected(1, 3),
        Select(0, 3), Paste("140"), Shows(IDC_BPM, "140"), Shows(IDC_STATUS, StatusMs("140.00"))}},
      {"backspace restores the selection of the last saved keystroke",
       {Type("15"), Press(kLeft), Type("e"), Shows(IDC_BPM, "1e5"), Press(kEnd), Press(kBackspace),
        Shows(IDC_BPM, "1e5"), Selected(1, 1)}},
      {"delete refused the same way",
       {Type("15"), Press(kLeft), Type("e"), Press(kEnd), Press(kLeft), Press(kDelete),
        Shows(IDC_BPM, "1e5"), Selected(1, 1)}},
      {"deleting everything asks for a number and keeps the results",
       {Type("120"), Select(0, 3), Press(kBackspace), Shows(IDC_BPM, ""),
        Shows(IDC_STATUS, kPrompt), Shows(IDC_NOTE_1_4, "500.00")}},
      {"x 2 and / 2 on a valid tempo",
       {Type("120"), Click(IDC_DOUBLE), Shows(IDC_BPM, "240.00"),
        Shows(IDC_STATUS, StatusMs("240.00")), Shows(IDC_NOTE_1_4, "250.00"), Focused(IDC_BPM),
        Click(IDC_HALVE), Click(IDC_HALVE), Shows(IDC_BPM, "60.00"),
        Shows(IDC_NOTE_1_4, "1000.00")}},
      {"x 2 and / 2 on an empty tempo",
       {Click(IDC_DOUBLE), Shows(IDC_BPM, ""), Shows(IDC_STATUS, kPrompt), Focused(IDC_BPM),
        Click(IDC_HALVE), Shows(IDC_BPM, ""), Focused(IDC_BPM)}},
      {"halving stops at 0.01",
       {Type("0.01"), Click(IDC_HALVE), Shows(IDC_BPM, "0.01"),
        Shows(IDC_STATUS, StatusMs("0.01"))}},
      {"unit clicks recalculate and focus the tempo",
       {Type("120"), Click(IDC_UNIT_HZ), Checked(IDC_UNIT_HZ),
        Shows(IDC_STATUS, " Status: Beat lengths in hz @ 120.00 BPM"), Shows(IDC_NOTE_1_4, "2.00"),
        Focused(IDC_BPM), Focus(IDC_SAMPLERATE), Click(IDC_UNIT_HZ), Checked(IDC_UNIT_HZ),
        Focused(IDC_BPM)}},
      {"sample rates",
       {Type("120"), Click(IDC_UNIT_SAMPLES), Shows(IDC_NOTE_1_4, "20550.00"), Choose(2),
        Shows(IDC_SAMPLERATE, "48000"), Shows(IDC_NOTE_1_4, "24000.00"), Choose(0),
        Shows(IDC_NOTE_1_4, "11025.00")}},
      {"enter and escape do nothing",
       {Type("120"), Press(kEnter), Press(kEscape), Shows(IDC_BPM, "120"), Focus(IDC_DOUBLE),
        Press(kEnter), Press(kEscape), Shows(IDC_BPM, "120"), Focused(IDC_DOUBLE)}},
      {"space presses a focused button",
       {Type("120"), Focus(IDC_DOUBLE), Press(kSpace), Shows(IDC_BPM, "240.00"), Focused(IDC_BPM)}},
  };
  return stories;
}

}  // namespace notravo::stories
