// What the page's script calls: the core's recalculation, tempo scaling and
// number reading, and the tempo box's filter, as plain functions over linear
// memory. notravo-core.js wraps them; nothing here computes on its own.
//
// Texts come in as (pointer, byte length) of UTF-8 the script wrote into
// memory it got from notravo_alloc; texts go out as a text block
// (text_block.h) the script frees with notravo_free.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "boundary.h"
#include "controls/numeric_edit.h"
#include "core/beat_times.h"
#include "core/note_conversion.h"
#include "core/number_text.h"
#include "script_box.h"
#include "text_block.h"

namespace {

std::string_view Text(const char* data, std::size_t length) {
  return length == 0 ? std::string_view() : std::string_view(data, length);
}

}  // namespace

extern "C" {

// Flags kFlagHasResults when the results are to be shown; the texts are the
// status line, then the 27 results in note-table order (empty without it).
__attribute__((export_name("notravo_compute_beat_times"))) std::uint32_t*
notravo_compute_beat_times(const char* tempo, std::size_t tempoLength, const char* rate,
                           std::size_t rateLength, int unit) {
  const notravo::BeatTimes times =
      notravo::ComputeBeatTimes(Text(tempo, tempoLength), Text(rate, rateLength), unit);
  std::array<std::string, 1 + notravo::kNoteValueTable.size()> texts;
  texts[0] = times.strStatus;
  if (times.bHasResults) {
    for (std::size_t i = 0; i < times.strResults.size(); ++i) texts[1 + i] = times.strResults[i];
  }
  return notravo::web::NewTextBlock(times.bHasResults ? notravo::web::kFlagHasResults : 0, texts);
}

// What the page's chart needs for one keystroke, in one call: flags
// kFlagHasResults as notravo_compute_beat_times gives it, with kFlagValuesFit
// when every one of the 27 values is a finite number (NoteValuesFit, the rule
// notravo-table refuses a table by); the texts are the status line, the tempo
// as the status line writes it (empty without results), then the 27 results.
__attribute__((export_name("notravo_compute_chart"))) std::uint32_t* notravo_compute_chart(
    const char* tempo, std::size_t tempoLength, const char* rate, std::size_t rateLength,
    int unit) {
  const notravo::BeatTimes times =
      notravo::ComputeBeatTimes(Text(tempo, tempoLength), Text(rate, rateLength), unit);
  std::array<std::string, 2 + notravo::kNoteValueTable.size()> texts;
  texts[0] = times.strStatus;
  std::uint32_t flags = 0;
  if (times.bHasResults) {
    flags = notravo::web::kFlagHasResults;
    const notravo::BeatInputs inputs =
        notravo::ReadBeatInputs(Text(tempo, tempoLength), Text(rate, rateLength), unit);
    if (notravo::NoteValuesFit(inputs.dBpm, inputs.dSampleRate, inputs.unit)) {
      flags |= notravo::web::kFlagValuesFit;
    }
    texts[1] = notravo::FormatTwoDecimals(inputs.dBpm);
    for (std::size_t i = 0; i < times.strResults.size(); ++i) texts[2 + i] = times.strResults[i];
  }
  return notravo::web::NewTextBlock(flags, texts);
}

// The tempo at which note noteIndex (its place in the note table) shows
// `value` in `unit` (milliseconds, hertz, samples at `rate`, the rate read as
// ComputeBeatTimes reads it): a block of one text, the tempo written with two
// decimals as notravo-table --from writes it, flagged TempoSearch::Found; or
// no text and the reason as flags. The value must pass the tempo box's test
// (complete, in range) and be above 0.
__attribute__((export_name("notravo_tempo_for_value"))) std::uint32_t* notravo_tempo_for_value(
    const char* value, std::size_t valueLength, std::uint32_t noteIndex, int unit, const char* rate,
    std::size_t rateLength) {
  using notravo::web::TempoSearch;
  const auto refuse = [](TempoSearch reason) {
    return notravo::web::NewTextBlock(static_cast<std::uint32_t>(reason), {});
  };
  const std::string_view valueText = Text(value, valueLength);
  const double number = notravo::ReadNumber(valueText);
  if (!notravo::IsCompleteNumber(valueText, notravo::kRealNumber) || !(number > 0.0) ||
      noteIndex >= notravo::kNoteValueTable.size() || unit < notravo::Milliseconds ||
      unit > notravo::Samples) {
    return refuse(TempoSearch::NotAValue);
  }
  const double sampleRate = notravo::ReadBeatInputs({}, Text(rate, rateLength), unit).dSampleRate;
  const double tempo =
      notravo::TempoForValue(number, notravo::kNoteValueTable[noteIndex].dNotesPerBeat,
                             static_cast<notravo::BeatUnit>(unit), sampleRate);
  if (!std::isfinite(tempo)) return refuse(TempoSearch::BeyondLargest);
  const std::string text = notravo::FormatTwoDecimals(tempo);
  if (!(notravo::ReadNumber(text) > 0.0)) return refuse(TempoSearch::BelowSmallest);
  return notravo::web::NewTextBlock(static_cast<std::uint32_t>(TempoSearch::Found),
                                    std::span(&text, 1));
}

// A block of one text, the scaled tempo, or null when the tempo is not a
// number above 0 (the box is then left alone).
__attribute__((export_name("notravo_scale_tempo_text"))) std::uint32_t* notravo_scale_tempo_text(
    const char* tempo, std::size_t tempoLength, double scale) {
  const std::optional<std::string> scaled =
      notravo::ScaleTempoText(Text(tempo, tempoLength), scale);
  if (!scaled) return nullptr;
  return notravo::web::NewTextBlock(0, std::span(&*scaled, 1));
}

__attribute__((export_name("notravo_is_complete_number"))) int notravo_is_complete_number(
    const char* text, std::size_t length) {
  return notravo::IsCompleteNumber(Text(text, length), notravo::kRealNumber) ? 1 : 0;
}

__attribute__((export_name("notravo_read_number"))) double notravo_read_number(const char* text,
                                                                               std::size_t length) {
  return notravo::ReadNumber(Text(text, length));
}

// A filter for the script's box number boxId, bound at once (the box must be
// empty, as the filter's last accepted text is).
__attribute__((export_name("notravo_tempo_filter_create"))) notravo::web::ScriptTempoFilter*
notravo_tempo_filter_create(std::uint32_t boxId) {
  return new notravo::web::ScriptTempoFilter(boxId);
}

__attribute__((export_name("notravo_tempo_filter_destroy"))) void notravo_tempo_filter_destroy(
    notravo::web::ScriptTempoFilter* filter) {
  delete filter;
}

__attribute__((export_name("notravo_tempo_filter_on_char"))) void notravo_tempo_filter_on_char(
    notravo::web::ScriptTempoFilter* filter, unsigned code) {
  filter->filter.OnChar(code);
}

__attribute__((export_name("notravo_tempo_filter_on_update"))) void notravo_tempo_filter_on_update(
    notravo::web::ScriptTempoFilter* filter) {
  filter->filter.OnUpdate();
}

}  // extern "C"
