// The MIDI messages a clock sends, decoded from their status byte once for
// every front: the JACK follower's MIDI input and the page's Web MIDI input
// hand each message's first byte here and pass the result to the clock.
#pragma once

#include <cstdint>
#include <optional>

#include "core/clock_tempo.h"

namespace notravo {

// Timing clock (0xF8, 24 to the quarter note), Start (0xFA), Continue (0xFB)
// and Stop (0xFC); anything else (notes, controllers, song position, active
// sensing) is Other and is not the tempo.
enum class ClockMessage : std::uint8_t { Tick, Start, Continue, Stop, Other };

constexpr ClockMessage DecodeClockMessage(std::uint8_t status) {
  switch (status) {
    case 0xF8:
      return ClockMessage::Tick;
    case 0xFA:
      return ClockMessage::Start;
    case 0xFB:
      return ClockMessage::Continue;
    case 0xFC:
      return ClockMessage::Stop;
    default:
      return ClockMessage::Other;
  }
}

// The message given to the clock, stamped with frame: a tick's outcome, or
// nothing for Start, Continue, Stop and Other (Other changes nothing).
std::optional<ClockOutcome> ApplyClockMessage(ClockTempo& clock, ClockMessage message,
                                              std::int64_t frame);

}  // namespace notravo
