// notravo-table: the calculator's note table as text, for scripts and
// terminals. Exit status 0 on success, 2 for any refused argument or input
// line and for output that could not be written; rows written before a bad
// input line stay written.
#include <unistd.h>

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/follow_mode.h"
#include "cli/key_terminal.h"
#include "cli/line_reader.h"
#include "cli/number_argument.h"
#include "cli/output_buffer.h"
#include "cli/table_options.h"
#include "cli/table_writer.h"
#include "cli/tap_mode.h"
#include "cli/tempo_of_mode.h"
#include "cli/write_all.h"
#include "core/format_two_decimals.h"
#include "core/note_conversion.h"
#include "core/version.h"

namespace notravo::table {
namespace {

constexpr int kExitRefused = 2;

constexpr std::string_view kHelp =
    R"(usage: notravo-table [OPTION]... TEMPO...
       notravo-table --from MS --note NOTE
       notravo-table --tap [OPTION]...
       notravo-table --follow jack|midi-clock[=PORT] [OPTION]...
       notravo-table --tempo-of FILE... [OPTION]...

Prints, for each TEMPO in BPM, the 27 note values of the Notravo calculator
(whole note to 256th, straight, dotted and triplet) with each note's length in
milliseconds, its rate in hertz and its length in samples, written with two
decimals exactly as the calculator writes them. A TEMPO of - reads one tempo
per line from standard input (blank lines are skipped; no tempo at all gives
the header alone, or [] in json). Numbers must pass the calculator's tempo
box: 0 or from 2.2250738585072014e-308 to 1.7976931348623157e308 in size;
a tempo whose table would hold a value beyond the largest double, in a shown
unit, is refused. Input lines may hold 1 MiB at most.

  --unit ms|hz|samples    only this value column
  --note NOTE             only this note, by caption (1/8., 16t, 1/128) or
                          name ("dotted eighth"); in text format the value
                          alone (in ms unless --unit says otherwise)
  --format FORMAT         text (default), csv, tsv, json or markdown
  --rate N                sample rate for the samples column (default 41100)
  --from MS --note NOTE   the tempo at which NOTE lasts MS milliseconds
  --tap                   the tempo from taps, then its table: in a terminal,
                          tap any key in time and press Enter or q (Ctrl+C
                          cancels, Ctrl+Z stops); otherwise one tap time in
                          ms per line
  --follow jack           a line each time the JACK transport's tempo changes
                          (with --note, the note's value too; the rate is the
                          server's unless --rate is given); Ctrl+C ends it
  --follow midi-clock[=PORT]
                          the same for a MIDI clock on the JACK MIDI input
                          notravo-table:clock_in, connected to PORT if named
  --tempo-of FILE...      the tempo of each recording (WAV, AIFF, FLAC, Ogg
                          Vorbis, Opus, MP3): for one file the tempo on a
                          line, then its table (in samples at the file's own
                          rate unless --rate is given); for several, a line
                          each: the tempo, a tab, the name. A tempo that
                          changes is said as "varying LOW to HIGH" with its
                          sections; "no steady tempo" where there is no pulse.
                          --format json says all: the alternatives (half,
                          double...), the confidence, the sections, the rate,
                          channels and length. Ctrl+C ends it
  -h, --help              this help
  --version               the version

Exit status: 0 on success, 2 when an argument or input line is refused, a
recording cannot be read (the other files still go on) or the output cannot
be written (the first failed write ends the run).
)";

int Refuse(std::string_view message) {
  std::fprintf(stderr, "notravo-table: %.*s\n", static_cast<int>(message.size()), message.data());
  return kExitRefused;
}

// Every line of standard input as a tempo, in order. Returns the message for
// the first refused line, or an empty text when all went through.
std::string TabulateStandardInput(TableWriter& writer, OutputBuffer& out, const TableShape& shape) {
  LineReader reader(STDIN_FILENO, [&out] { out.Flush(); });
  return ForEachInputLine(reader, [&](std::string_view line) -> std::string {
    const NumberArgument tempo = ReadPositiveNumber(line);
    const char* problem = tempo.pszProblem;
    if (!problem) problem = TableProblem(tempo.dValue, shape);
    if (problem) return "tempo " + QuoteArgument(line) + " " + problem;
    writer.WriteTempo(tempo.dValue);
    return {};
  });
}

int Tabulate(std::span<const TempoSource> tempos, const TableShape& shape) {
  OutputBuffer out(STDOUT_FILENO);
  std::string error;
  TableWriter writer(out, shape);
  writer.Begin();
  for (const TempoSource& source : tempos) {
    if (source.bStandardInput) {
      error = TabulateStandardInput(writer, out, shape);
      if (!error.empty()) break;
    } else {
      writer.WriteTempo(source.dBpm);
    }
  }
  writer.End();  // what was written stays readable, even after an error
  out.Flush();
  if (!error.empty()) return Refuse(error);
  return 0;
}

// One function per mode; ParseOptions has validated each already.
struct RunMode {
  const TableShape& shape;

  int operator()(const TabulateTempos& mode) const { return Tabulate(mode.tempos, shape); }
  int operator()(const TempoFromDelay& mode) const {
    OutputBuffer out(STDOUT_FILENO);
    const double notesPerBeat = kNoteValueTable[mode.note].dNotesPerBeat;
    out.Append(
        FormatTwoDecimals(TempoForValue(mode.dMs, notesPerBeat, Milliseconds, kDefaultSampleRate)));
    out.Append('\n');
    out.Flush();
    return 0;
  }
  int operator()(const TempoFromTaps&) const {
    const TappedTempo tapped = ReadTappedTempo(STDIN_FILENO);
    if (tapped.nEndingSignal != 0) EndBySignal(tapped.nEndingSignal);
    if (!tapped.strError.empty()) return Refuse(tapped.strError);
    if (const char* problem = TableProblem(tapped.dBpm, shape)) {
      return Refuse("the tapped tempo " + FormatTwoDecimals(tapped.dBpm) + " " + problem);
    }
    const TempoSource tempo{.bStandardInput = false, .dBpm = tapped.dBpm, .text = {}};
    return Tabulate({&tempo, 1}, shape);
  }
  int operator()(const FollowTempo& mode) const { return RunFollowMode(mode.target, shape); }
  int operator()(const TempoOfRecordings& mode) const { return RunTempoOfMode(mode, shape); }
  int operator()(const ShowHelp&) const {
    WriteAll(STDOUT_FILENO, kHelp);
    return 0;
  }
  int operator()(const ShowVersion&) const {
    WriteAll(STDOUT_FILENO, "notravo-table " + std::string(kVersion) + "\n");
    return 0;
  }
};

int Main(const std::vector<std::string_view>& args) {
  const ParsedOptions parsed = ParseOptions(args);
  if (!parsed.strError.empty()) return Refuse(parsed.strError);
  return std::visit(RunMode{parsed.options.shape}, parsed.options.mode);
}

}  // namespace
}  // namespace notravo::table

int main(int argc, char** argv) {
  using namespace notravo::table;
  try {
    return Main(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const WriteFailure& failure) {
    return Refuse("cannot write " + failure.What());
  }
}
