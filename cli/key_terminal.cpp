#include "cli/key_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace notravo::table {

// The signals that end a process, the stop asked from outside, and the two
// that say the shown line needs drawing again. SIGCONT continues the process
// whether blocked or not; blocked, it is also read here.
KeyTerminal::KeyTerminal(int fd)
    : m_fd(fd),
      m_signals({SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGCONT, SIGWINCH}),
      m_raw(fd) {}

const char* KeyTerminal::Problem() const {
  if (!m_signals.Good()) return "--tap cannot watch for signals";
  if (!m_raw.Active()) return "--tap cannot switch the terminal to single keys";
  return nullptr;
}

KeyTerminal::Event KeyTerminal::Next() {
  for (;;) {
    std::array<pollfd, 2> watched{{{m_fd, POLLIN, 0}, {m_signals.Fd(), POLLIN, 0}}};
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return {EventKind::Failed, {}, 0};
    }
    // Signals first: a Ctrl+C typed after a kill -TERM must not outrun it.
    if (watched[1].revents & POLLIN) {
      switch (const int sig = m_signals.Take()) {
        case 0:
          break;
        case SIGTSTP:
          return {EventKind::Stop, {}, 0};
        case SIGCONT:
          return {EventKind::Resumed, {}, 0};
        case SIGWINCH:
          return {EventKind::Resized, {}, 0};
        default:
          return {EventKind::Ended, {}, sig};
      }
    }
    if (watched[0].revents == 0) continue;
    const ssize_t n = read(m_fd, m_keys.data(), m_keys.size());
    if (n > 0)
      return {EventKind::Keys, std::string_view(m_keys.data(), static_cast<std::size_t>(n)), 0};
    if (n == 0) return {EventKind::EndOfInput, {}, 0};
    if (errno == EINTR || errno == EAGAIN) continue;
    return {EventKind::Failed, {}, 0};
  }
}

bool KeyTerminal::Suspend(bool bWholeJob) {
  m_raw.Restore();
  m_signals.StopNow(bWholeJob);
  // Continued: take the terminal again. From the background this stops the
  // job once more (the terminal's rule for a background job changing its
  // settings) until the shell brings it to the foreground.
  return m_raw.Enter();
}

std::optional<std::size_t> TerminalColumns(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return size.ws_col;
}

void EndBySignal(int sig) {
  struct sigaction current {};
  if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
    std::signal(sig, SIG_DFL);
    raise(sig);
  }
  std::_Exit(128 + sig);
}

}  // namespace notravo::table
