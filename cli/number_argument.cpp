#include "cli/number_argument.h"

#include <cmath>

#include "core/number_text.h"

namespace notravo::table {

NumberArgument ReadFiniteNumber(std::string_view text) {
  while (!text.empty() && IsNumberSpace(text.back())) text.remove_suffix(1);
  const CompleteRealNumber number = ReadCompleteRealNumber(text);
  switch (number.status) {
    case CompleteNumberStatus::NotANumber:
      return {0.0, "is not a number"};
    case CompleteNumberStatus::OutOfRange:
      // Beyond the largest double every result would be 0.00 or inf, and
      // below the smallest normal one the box refuses it as well.
      return {0.0, std::abs(number.dValue) < 1.0 ? "is too close to 0" : "is too large"};
    case CompleteNumberStatus::Complete:
      break;
  }
  return {number.dValue, nullptr};
}

NumberArgument ReadPositiveNumber(std::string_view text) {
  const NumberArgument number = ReadFiniteNumber(text);
  if (number.pszProblem == nullptr && !(number.dValue > 0.0)) {
    return {number.dValue, "is not above 0"};
  }
  return number;
}

}  // namespace notravo::table
