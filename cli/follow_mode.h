// notravo-table --follow jack | midi-clock[=PORT]: a line each time the
// tempo followed over JACK changes (the transport's, or a MIDI clock's),
// with the chosen note's value in the chosen units when --note is given.
#pragma once

#include "cli/table_options.h"

namespace notravo::table {

// Follows target until Ctrl+C, SIGTERM or SIGHUP, or until the JACK
// server goes away; each change of state (waiting, stopped, rolling, silent,
// each refusal, a port gone and back) is said on standard error. Exit status 0 once a tempo was
// written, 2 if none ever was or JACK could not be reached.
int RunFollowMode(const follow::FollowTarget& target, const TableShape& shape);

}  // namespace notravo::table
