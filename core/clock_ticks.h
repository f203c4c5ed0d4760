// The MIDI clock's own numbers, for every part that reckons with its ticks.
#pragma once

#include <cstddef>

namespace notravo {

// A MIDI clock sends 24 ticks to the quarter note, the beat a tempo counts.
inline constexpr std::size_t kClockTicksPerBeat = 24;
inline constexpr double kSecondsPerMinute = 60.0;

}  // namespace notravo
