#include "cli/follow_mode.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "cli/note_lookup.h"
#include "cli/number_argument.h"
#include "cli/output_buffer.h"
#include "core/beat_times.h"
#include "follow/jack_follower.h"

namespace notravo::table {
namespace {

constexpr int kExitRefused = 2;
constexpr int kPollMs = 2;  // how often the ring is drained: well under a period's notice
constexpr const char* kClientName = "notravo-table";

void Say(const std::string& line) {
  std::fprintf(stderr, "notravo-table: %s\n", line.c_str());
}

// The ending signals, blocked in every thread (libjack's included, which
// inherit the mask) and read from a descriptor, so that the loop wakes for
// them and ends cleanly instead of being killed mid-line.
class BlockedSignals {
 public:
  BlockedSignals() {
    sigemptyset(&m_set);
    for (int sig : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&m_set, sig);
    if (sigprocmask(SIG_BLOCK, &m_set, &m_previous) != 0) return;
    m_bBlocked = true;
    m_fd = signalfd(-1, &m_set, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  ~BlockedSignals() {
    if (m_fd >= 0) close(m_fd);
    if (m_bBlocked) sigprocmask(SIG_SETMASK, &m_previous, nullptr);
  }
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

  bool Usable() const { return m_fd >= 0; }

  // Waits up to ms for one of the signals; true when one came.
  bool Wait(int ms) const {
    pollfd fd{.fd = m_fd, .events = POLLIN, .revents = 0};
    if (poll(&fd, 1, ms) <= 0) return false;
    signalfd_siginfo info{};
    return read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
  }

 private:
  sigset_t m_set{}, m_previous{};
  bool m_bBlocked = false;
  int m_fd = -1;
};

std::string Holding(const follow::FollowReading& reading) {
  return reading.strBpm.empty() ? std::string() : "; holding " + reading.strBpm;
}

// What a condition says in words.
std::string Words(const follow::FollowReading& reading, const follow::FollowTarget& target) {
  const bool clock = target.source == follow::FollowSource::MidiClock;
  switch (reading.condition) {
    case follow::FollowCondition::Waiting:
      return clock ? "waiting for MIDI clock" : "waiting for the JACK transport";
    case follow::FollowCondition::Following:
      return "following " + std::string(clock ? "the MIDI clock" : "the JACK transport");
    case follow::FollowCondition::Stopped:
      return "the MIDI clock stopped" + Holding(reading);
    case follow::FollowCondition::Silent:
      return "the MIDI clock stopped arriving" + Holding(reading);
    case follow::FollowCondition::OutOfRange:
      if (!clock && reading.refused) {
        char value[64];
        std::snprintf(value, sizeof value, "%.17g", *reading.refused);
        return "the timebase master's tempo " + std::string(value) +
               " is refused (a followed tempo lies from 1 to 1000 BPM)" + Holding(reading);
      }
      return "the MIDI clock runs too fast to be a tempo; refused" + Holding(reading);
    case follow::FollowCondition::NoMaster:
      return "no timebase master gives the JACK transport a tempo" + Holding(reading);
    case follow::FollowCondition::ServerGone:
      return "the JACK server went away";
  }
  return {};
}

// One line for a tempo: its text, then the note's value in each unit (text),
// or one JSON object whose numbers are strings, as in a table.
void WriteTempoLine(OutputBuffer& out, const TableOptions& options, double rate,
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

std::string CheckFollowOptions(TableOptions& options, std::optional<BeatUnit> unit) {
  if (!follow::ParseFollowTarget(*options.follow)) {
    return "--follow " + QuoteArgument(*options.follow) + " is not jack or midi-clock[=PORT]";
  }
  if (!options.tempos.empty() || options.bTap || options.fromMs) {
    return "--follow takes the tempo from JACK; give no tempo, --tap or --from with it";
  }
  if (options.format != TableFormat::Text && options.format != TableFormat::Json) {
    return "--follow writes text or json lines; choose --format text or json";
  }
  if (unit && !options.note) return "--unit with --follow needs --note, whose value it shows";
  if (options.note) options.units = {unit.value_or(Milliseconds)};
  return {};
}

int RunFollowMode(const TableOptions& options) {
  const follow::FollowTarget target = *follow::ParseFollowTarget(*options.follow);
  const BlockedSignals signals;  // before libjack starts its threads
  if (!signals.Usable()) {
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
  std::optional<follow::FollowCondition> said;
  bool ended = false;
  while (!ended) {
    ended = signals.Wait(kPollMs);
    const follow::FollowReading reading = follower->Read();
    if (!reading.strBpm.empty() && reading.strBpm != written) {
      WriteTempoLine(out, options, rate, reading.strBpm);
      written = reading.strBpm;
    }
    if (reading.condition != said) {
      const std::string words = Words(reading, target);
      if (!words.empty()) Say(words);
      said = reading.condition;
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
