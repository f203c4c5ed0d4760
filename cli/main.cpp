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

#include "cli/exit_status.h"
#include "cli/follow_mode.h"
#include "cli/key_terminal.h"
#include "cli/line_reader.h"
#include "cli/number_argument.h"
#include "cli/option_texts.h"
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

// The help: its head, each option's lines, its tail (cli/option_texts.h,
// which the manual page is written from too).
std::string HelpText() {
  std::string help(kHelpHead);
  for (const OptionText& option : kOptionTexts) help += option.help;
  help += '\n';
  help += kHelpTail;
  return help;
}

// The length is passed to the format because a string_view need not end in a zero. Returning the
// exit status lets callers report and leave in one statement.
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
    const Refusable<TappedTempo> tapped = ReadTappedTempo(STDIN_FILENO);
    if (tapped.Refused()) return Refuse(tapped.Why());
    if (tapped.Value().nEndingSignal != 0) EndBySignal(tapped.Value().nEndingSignal);
    const double bpm = tapped.Value().dBpm;
    if (const char* problem = TableProblem(bpm, shape)) {
      return Refuse("the tapped tempo " + FormatTwoDecimals(bpm) + " " + problem);
    }
    const TempoSource tempo{.bStandardInput = false, .dBpm = bpm, .text = {}};
    return Tabulate({&tempo, 1}, shape);
  }
  int operator()(const FollowTempo& mode) const { return RunFollowMode(mode.target, shape); }
  int operator()(const TempoOfRecordings& mode) const { return RunTempoOfMode(mode, shape); }
  int operator()(const ShowHelp&) const {
    WriteAll(STDOUT_FILENO, HelpText());
    return 0;
  }
  int operator()(const ShowVersion&) const {
    WriteAll(STDOUT_FILENO, "notravo-table " + std::string(kVersion) + "\n");
    return 0;
  }
};

int Main(const std::vector<std::string_view>& args) {
  const Refusable<TableOptions> parsed = ParseOptions(args);
  if (parsed.Refused()) return Refuse(parsed.Why());
  return std::visit(RunMode{parsed.Value().shape}, parsed.Value().mode);
}

}  // namespace
}  // namespace notravo::table

int main(int argc, char** argv) {
  using namespace notravo::table;
  try {
    // The views point into argv, which lives as long as the process, so the options may keep them
    // without copying.
    return Main(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const WriteFailure& failure) {
    // A failed write anywhere below unwinds to this point, which is why the functions that write
    // need not return a status for it.
    return Refuse("cannot write " + failure.What());
  }
}
