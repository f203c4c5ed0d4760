// What the command line of notravo-table asks for.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/note_table.h"
#include "follow/follow_target.h"

namespace notravo::table {

enum class TableFormat { Text, Csv, Tsv, Json, Markdown };

// One tempo to tabulate: a number read from an argument, or "-", every line
// of standard input at that place in the list.
struct TempoSource {
  bool bStandardInput = false;
  double dBpm = 0.0;
  std::string_view text;  // the argument as given, for messages
};

struct TableOptions {
  std::vector<TempoSource> tempos;
  std::vector<BeatUnit> units{Milliseconds, Hertz, Samples};  // value columns, in order
  std::optional<std::size_t> note;                            // a row of kNoteValueTable
  TableFormat format = TableFormat::Text;
  double dSampleRate = kDefaultSampleRate;
  std::optional<double> fromMs;  // the reverse lookup instead of a table
  bool bTap = false;             // the tempo from taps instead of arguments
  std::vector<std::string_view> tempoOf;  // --tempo-of: the recordings whose tempo to find
  bool bTempoOf = false;

  std::optional<follow::FollowTarget> follow;  // --follow jack or midi-clock[=PORT]
  bool bRateGiven = false;  // --rate given (a followed server's rate yields to it)

  bool bHelp = false;
  bool bVersion = false;
};

// Either options ready to run, or the one line that says what is wrong with
// the command line (without the program's name).
struct ParsedOptions {
  TableOptions options;
  std::string strError;
};

// Reads every argument after the program's name. Options and tempos may come
// in any order; "--name value" and "--name=value" both work; "--" ends the
// options. Every tempo argument is read here, so a bad one stops the run
// before anything is written.
ParsedOptions ParseOptions(std::span<const std::string_view> args);

// Why the table at bpm (above 0) cannot be written with these options, or
// null when it can: the core's rule for values that do not fit
// (NoteValuesFit), in each unit the table shows, for all 27 notes whether
// --note picks one or not, so that a tempo is refused or taken whatever is
// shown of it. The text follows the tempo in a message ("tempo '1e-305' is
// too slow: ...").
const char* TableProblem(double bpm, const TableOptions& options);

// The argument as an error message shows it: its first 40 bytes, each byte
// that is not printable ASCII written as \xHH and a backslash as \\, so that
// a bad line never garbles the terminal and still says which bytes it held.
std::string QuoteArgument(std::string_view text);

}  // namespace notravo::table
