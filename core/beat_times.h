// The arithmetic core of the calculator, free of any window.
//
// Data flow: the window hands its three inputs (tempo text, sample-rate text,
// unit index) to ComputeBeatTimes, which reads the two numbers, converts each
// row of kNoteValueTable with FormatNoteLength and returns the status line and
// one result text per row. ScaleTempoText doubles or halves a tempo text. Every
// number written goes through FormatTwoDecimals; every number read through
// the grammar of number_text.h.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/format_two_decimals.h"
#include "core/ieee_double.h"
#include "core/note_table.h"
#include "core/number_text.h"

namespace notravo {

// One note value in the chosen unit, written by FormatTwoDecimals. Callers
// pass bpm and sampleRate above 0; a unit code other than 0, 1, 2 gives "0.00".
std::string FormatNoteLength(double bpm, double sampleRate, double notesPerBeat, BeatUnit unit);

struct BeatTimes {
  std::string strStatus;
  bool bHasResults = false;  // false: the result boxes keep what they show
  std::array<std::string, kNoteValueTable.size()> strResults;  // in kNoteValueTable order
};

inline constexpr std::string_view kStatusPrompt = " Status: Please enter number above 0.";
inline constexpr std::string_view kStatusInitial = " Status:";

// The three inputs as a recalculation reads them: the tempo by the prefix
// rule, a rate that is not above 0 replaced by kDefaultSampleRate, an unknown
// unit code computed as milliseconds and named by an empty text. Callers that
// need the numbers behind ComputeBeatTimes's texts read them here.
struct BeatInputs {
  double dBpm = 0.0;
  double dSampleRate = kDefaultSampleRate;
  BeatUnit unit = Milliseconds;
  std::string_view strUnitName;
};
BeatInputs ReadBeatInputs(std::string_view strTempo, std::string_view strSampleRate, int nUnit);

BeatTimes ComputeBeatTimes(std::string_view strTempo, std::string_view strSampleRate, int nUnit);

// The tempo times dScale (2.0 or 0.5) with two decimals, or nothing when the
// tempo does not read as a number above 0.
std::optional<std::string> ScaleTempoText(std::string_view strTempo, double dScale);

}  // namespace notravo
