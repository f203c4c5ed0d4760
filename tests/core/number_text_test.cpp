/*
 * Checks how text becomes a double at three levels: ScanRealNumber finds where a number ends,
 * ReadNumber gives the value of the number a text begins with, and ReadCompleteRealNumber takes
 * only a text that is a number to its last character. Tables fix the grammar; long and random
 * texts test the rounding, with strtod as the judge. The two readers part on odd input: ReadNumber
 * answers 0 for a text without a number and infinity on overflow, where the complete reading
 * reports a status instead.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace notravo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct ReadCase {
  const char* name;
  std::string text;
  double expected;
};

TEST(ReadNumber, PrefixReading) {
  const std::vector<ReadCase> cases = {
      {"plain", "120", 120.0},
      {"decimals", "120.0", 120.0},
      {"exponent e", "1.2e2", 120.0},
      {"exponent d", "1.2d2", 120.0},
      {"exponent D with sign", "1.2D+2", 120.0},
      {"exponent E with sign", "1.2E+2", 120.0},
      {"leading white space", " \t\n\v\f\r120", 120.0},
      {"trailing letters ignored", "120bpm", 120.0},
      {"exponent letter without digits", "1.2e", 1.2},
      {"exponent sign without digits", "1.2e+", 1.2},
      {"point then digits", ".5", 0.5},
      {"digits then point", "5.", 5.0},
      {"negative", "-5", -5.0},
      {"plus", "+7", 7.0},
      {"empty", "", 0.0},
      {"lone point", ".", 0.0},
      {"lone minus", "-", 0.0},
      {"letters", "abc", 0.0},
      {"blank between sign and digits", "- 5", 0.0},
      {"no hexadecimal", "0x10", 0.0},
      {"no infinity word", "inf", 0.0},
      {"no nan word", "nan", 0.0},
      {"comma ends the number", "1,5", 1.0},
      {"second point ends it", "1.2.3", 1.2},
      {"overflow", "1e400", kInf},
      {"negative overflow", "-1e400", -kInf},
      {"underflow", "1e-400", 0.0},
      {"zero with huge exponent", "0e999999999999999999999", 0.0},
      {"largest double", "1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"rounds past largest", "1.797693134862315808e308", kInf},
      {"smallest subnormal", "4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"leading zeros", "000000000000000000000120", 120.0},
      {"zeros after point shift", "0.000000000000000000000000000000012e33", 12.0},
  };
  for (const auto& c : cases) {
    const double got = ReadNumber(c.text);
    EXPECT_EQ(got, c.expected) << c.name;
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check: a lone "-" must give
    // plain 0.0, not -0.0.
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.name;
  }
}

TEST(ReadNumber, ScanStopsWhereTheNumberEnds) {
  // The end is an index into the whole text, so skipped blanks count: "  -.5 " ends at 5. An
  // exponent letter or sign belongs to the number only when digits follow: "12e+" ends at 2, but
  // "12e+3x" at 5.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"12", 2}, {"12e", 2}, {"12e+", 2}, {"12e+3x", 5}, {"  -.5 ", 5}, {"5.e3", 4}, {"1d5", 3},
  };
  for (const auto& [text, end] : cases) {
    const auto scan = ScanRealNumber(text);
    EXPECT_TRUE(scan.bFound) << text;
    EXPECT_EQ(scan.nEnd, end) << text;
  }
  // None of these has a digit before the exponent or right after the sign, so no number is found,
  // whatever follows.
  for (const char* text : {"", " ", "+", "-.", ".e5", "e5", " + 5"}) {
    EXPECT_FALSE(ScanRealNumber(text).bFound) << '"' << text << '"';
  }
}

// The nearest double for texts of any length: compared with glibc's strtod,
// which rounds correctly, on long random digit strings and halfway points.
TEST(ReadNumber, CorrectlyRoundedForLongTexts) {
  std::mt19937_64 random(42);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> length(1, 1200);
  std::uniform_int_distribution<int> exponent(-340, 320);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    const int n = length(random);
    for (int k = 0; k < n; ++k) text += static_cast<char>('0' + digit(random));
    // The point goes in after n / 3 digits, and the exponent below takes n / 3 off again. With n =
    // 1200 and a draw of 5, 400 digits stand before the point and the text ends in e-395, so the
    // value stays below 10^5. The draw alone thus sets the magnitude, from underflow to overflow,
    // however long the text is.
    text.insert(text.size() / 3, ".");
    text += "e" + std::to_string(exponent(random) - n / 3);
    // ASSERT ends the test at the first mismatch, since each text can run to over a thousand
    // characters.
    ASSERT_EQ(ReadNumber(text), std::strtod(text.c_str(), nullptr)) << text;
  }
}

TEST(ReadNumber, HalfwayPointsAndStickyDigits) {
  // 2^53 + 1 is halfway between two doubles: ties to even gives 2^53; any
  // non-zero digit however far behind tips it up.
  const std::string halfway = "9007199254740993";
  // Doubles lie 2 apart here, so the neighbours are ...992 and ...994. The lone 1 after 5000 zeros
  // must still count, so a reader that drops far digits without noting a non-zero one would fail
  // the next check.
  EXPECT_EQ(ReadNumber(halfway), 9007199254740992.0);
  EXPECT_EQ(ReadNumber(halfway + "." + std::string(5000, '0') + "1"), 9007199254740994.0);
  EXPECT_EQ(ReadNumber(halfway + "." + std::string(5000, '0')), 9007199254740992.0);
  // A subnormal halfway point, written out to all its 751 significant digits.
  char exact[1200];
  std::snprintf(exact, sizeof exact, "%.800e", std::numeric_limits<double>::denorm_min() * 1.5);
  EXPECT_EQ(ReadNumber(exact), std::strtod(exact, nullptr));
}

TEST(ReadNumber, MillionDigitTextsReadWhole) {
  // Digits and exponent cancel: 10^1000000 times 10^-1000000 is 1. Judging the range by the
  // exponent alone, or capping it early, would give 0 here and infinity for the second text.
  std::string text = "1" + std::string(1'000'000, '0') + "e-1000000";
  EXPECT_EQ(ReadNumber(text), 1.0);
  text = "0." + std::string(1'000'000, '0') + "5e1000001";
  EXPECT_EQ(ReadNumber(text), 5.0);
}

// The complete reading tells a text that is no number from one out of range,
// so that each reader can say which; the value comes with a complete one.
TEST(ReadCompleteRealNumber, StatusAndValue) {
  using enum CompleteNumberStatus;
  struct Case {
    std::string text;
    CompleteNumberStatus status;
    double value;  // checked when Complete
  };
  // Blanks may lead but not trail. A zero is complete whatever its exponent, while 1e-320, which a
  // subnormal could hold, is already out of range; the smallest normal double still passes.
  const std::vector<Case> cases = {
      {"120", Complete, 120},     {" \t-1.5d1", Complete, -15},
      {"-0e-99999", Complete, 0}, {"2.2250738585072014e-308", Complete, 2.2250738585072014e-308},
      {"", NotANumber, 0},        {" ", NotANumber, 0},
      {"120 ", NotANumber, 0},    {"1e", NotANumber, 0},
      {"inf", NotANumber, 0},     {"1e-320", OutOfRange, 0},
      {"-1e-400", OutOfRange, 0}, {"1e309", OutOfRange, 0},
  };
  for (const Case& c : cases) {
    const CompleteRealNumber read = ReadCompleteRealNumber(c.text);
    EXPECT_EQ(read.status, c.status) << "'" << c.text << "'";
    // The yes-or-no form must agree with the status: out of range counts as not complete, just
    // like no number.
    EXPECT_EQ(IsCompleteRealNumber(c.text), c.status == Complete) << "'" << c.text << "'";
    if (c.status == Complete) {
      EXPECT_EQ(read.dValue, c.value) << "'" << c.text << "'";
    }
  }
}

}  // namespace
}  // namespace notravo
