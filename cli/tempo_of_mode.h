// notravo-table --tempo-of FILE...: the tempo of each recording, found by the
// core's estimator on samples read from the file in blocks.
//
// One file: its tempo on a line of its own (as --from writes one), then the
// table at that tempo, in samples at the recording's own rate unless --rate
// says otherwise. A varying tempo is said on the first line with its range
// ("varying 100.00 to 130.00"), each section on a line of its own, then the
// table at the tempo of the longest section. Several files: one line each,
// in the order given, the tempo (or "no steady tempo", or the varying line),
// a tab and the file's name; the files are read in parallel, one per core.
// --format json: an array of one object per file with everything found.
//
// A file that cannot be read gets a line on standard error naming it and
// saying why, and the others go on; the run then ends with status 2. "no
// steady tempo" is an answer, status 0. Work of more than a second shows its
// progress on standard error when that is a terminal; Ctrl+C (or SIGTERM,
// SIGHUP) stops every read at its next block and ends the process by that
// signal, with the progress line cleared.
#pragma once

#include "cli/table_options.h"

namespace notravo::table {

int RunTempoOfMode(const TempoOfRecordings& recordings, const TableShape& shape);

}  // namespace notravo::table
