// A terminal read key by key, as full-screen terminal programs read it: the
// signals that end, stop, continue or resize it watched, so that the terminal
// is given back as found before the process stops or ends, and taken again
// when it is continued.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "cli/terminal_raw_mode.h"
#include "cli/watched_signals.h"

namespace notravo::table {

class KeyTerminal {
 public:
  // fd is a terminal. Switching it to single keys from a background job
  // stops the job, as the terminal's own rules want, until it is brought to
  // the foreground.
  explicit KeyTerminal(int fd);

  // Why the terminal cannot be read key by key, or null when it can.
  const char* Problem() const;

  enum class EventKind {
    Keys,        // keys: one read of keys; a key that sends several bytes comes whole
    EndOfInput,  // the terminal has nothing more to read
    Stop,        // asked to stop from outside (kill -TSTP): Suspend
    Resumed,     // continued, or the shown line may be lost: draw it again
    Resized,     // the window changed its size
    Ended,       // nSignal would end the process: give the terminal back, then EndBySignal
    Failed,      // the terminal could not be read
  };
  struct Event {
    EventKind kind;
    std::string_view keys;  // Keys: valid until the next call
    int nSignal = 0;        // Ended
  };
  Event Next();

  // Whether Ctrl+Z may stop the job: false where the process was started
  // with SIGTSTP ignored, as a terminal's own Ctrl+Z would then do nothing.
  bool MayStop() const { return m_signals.Watches(SIGTSTP); }

  // Gives the terminal back as found and stops: the whole job (the process
  // group), as Ctrl+Z in a shell does, or this process alone when asked from
  // outside. Returns once continued, with single keys again (or false when
  // the terminal could not be switched back; it is then left as found).
  bool Suspend(bool bWholeJob);

  // Gives the terminal back as found; the destructor does so too.
  void Restore() { m_raw.Restore(); }

 private:
  int m_fd;
  WatchedSignals m_signals;  // before m_raw: blocked before single keys, unblocked after
  TerminalRawMode m_raw;
  std::array<char, 64> m_keys{};
};

// The width in columns of the terminal on fd, or nothing when unknown.
std::optional<std::size_t> TerminalColumns(int fd);

// Ends the process by sig, as the signal's default action would have, so that
// a calling shell sees an interruption and not an ordinary failure; by status
// 128 + sig where the process ignores sig. Call it once the terminal is back
// and no signal is blocked.
[[noreturn]] void EndBySignal(int sig);

}  // namespace notravo::table
