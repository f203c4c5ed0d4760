#include "cli/follow_mode.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <utility>

#include "cli/exit_status.h"
#include "cli/note_lookup.h"
#include "cli/number_argument.h"
#include "cli/output_buffer.h"
#include "cli/watched_signals.h"
#include "core/beat_times.h"
#include "follow/follow_presenter.h"
#include "follow/jack_follower.h"

namespace notravo::table {
namespace {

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
  Refusable<std::unique_ptr<follow::JackFollower>> opened =
      follow::JackFollower::Open(target, kClientName);
  if (opened.Refused()) {
    Say(opened.Why());
    return kExitRefused;
  }
  const std::unique_ptr<follow::JackFollower> follower = std::move(opened).Value();
  // The server's rate is the rate of what is followed, unless --rate says otherwise.
  const double rate = options.bRateGiven ? options.dSampleRate : follower->SampleRate();
  if (target.source == follow::FollowSource::MidiClock && target.strPort.empty()) {
    Say("connect a MIDI clock to " + follower->InputPort());
  }

  OutputBuffer out(STDOUT_FILENO);  // a failed write throws WriteFailure, reported by main
  follow::FollowPresenter presenter(target);
  bool ended = false;
  while (!ended) {
    ended = signals.Wait(follow::kReadPeriodMs) != 0;
    const follow::FollowReading reading = follower->Read();
    if (const std::optional<std::string> tempo = presenter.NewTempo(reading)) {
      WriteTempoLine(out, options, rate, *tempo);
    }
    if (const std::optional<std::string> words = presenter.NewWords(reading)) Say(*words);
    if (follow::FollowPresenter::Ends(reading)) ended = true;
  }
  if (!presenter.AnyTempo()) {
    Say("no tempo was received");
    return kExitRefused;
  }
  return 0;
}

}  // namespace notravo::table
