// Numbers given on the command line or on standard input.
#pragma once

#include <string_view>

namespace notravo::table {

// A whole text read as a number above 0, or why it is not one. The text must
// pass the tempo box's own test (the complete reading of core/number_text.h,
// range included), so the command line refuses what the box refuses. Unlike
// the box, white space after the number is allowed, so that lines from files
// with CRLF line ends and arguments such as "120 " read as they look; unlike
// the window's prefix reading, nothing else may follow: "120abc" is refused
// here, where the window would read 120, because a script's typo must not
// pass as a different tempo.
struct PositiveNumber {
  double dValue = 0.0;
  const char* pszProblem = nullptr;  // null when dValue is usable
};
PositiveNumber ReadPositiveNumber(std::string_view text);

}  // namespace notravo::table
