/*
 * Hands a decoded message to the matching call on the caller's clock; only a tick uses the frame
 * and returns an outcome, the rest return nothing.
 */
#include "core/clock_message.h"

namespace notravo {

std::optional<ClockOutcome> ApplyClockMessage(ClockTempo& clock, ClockMessage message,
                                              std::int64_t frame) {
  switch (message) {
    case ClockMessage::Tick:
      return clock.Tick(frame);
    case ClockMessage::Start:
      clock.Start();
      break;
    case ClockMessage::Continue:
      clock.Continue();
      break;
    case ClockMessage::Stop:
      clock.Stop();
      break;
    case ClockMessage::Other:
      break;
  }
  return std::nullopt;
}

}  // namespace notravo
