// notravo-table --follow jack | midi-clock[=PORT]: a line each time the
// tempo followed over JACK changes (the transport's, or a MIDI clock's),
// with the chosen note's value in the chosen units when --note is given.
#pragma once

#include <optional>
#include <string>

#include "cli/table_options.h"

namespace notravo::table {

// Checks what goes with --follow once every argument is read, and settles the
// value columns; returns the one line that says what is wrong, or empty.
std::string CheckFollowOptions(TableOptions& options, std::optional<BeatUnit> unit);

// Follows until Ctrl+C, SIGTERM or SIGHUP, or until the JACK server goes
// away; states (waiting, stopped, silent, refused) are said on standard
// error. Exit status 0 once a tempo was written, 2 if none ever was or JACK
// could not be reached.
int RunFollowMode(const TableOptions& options);

}  // namespace notravo::table
