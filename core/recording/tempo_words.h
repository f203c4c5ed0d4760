// The tempo of a recording in words, the same on every front: the answer as
// notravo-table writes it on its line, and the sentence a window's title
// shows.
#pragma once

#include <string>
#include <string_view>

#include "core/recording/recording_tempo.h"

namespace notravo::recording {

// "128.00", "varying 120.00 to 150.00" or "no steady tempo".
std::string AnswerText(const RecordingTempo& tempo);

// "128.00 BPM from song.mp3, steady", "varying 120.00 to 150.00 BPM in
// song.mp3" or "no steady tempo in song.mp3".
std::string AnswerSentence(const RecordingTempo& tempo, std::string_view name);

// While it is read: "finding the tempo of song.mp3…".
std::string FindingSentence(std::string_view name);

}  // namespace notravo::recording
