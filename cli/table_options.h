// What the command line of notravo-table asks for.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/note_table.h"
#include "core/quoted_argument.h"
#include "core/refusal.h"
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

// How a table is shown: what every mode that writes one shares.
struct TableShape {
  std::vector<BeatUnit> units{Milliseconds, Hertz, Samples};  // value columns, in order
  std::optional<std::size_t> note;                            // a row of kNoteValueTable
  TableFormat format = TableFormat::Text;
  double dSampleRate = kDefaultSampleRate;
  bool bRateGiven = false;  // --rate given: a server's or a recording's rate yields to it
};

// What the command line asks for: one value per mode, each validated once
// by ParseOptions, so that a mode's fields exist only in that mode.
struct TabulateTempos {  // TEMPO... (and - for standard input)
  std::vector<TempoSource> tempos;
};
struct TempoFromDelay {  // --from MS --note NOTE
  double dMs = 0.0;
  std::size_t note = 0;
};
struct TempoFromTaps {};  // --tap
struct FollowTempo {      // --follow jack or midi-clock[=PORT]
  follow::FollowTarget target;
};
struct TempoOfRecordings {  // --tempo-of FILE...
  std::vector<std::string_view> files;
};
struct ShowHelp {};
struct ShowVersion {};
using TableMode = std::variant<TabulateTempos, TempoFromDelay, TempoFromTaps, FollowTempo,
                               TempoOfRecordings, ShowHelp, ShowVersion>;

struct TableOptions {
  TableMode mode;
  TableShape shape;
};

// Reads every argument after the program's name. Options and tempos may come
// in any order; "--name value" and "--name=value" both work; "--" ends the
// options. Every tempo argument is read here, so a bad one stops the run
// before anything is written.
// Either options ready to run, or refused with the one line that says what
// is wrong with the command line.
Refusable<TableOptions> ParseOptions(std::span<const std::string_view> args);

// Why the table at bpm (above 0) cannot be written with these options, or
// null when it can: the core's rule for values that do not fit
// (NoteValuesFit), in each unit the table shows, for all 27 notes whether
// --note picks one or not, so that a tempo is refused or taken whatever is
// shown of it. The text follows the tempo in a message ("tempo '1e-305' is
// too slow: ...").
const char* TableProblem(double bpm, const TableShape& shape);

// Arguments are quoted in messages as every program quotes them.
using ::notravo::QuoteArgument;

}  // namespace notravo::table
