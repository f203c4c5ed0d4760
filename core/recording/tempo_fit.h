// The tempo from beat times: numbered beats, a least-squares line of time
// against number for the whole recording or each section, and the sections
// themselves, found by dynamic programming over where the line must bend.
#pragma once

#include <span>
#include <vector>

#include "core/recording/beat_tracker.h"
#include "core/recording/recording_tempo.h"

namespace notravo::recording {

// A beat kept for fitting: its time and its number in the bar-less count of
// beats (a beat the tracker skipped leaves its number out).
struct NumberedBeat {
  double dSeconds = 0.0;
  double dNumber = 0.0;
};

// Numbers the tracked beats with the local period (periodAt, in frames):
// beats closer than three quarters of a period to the one kept before are
// dropped, and so are beats without an onset (weaker than a quarter of the
// median beat). A step of a whole number of periods and a half (the tracker
// moved to the offbeat) counts as that, so that a beat's number may end in
// a half.
std::vector<NumberedBeat> NumberBeats(std::span<const Beat> beats, const LocalPeriods& periodAt,
                                      double framesPerSecond);

struct TempoShape {
  std::vector<TempoSection> sections;  // in order; one when the tempo holds
  double dSpreadSeconds = 0.0;         // the beats' scatter about their lines
};

// The sections, constant or ramping, that the beats need; at least one while
// there are kMinBeats numbered beats or more, none otherwise.
inline constexpr std::size_t kMinBeats = 8;
// A section, and each line a ramp is drawn with, holds at least this many.
inline constexpr std::size_t kMinSectionBeats = 16;
// A line shorter than this between two lines of one tempo, and within 4 %
// of it, is part of that tempo.
inline constexpr std::size_t kShortestExcursionBeats = 32;
TempoShape FitTempo(std::span<const NumberedBeat> beats);

// The tempo of a run of numbered beats (seconds per number turned to BPM),
// of the line most of them lie on: beats far from it (fills, flams, bars
// tracked a sixteenth off the pulse) leave it where it is. 0 with fewer
// than 2 beats.
double FitBpm(std::span<const NumberedBeat> beats);

}  // namespace notravo::recording
