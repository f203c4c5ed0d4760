// notravo-table --tap: the tempo from taps, for the table to be printed at.
#pragma once

#include <string>

#include "core/refusal.h"

namespace notravo::table {

// The tapped tempo, already read back from its two-decimal text so the table
// is the one "notravo-table <that text>" prints; or the signal that cancelled
// the tapping (ReadTappedTempo refuses where there is no tempo).
struct TappedTempo {
  double dBpm = 0.0;
  int nEndingSignal = 0;  // cancelled: the caller ends the process by it (EndBySignal)
};

// With a terminal on fd: any key is a tap, timed by the monotonic clock, and
// the running estimate is shown on one line of standard error (when that is
// a terminal), cut to its width and drawn again when it is resized; Enter, q
// or Ctrl+D (or the end of input) ends the tapping. Ctrl+Z, or SIGTSTP, gives
// the terminal back and stops the job; continued, the tapping goes on. The
// terminal is put back as it was on every way out. Ctrl+C and the signals
// that end a process (SIGHUP, SIGINT, SIGQUIT, SIGTERM) come back as
// nEndingSignal, with the terminal already put back, for the caller to end
// the process by, so that a calling shell sees the interruption.
//
// Without a terminal: one tap time in milliseconds per line (the calculator's
// number grammar; blank lines skipped) up to the end of input, so scripts
// feed exact times. A line that is not a number, or a time not after the one
// before, is refused by line number.
Refusable<TappedTempo> ReadTappedTempo(int fd);

}  // namespace notravo::table
