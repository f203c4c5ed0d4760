#include "core/beat_times.h"

#include "core/note_conversion.h"

namespace notravo {

std::string FormatNoteLength(double bpm, double sampleRate, double notesPerBeat, BeatUnit unit) {
  return FormatTwoDecimals(ConvertNoteValue(bpm, sampleRate, notesPerBeat, unit));
}

BeatTimes ComputeBeatTimes(std::string_view strTempo, std::string_view strSampleRate, int nUnit) {
  double rate = ReadNumber(strSampleRate);
  if (!(rate > 0.0)) rate = kDefaultSampleRate;

  // An unknown unit code computes milliseconds and names no unit.
  const bool knownUnit = nUnit >= Milliseconds && nUnit <= Samples;
  const BeatUnit unit = knownUnit ? static_cast<BeatUnit>(nUnit) : Milliseconds;
  const std::string_view unitName =
      knownUnit ? kUnitNames[static_cast<std::size_t>(nUnit)] : std::string_view();

  BeatTimes times;
  const double bpm = ReadNumber(strTempo);
  if (!(bpm > 0.0)) {
    times.strStatus = kStatusPrompt;
    return times;
  }
  times.strStatus.reserve(64);
  times.strStatus.append(" Status: Beat lengths in ")
      .append(unitName)
      .append(" @ ")
      .append(FormatTwoDecimals(bpm))
      .append(" BPM");
  times.bHasResults = true;
  for (std::size_t i = 0; i < kNoteValueTable.size(); ++i) {
    times.strResults[i] = FormatNoteLength(bpm, rate, kNoteValueTable[i].dNotesPerBeat, unit);
  }
  return times;
}

std::optional<std::string> ScaleTempoText(std::string_view strTempo, double dScale) {
  const double tempo = ReadNumber(strTempo);
  if (!(tempo > 0.0)) return std::nullopt;
  return FormatTwoDecimals(tempo * dScale);
}

}  // namespace notravo
