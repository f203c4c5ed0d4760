#include "core/format_two_decimals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace notravo {
namespace {

struct Case {
  double value;
  std::string expected;
};

void ExpectAll(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTwoDecimals(c.value), c.expected) << "value " << std::hexfloat << c.value;
  }
}

// ---- An exact reference that shares no code with the formatter --------------
// glibc writes the exact decimal expansion when asked for enough digits (every
// double's expansion has fewer than 800 significant digits); the rule is then
// applied to that digit string with plain decimal string arithmetic.

// Adds one to a string of decimal digits; true when it carried out of the top.
bool IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

std::string ReferenceFormat(double value) {
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == 0) return "0.00";
  const std::string sign = value < 0 ? "-" : "";
  char text[1024];
  std::snprintf(text, sizeof text, "%.800e", std::fabs(value));
  const std::string s(text);
  const auto e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1);
  const std::string all = s.substr(0, 1) + s.substr(2, e - 2);

  // 17 significant digits, the 17th rounded up when the 18th is 5 or more.
  std::string sig = all.substr(0, 17);
  int integerDigits = exponent + 1;
  if (all[17] >= '5' && IncrementDigits(sig)) {
    sig = "1" + sig.substr(0, 16);
    ++integerDigits;
  }
  // Fixed-point digits down to the third decimal; zeros past the 17th digit.
  const int intLen = std::max(integerDigits, 1);
  std::string fixed;
  for (int place = intLen - 1; place >= -3; --place) {
    const int i = integerDigits - 1 - place;
    fixed += (i >= 0 && i < 17) ? sig[static_cast<std::size_t>(i)] : '0';
  }
  std::string upToHundredths = fixed.substr(0, fixed.size() - 1);
  if (fixed.back() >= '5' && IncrementDigits(upToHundredths)) upToHundredths = "1" + upToHundredths;
  std::string integer = upToHundredths.substr(0, upToHundredths.size() - 2);
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  return sign + integer + "." + upToHundredths.substr(upToHundredths.size() - 2);
}

// ---- Tables -----------------------------------------------------------------

TEST(FormatTwoDecimals, PublishedExamples) {
  ExpectAll({
      {0.0, "0.00"},
      {0.5, "0.50"},
      {0.004, "0.00"},
      {0.005, "0.01"},
      {15.625, "15.63"},
      {0.105, "0.11"},
      {1.005, "1.00"},
      {99.999, "100.00"},
      {120.0, "120.00"},
      {1171.875, "1171.88"},
  });
}

// The exact value lies exactly halfway: rounded up, never to even.
TEST(FormatTwoDecimals, ExactTiesRoundUp) {
  ExpectAll({
      {0.125, "0.13"},
      {0.375, "0.38"},
      {3.125, "3.13"},
      {15.625, "15.63"},
      {78.125, "78.13"},
      {1024.875, "1024.88"},
      {123456789012345.125, "123456789012345.13"},  // tie in the 18th digit
  });
}

// The double lies just below a half. When its 17-digit form is the half it is
// rounded up; when the 17-digit form stays below, it is rounded down.
TEST(FormatTwoDecimals, NearTies) {
  ExpectAll({
      {0.105, "0.11"},
      {1.335, "1.34"},
      {100.005, "100.01"},
      {2.675, "2.67"},
      {1.005, "1.00"},
      {0.045, "0.04"},
      {1.015, "1.01"},
      {std::nextafter(0.125, 0.0), "0.12"},
      {std::nextafter(1024.875, 0.0), "1024.87"},
      {std::nextafter(1e6 + 0.125, 0.0), "1000000.12"},
      {0.115, "0.12"},  // just above the half
  });
}

TEST(FormatTwoDecimals, LargeValuesPadWithZeros) {
  ExpectAll({
      {1000000000000000.125, "1000000000000000.10"},
      {std::ldexp(1.0, 60), "1152921504606847000.00"},
      {std::ldexp(1.0, 53), "9007199254740992.00"},
      {1e17, "100000000000000000.00"},
      {1e130, "10000000000000001" + std::string(114, '0') + ".00"},
      {std::numeric_limits<double>::max(), "17976931348623157" + std::string(292, '0') + ".00"},
  });
}

TEST(FormatTwoDecimals, SmallAndSpecialValues) {
  ExpectAll({
      {std::numeric_limits<double>::denorm_min(), "0.00"},
      {std::numeric_limits<double>::min(), "0.00"},
      {1e-300, "0.00"},
      {0.00499999999999999999, "0.01"},  // the double nearest is 0.005
      {0.0049999999999999, "0.00"},
      {-0.0, "0.00"},
      {-2.5, "-2.50"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  });
  EXPECT_EQ(FormatTwoDecimals(std::nan("")), "nan");
}

TEST(FormatTwoDecimals, ReferenceAgreesOnPublishedExamples) {
  // The reference itself must follow the rule, or the comparisons prove nothing.
  EXPECT_EQ(ReferenceFormat(15.625), "15.63");
  EXPECT_EQ(ReferenceFormat(0.105), "0.11");
  EXPECT_EQ(ReferenceFormat(1000000000000000.125), "1000000000000000.10");
  EXPECT_EQ(ReferenceFormat(std::ldexp(1.0, 60)), "1152921504606847000.00");
  EXPECT_EQ(ReferenceFormat(123456789012345.125), "123456789012345.13");
}

// ---- Randomised comparison with the exact reference -------------------------

TEST(FormatTwoDecimals, MatchesExactReferenceOnEveryMagnitude) {
  std::mt19937_64 random(20261214);
  for (int i = 0; i < 100000; ++i) {
    // Uniform bit patterns: every exponent equally often, subnormals included.
    const double value = std::bit_cast<double>(random() & 0x7fefffffffffffffULL);
    ASSERT_EQ(FormatTwoDecimals(value), ReferenceFormat(value)) << std::hexfloat << value;
  }
}

TEST(FormatTwoDecimals, MatchesExactReferenceOnTypicalResults) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> typical(0.01, 200000.0);
  std::uniform_int_distribution<long long> thousandths(0, 200000000);
  for (int i = 0; i < 100000; ++i) {
    const double value = typical(random);
    ASSERT_EQ(FormatTwoDecimals(value), ReferenceFormat(value)) << std::hexfloat << value;
    // Decimal texts ending in 5 in the third place: ties and near-ties.
    const double tie = static_cast<double>(thousandths(random) * 10 + 5) / 10000.0;
    for (double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9)}) {
      ASSERT_EQ(FormatTwoDecimals(v), ReferenceFormat(v)) << std::hexfloat << v;
    }
  }
}

TEST(FormatTwoDecimals, MatchesExactReferenceAroundTheSeventeenthDigit) {
  // Values from 10^13 to 10^20, where the 17th significant digit meets the
  // decimals, and integers past 2^53.
  std::mt19937_64 random(99);
  std::uniform_real_distribution<double> exponent(13.0, 20.0);
  for (int i = 0; i < 50000; ++i) {
    const double value = std::pow(10.0, exponent(random));
    for (double v : {value, std::nextafter(value, 0.0), std::floor(value) + 0.125}) {
      ASSERT_EQ(FormatTwoDecimals(v), ReferenceFormat(v)) << std::hexfloat << v;
    }
  }
}

TEST(FormatTwoDecimals, BufferFormMatchesStringForm) {
  char buffer[kFormatBufferSize];
  const double largest = std::numeric_limits<double>::max();
  const std::size_t length = FormatTwoDecimalsTo(-largest, buffer);
  EXPECT_EQ(std::string(buffer, length), "-" + FormatTwoDecimals(largest));
  EXPECT_LE(length, kFormatBufferSize);
}

}  // namespace
}  // namespace notravo
