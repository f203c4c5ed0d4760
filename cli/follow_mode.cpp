#include "cli/follow_mode.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <utility>

#include "cli/note_lookup.h"
#include "cli/number_argument.h"
#include "cli/output_buffer.h"
#include "cli/watched_signals.h"
#include "core/beat_times.h"
#include "follow/jack_follower.h"

namespace notravo::table {
namespace {

constexpr int kExitRefused = 2;
constexpr const char* kClientName = "notravo-table";

void Say(const std::string& line) {
  std::fprintf(stderr, "notravo-table: %s\n", line.c_str());
}

// One line for a tempo: its text, then the note's value in each unit (text),
// or one JSON object whose numbers are strings, as in a table.
void WriteTempoLine(OutputBuffer& out, const TableShape& options, double rate,
                    const std::string& bpmText) {
  const double bpm = ReadPositiveNumber(bpmText).dValue;  // the table of the text shown
  const bool json = options.format == TableFormat::Json;
  out.Append(json ? "{\"bpm\":\"" : "");
  out.Append(bpmText);
  if (options.note) {
    const std::size_t row = *options.note;
    if (json) {
      out.Append("\",\"note\":\"");
      out.Append(kNoteValueTable[row].pszName);
      out.Append("\",\"caption\":\"");
      out.Append(TrimmedCaption(row));
    }
    for (BeatUnit unit : options.units) {
      if (json) {
        out.Append("\",\"");
        out.Append(kUnitNames[unit]);
        out.Append("\":\"");
      } else {
        out.Append(' ');
      }
      out.Append(FormatNoteLength(bpm, rate, kNoteValueTable[row].dNotesPerBeat, unit));
    }
  }
  out.Append(json ? "\"}\n" : "\n");
  out.Flush();
}

}  // namespace

int RunFollowMode(const follow::FollowTarget& target, const TableShape& options) {
  WatchedSignals signals({SIGHUP, SIGINT, SIGTERM});  // before libjack starts its threads
  if (!signals.Good()) {
    Say("cannot watch for Ctrl+C");
    return kExitRefused;
  }
  std::string error;
  const std::unique_ptr<follow::JackFollower> follower =
      follow::JackFollower::Open(target, kClientName, &error);
  if (!follower) {
    Say(error);
    return kExitRefused;
  }
  // The server's rate is the rate of what is followed, unless --rate says otherwise.
  const double rate = options.bRateGiven ? options.dSampleRate : follower->SampleRate();
  if (target.source == follow::FollowSource::MidiClock && target.strPort.empty()) {
    Say("connect a MIDI clock to " + follower->InputPort());
  }

  OutputBuffer out(STDOUT_FILENO);  // a failed write throws WriteFailure, reported by main
  std::string written;
  std::string said;
  bool ended = false;
  while (!ended) {
    ended = signals.Wait(follow::kReadPeriodMs) != 0;
    const follow::FollowReading reading = follower->Read();
    if (!reading.strBpm.empty() && reading.strBpm != written) {
      WriteTempoLine(out, options, rate, reading.strBpm);
      written = reading.strBpm;
    }
    // Said each time the words change: another state, or another refused
    // tempo in the same state (0, then 1e9).
    if (std::string words = follow::FollowWords(reading, target); words != said) {
      Say(words);
      said = std::move(words);
    }
    if (reading.condition == follow::FollowCondition::ServerGone) ended = true;
  }
  if (written.empty()) {
    Say("no tempo was received");
    return kExitRefused;
  }
  return 0;
}

}  // namespace notravo::table
