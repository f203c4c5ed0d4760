#include "core/format_two_decimals.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "core/exact_decimal.h"
#include "core/ieee_double.h"

namespace notravo {
namespace {

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 u128;
#endif

template <std::size_t N>
constexpr std::array<std::uint64_t, N> MakePowers(std::uint64_t base) {
  std::array<std::uint64_t, N> powers{};
  std::uint64_t p = 1;
  for (auto& entry : powers) {
    entry = p;
    p *= base;
  }
  return powers;
}
constexpr auto kPow10 = MakePowers<20>(10);  // 10^0 .. 10^19, all below 2^64
constexpr auto kPow5 = MakePowers<28>(5);    // 5^0 .. 5^27, all below 2^64
constexpr std::uint64_t kTen17 = kPow10[17];
constexpr int kMaxFastScale = static_cast<int>(kPow5.size()) - 1;

// A positive value rounded to 17 significant digits: digits * 10^-scale, with
// 10^16 <= digits <= 10^17 (10^17 only after a carry out of the 17th digit).
struct Rounded17 {
  std::uint64_t digits;
  int scale;
};

// floor(log10(2^exp2)) for the exponents of doubles.
constexpr int FloorLog10Pow2(int exp2) {
  return (exp2 * 78913) >> 18;
}

#if defined(__SIZEOF_INT128__)
// The fast path: v = mantissa * 2^exp2 scaled by 10^scale in 128-bit integers,
// exact because the remainder decides the rounding bit for bit. Fails (false)
// outside the range where the product and shift fit.
bool TryRound17Fast(std::uint64_t mantissa, int exp2, int decimalDigits, Rounded17& out) {
  for (int scale = 17 - decimalDigits; scale >= 0 && scale <= kMaxFastScale; --scale) {
    const u128 n = static_cast<u128>(mantissa) * kPow5[static_cast<std::size_t>(scale)];
    const int shift = exp2 + scale;  // v * 10^scale = n * 2^shift
    std::uint64_t quotient = 0;
    bool roundUp = false;
    if (shift >= 0) {
      // Integer result below 10^18 whenever the digit estimate holds.
      if (shift > 60) return false;
      quotient = static_cast<std::uint64_t>(n << shift);
    } else {
      const int down = -shift;
      if (down >= 127) return false;
      const u128 q = n >> down;
      const u128 rest = n - (q << down);
      roundUp = rest >= (static_cast<u128>(1) << (down - 1));
      quotient = static_cast<std::uint64_t>(q);
    }
    if (quotient >= kTen17) continue;  // one digit more than estimated
    assert(quotient >= kTen17 / 10);
    out = {quotient + (roundUp ? 1 : 0), scale};
    return true;
  }
  return false;
}
#else
// Without 128-bit integers (32-bit targets) every value takes the exact path.
bool TryRound17Fast(std::uint64_t, int, int, Rounded17&) {
  return false;
}
#endif

// The slow path, for the far ends of the range: the exact expansion.
Rounded17 Round17Exact(std::uint64_t mantissa, int exp2) {
  const LeadingDigits lead = ExactLeadingDigits(mantissa, exp2);
  std::uint64_t digits = 0;
  for (std::size_t i = 0; i < 17; ++i) digits = digits * 10 + lead.digits[i];
  if (lead.digits[17] >= 5) ++digits;
  return {digits, 17 - lead.nIntegerDigits};
}

char* WriteUnsigned(std::uint64_t value, char* out) {
  char scratch[24];
  char* p = scratch + sizeof scratch;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  const auto length = static_cast<std::size_t>(scratch + sizeof scratch - p);
  std::memcpy(out, p, length);
  return out + length;
}

// Hundredths as "integer.dd".
char* WriteHundredths(std::uint64_t hundredths, char* out) {
  out = WriteUnsigned(hundredths / 100, out);
  const auto cents = static_cast<unsigned>(hundredths % 100);
  *out++ = '.';
  *out++ = static_cast<char>('0' + cents / 10);
  *out++ = static_cast<char>('0' + cents % 10);
  return out;
}

// Second rounding: the 17-digit number to two decimals, half up on the third.
char* WriteRounded(Rounded17 r, char* out) {
  if (r.scale < 0) {
    // 10^17 and above: every place past the 17th digit is a zero.
    out = WriteUnsigned(r.digits, out);
    const auto zeros = static_cast<std::size_t>(-r.scale);
    std::memset(out, '0', zeros);
    out += zeros;
    std::memcpy(out, ".00", 3);
    return out + 3;
  }
  if (r.scale <= 2) {
    return WriteHundredths(r.digits * kPow10[static_cast<std::size_t>(2 - r.scale)], out);
  }
  const int cut = r.scale - 2;                   // digits below the hundredths
  if (cut > 19) return WriteHundredths(0, out);  // below 0.005 (digits <= 10^17)
  const std::uint64_t divisor = kPow10[static_cast<std::size_t>(cut)];
  std::uint64_t hundredths = r.digits / divisor;
  if (r.digits % divisor >= divisor / 2) ++hundredths;
  return WriteHundredths(hundredths, out);
}

}  // namespace

std::size_t FormatTwoDecimalsTo(double value, char* buffer) {
  char* out = buffer;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

  if (biased == 0x7ff) {
    const char* text = fraction != 0 ? "nan" : (negative ? "-inf" : "inf");
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
  }
  if (biased == 0 && fraction == 0) {
    std::memcpy(out, "0.00", 4);
    return 4;
  }
  if (negative) *out++ = '-';

  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int exp2 = biased == 0 ? -1074 : biased - 1075;
  const int floorLog2 = exp2 + 63 - std::countl_zero(mantissa);
  // 10^(estimate - 1) <= |v| < 10^(estimate + 1): the loop corrects by one.
  const int estimate = FloorLog10Pow2(floorLog2) + 1;

  Rounded17 rounded{};
  if (!TryRound17Fast(mantissa, exp2, estimate, rounded)) rounded = Round17Exact(mantissa, exp2);
  out = WriteRounded(rounded, out);
  return static_cast<std::size_t>(out - buffer);
}

std::string FormatTwoDecimals(double value) {
  char buffer[kFormatBufferSize];
  return std::string(buffer, FormatTwoDecimalsTo(value, buffer));
}

}  // namespace notravo
