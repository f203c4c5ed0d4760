// Beat times from the onset envelope, by dynamic programming: the sequence of
// beats that best balances landing on strong onsets against keeping each
// interval near the local beat period (a log-squared penalty on the ratio).
#pragma once

#include <span>
#include <vector>

namespace notravo::recording {

struct Beat {
  double dFrame = 0.0;     // its time in envelope frames, refined between frames
  float fStrength = 0.0f;  // the onset strength there
};

// periodAt(frame) gives the local beat period in frames (from LocalTempos).
// The beats, in order; none for an envelope without onsets.
std::vector<Beat> TrackBeats(std::span<const float> detrended, std::span<const double> periodAt);

}  // namespace notravo::recording
