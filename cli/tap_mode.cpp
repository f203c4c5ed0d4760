#include "cli/tap_mode.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "cli/line_reader.h"
#include "cli/number_argument.h"
#include "cli/table_options.h"
#include "cli/terminal_raw_mode.h"
#include "core/number_text.h"
#include "core/tap_tempo.h"

namespace notravo::table {
namespace {

// The tempo the table is printed at: the estimate's two-decimal text read
// back, as if it had been given as an argument.
TappedTempo Finish(const TapTempo& tapper) {
  if (!tapper.Bpm()) return {0.0, "--tap needs two taps or more for a tempo"};
  const std::string text = tapper.BpmText();
  const double bpm = ReadNumber(text);
  // Only a run slowed over minutes-long pauses comes this low.
  if (!(bpm > 0.0)) return {0.0, "the tapped tempo " + text + " is not above 0"};
  return {bpm, {}};
}

// ---- Tap times from lines ----------------------------------------------------

TappedTempo ReadTapLines(int fd) {
  TapTempo tapper;
  LineReader reader(fd, [] {});
  const std::string problem =
      ForEachInputLine(reader, [&tapper](std::string_view line) -> std::string {
        const NumberArgument time = ReadFiniteNumber(line);
        const char* pszProblem = time.pszProblem;
        if (!pszProblem && tapper.Tap(time.dValue) == TapOutcome::Refused) {
          pszProblem = "is not after the time before it";
        }
        if (pszProblem) return "tap time " + QuoteArgument(line) + " " + pszProblem;
        return {};
      });
  if (!problem.empty()) return {0.0, problem};
  return Finish(tapper);
}

// ---- Taps from the keys of a terminal ----------------------------------------

// The signals that end a process and can be caught. While the terminal reads
// single keys they are blocked and read from a descriptor instead, so that the
// terminal is put back before the process ends by them. A signal the process
// was started ignoring stays ignored.
class EndingSignals {
 public:
  EndingSignals() {
    sigemptyset(&m_watched);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
      struct sigaction current {};
      if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
      sigaddset(&m_watched, sig);
    }
    if (sigprocmask(SIG_BLOCK, &m_watched, &m_previous) != 0) return;
    m_bBlocked = true;
    m_fd = signalfd(-1, &m_watched, SFD_CLOEXEC);
  }
  ~EndingSignals() {
    if (m_fd >= 0) close(m_fd);
    if (m_bBlocked) sigprocmask(SIG_SETMASK, &m_previous, nullptr);
  }
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  bool Good() const { return m_fd >= 0; }
  int Fd() const { return m_fd; }

  // The signal that arrived, or 0.
  int Take() {
    signalfd_siginfo info{};
    const ssize_t n = read(m_fd, &info, sizeof info);
    return n == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo) : 0;
  }

  // Ends the process by sig, as its default action would have, so that a
  // calling shell sees an interruption and not an ordinary failure; by
  // status 128 + sig where the process ignores it.
  [[noreturn]] void EndBy(int sig) {
    if (sigismember(&m_watched, sig) == 1) {
      std::signal(sig, SIG_DFL);
      raise(sig);  // pending while blocked: delivered when unblocked
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, sig);
      sigprocmask(SIG_UNBLOCK, &one, nullptr);
    }
    std::_Exit(128 + sig);
  }

 private:
  sigset_t m_watched{};
  sigset_t m_previous{};
  bool m_bBlocked = false;
  int m_fd = -1;
};

void WriteLive(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the display is a courtesy; the table still follows
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The running estimate, rewritten in place on one line of standard error
// when that is a terminal.
class LiveLine {
 public:
  LiveLine() : m_bShown(isatty(STDERR_FILENO) == 1) {}

  void Show(const TapTempo& tapper, TapOutcome outcome) {
    if (!m_bShown) return;
    std::string text = "\r\x1b[K";
    if (tapper.TapCount() == 0) {
      text += "Tap any key in time.";
    } else if (!tapper.Bpm()) {
      text += outcome == TapOutcome::StartedRun && m_bEstimated ? "1 tap (new run), tap on."
                                                                : "1 tap, tap on.";
    } else {
      m_bEstimated = true;
      text += tapper.BpmText() + " BPM from " + std::to_string(tapper.TapCount()) + " taps.";
    }
    text += " Enter or q: table, Ctrl+C: cancel";
    WriteLive(STDERR_FILENO, text);
  }

  // Leaves the last estimate standing and moves to the next line.
  void End() {
    if (m_bShown) WriteLive(STDERR_FILENO, "\n");
  }

 private:
  bool m_bShown;
  bool m_bEstimated = false;
};

TappedTempo ReadTapKeys(int fd) {
  EndingSignals signals;
  if (!signals.Good()) return {0.0, "--tap cannot watch for signals"};
  TerminalRawMode raw(fd);
  if (!raw.Active()) return {0.0, "--tap cannot switch the terminal to single keys"};
  LiveLine live;
  auto leave = [&raw, &live] {
    raw.Restore();
    live.End();
  };

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  TapTempo tapper;
  live.Show(tapper, TapOutcome::Refused);
  for (;;) {
    std::array<pollfd, 2> watched{{{fd, POLLIN, 0}, {signals.Fd(), POLLIN, 0}}};
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      leave();
      return {0.0, "cannot read the terminal"};
    }
    if (watched[1].revents & POLLIN) {
      if (const int sig = signals.Take()) {
        leave();
        signals.EndBy(sig);
      }
    }
    if (watched[0].revents == 0) continue;

    std::array<char, 64> keys;
    const ssize_t n = read(fd, keys.data(), keys.size());
    const double nowMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      leave();
      return {0.0, "cannot read the terminal"};
    }
    if (n == 0) {  // the end of input
      leave();
      return Finish(tapper);
    }
    // One read is one key press: a key that sends several bytes (an arrow,
    // a letter outside ASCII) taps once.
    bool bTapped = false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      switch (static_cast<unsigned char>(keys[i])) {
        case 3:  // Ctrl+C
          leave();
          signals.EndBy(SIGINT);
        case 4:  // Ctrl+D, the end of input from a keyboard
        case '\r':
        case '\n':
        case 'q':
        case 'Q':
          leave();
          return Finish(tapper);
        default:
          if (!bTapped) {
            bTapped = true;
            live.Show(tapper, tapper.Tap(nowMs));
          }
      }
    }
  }
}

}  // namespace

TappedTempo ReadTappedTempo(int fd) {
  return isatty(fd) == 1 ? ReadTapKeys(fd) : ReadTapLines(fd);
}

}  // namespace notravo::table
