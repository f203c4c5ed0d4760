#include "cli/tap_mode.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string_view>
#include <utility>

#include "cli/key_terminal.h"
#include "cli/line_reader.h"
#include "cli/number_argument.h"
#include "cli/table_options.h"
#include "cli/write_all.h"
#include "core/number_text.h"
#include "core/tap_tempo.h"

namespace notravo::table {
namespace {

Refusable<TappedTempo> NoTempo(std::string why) {
  return Refusal{std::move(why)};
}
Refusable<TappedTempo> CancelledBy(int sig) {
  return TappedTempo{.dBpm = 0.0, .nEndingSignal = sig};
}

// The tempo the table is printed at: the estimate's two-decimal text read
// back, as if it had been given as an argument.
Refusable<TappedTempo> Finish(const TapTempo& tapper) {
  if (!tapper.Bpm()) return NoTempo("--tap needs two taps or more for a tempo");
  const std::string text = tapper.BpmText();
  const double bpm = ReadNumber(text);
  // Only a run slowed over minutes-long pauses comes this low.
  if (!(bpm > 0.0)) return NoTempo("the tapped tempo " + text + " is not above 0");
  return TappedTempo{.dBpm = bpm, .nEndingSignal = 0};
}

// ---- Tap times from lines ----------------------------------------------------

Refusable<TappedTempo> ReadTapLines(int fd) {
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
  if (!problem.empty()) return NoTempo(problem);
  return Finish(tapper);
}

// ---- Taps from the keys of a terminal ----------------------------------------

// What a key asks for.
enum class KeyAction { Tap, Finish, Cancel, Suspend };

KeyAction ActionOf(unsigned char key) {
  switch (key) {
    case 3:  // Ctrl+C
      return KeyAction::Cancel;
    case 26:  // Ctrl+Z
      return KeyAction::Suspend;
    case 4:  // Ctrl+D, the end of input from a keyboard
    case '\r':
    case '\n':
    case 'q':
    case 'Q':
      return KeyAction::Finish;
    default:
      return KeyAction::Tap;
  }
}

// What the live line says about the taps so far. bNewRun: this tap started
// a new run after an earlier run had shown a tempo.
std::string EstimateText(const TapTempo& tapper, bool bNewRun) {
  std::string text;
  if (tapper.TapCount() == 0) {
    text = "Tap any key in time.";
  } else if (!tapper.Bpm()) {
    text = bNewRun ? "1 tap (new run), tap on." : "1 tap, tap on.";
  } else {
    text = tapper.BpmText() + " BPM from " + std::to_string(tapper.TapCount()) + " taps.";
  }
  return text + " Enter or q: table, Ctrl+C: cancel";
}

// The running estimate, rewritten in place on one line of standard error
// when that is a terminal, and never longer than the terminal is wide: a
// line that wrapped would leave a copy behind at every rewrite.
class LiveLine {
 public:
  LiveLine() : m_bShown(isatty(STDERR_FILENO) == 1) {}

  void Show(std::string text) {
    m_text = std::move(text);
    Draw();
  }

  // The same text again, cut to the terminal's width as it is now.
  void Draw() {
    if (!m_bShown) return;
    std::string_view text = m_text;
    // One column short of the width: a terminal that wraps as soon as the
    // last column is written would otherwise start a new line.
    if (const auto columns = TerminalColumns(STDERR_FILENO)) {
      text = text.substr(0, *columns - 1);
    }
    WriteAll(STDERR_FILENO, "\r\x1b[K" + std::string(text));
  }

  // Leaves the text standing and moves to the next line, as before the
  // shell speaks or the table follows.
  void End() {
    if (m_bShown) WriteAll(STDERR_FILENO, "\n");
  }

 private:
  bool m_bShown;
  std::string m_text;
};

Refusable<TappedTempo> ReadTapKeys(int fd) {
  KeyTerminal terminal(fd);
  if (const char* problem = terminal.Problem()) return NoTempo(problem);
  LiveLine live;
  auto leave = [&terminal, &live] {
    terminal.Restore();
    live.End();
  };
  // Continued, the line is drawn again on the SIGCONT that continued it.
  auto suspend = [&](bool bWholeJob) {
    live.End();
    return terminal.Suspend(bWholeJob);
  };

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  TapTempo tapper;
  bool bEstimated = false;  // a tempo has been shown
  live.Show(EstimateText(tapper, false));
  for (;;) {
    const KeyTerminal::Event event = terminal.Next();
    const double nowMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    switch (event.kind) {
      case KeyTerminal::EventKind::Keys:
        break;
      case KeyTerminal::EventKind::EndOfInput:
        leave();
        return Finish(tapper);
      case KeyTerminal::EventKind::Stop:
        if (!suspend(false)) return NoTempo("--tap cannot take the terminal back");
        continue;
      case KeyTerminal::EventKind::Resumed:
      case KeyTerminal::EventKind::Resized:
        live.Draw();
        continue;
      case KeyTerminal::EventKind::Ended:
        leave();
        return CancelledBy(event.nSignal);
      case KeyTerminal::EventKind::Failed:
        leave();
        return NoTempo("cannot read the terminal");
    }
    // One read is one key press: a key that sends several bytes (an arrow,
    // a letter outside ASCII) taps once.
    bool bTapped = false;
    for (const char key : event.keys) {
      const KeyAction action = ActionOf(static_cast<unsigned char>(key));
      if (action == KeyAction::Cancel) {
        leave();
        return CancelledBy(SIGINT);
      }
      if (action == KeyAction::Finish) {
        leave();
        return Finish(tapper);
      }
      if (action == KeyAction::Suspend) {
        if (!terminal.MayStop()) continue;  // as the terminal's own Ctrl+Z would: nothing
        if (!suspend(true)) return NoTempo("--tap cannot take the terminal back");
        break;  // keys typed with it were meant for before the stop
      }
      if (!bTapped) {
        bTapped = true;
        const TapOutcome outcome = tapper.Tap(nowMs);
        live.Show(EstimateText(tapper, outcome == TapOutcome::StartedRun && bEstimated));
        bEstimated = bEstimated || tapper.Bpm().has_value();
      }
    }
  }
}

}  // namespace

Refusable<TappedTempo> ReadTappedTempo(int fd) {
  return isatty(fd) == 1 ? ReadTapKeys(fd) : ReadTapLines(fd);
}

}  // namespace notravo::table
