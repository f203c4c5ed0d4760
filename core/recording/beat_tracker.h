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

// How strongly an interval away from the local period is priced, against an
// onset of the envelope's typical (unit standard deviation) strength:
// kFreeBeats lets beats follow a player's timing and land on the onsets
// nearest them; kHeldBeats holds them to the period, so that a pattern's
// syncopated hits (a two-step's kick a sixteenth before the beat) do not
// pull a beat off it.
inline constexpr double kFreeBeats = 60.0;
inline constexpr double kHeldBeats = 300.0;

// The beats, in order; none for an envelope without onsets.
std::vector<Beat> TrackBeats(std::span<const float> detrended, const LocalPeriods& periodAt,
                             double tightness = kFreeBeats);

}  // namespace notravo::recording
