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

std::string FindingSentence(std::string_view name) {
  return "finding the tempo of " + std::string(name) + "\u2026";
}

}  // namespace notravo::recording
