// Beat times from the onset envelope, by dynamic programming: the sequence of
// beats that best balances landing on strong onsets against keeping each
// interval near the local beat period (a log-squared penalty on the ratio).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace notravo::recording {

struct Beat {
  double dFrame = 0.0;     // its time in envelope frames, refined between frames
  float fStrength = 0.0f;  // the onset strength there
};

// The local beat period in frames at every frame, from the tempos of the
// envelope's windows (LocalTempos): each window speaks for the frames nearest
// its centre. Worked out per frame, not kept: a frame costs nothing here.
struct LocalPeriods {
  std::span<const double> tempos;  // one per window; empty: dFallbackBpm throughout
  double dFramesPerSecond = 0.0;
  std::size_t nWindowFrames = 0;
  std::size_t nHopFrames = 0;
  std::size_t nFrames = 0;
  double dFallbackBpm = 120.0;

  double operator[](std::size_t frame) const;
  std::size_t size() const { return nFrames; }
  // The longest period of any frame: that of the slowest window.
  double Longest() const;
};

// The beats, in order; none for an envelope without onsets.
std::vector<Beat> TrackBeats(std::span<const float> detrended, const LocalPeriods& periodAt);

}  // namespace notravo::recording
