// The reverse question: which tempo makes a note last a given time.
#pragma once

#include "core/note_table.h"

namespace notravo::table {

// The tempo in BPM at which a note of notesPerBeat lasts ms milliseconds. The
// forward conversion is ms = 1 / ((bpm * notesPerBeat) * kMinutesPerMillisecond);
// the same expression with ms in place of bpm is its inverse, so the reverse
// answer uses the same stored constant and the same order of operations.
constexpr double TempoForLength(double ms, double notesPerBeat) {
  return 1.0 / ((ms * notesPerBeat) * kMinutesPerMillisecond);
}

}  // namespace notravo::table
