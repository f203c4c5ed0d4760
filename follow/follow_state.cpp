#include "follow/follow_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace notravo::follow {
namespace {

std::string Holding(const FollowReading& reading) {
  return reading.strBpm.empty() ? std::string() : "; holding " + reading.strBpm;
}

// The refused tempo as people write it, in the fewest figures that tell it
// from any other double: "0", "-5", "1000000000", "1e300", "infinity", "not
// a number". Written out where that is short, with an exponent otherwise.
std::string RefusedText(double bpm) {
  if (std::isnan(bpm)) return "not a number";
  if (std::isinf(bpm)) return bpm > 0 ? "infinity" : "minus infinity";
  constexpr std::size_t kLongestWritten = 16;
  char text[400];
  const std::to_chars_result fixed =
      std::to_chars(text, text + sizeof text, bpm, std::chars_format::fixed);
  if (fixed.ec == std::errc() && static_cast<std::size_t>(fixed.ptr - text) <= kLongestWritten) {
    return std::string(text, fixed.ptr);
  }
  const std::to_chars_result scientific =
      std::to_chars(text, text + sizeof text, bpm, std::chars_format::scientific);
  std::string written(text, scientific.ec == std::errc() ? scientific.ptr : text);
  // "1e+300" as people write it: "1e300"; "1e-05", "1e-5".
  const std::size_t e = written.find('e');
  if (e != std::string::npos) {
    std::string exponent = written.substr(e + 1);
    const bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    written = written.substr(0, e + 1) + (negative ? "-" : "") + exponent;
  }
  return written;
}

}  // namespace

std::string FollowWords(const FollowReading& reading, const FollowTarget& target) {
  const bool clock = target.source == FollowSource::MidiClock;
  switch (reading.condition) {
    case FollowCondition::Waiting:
      return clock ? "waiting for MIDI clock" : "waiting for the JACK transport";
    case FollowCondition::Following:
      return "following " + std::string(clock ? "the MIDI clock" : "the JACK transport");
    case FollowCondition::Stopped:
      // The transport's master still sets the tempo while stopped, and a
      // change is still followed: only a stopped clock holds its tempo.
      return clock ? "the MIDI clock stopped" + Holding(reading) : "the JACK transport stopped";
    case FollowCondition::Silent:
      return "the MIDI clock stopped arriving" + Holding(reading);
    case FollowCondition::OutOfRange:
      if (!clock && reading.refused) {
        return "the timebase master's tempo " + RefusedText(*reading.refused) +
               " is refused (a followed tempo lies from 1 to 1000 BPM)" + Holding(reading);
      }
      return "the MIDI clock runs too fast to be a tempo; refused" + Holding(reading);
    case FollowCondition::TooSlow:
      return "the MIDI clock runs too slow to be a tempo; refused" + Holding(reading);
    case FollowCondition::TwoClocks:
      return "two clocks arrive on this port" + Holding(reading);
    case FollowCondition::NoMaster:
      return "no timebase master gives the JACK transport a tempo" + Holding(reading);
    case FollowCondition::PortGone:
      return "the JACK port " + target.strPort + " went away; waiting for it to come back" +
             Holding(reading);
    case FollowCondition::ServerGone:
      return "the JACK server went away";
  }
  return {};
}

}  // namespace notravo::follow
