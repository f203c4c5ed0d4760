// Exact leading decimal digits of mantissa * 2^exp2, by big-integer arithmetic.
// Used where 128-bit arithmetic cannot hold the scaled value (the far ends of
// the double range); slow but exact for every finite double.
#pragma once

#include <array>
#include <cstdint>

namespace notravo {

struct LeadingDigits {
  std::array<std::uint8_t, 18> digits;  // first 18 significant digits, cut, not rounded
  int nIntegerDigits;                   // value = 0.d1d2... * 10^nIntegerDigits
};

// mantissa must be non-zero.
LeadingDigits ExactLeadingDigits(std::uint64_t mantissa, int exp2);

}  // namespace notravo
