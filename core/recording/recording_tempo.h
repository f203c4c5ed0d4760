// The tempo of a recording: samples in, the tempo a producer would type into
// a DAW out, with its metrical relatives, whether it holds throughout, and
// nothing at all where the recording has no steady pulse.
//
// The estimator reads no file and no clock: the caller feeds float samples
// (interleaved, any block size) and asks for the answer at the end. It keeps
// the detrended onset envelopes (three floats per ~6 ms frame) and each 8 s
// window's autocorrelation, some 13 MB an hour, never the samples; while it
// answers, the beat tracker adds two bytes a frame.
//
// How it works, after the literature on tempo estimation and beat tracking:
// 1. Onset strength (onset_envelope.h): the log-magnitude spectral flux, about
//    170 frames a second, and the same for the low band (kick, bass).
// 2. Periodicity (periodicity.h): the envelope's autocorrelation in 8 s
//    windows, each normalised, summed into a global one; a comb over each
//    candidate period's multiples scores it, and the metrical level is chosen
//    among the best period's relatives by that score, by how much more the
//    low band repeats at the period than halfway through it, and by a prior on
//    the tempos music is written at.
// 3. Beats (beat_tracker.h): dynamic programming picks the beat times that
//    best fit the onsets at each window's own period near the chosen level.
// 4. The tempo (tempo_fit.h): least squares of beat times against their
//    numbers, over the whole recording or each section, so that machine-timed
//    music comes out exact to the hundredth and live music at its mean; the
//    local tempos along the beats tell a steady tempo from sections and ramps.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace notravo::recording {

inline constexpr double kLowestRate = 8000.0;
inline constexpr double kHighestRate = 384000.0;

// The tempos reported lie in this range; anything outside it is no tempo.
inline constexpr double kSlowestBpm = 30.0;
inline constexpr double kFastestBpm = 300.0;

enum class TempoVerdict {
  Steady,         // one tempo throughout
  Varying,        // sections at different tempos, or a ramp
  NoSteadyTempo,  // no pulse the evidence fixes
};

// How an alternative stands to the chosen tempo.
enum class MetricalRelation { Half, Double, TwoThirds, ThreeHalves, Third, Triple };
std::string_view RelationName(MetricalRelation relation);  // "half", "two-thirds", ...

struct TempoAlternative {
  double dBpm = 0.0;
  MetricalRelation relation = MetricalRelation::Half;
  double dLikelihood = 0.0;  // 0 to 1, against the chosen level's 1
};

// A stretch of the recording at one tempo, or ramping from one to another.
struct TempoSection {
  double dStartSeconds = 0.0;
  double dEndSeconds = 0.0;
  double dStartBpm = 0.0;
  double dEndBpm = 0.0;  // equals dStartBpm unless the section ramps
  bool IsRamp() const { return dStartBpm != dEndBpm; }
};

struct RecordingTempo {
  TempoVerdict verdict = TempoVerdict::NoSteadyTempo;
  // The tempo: the whole recording's for Steady; for Varying, the tempo of
  // its longest section (its mean tempo for a ramp). 0 for NoSteadyTempo.
  double dBpm = 0.0;
  double dConfidence = 0.0;  // 0 to 1: how surely the pulse and its level are found
  std::vector<TempoAlternative> alternatives;  // most likely first
  std::vector<TempoSection> sections;          // one for Steady, none without a tempo
  double dLowestBpm = 0.0;                     // the range the local tempo kept to
  double dHighestBpm = 0.0;
  double dSeconds = 0.0;  // the length analysed
};

class OnsetEnvelope;

class TempoEstimator {
 public:
  // sampleRate from kLowestRate to kHighestRate; channels at least 1.
  TempoEstimator(double sampleRate, std::size_t channels);
  ~TempoEstimator();
  TempoEstimator(TempoEstimator&&) noexcept;
  TempoEstimator& operator=(TempoEstimator&&) noexcept;

  // Interleaved frames; any number of samples, a block may end mid-frame.
  void Feed(std::span<const float> interleaved);
  double SecondsFed() const;

  // The answer over everything fed so far; more may be fed afterwards.
  RecordingTempo Finish();

 private:
  std::unique_ptr<OnsetEnvelope> m_envelope;
};

// The analysis of onset envelopes alone, detrended (detrend.h): what Finish
// runs, for tests and for envelopes made elsewhere.
RecordingTempo EstimateTempo(std::span<const float> onsets, std::span<const float> lowOnsets,
                             std::span<const float> bodyOnsets, double framesPerSecond,
                             double seconds);

}  // namespace notravo::recording
