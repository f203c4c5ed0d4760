// Signals read from a descriptor instead of acting at once, for the modes
// that wait on a terminal or a server: the loop wakes for them and ends or
// suspends cleanly, never killed mid-line with the terminal left raw.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace notravo::table {

// While an object lives, the signals it was given are blocked (in every
// thread started after it, libjack's included, as threads inherit the mask)
// and read from Fd(); the destructor unblocks them again. A signal the
// process was started ignoring stays ignored and is not watched, so that
// nohup and a shell's ignored signals keep their meaning.
class WatchedSignals {
 public:
  explicit WatchedSignals(std::initializer_list<int> signals);
  ~WatchedSignals();
  WatchedSignals(const WatchedSignals&) = delete;
  WatchedSignals& operator=(const WatchedSignals&) = delete;

  bool Good() const { return m_fd >= 0; }
  int Fd() const { return m_fd; }
  bool Watches(int sig) const { return sigismember(&m_watched, sig) == 1; }

  // The signal that arrived, or 0; blocks until one does.
  int Take();

  // Waits up to ms milliseconds for a signal: the one that came, or 0.
  int Wait(int ms);

  // Lets a stop signal act as it would unwatched: the process stops here
  // and this returns once it is continued.
  void StopNow(bool bWholeJob);

 private:
  sigset_t m_watched{};
  sigset_t m_previous{};
  bool m_bBlocked = false;
  int m_fd = -1;
};

}  // namespace notravo::table
