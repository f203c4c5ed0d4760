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

// A time in the recording as people write one: "0:41", "3:07", "1:02:09".
std::string ClockText(double seconds);

// A section on a line of its own: "0:00-0:32 120.00", or for a ramp
// "0:00-1:04 100.00 to 130.00".
std::string SectionText(const TempoSection& section);

// While it is read: "finding the tempo of song.mp3…".
std::string FindingSentence(std::string_view name);

}  // namespace notravo::recording
