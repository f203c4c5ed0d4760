// Tap tempo: a tempo estimated from the times at which the user taps a key.
//
// The caller reads a monotonic clock and passes each tap's time in
// milliseconds; this class reads no clock itself, so the same taps always give
// the same tempo on every target.
//
// Contract of Tap(timeMs):
// - A time that is not finite, or not later than the latest time passed so far
//   (bounces included), is Refused and changes nothing: clocks do not run
//   backwards, and two taps at one instant carry no tempo.
// - The current run of taps numbers its beats 0, 1, 2, ...; the beat length is
//   the least-squares slope of tap time against beat number over the run (the
//   last kMaxTaps taps of it), and the tempo is 60000 / beat. One tap shows
//   nothing; two taps give a first estimate.
// - A tap more than max(kPauseMs, 2 x the fitted beat) after the run's last
//   beat StartedRun: the earlier taps are forgotten, and this tap is beat 0 of
//   a run that has no estimate yet. The first tap of all also StartedRun.
// - A tap less than max(kBounceMs, the fitted beat / 3) after the run's last
//   beat is an IgnoredBounce (a doubled tap, a key that bounced): it leaves the
//   run and the estimate as they were. Before a run has an estimate only the
//   kBounceMs floor applies, which puts the fastest tappable tempo at
//   60000 / kBounceMs = 1200 BPM, far beyond any hand.
// - Any other tap is Accepted as the run's next beat, however far it lies from
//   where the fit expected it. A stumble is thus one outlier among the run's
//   taps, which the fit weighs like the others and which fades as more taps
//   come; it never throws the run away. (Beat numbers are not guessed by
//   rounding against the fit: a user who deliberately slows to half the tempo
//   would otherwise keep seeing the old one.)
//
// Memory is fixed: the times of the last kMaxTaps beats of the run, in a ring.
// The fit is recomputed from them on every accepted tap, with each time taken
// relative to the oldest kept one, so that clock readings far from zero (a
// monotonic clock counts from boot) never cancel against the sub-millisecond
// differences the fit depends on, as running sums of t and t^2 would; and a
// tap older than the last kMaxTaps beats drops out exactly, so the estimate
// follows a gradual change of tempo.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace notravo {

enum class TapOutcome { Accepted, StartedRun, IgnoredBounce, Refused };

class TapTempo {
 public:
  static constexpr std::size_t kMaxTaps = 64;
  static constexpr double kPauseMs = 2000.0;
  static constexpr double kBounceMs = 50.0;

  TapOutcome Tap(double timeMs);

  // Forgets every tap, as before the first.
  void Reset() { *this = TapTempo(); }

  // How many taps the estimate rests on: the beats of the current run, at most
  // kMaxTaps (1 after a run's first tap, when there is no estimate yet).
  std::size_t TapCount() const { return m_nCount; }

  // The fitted beat in milliseconds and the tempo in BPM, once the run has two
  // taps. The tempo is always finite and at most 60000 / kBounceMs.
  std::optional<double> BeatMs() const { return m_beatMs; }
  std::optional<double> Bpm() const;

  // The tempo as the calculator writes numbers (FormatTwoDecimals), or an
  // empty text while there is no estimate.
  std::string BpmText() const;

 private:
  double TimeAt(std::size_t index) const;  // index 0 is the oldest kept beat
  void Refit();

  std::array<double, kMaxTaps> m_adTimes{};
  std::size_t m_nFirst = 0;          // ring position of the oldest kept beat
  std::size_t m_nCount = 0;          // kept beats of the current run
  std::optional<double> m_latestMs;  // the latest time not refused, bounces included
  std::optional<double> m_beatMs;
};

}  // namespace notravo
