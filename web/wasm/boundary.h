// The numbers that cross the boundary between the module and the page's
// script with a meaning attached: flags of a text block, codes an export
// returns. The exports use them here; the build tool that writes the page's
// texts (tools/web_texts.cpp) writes the same values into texts.js, so the
// script never types one of them a second time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/clock_message.h"
#include "core/clock_tempo.h"
#include "core/tap_tempo.h"

namespace notravo::web {

// Flags of the blocks notravo_compute_beat_times and notravo_compute_chart
// return.
inline constexpr std::uint32_t kFlagHasResults = 1;  // the 27 results are to be shown
inline constexpr std::uint32_t kFlagValuesFit = 2;   // and every one is a finite number

// What notravo_tempo_for_value found; the block's flags.
enum class TempoSearch : std::uint32_t {
  Found = 0,          // the block's text is the tempo with two decimals
  NotAValue = 1,      // the value does not read as a number above 0
  BeyondLargest = 2,  // the tempo would be beyond the largest double
  BelowSmallest = 3,  // the tempo would be written 0.00
};

// The tap estimator's outcomes as the export returns them (the enum's own
// value) with the names the script uses.
inline constexpr std::array<std::pair<TapOutcome, std::string_view>, 4> kTapOutcomeNames{{
    {TapOutcome::Accepted, "accepted"},
    {TapOutcome::StartedRun, "started"},
    {TapOutcome::IgnoredBounce, "bounce"},
    {TapOutcome::Refused, "refused"},
}};

// The clock estimator's outcomes and states, likewise.
inline constexpr std::array<std::pair<ClockOutcome, std::string_view>, 3> kClockOutcomeNames{{
    {ClockOutcome::Accepted, "accepted"},
    {ClockOutcome::StartedRun, "started"},
    {ClockOutcome::Refused, "refused"},
}};

// The MIDI messages a clock sends, as notravo_clock_message decoded them.
inline constexpr std::array<std::pair<ClockMessage, std::string_view>, 5> kClockMessageNames{{
    {ClockMessage::Tick, "tick"},
    {ClockMessage::Start, "start"},
    {ClockMessage::Continue, "continue"},
    {ClockMessage::Stop, "stop"},
    {ClockMessage::Other, "other"},
}};

inline constexpr std::array<std::pair<ClockState, std::string_view>, 7> kClockStateNames{{
    {ClockState::Waiting, "waiting"},
    {ClockState::Following, "following"},
    {ClockState::Stopped, "stopped"},
    {ClockState::Silent, "silent"},
    {ClockState::OutOfRange, "outOfRange"},
    {ClockState::TwoClocks, "twoClocks"},
    {ClockState::TooSlow, "tooSlow"},
}};

inline constexpr std::array<std::pair<TempoSearch, std::string_view>, 4> kTempoSearchNames{{
    {TempoSearch::Found, "found"},
    {TempoSearch::NotAValue, "notAValue"},
    {TempoSearch::BeyondLargest, "beyondLargest"},
    {TempoSearch::BelowSmallest, "belowSmallest"},
}};

}  // namespace notravo::web
