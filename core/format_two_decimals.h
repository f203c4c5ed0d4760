// The one rule by which the system writes numbers.
//
// The value's exact decimal expansion is first taken to 17 significant digits
// (half up on the 18th digit), then that 17-digit number is rounded to two
// decimals (half up on the third); places past the 17th significant digit are
// zeros. So 15.625 gives 15.63, the double nearest 0.105 gives 0.11 and 2^60
// gives 1152921504606847000.00, where a ties-to-even printf would differ.
// Infinities are written "inf" and "-inf", not-a-number "nan". Nothing is cut.
#pragma once

#include <cstddef>
#include <string>

namespace notravo {

// Enough for the largest double: sign, 309 digits, point and two decimals.
inline constexpr std::size_t kFormatBufferSize = 320;

// Writes the text into the caller's buffer (at least kFormatBufferSize bytes,
// no terminating zero) and returns its length. No allocation, no locale.
std::size_t FormatTwoDecimalsTo(double value, char* buffer);

std::string FormatTwoDecimals(double value);

}  // namespace notravo
