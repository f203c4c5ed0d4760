#include "core/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/ieee_double.h"

namespace notravo {
namespace {

constexpr bool IsExponentLetter(char c) {
  return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

// Exponents beyond this only ever mean "infinity" or "zero", even after the
// point position of a text of any length is added.
constexpr long long kExponentLimit = 1'000'000'000'000'000LL;

// Enough significant digits to decide the rounding of any decimal number to
// double (a halfway point between two doubles has at most 767 of them); the
// digits past these are stood in for by one non-zero sticky digit.
constexpr std::size_t kMaxSignificantDigits = 800;

}  // namespace

RealNumberScan ScanRealNumber(std::string_view text) {
  RealNumberScan scan;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && IsNumberSpace(text[i])) ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    scan.bNegative = text[i] == '-';
    ++i;
  }
  const std::size_t mantissaBegin = i;
  std::size_t digits = 0;
  while (i < n && IsDecimalDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDecimalDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return RealNumberScan{};

  scan.bFound = true;
  scan.nMantissaBegin = mantissaBegin;
  scan.nMantissaEnd = i;
  scan.nEnd = i;

  if (i < n && IsExponentLetter(text[i])) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      negative = text[j] == '-';
      ++j;
    }
    if (j < n && IsDecimalDigit(text[j])) {
      long long exponent = 0;
      for (; j < n && IsDecimalDigit(text[j]); ++j) {
        if (exponent < kExponentLimit) exponent = exponent * 10 + (text[j] - '0');
      }
      scan.nExponent = negative ? -exponent : exponent;
      scan.nEnd = j;
    }
  }
  return scan;
}

NearestDoubleResult NearestDouble(std::string_view text, const RealNumberScan& scan) {
  if (!scan.bFound) return {0.0, false};
  const double zero = scan.bNegative ? -0.0 : 0.0;
  const double infinity = scan.bNegative ? -std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::infinity();

  // Normalise to 0.DIGITS * 10^exponent10 without leading or trailing zeros.
  const std::string_view mantissa =
      text.substr(scan.nMantissaBegin, scan.nMantissaEnd - scan.nMantissaBegin);
  std::size_t first = 0;
  long long integerDigits = 0;
  bool afterPoint = false;
  for (; first < mantissa.size(); ++first) {
    const char c = mantissa[first];
    if (c == '.') {
      afterPoint = true;
    } else if (c != '0') {
      break;
    } else if (afterPoint) {
      --integerDigits;
    }
  }
  if (first == mantissa.size()) return {zero, false};  // all zeros, any exponent
  std::size_t last = mantissa.size();
  while (mantissa[last - 1] == '0' || mantissa[last - 1] == '.') --last;
  if (!afterPoint) {
    for (std::size_t k = first; k < mantissa.size() && mantissa[k] != '.'; ++k) ++integerDigits;
  }

  const long long exponent10 = integerDigits + scan.nExponent;
  if (exponent10 > 310) return {infinity, false};
  if (exponent10 < -330) return {zero, true};

  // "0." digits [sticky] "e" exponent, bounded in size whatever the text.
  std::array<char, kMaxSignificantDigits + 40> buffer;
  std::size_t length = 0;
  buffer[length++] = '0';
  buffer[length++] = '.';
  std::size_t kept = 0;
  bool truncated = false;
  for (std::size_t k = first; k < last; ++k) {
    if (mantissa[k] == '.') continue;
    if (kept == kMaxSignificantDigits) {
      truncated = true;  // some later digit is non-zero: trailing zeros were cut
      break;
    }
    buffer[length++] = mantissa[k];
    ++kept;
  }
  if (truncated) buffer[length++] = '1';
  buffer[length++] = 'e';
  const auto [end, ec] =
      std::to_chars(buffer.data() + length, buffer.data() + buffer.size(), exponent10);
  (void)ec;
  length = static_cast<std::size_t>(end - buffer.data());

  double value = 0.0;
  const auto result = std::from_chars(buffer.data(), buffer.data() + length, value);
  if (result.ec == std::errc::result_out_of_range) {
    return exponent10 > 0 ? NearestDoubleResult{infinity, false} : NearestDoubleResult{zero, true};
  }
  if (scan.bNegative) value = -value;
  return {value, value == 0.0};
}

double ReadNumber(std::string_view text) {
  return NearestDouble(text, ScanRealNumber(text)).dValue;
}

CompleteRealNumber ReadCompleteRealNumber(std::string_view text) {
  const RealNumberScan scan = ScanRealNumber(text);
  if (!scan.bFound || scan.nEnd != text.size()) return {};
  const NearestDoubleResult nearest = NearestDouble(text, scan);
  const double magnitude = std::fabs(nearest.dValue);
  const bool inRange = !nearest.bUnderflow && !std::isinf(nearest.dValue) &&
                       (magnitude == 0.0 || magnitude >= std::numeric_limits<double>::min());
  return {inRange ? CompleteNumberStatus::Complete : CompleteNumberStatus::OutOfRange,
          nearest.dValue};
}

}  // namespace notravo
