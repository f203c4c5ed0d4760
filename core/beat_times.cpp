/*
 * Reads the input texts into numbers once, then derives the status line and every result from that
 * single reading, so they agree on tempo and unit. Nothing is kept between calls.
 */
#include "core/beat_times.h"

#include "core/note_conversion.h"

namespace notravo {

std::string FormatNoteLength(double bpm, double sampleRate, double notesPerBeat, BeatUnit unit) {
  return FormatTwoDecimals(ConvertNoteValue(bpm, sampleRate, notesPerBeat, unit));
}

BeatInputs ReadBeatInputs(std::string_view strTempo, std::string_view strSampleRate, int nUnit) {
  BeatInputs inputs;
  const double rate = ReadNumber(strSampleRate);
  if (rate > 0.0) inputs.dSampleRate = rate;
  // An unknown unit code computes milliseconds and names no unit.
  if (nUnit >= Milliseconds && nUnit <= Samples) {
    inputs.unit = static_cast<BeatUnit>(nUnit);
    // The range check must come before this cast: -1 as std::size_t would be a huge index.
    inputs.strUnitName = kUnitNames[static_cast<std::size_t>(nUnit)];
  }
  inputs.dBpm = ReadNumber(strTempo);
  return inputs;
}

BeatTimes ComputeBeatTimes(std::string_view strTempo, std::string_view strSampleRate, int nUnit) {
  const BeatInputs inputs = ReadBeatInputs(strTempo, strSampleRate, nUnit);
  const double bpm = inputs.dBpm;
  BeatTimes times;
  // Negated so that a not-a-number tempo also ends here, with bHasResults still false and
  // strResults left empty.
  if (!(bpm > 0.0)) {
    times.strStatus = kStatusPrompt;
    return times;
  }
  times.strStatus.reserve(64);
  times.strStatus.append(" Status: Beat lengths in ")
      .append(inputs.strUnitName)
      .append(" @ ")
      .append(FormatTwoDecimals(bpm))
      .append(" BPM");
  times.bHasResults = true;
  // strResults is sized from kNoteValueTable, so one index serves both.
  for (std::size_t i = 0; i < kNoteValueTable.size(); ++i) {
    times.strResults[i] =
        FormatNoteLength(bpm, inputs.dSampleRate, kNoteValueTable[i].dNotesPerBeat, inputs.unit);
  }
  return times;
}

std::optional<std::string> ScaleTempoText(std::string_view strTempo, double dScale) {
  const double tempo = ReadNumber(strTempo);
  if (!(tempo > 0.0)) return std::nullopt;
  // Tempo text "120" with dScale 0.5 gives "60.00".
  return FormatTwoDecimals(tempo * dScale);
}

}  // namespace notravo
