// A terminal switched to reading single keys, and put back as it was.
#pragma once

#include <termios.h>

namespace notravo::table {

// While an object lives, the terminal on fd delivers every key at once and
// unechoed, with none of them turned into a signal: Ctrl+C arrives as byte 3
// and Ctrl+Z as byte 26, for the reader to act on. Output processing is left
// as it was, so "\n" still starts a new line. The destructor, or Restore,
// puts back exactly the settings found.
class TerminalRawMode {
 public:
  explicit TerminalRawMode(int fd) : m_fd(fd) { Enter(); }
  ~TerminalRawMode() { Restore(); }
  TerminalRawMode(const TerminalRawMode&) = delete;
  TerminalRawMode& operator=(const TerminalRawMode&) = delete;

  // Reads the terminal's settings as they are now and switches to single
  // keys; again after a Restore, as when a stopped job is continued (settings
  // changed in between, by stty say, are the ones put back later). False when
  // the settings could not be read or changed; the terminal is then as it was.
  bool Enter();

  // True between a successful Enter and Restore.
  bool Active() const { return m_bActive; }

  // Puts back the settings found; safe to call more than once.
  void Restore();

 private:
  int m_fd;
  termios m_saved{};
  bool m_bActive = false;
};

}  // namespace notravo::table
