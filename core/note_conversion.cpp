/*
 * Converts a tempo to a note's length or rate and back, without keeping state. TempoForValue
 * reuses ConvertNoteValue for milliseconds and samples, so changing those expressions changes both
 * directions.
 */
#include "core/note_conversion.h"

#include <cmath>

namespace notravo {

double ConvertNoteValue(double bpm, double sampleRate, double notesPerBeat, BeatUnit unit) {
  switch (unit) {
    case Milliseconds:
      return 1.0 / ((bpm * notesPerBeat) * kMinutesPerMillisecond);
    case Hertz:
      return (bpm * kMinutesPerSecond) * notesPerBeat;
    case Samples:
      return 1.0 / (((bpm * notesPerBeat) * kMinutesPerSecond) / sampleRate);
  }
  return 0.0;
}

double TempoForValue(double value, double notesPerBeat, BeatUnit unit, double sampleRate) {
  switch (unit) {
    case Milliseconds:
    case Samples:
      // The shown value takes the place of bpm: a quarter note at 120 BPM lasts 500 ms, and 500
      // gives back 120.
      return ConvertNoteValue(value, sampleRate, notesPerBeat, unit);
    case Hertz:
      return (value / notesPerBeat) / kMinutesPerSecond;
  }
  return 0.0;
}

bool NoteValuesFit(double bpm, double sampleRate, BeatUnit unit) {
  for (const NoteValue& note : kNoteValueTable) {
    if (!std::isfinite(ConvertNoteValue(bpm, sampleRate, note.dNotesPerBeat, unit))) return false;
  }
  return true;
}

}  // namespace notravo
