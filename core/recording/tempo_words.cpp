/*
 * Puts a recording's tempo, its sections and its times into fixed English phrases. AnswerSentence
 * builds on AnswerText, and SectionText on ClockText, so a number reads the same wherever it
 * appears.
 */
#include "core/recording/tempo_words.h"

#include "core/format_two_decimals.h"

namespace notravo::recording {

std::string AnswerText(const RecordingTempo& t) {
  switch (t.verdict) {
    case TempoVerdict::Steady:
      return FormatTwoDecimals(t.dBpm);
    case TempoVerdict::Varying:
      return "varying " + FormatTwoDecimals(t.dLowestBpm) + " to " +
             FormatTwoDecimals(t.dHighestBpm);
    // Falls to the return below, which also catches a value outside the enumerators.
    case TempoVerdict::NoSteadyTempo:
      break;
  }
  return "no steady tempo";
}

std::string AnswerSentence(const RecordingTempo& t, std::string_view name) {
  const std::string file(name);
  switch (t.verdict) {
    case TempoVerdict::Steady:
      return AnswerText(t) + " BPM from " + file + ", steady";
    case TempoVerdict::Varying:
      return AnswerText(t) + " BPM in " + file;
    case TempoVerdict::NoSteadyTempo:
      break;
  }
  return "no steady tempo in " + file;
}

std::string ClockText(double seconds) {
  // The fraction is dropped, not rounded; a negative or NaN time fails the comparison and gives
  // 0:00.
  const auto whole = seconds > 0.0 ? static_cast<long long>(seconds) : 0LL;
  // Right only for 0 to 99; minutes and seconds stay below 60.
  const auto two = [](long long n) {
    return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
  };
  // For 3729.8: whole 3729, hours 1, minutes 62 % 60 = 2, rest 9, so "1:02:09".
  const long long hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
  if (hours > 0) return std::to_string(hours) + ":" + two(minutes) + ":" + two(rest);
  return std::to_string(minutes) + ":" + two(rest);
}

std::string SectionText(const TempoSection& s) {
  std::string line = ClockText(s.dStartSeconds) + "-" + ClockText(s.dEndSeconds) + " " +
                     FormatTwoDecimals(s.dStartBpm);
  if (s.IsRamp()) line += " to " + FormatTwoDecimals(s.dEndBpm);
  return line;
}

std::string FindingSentence(std::string_view name) {
  return "finding the tempo of " + std::string(name) + "\u2026";
}

}  // namespace notravo::recording
