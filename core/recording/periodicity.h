// Where the onset envelope repeats: autocorrelations of windows of it, the
// comb score of a tempo, the choice of metrical level, and the local tempo
// along the recording at that level.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace notravo::recording {

// Music is seldom written faster than this: a faster reading of the beat
// (twice as fast, or the quarters of compound time) gives way to a slower.
inline constexpr double kFastestWrittenBpm = 205.0;

// Autocorrelations of the envelope in windows of kWindowSeconds every
// kWindowHopSeconds, each unbiased (divided by its overlap) and normalised to
// 1 at lag 0, lags up to half the window. Windows without onsets are marked
// silent and left out of every sum. Only the mean is kept; each window's own
// is worked out again from the envelope when it is wanted (ForEachWindow), so
// that memory does not grow with the recording.
struct WindowedAcf {
  static constexpr double kWindowSeconds = 8.0;
  static constexpr double kWindowHopSeconds = 2.0;

  double dFramesPerSecond = 0.0;
  std::size_t nWindowFrames = 0;
  std::size_t nHopFrames = 0;
  std::size_t nLags = 0;       // lags 0 .. nLags - 1
  std::vector<bool> sounding;  // one per window; empty for a band's
  std::vector<float> global;   // mean of the windows that sound
  std::size_t nSounding = 0;

  std::size_t Windows() const { return sounding.size(); }
  double WindowCentreSeconds(std::size_t window) const;
};

// With `soundingAs`, the envelope is a band's (the low band's, whose onsets
// are weaker): the windows that sound are those that sound there, so that it
// speaks for the same stretches of the recording.
WindowedAcf Autocorrelate(std::span<const float> detrended, double framesPerSecond,
                          const WindowedAcf* soundingAs = nullptr);

// use(window, acf) for each window of `acfs` that sounds, in order, with the
// autocorrelation Autocorrelate made of it from the same envelope.
void ForEachWindow(const WindowedAcf& acfs, std::span<const float> detrended,
                   const std::function<void(std::size_t, std::span<const float>)>& use);

// The comb score of a tempo against one autocorrelation: the mean of the
// autocorrelation at the beat's first four multiples that it holds.
double CombScore(std::span<const float> acf, double framesPerSecond, double bpm);

// How onsets fall about the beats of a tempo, folded over the recording: each
// 8 s stretch is laid on the grid of the tempo at the phase that best meets
// its onsets, and the mean onset strength read on the beats, halfway between
// them, at their thirds and at their quarters.
struct BeatProfile {
  double dOn = 0.0;
  double dHalf = 0.0;
  double dFirstThird = 0.0;
  double dSecondThird = 0.0;
  double dFirstQuarter = 0.0;
  double dThirdQuarter = 0.0;
  // How much the beats stand out over what lies between them: over the
  // halfway point and over the thirds, whichever is stronger.
  double Contrast() const;
  // Whether the beat divides in three even parts (compound time: 6/8, 12/8),
  // not in two, nor in the long-short of swing.
  bool DividesInThree() const;
  // Whether onsets sound at both thirds of the beat at all: on the onsets
  // without cymbals, whether the thirds are played (a 6/8 guitar's eighths)
  // rather than only ticked by a hi-hat (triplets over a beat in four).
  bool ThirdsSound() const;
  // Whether the beat holds strong onsets halfway through and at one of its
  // quarters but hardly any at the other: a syncopation by a quarter of the
  // beat with no quarters around it, which is the offbeat of a level twice as
  // fast heard at half its tempo (a drum-and-bass two-step, a bossa nova's
  // anticipated bass).
  bool SyncopatedByAQuarter() const;
};
BeatProfile FoldBeats(std::span<const float> detrended, double framesPerSecond, double bpm);

// A metrical level considered for the recording: its tempo (refined to the
// comb's peak) and how it scored.
struct LevelCandidate {
  double dBpm = 0.0;
  double dRatio = 1.0;      // against the strongest periodicity found
  double dComb = 0.0;       // CombScore on the full-band envelope
  double dLowAccent = 0.0;  // the low band's repeat at the beat beyond its repeat at half of it
  double dScore = 0.0;      // what the choice ranks by
  BeatProfile profile;      // folded on the full-band onsets
  BeatProfile bodyProfile;  // and on the onsets without cymbals
  // The kick and the bass repeat after eight of its beats but hardly after
  // four: their pattern would take eight beats, where bars hold two to four
  // (six in compound time), so the beat is the level half as fast.
  bool bBarOfEight = false;

  // Its beats divide in three, and not only in the cymbals.
  bool InThrees() const { return profile.DividesInThree() && bodyProfile.ThirdsSound(); }
};

// The candidate among levels at `ratio` times the tempo of `of`, if there
// is one.
const LevelCandidate* RelativeLevel(std::span<const LevelCandidate> levels,
                                    const LevelCandidate& of, double ratio);

// The strongest periodicity's relatives (a third to three times it) within
// the reported range, the chosen level first: the slowest
// of the well-supported levels whose beats stand out over what lies between
// them (a level slower than the beat has beats between its own; a faster one
// is a subdivision). The rest follow by score.
std::vector<LevelCandidate> RankLevels(const WindowedAcf& full, const WindowedAcf& low,
                                       std::span<const float> detrended,
                                       std::span<const float> body);

// A level scored as RankLevels scores its candidates, at a given tempo.
LevelCandidate ScoreLevel(const WindowedAcf& full, const WindowedAcf& low,
                          std::span<const float> detrended, std::span<const float> body, double bpm,
                          double ratio);

// The prior on tempos: how often music is written near bpm (a log-normal
// bump around 120 BPM), from 0 to 1.
double TempoPrior(double bpm);

// The tempo of each window near the chosen level (within a factor of spread
// of it: kLocalSpread, as far as sections at 96 and 72 apart, or kSteadySpread
// for a tempo held throughout), smoothed by a Viterbi path that prices each
// change of tempo, so that a window of fills or a break never jumps to a
// relative. Silent windows take their neighbours' tempo.
inline constexpr double kLocalSpread = 1.35;
inline constexpr double kSteadySpread = 1.04;
struct LocalTempos {
  std::vector<double> tempos;  // one per window
  // How strongly the windows that sound repeat at their own local tempo: the
  // mean of their comb scores, 0 when none sounds. Unlike the global comb
  // score it holds up where the tempo moves.
  double dPulse = 0.0;
};
LocalTempos LocalTemposAt(const WindowedAcf& full, std::span<const float> detrended,
                          double levelBpm, double spread = kLocalSpread);

}  // namespace notravo::recording
