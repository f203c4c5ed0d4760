// Numbers given on the command line or on standard input.
#pragma once

#include <string_view>

namespace notravo::table {

// A whole text read as a number, or why it is not one. The text must
// pass the tempo box's own test (the complete reading of core/number_text.h,
// range included), so the command line refuses what the box refuses. Unlike
// the box, white space after the number is allowed, so that lines from files
// with CRLF line ends and arguments such as "120 " read as they look; unlike
// the window's prefix reading, nothing else may follow: "120abc" is refused
// here, where the window would read 120, because a script's typo must not
// pass as a different tempo.
struct NumberArgument {
  double dValue = 0.0;
  const char* pszProblem = nullptr;  // null when dValue is usable
};
// Any finite number in the box's range: zero and negative numbers included.
NumberArgument ReadFiniteNumber(std::string_view text);
// The same, and above 0.
NumberArgument ReadPositiveNumber(std::string_view text);

}  // namespace notravo::table
