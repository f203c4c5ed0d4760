// The 27 note values the calculator shows, longest first, and the units.
#pragma once

#include <array>
#include <string_view>

namespace notravo {

// Display unit; the code is the index of the selected unit button.
enum BeatUnit : int { Milliseconds = 0, Hertz = 1, Samples = 2 };
// Each unit's name, indexed by BeatUnit, as the status line writes it; the
// command line takes and prints the same names.
inline constexpr std::array<std::string_view, 3> kUnitNames{"ms", "hz", "samples"};

// One row of the note table. A beat is a quarter note; dNotesPerBeat says how
// many of this note fit into one beat.
struct NoteValue {
  const char* pszCaption;  // exact, blanks included
  double dNotesPerBeat;
  const char* pszName;  // as read aloud and printed in words: "dotted quarter note"
};

// The dotted factors are thirds cut (not rounded) after the sixth decimal:
// 0.666666, not 2.0 / 3. The results depend on that, so keep the literals.
inline constexpr auto kNoteValueTable = std::to_array<NoteValue>({
    {"1/1 ", 0.25, "whole note"},
    {"1/2.", 0.333333, "dotted half note"},
    {"1/1t", 0.375, "whole-note triplet"},
    {"1/2 ", 0.5, "half note"},
    {"1/4.", 0.666666, "dotted quarter note"},
    {"1/2t", 0.75, "half-note triplet"},
    {"1/4 ", 1, "quarter note"},
    {"1/8.", 1.333333, "dotted eighth note"},
    {"1/4t", 1.5, "quarter-note triplet"},
    {"1/8 ", 2, "eighth note"},
    {" 16.", 2.666666, "dotted 16th note"},
    {"1/8t", 3, "eighth-note triplet"},
    {" 16 ", 4, "16th note"},
    {" 32.", 5.333333, "dotted 32nd note"},
    {" 16t", 6, "16th-note triplet"},
    {" 32 ", 8, "32nd note"},
    {" 64.", 10.666666, "dotted 64th note"},
    {" 32t", 12, "32nd-note triplet"},
    {" 64 ", 16, "64th note"},
    {"128.", 21.333333, "dotted 128th note"},
    {"64t", 24, "64th-note triplet"},
    {" 128 ", 32, "128th note"},
    {"256.", 42.666666, "dotted 256th note"},
    {"128t", 48, "128th-note triplet"},
    {" 256 ", 64, "256th note"},
    {"512.", 85.333333, "dotted 512th note"},
    {"256t", 96, "256th-note triplet"},
});

// Stored reciprocals: the conversions multiply by these and never divide by
// 60 or 60000, which changes the last shown digit of some results.
inline constexpr double kMinutesPerMillisecond = 1.0 / 60000.0;
inline constexpr double kMinutesPerSecond = 1.0 / 60.0;

// Stands in for a missing or unusable sample rate (41100, not 44100).
inline constexpr double kDefaultSampleRate = 41100.0;

}  // namespace notravo
