// The spoken name of each note value, for the command-line table.
#pragma once

#include <array>

#include "core/note_table.h"

namespace notravo::table {

// Row i names the note of kNoteValueTable[i]; the two tables move together.
inline constexpr std::array<const char*, 27> kNoteNames{
    "whole note",   "dotted half note",    "whole-note triplet",
    "half note",    "dotted quarter note", "half-note triplet",
    "quarter note", "dotted eighth note",  "quarter-note triplet",
    "eighth note",  "dotted 16th note",    "eighth-note triplet",
    "16th note",    "dotted 32nd note",    "16th-note triplet",
    "32nd note",    "dotted 64th note",    "32nd-note triplet",
    "64th note",    "dotted 128th note",   "64th-note triplet",
    "128th note",   "dotted 256th note",   "128th-note triplet",
    "256th note",   "dotted 512th note",   "256th-note triplet",
};
static_assert(kNoteNames.size() == kNoteValueTable.size(), "one name per note value");

}  // namespace notravo::table
