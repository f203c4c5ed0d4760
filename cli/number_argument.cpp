#include "cli/number_argument.h"

#include <cmath>

#include "core/number_text.h"

namespace notravo::table {

PositiveNumber ReadPositiveNumber(std::string_view text) {
  while (!text.empty() && IsNumberSpace(text.back())) text.remove_suffix(1);
  const RealNumberScan scan = ScanRealNumber(text);
  if (!scan.bFound || scan.nEnd != text.size()) return {0.0, "is not a number"};
  const double value = NearestDouble(text, scan).dValue;
  if (!(value > 0.0)) return {value, "is not above 0"};
  // Beyond the largest double every result would be 0.00 or inf: refused
  // rather than shown as if it were a tempo.
  if (std::isinf(value)) return {value, "is too large"};
  return {value, nullptr};
}

}  // namespace notravo::table
