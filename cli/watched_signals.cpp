#include "cli/watched_signals.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace notravo::table {

WatchedSignals::WatchedSignals(std::initializer_list<int> signals) {
  sigemptyset(&m_watched);
  for (int sig : signals) {
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&m_watched, sig);
  }
  if (sigprocmask(SIG_BLOCK, &m_watched, &m_previous) != 0) return;
  m_bBlocked = true;
  m_fd = signalfd(-1, &m_watched, SFD_CLOEXEC);
}

WatchedSignals::~WatchedSignals() {
  if (m_fd >= 0) close(m_fd);
  if (m_bBlocked) sigprocmask(SIG_SETMASK, &m_previous, nullptr);
}

int WatchedSignals::Take() {
  signalfd_siginfo info{};
  ssize_t n = 0;
  do {
    n = read(m_fd, &info, sizeof info);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo) : 0;
}

int WatchedSignals::Wait(int ms) {
  pollfd watched{.fd = m_fd, .events = POLLIN, .revents = 0};
  if (poll(&watched, 1, ms) <= 0 || (watched.revents & POLLIN) == 0) return 0;
  return Take();
}

void WatchedSignals::StopNow(bool bWholeJob) {
  // Sent while blocked, the stop is pending; unblocking it lets its default
  // action stop the process right there. (In a process group that no shell
  // watches the system drops it, and this returns at once.)
  if (bWholeJob) {
    kill(0, SIGTSTP);
  } else {
    raise(SIGTSTP);
  }
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
}

}  // namespace notravo::table
