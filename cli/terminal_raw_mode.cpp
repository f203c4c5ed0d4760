#include "cli/terminal_raw_mode.h"

#include <cerrno>

namespace notravo::table {

TerminalRawMode::TerminalRawMode(int fd) : m_fd(fd) {
  if (tcgetattr(fd, &m_saved) != 0) return;
  termios raw = m_saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSAFLUSH, &raw) != 0) {
    tcsetattr(fd, TCSANOW, &m_saved);  // a partial change must not stay behind
    return;
  }
  m_bActive = true;
}

void TerminalRawMode::Restore() {
  if (!m_bActive) return;
  // TCSADRAIN: the line already written reaches the screen in the mode it
  // was written for. A signal may interrupt the wait; the settings must still
  // go back.
  while (tcsetattr(m_fd, TCSADRAIN, &m_saved) != 0 && errno == EINTR) {
  }
  m_bActive = false;
}

}  // namespace notravo::table
