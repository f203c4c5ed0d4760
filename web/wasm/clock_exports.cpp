// MIDI clock tempo for the page's script: the core's clock estimator behind
// plain functions. The script passes each clock message's time stamp as the
// browser gives it (MIDIMessageEvent.timeStamp: milliseconds on the page's
// monotonic clock, the one performance.now() reads) and asks for the state
// with performance.now().
//
// The estimator counts time in whole frames of a sample rate; here a frame is
// one microsecond (kFramesPerSecond), so a time stamp becomes
// llround(timeMs * 1000). Browsers stamp events to 5 us or 0.1 ms, so whole
// microseconds keep every digit they give, and a 64-bit count of them does not
// wrap in any page's life. A time stamp that is not a finite number within
// kLatestMs of 0 is refused like a tick from before the latest one.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "boundary.h"
#include "core/clock_message.h"
#include "core/clock_tempo.h"
#include "text_block.h"

namespace {

constexpr double kFramesPerSecond = 1e6;
constexpr double kFramesPerMs = kFramesPerSecond / 1000.0;
constexpr double kLatestMs = 1e15;  // some 31,000 years

bool IsTimeStamp(double timeMs) {
  return std::isfinite(timeMs) && std::fabs(timeMs) <= kLatestMs;
}

std::int64_t FrameOf(double timeMs) {
  return std::llround(timeMs * kFramesPerMs);
}

}  // namespace

extern "C" {

__attribute__((export_name("notravo_clock_create"))) notravo::ClockTempo* notravo_clock_create() {
  return new notravo::ClockTempo(kFramesPerSecond);
}

__attribute__((export_name("notravo_clock_destroy"))) void notravo_clock_destroy(
    notravo::ClockTempo* clock) {
  delete clock;
}

// The outcome, the enum's own value (boundary.h names them for the script).
__attribute__((export_name("notravo_clock_tick"))) int notravo_clock_tick(
    notravo::ClockTempo* clock, double timeMs) {
  if (!IsTimeStamp(timeMs)) return static_cast<int>(notravo::ClockOutcome::Refused);
  return static_cast<int>(clock->Tick(FrameOf(timeMs)));
}

// A MIDI message from the input followed, by its status byte (its first),
// decoded by the core and given to the clock: the message it was, the
// enum's own value (boundary.h names them). A tick whose time stamp is no
// time stamp is refused, as notravo_clock_tick refuses it.
__attribute__((export_name("notravo_clock_message"))) int notravo_clock_message(
    notravo::ClockTempo* clock, int status, double timeMs) {
  const notravo::ClockMessage message =
      status >= 0 && status <= 0xFF ? notravo::DecodeClockMessage(static_cast<std::uint8_t>(status))
                                    : notravo::ClockMessage::Other;
  if (message != notravo::ClockMessage::Tick || IsTimeStamp(timeMs)) {
    notravo::ApplyClockMessage(*clock, message, IsTimeStamp(timeMs) ? FrameOf(timeMs) : 0);
  }
  return static_cast<int>(message);
}

__attribute__((export_name("notravo_clock_start"))) void notravo_clock_start(
    notravo::ClockTempo* clock) {
  clock->Start();
}

__attribute__((export_name("notravo_clock_continue"))) void notravo_clock_continue(
    notravo::ClockTempo* clock) {
  clock->Continue();
}

__attribute__((export_name("notravo_clock_stop"))) void notravo_clock_stop(
    notravo::ClockTempo* clock) {
  clock->Stop();
}

// The state at nowMs (performance.now()), the enum's own value; a time that is
// no time stamp asks at frame 0.
__attribute__((export_name("notravo_clock_state"))) int notravo_clock_state(
    const notravo::ClockTempo* clock, double nowMs) {
  const std::int64_t now = IsTimeStamp(nowMs) ? FrameOf(nowMs) : 0;
  return static_cast<int>(clock->State(now));
}

// A block of one text, the shown tempo written with two decimals, or null
// while there is none.
__attribute__((export_name("notravo_clock_bpm_text"))) std::uint32_t* notravo_clock_bpm_text(
    const notravo::ClockTempo* clock) {
  if (clock->BpmText().empty()) return nullptr;
  const std::string text = clock->BpmText();
  return notravo::web::NewTextBlock(0, std::span(&text, 1));
}

}  // extern "C"
