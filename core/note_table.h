// The 27 note values the calculator shows, longest first, and the units.
#pragma once

#include <array>

#include "ui/resource.h"

namespace notravo {

// Display unit; the code is the index of the selected unit button.
enum BeatUnit : int { Milliseconds = 0, Hertz = 1, Samples = 2 };

// One row of the note table. A beat is a quarter note; dNotesPerBeat says how
// many of this note fit into one beat.
struct NoteValue {
  const char* pszCaption;  // exact, blanks included
  double dNotesPerBeat;
  int nResultId;
};

// The dotted factors are thirds cut (not rounded) after the sixth decimal:
// 0.666666, not 2.0 / 3. The results depend on that, so keep the literals.
inline constexpr std::array<NoteValue, 27> kNoteValueTable{{
    {"1/1 ", 0.25, IDC_NOTE_1_1},
    {"1/2.", 0.333333, IDC_NOTE_1_2D},
    {"1/1t", 0.375, IDC_NOTE_1_1T},
    {"1/2 ", 0.5, IDC_NOTE_1_2},
    {"1/4.", 0.666666, IDC_NOTE_1_4D},
    {"1/2t", 0.75, IDC_NOTE_1_2T},
    {"1/4 ", 1, IDC_NOTE_1_4},
    {"1/8.", 1.333333, IDC_NOTE_1_8D},
    {"1/4t", 1.5, IDC_NOTE_1_4T},
    {"1/8 ", 2, IDC_NOTE_1_8},
    {" 16.", 2.666666, IDC_NOTE_1_16D},
    {"1/8t", 3, IDC_NOTE_1_8T},
    {" 16 ", 4, IDC_NOTE_1_16},
    {" 32.", 5.333333, IDC_NOTE_1_32D},
    {" 16t", 6, IDC_NOTE_1_16T},
    {" 32 ", 8, IDC_NOTE_1_32},
    {" 64.", 10.666666, IDC_NOTE_1_64D},
    {" 32t", 12, IDC_NOTE_1_32T},
    {" 64 ", 16, IDC_NOTE_1_64},
    {"128.", 21.333333, IDC_NOTE_1_128D},
    {"64t", 24, IDC_NOTE_1_64T},
    {" 128 ", 32, IDC_NOTE_1_128},
    {"256.", 42.666666, IDC_NOTE_1_256D},
    {"128t", 48, IDC_NOTE_1_128T},
    {" 256 ", 64, IDC_NOTE_1_256},
    {"512.", 85.333333, IDC_NOTE_1_512D},
    {"256t", 96, IDC_NOTE_1_256T},
}};

// Stored reciprocals: the conversions multiply by these and never divide by
// 60 or 60000, which changes the last shown digit of some results.
inline constexpr double kMinutesPerMillisecond = 1.0 / 60000.0;
inline constexpr double kMinutesPerSecond = 1.0 / 60.0;

// Stands in for a missing or unusable sample rate (41100, not 44100).
inline constexpr double kDefaultSampleRate = 41100.0;

// The sample-rate list's entries, in the order the window adds them.
inline constexpr std::array<const char*, 5> kSampleRateEntries{"22050", "41100", "48000", "96000",
                                                               "192000"};

}  // namespace notravo
