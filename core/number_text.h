// Reading numbers from text: one decimal grammar for every text the system
// reads as a number.
//
//   [white space] [+|-] mantissa [exponent]
//   white space: the codes 9, 10, 11, 12, 13 and 32
//   mantissa:    digits [. [digits]]  |  . digits
//   exponent:    (e|E|d|D) [+|-] digits   (a letter not so followed is not part of it)
//
// No hexadecimal, infinity or not-a-number forms, no digit grouping; the point
// is always the full stop, whatever the locale. Scanning and conversion cost
// grows linearly with the text, however long.
#pragma once

#include <cstddef>
#include <string_view>

namespace notravo {

// The character classes of every number text: white space is the codes 9 to
// 13 and 32; digits are 0 to 9 whatever the locale.
constexpr bool IsNumberSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where the longest number at the start of a text lies. Like from_chars, it
// never throws or allocates; bFound is false when no number begins the text.
struct RealNumberScan {
  bool bFound = false;
  bool bNegative = false;
  std::size_t nMantissaBegin = 0;  // first digit or point of the mantissa
  std::size_t nMantissaEnd = 0;    // one past the mantissa
  long long nExponent = 0;         // the written exponent, saturated far beyond any double
  std::size_t nEnd = 0;            // one past the whole number (0 when none)
};

RealNumberScan ScanRealNumber(std::string_view text);

// The scanned number as the nearest double (correctly rounded for any number
// of digits). A magnitude beyond the largest double gives infinity of its sign;
// bUnderflow tells a non-zero number that rounded to zero.
struct NearestDoubleResult {
  double dValue;
  bool bUnderflow;
};
NearestDoubleResult NearestDouble(std::string_view text, const RealNumberScan& scan);

// The prefix reading: the number that begins the text, or 0 when none does.
double ReadNumber(std::string_view text);

// The complete reading, the one test of every text that must be a number from
// its first character to its last: the grammar above with nothing after the
// number, and in range, that is, the nearest double is finite and either zero
// or at least 2^-1022 (the smallest normal double) in magnitude. The empty
// text is no number here; whoever lets an empty text pass says so itself.
enum class CompleteNumberStatus { Complete, NotANumber, OutOfRange };
struct CompleteRealNumber {
  CompleteNumberStatus status = CompleteNumberStatus::NotANumber;
  double dValue = 0.0;  // the nearest double; meaningful when Complete
};
CompleteRealNumber ReadCompleteRealNumber(std::string_view text);

inline bool IsCompleteRealNumber(std::string_view text) {
  return ReadCompleteRealNumber(text).status == CompleteNumberStatus::Complete;
}

}  // namespace notravo
