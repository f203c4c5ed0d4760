#include "cli/terminal_raw_mode.h"

#include <cerrno>

namespace notravo::table {

bool TerminalRawMode::Enter() {
  if (m_bActive) return true;
  if (tcgetattr(m_fd, &m_saved) != 0) return false;
  termios raw = m_saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(m_fd, TCSAFLUSH, &raw) != 0) {
    tcsetattr(m_fd, TCSANOW, &m_saved);  // a partial change must not stay behind
    return false;
  }
  m_bActive = true;
  return true;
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
