// What JACK's process callback hands the reading thread, through the ring:
// the transport's state when it changed, or a clock's message with the frame
// it arrived at.
#pragma once

#include <cstdint>

#include "core/clock_message.h"

namespace notravo::follow {

struct FollowEvent {
  enum class Kind : std::uint8_t { Transport, Clock };
  Kind kind = Kind::Clock;
  ClockMessage message = ClockMessage::Tick;  // Clock: which of its messages
  bool bMaster = false;   // Transport: a timebase master gives a position with a tempo
  bool bRolling = false;  // Transport: rolling (or looping) rather than stopped
  std::int64_t frame = 0;
  double bpm = 0.0;  // Transport: the master's BPM, whatever it wrote (NaN included)
};

}  // namespace notravo::follow
