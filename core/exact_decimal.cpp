/*
 * Computes mantissa * 2^exp2 as one big decimal integer and reads off its first 18 digits.
 * ExactLeadingDigits loads the mantissa into limbs, multiplies it by a power of 2 or 5, then has
 * Leading turn the limbs into digits and a digit count. A negative exp2 is not divided out; it
 * only shifts the decimal point in that count.
 */
#include "core/exact_decimal.h"

#include <cassert>
#include <cstddef>

namespace notravo {
namespace {

// Little-endian limbs in base 10^9. The largest product needed,
// (2^53) * 5^1074, has 767 decimal digits: 86 limbs.
class DecimalBigInt {
 public:
  explicit DecimalBigInt(std::uint64_t value) {
    do {
      m_limbs[m_nSize++] = static_cast<std::uint32_t>(value % kBase);
      value /= kBase;
    } while (value != 0);
  }

  void MultiplyBy(std::uint32_t factor) {  // factor < 2^31
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < m_nSize; ++i) {
      const std::uint64_t product = std::uint64_t{m_limbs[i]} * factor + carry;
      m_limbs[i] = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    // The carry left here is below factor but can still exceed one limb: 1220703124 becomes the
    // limbs 220703124 and 1.
    while (carry != 0) {
      assert(m_nSize < m_limbs.size());
      m_limbs[m_nSize++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
  }

  // chunk must equal base^chunkExponent and stay below 2^31 for MultiplyBy; the leftover power is
  // smaller still. 5^30 takes 5^13 twice, then 5^4 = 625.
  void MultiplyByPower(std::uint32_t base, std::uint32_t chunk, int chunkExponent, int exponent) {
    for (; exponent >= chunkExponent; exponent -= chunkExponent) MultiplyBy(chunk);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= base;
    MultiplyBy(rest);
  }

  // Writes the leading digits and returns the total number of digits.
  int Leading(std::array<std::uint8_t, 18>& digits) const {
    std::size_t written = 0;
    int total = 0;
    for (std::size_t i = m_nSize; i-- > 0;) {
      std::uint8_t limbDigits[9];
      std::uint32_t limb = m_limbs[i];
      for (int k = 8; k >= 0; --k) {
        limbDigits[k] = static_cast<std::uint8_t>(limb % 10);
        limb /= 10;
      }
      int k = 0;
      if (i + 1 == m_nSize) {
        while (k < 8 && limbDigits[k] == 0) ++k;  // no leading zeros in the top limb
      }
      // total keeps counting once the 18 places are full, because the caller places the point by
      // the full length.
      for (; k < 9; ++k, ++total) {
        if (written < digits.size()) digits[written++] = limbDigits[k];
      }
    }
    for (; written < digits.size(); ++written) digits[written] = 0;
    return total;
  }

 private:
  static constexpr std::uint32_t kBase = 1000000000;
  std::array<std::uint32_t, 90> m_limbs{};
  std::size_t m_nSize = 0;
};

}  // namespace

LeadingDigits ExactLeadingDigits(std::uint64_t mantissa, int exp2) {
  assert(mantissa != 0);
  DecimalBigInt number(mantissa);
  int pointShift = 0;
  if (exp2 >= 0) {
    number.MultiplyByPower(2, 1u << 30, 30, exp2);
  } else {
    // m * 2^-k = m * 5^k / 10^k
    number.MultiplyByPower(5, 1220703125u, 13, -exp2);
    // Dividing by 10^k moves the point k places: 1 * 2^-3 becomes 125, and 3 digits - 3 = 0 means
    // 0.125 * 10^0.
    pointShift = exp2;
  }
  LeadingDigits result{};
  result.nIntegerDigits = number.Leading(result.digits) + pointShift;
  return result;
}

}  // namespace notravo
