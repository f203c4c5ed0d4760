// notravo-table's exit status when it refuses what it was asked (a bad
// argument, a file it cannot read, a tempo it cannot follow): one value for
// every mode.
#pragma once

namespace notravo::table {

inline constexpr int kExitRefused = 2;

}  // namespace notravo::table
