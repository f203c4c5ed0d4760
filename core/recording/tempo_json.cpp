/*
 * Writes a RecordingTempo as JSON text by appending strings in a fixed order. Tempos go out
 * quoted, other figures as bare numbers; verdict and relation names bypass JsonString, so they
 * must need no escaping.
 */
#include "core/recording/tempo_json.h"

#include "core/format_two_decimals.h"

namespace notravo::recording {
namespace {

// Confidences, likelihoods and times with two decimals, as every number
// of the calculator is written (and without the C library's printing, which
// the page's module does without).
std::string Fixed(double value) {
  return FormatTwoDecimals(value);
}

std::string_view VerdictName(TempoVerdict verdict) {
  switch (verdict) {
    case TempoVerdict::Steady:
      return "steady";
    case TempoVerdict::Varying:
      return "varying";
    case TempoVerdict::NoSteadyTempo:
      // Falls to the return below, which also answers for a value outside the enumeration.
      break;
  }
  return "no steady tempo";
}

std::string Tempo(double bpm) {
  return "\"" + FormatTwoDecimals(bpm) + "\"";
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  constexpr std::string_view kHex = "0123456789abcdef";
  for (const char ch : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, pass for a control
    // character and index kHex out of range.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// The members come without enclosing braces, which the caller must add.
std::string TempoJsonMembers(const RecordingTempo& t) {
  const bool found = t.verdict != TempoVerdict::NoSteadyTempo;
  std::string out = "\"verdict\":\"" + std::string(VerdictName(t.verdict)) + "\"";
  out += ",\"tempo\":" + (found ? Tempo(t.dBpm) : std::string("null"));
  out += ",\"confidence\":" + Fixed(t.dConfidence);
  out += ",\"alternatives\":[";
  for (std::size_t i = 0; i < t.alternatives.size(); ++i) {
    const TempoAlternative& a = t.alternatives[i];
    out += std::string(i ? "," : "") + "{\"tempo\":" + Tempo(a.dBpm) + ",\"relation\":\"" +
           std::string(RelationName(a.relation)) + "\",\"likelihood\":" + Fixed(a.dLikelihood) +
           "}";
  }
  out += "],\"sections\":[";
  for (std::size_t i = 0; i < t.sections.size(); ++i) {
    const TempoSection& s = t.sections[i];
    out += std::string(i ? "," : "") + "{\"start\":" + Fixed(s.dStartSeconds) +
           ",\"end\":" + Fixed(s.dEndSeconds) + ",\"tempo\":" + Tempo(s.dStartBpm) +
           ",\"end_tempo\":" + Tempo(s.dEndBpm) + "}";
  }
  out += "]";
  // Without a tempo these two keys are absent, whereas "tempo" stays as null.
  if (found) out += ",\"lowest\":" + Tempo(t.dLowestBpm) + ",\"highest\":" + Tempo(t.dHighestBpm);
  out += ",\"seconds\":" + Fixed(t.dSeconds);
  return out;
}

}  // namespace notravo::recording
