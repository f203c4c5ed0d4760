#include "follow/follow_state.h"

#include <cmath>
#include <cstdio>

namespace notravo::follow {
namespace {

std::string Holding(const FollowReading& reading) {
  return reading.strBpm.empty() ? std::string() : "; holding " + reading.strBpm;
}

// The refused tempo as the master wrote it, to the last bit that tells two
// apart ("0", "1000000000", "1e+300", "not a number").
std::string RefusedText(double bpm) {
  if (std::isnan(bpm)) return "not a number";
  char value[64];
  std::snprintf(value, sizeof value, "%.17g", bpm);
  return value;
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
