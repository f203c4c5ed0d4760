// The tempo of a recording in a file: the file read in blocks straight into
// the core's estimator. The one way every front that reads files finds a
// recording's tempo (notravo-table --tempo-of, the window).
#pragma once

#include <atomic>
#include <string>

#include "audio/sound_file.h"
#include "core/recording/recording_tempo.h"

namespace notravo::audio {

struct TempoOfFile {
  ReadOutcome outcome;              // what was read, and why not all of it
  recording::RecordingTempo tempo;  // meaningful when outcome.strProblem is empty and not cancelled
};

// Reads path and estimates its tempo; stop is read between blocks (a read
// that stops comes back with bCancelled). secondsRead and secondsTotal, when
// given, follow the progress (the total stays 0 where the file does not say
// its length). A sample rate outside what the estimator takes is refused.
TempoOfFile FindTempoOfFile(const std::string& path, const std::atomic<bool>& stop,
                            std::atomic<double>* secondsRead = nullptr,
                            std::atomic<double>* secondsTotal = nullptr);

}  // namespace notravo::audio
