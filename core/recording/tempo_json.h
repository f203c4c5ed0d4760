// The tempo of a recording as JSON members, the one writing of it that
// notravo-table --format json and the page's module share: "verdict",
// "tempo" (a two-decimal string, or null), "confidence", "alternatives",
// "sections", "lowest" and "highest" (where there is a tempo) and
// "seconds", without the braces, for the caller to add its own members
// (the file's name, its rate) around them. Tempos are strings, as every
// exact two-decimal number notravo-table writes in JSON.
#pragma once

#include <string>

#include "core/recording/recording_tempo.h"

namespace notravo::recording {

std::string TempoJsonMembers(const RecordingTempo& tempo);

// text as a JSON string, quotes included; control characters escaped.
std::string JsonString(std::string_view text);

}  // namespace notravo::recording
