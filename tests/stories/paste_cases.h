// Pastes with line breaks and tabs, written once for every toolkit: the text
// in the box before, the selection the paste replaces, the clipboard, and what
// a one-line box then holds (kept) and what the tempo box, after its filter,
// shows. The kept texts are what the Windows edit box makes of each paste
// under Wine; the Qt binding must make the same.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace notravo::stories {

struct PasteCase {
  const char* pszName;
  std::string before;
  std::size_t nSelStart;
  std::size_t nSelEnd;
  std::string pasted;
  std::string kept;   // what a plain one-line box holds after the paste
  std::string shown;  // what the tempo box shows, after its filter
};

inline std::vector<PasteCase> PasteCases() {
  return {
      {"trailing line feed", "", 0, 0, "120\n", "120", "120"},
      {"trailing CR+LF", "", 0, 0, "120\r\n", "120", "120"},
      {"trailing CR alone, kept and refused", "", 0, 0, "120\r", "120\r", ""},
      {"leading line feed pastes nothing", "", 0, 0, "\n120", "", ""},
      {"leading CR+LF pastes nothing", "", 0, 0, "\r\n120", "", ""},
      {"twenty leading line feeds", "", 0, 0, std::string(20, '\n') + "120", "", ""},
      {"leading CR alone is kept", "", 0, 0, "\r120", "\r120", "\r120"},
      {"leading tab is kept", "", 0, 0, "\t120", "\t120", "\t120"},
      {"line feed inside the number", "", 0, 0, "12\n0", "12", "12"},
      {"CR before, line feed later", "", 0, 0, "1\r2\n3", "1\r2", ""},
      {"only the CR next to the line feed goes", "", 0, 0, "12\r\r\n0", "12\r", ""},
      {"LF+CR", "9", 0, 0, "12\n\r0", "129", "129"},
      {"into the middle of a number", "9", 1, 1, "120\n", "9120", "9120"},
      {"over a selection, nothing left to paste", "12345", 1, 3, "\n77", "145", "145"},
      {"over the whole text", "60", 0, 2, "120\r\n", "120", "120"},
      {"over a selection that starts like the paste", "120", 0, 3, "12\n", "12", "12"},
      {"a line feed alone", "120", 3, 3, "\n", "120", "120"},
  };
}

}  // namespace notravo::stories
