// One note value as a number, both ways: the tempo to the value a result box
// shows, and a shown value back to the tempo. Every front end (the window,
// notravo-table, the web page) converts through these, so they agree to the
// last digit.
#pragma once

#include "core/note_table.h"

namespace notravo {

// One note value in the chosen unit, before formatting. Each step is one
// double operation in the order written in the .cpp: the last shown digit of
// some results depends on it. A unit code other than 0, 1, 2 gives 0.0.
double ConvertNoteValue(double bpm, double sampleRate, double notesPerBeat, BeatUnit unit);

// The tempo in BPM at which a note of notesPerBeat shows `value` in `unit`
// (sampleRate matters for Samples only). For milliseconds and samples the
// forward expression is its own inverse (ms = 1 / ((bpm * n) * k) gives
// bpm = 1 / ((ms * n) * k)), so the reverse uses the same stored constants in
// the same order; hertz divides by them. Callers pass values above 0; the
// answer may be 0 or infinite for extreme values, which callers refuse
// (NoteValuesFit, and a finite, positive answer).
double TempoForValue(double value, double notesPerBeat, BeatUnit unit, double sampleRate);

// Whether all 27 values of the table in `unit` at this tempo and rate are
// finite doubles. A tempo near the smallest double makes the long notes'
// lengths overflow (so does a huge sample rate in samples); a tempo near the
// largest makes the short notes' rates overflow. The window writes whatever
// the formatter gives for such values; notravo-table and the web page refuse
// the tempo instead. Callers pass bpm and sampleRate above 0 and finite.
bool NoteValuesFit(double bpm, double sampleRate, BeatUnit unit);

}  // namespace notravo
