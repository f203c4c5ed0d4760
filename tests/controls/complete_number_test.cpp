/*
 * Pins down which texts IsCompleteNumber accepts, first by their form and then by the range of the
 * value they write. Most cases are rows of FormCase that ExpectForm runs against one number kind,
 * kRealNumber or kWholeNumber; the last test builds its million-digit texts itself and calls the
 * function directly. The tests share no state and can run in any order. Empty text counts as
 * complete for both kinds, while a lone sign does not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/numeric_edit.h"

namespace notravo {
namespace {

// One text with the expected answer; the name serves only to identify the row in a failure
// message.
struct FormCase {
  const char* name;
  std::string text;
  bool complete;
};

// Uses EXPECT, so one wrong row does not hide the rows after it. gtest reports the line inside
// this helper for every failure, which is why the message must carry the row's name and text.
void ExpectForm(int kind, const std::vector<FormCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(IsCompleteNumber(c.text, kind), c.complete) << c.name << ": \"" << c.text << '"';
  }
}

// A digit is required on at least one side of the point, and an exponent letter needs digits after
// it, so "5." passes while "." and "12e" fail. White space is allowed in front only. "0x10", "inf"
// and "nan" are forms strtod would read, so a successful strtod call alone cannot decide
// completeness.
TEST(IsCompleteNumber, RealForm) {
  ExpectForm(kRealNumber, {
                              {"empty box", "", true},
                              {"lone minus", "-", false},
                              {"lone plus", "+", false},
                              {"lone point", ".", false},
                              {"signed", "-5", true},
                              {"plus sign", "+5", true},
                              {"leading point", ".5", true},
                              {"trailing point", "5.", true},
                              {"signed leading point", "-.5", true},
                              {"exponent letter at end refused", "12e", false},
                              {"capital exponent letter at end refused", "12E", false},
                              {"d at end refused", "12d", false},
                              {"D at end refused", "12D", false},
                              {"exponent between digits", "1e2", true},
                              {"exponent sign without digits", "1e+", false},
                              {"negative exponent sign without digits", "1e-", false},
                              {"signed exponent", "1e+2", true},
                              {"negative exponent", "1e-2", true},
                              {"point then exponent", "5.e3", true},
                              {"d exponent", "1d5", true},
                              {"D exponent", "1D5", true},
                              {"leading exponent zeros", "1e0000000000000000000000002", true},
                              {"white space before", " 5", true},
                              {"all six white space codes before", "\t\n\v\f\r 5", true},
                              {"white space after refused", "5 ", false},
                              {"blanks alone refused", "   ", false},
                              {"blank between sign and digits", "- 5", false},
                              {"hexadecimal", "0x10", false},
                              {"infinity word", "inf", false},
                              {"infinity long word", "infinity", false},
                              {"nan word", "nan", false},
                              {"decimal comma", "1,5", false},
                              {"two points", "1.2.3", false},
                              {"sign inside", "1+2", false},
                              {"thousands separator", "1,000", false},
                              {"zero", "0", true},
                              {"negative zero", "-0", true},
                              {"beats after digits", "12 beats", false},
                          });
}

// The range is judged after rounding to the nearest double, not on the written decimal.
// 2.2250738585072012e-308 lies below the smallest normal double, about 2.2250738585072014e-308,
// yet rounds up to it and passes; with 11 as the last digits it rounds down to a subnormal and
// fails. At the top, 1.7976931348623158e308 still rounds down to the largest double. A written
// zero passes with any exponent, but 1e-400, which merely underflows to zero, does not.
TEST(IsCompleteNumber, RealFormRangeOnTheNearestDouble) {
  ExpectForm(kRealNumber,
             {
                 {"1e308 in range", "1e308", true},
                 {"1e309 overflows", "1e309", false},
                 {"1e-307 in range", "1e-307", true},
                 {"1e-308 is subnormal", "1e-308", false},
                 {"zero with huge exponent", "0e999", true},
                 {"zero with huge negative exponent", "0e-999", true},
                 {"zero point zeros with exponent", "0.000e99999999999999999999", true},
                 {"1e-400 underflows", "1e-400", false},
                 {"rounds up to smallest normal", "2.2250738585072012e-308", true},
                 {"rounds to the largest subnormal", "2.2250738585072011e-308", false},
                 {"largest double", "1.7976931348623158e308", true},
                 {"rounds past the largest double", "1.797693134862315808e308", false},
                 {"negative overflow", "-1e309", false},
                 {"negative smallest normal", "-2.2250738585072014e-308", true},
                 {"huge exponent", "1e99999999999999999999999", false},
             });
}

// The limits are those of a signed 32-bit integer, so the negative side reaches one further.
// Leading zeros mean the length of the text cannot decide the range, and "1e3" is refused for its
// form although its value is whole.
TEST(IsCompleteNumber, WholeForm) {
  ExpectForm(kWholeNumber, {
                               {"empty box", "", true},
                               {"largest", "2147483647", true},
                               {"smallest", "-2147483648", true},
                               {"one past largest", "2147483648", false},
                               {"one past smallest", "-2147483649", false},
                               {"leading zeros do not count", "000000000000002147483647", true},
                               {"eleven digits", "10000000000", false},
                               {"decimal point", "1.5", false},
                               {"exponent", "1e3", false},
                               {"plus sign", "+7", true},
                               {"leading blank", " 7", true},
                               {"trailing blank", "7 ", false},
                               {"lone sign", "-", false},
                               {"hexadecimal", "0x10", false},
                           });
}

TEST(IsCompleteNumber, MillionDigitTexts) {
  const std::string digits(1'000'000, '7');
  EXPECT_FALSE(IsCompleteNumber(digits, kRealNumber));  // 10^1000000 overflows
  EXPECT_TRUE(IsCompleteNumber("0." + digits, kRealNumber));
  // A million sevens are about 7.8e999999, and the exponent brings that down to about 7.8e9.
  // Neither the digit count nor the exponent may therefore be judged alone; their sum decides.
  EXPECT_TRUE(IsCompleteNumber(digits + "e-999990", kRealNumber));
  EXPECT_FALSE(IsCompleteNumber(digits + "x", kRealNumber));
  EXPECT_FALSE(IsCompleteNumber(digits, kWholeNumber));
  // The value is just 5, however many zeros stand before it.
  EXPECT_TRUE(IsCompleteNumber(std::string(1'000'000, '0') + "5", kWholeNumber));
}

}  // namespace
}  // namespace notravo
