// Numbers given on the command line or on standard input.
#pragma once

#include <string_view>

namespace notravo::table {

// A whole text read as a number above 0 by the calculator's own grammar and
// conversion (ReadNumber's), or why it is not one. Unlike the window's prefix
// reading, nothing may follow the number but white space: "120abc" is refused
// here, where the window would read 120, because a script's typo must not
// pass as a different tempo.
struct PositiveNumber {
  double dValue = 0.0;
  const char* pszProblem = nullptr;  // null when dValue is usable
};
PositiveNumber ReadPositiveNumber(std::string_view text);

}  // namespace notravo::table
