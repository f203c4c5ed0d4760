// MIDI clock tempo: the tempo of a clock that sends 24 ticks per quarter note,
// estimated from the ticks' times in sample frames.
//
// The caller stamps each message with the frame at which it arrived (a 64-bit
// count that never wraps) and passes the current frame when it asks for the
// state; this class reads no clock itself, so the same ticks always give the
// same figures on every target.
//
// Contract:
// - Tick(frame): a frame before the latest tick is Refused and changes nothing
//   (clocks do not run backwards); two ticks at one frame are both counted, as
//   a driver that stamps a whole period at its start delivers them.
// - The ticks of a run are numbered 0, 1, 2, ...; the tick length is the
//   least-squares slope of frame against tick number over the last kWindow
//   ticks (eight beats), and the tempo is rate * 60 / (24 * slope). Frames land
//   on whole samples, which a fit over many ticks averages out: at 48000 Hz a
//   tick at 128 BPM is 937.5 frames, sent as 937 and 938 in turn.
// - Lost ticks keep their places. Over a run's first kMinTicks ticks, each
//   interval counts as a whole number of the median one. After that, a gap
//   of k tick lengths (k from 2 to kMaxLostTicks + 1) after a tick that came
//   in its place numbers the tick k on, if that puts it on the fit. A second
//   such gap in a row is taken at face value, so a clock that really halves
//   its tempo is followed as a change, not read as losing every other tick.
// - A tick more than kSilenceSeconds after the one before StartedRun, as does
//   the first tick after Start, Continue or Lost: the earlier ticks are
//   forgotten, the shown tempo stays until the new run has kMinTicks ticks.
// - Each tick is compared with where the fit of the ticks before it puts it;
//   "off" is further than four times the clock's own scatter (and than
//   kMinDeviationFrames). While off ticks wait, the shown tempo stays:
//   - kChangeTicks off ticks in a row on one side that lie on a line of
//     their own as tightly are a change of tempo: the ticks before them are
//     dropped, so the estimate rests on the new tempo alone at once instead
//     of blending the two for eight beats.
//   - Off ticks followed by one back on the fit, or that do not lie on a line
//     (ticks held up by a busy machine and delivered in a bunch), or whose
//     line is no tempo (a storm), are dropped as late or early deliveries;
//     a storm's are refused, and the state says OutOfRange until a tick
//     lands on the fit again.
//   "Scatter" here is robust (from the median distance), so that bunches
//   in the window do not widen the threshold meant to catch them.
// - A tempo is shown once the run has kMinTicks ticks and the estimate's
//   standard error is at most kSettledErrorBpm (at once for exact ticks,
//   later for scattered ones) or a quarter of its distance from the shown
//   tempo, or once the run has kSettledTicks ticks.
// - The shown text (FormatTwoDecimals of the estimate) changes only when the
//   estimate has moved more than max(kHysteresisBpm, two standard errors of
//   the estimate) from the estimate that wrote the shown text: a steady clock
//   gives a steady number, and a jittered one does not flicker in its last
//   digit.
// - An estimate outside [kMinBpm, kMaxBpm] (a storm of ticks, ticks all at one
//   frame) is refused: the shown tempo stays and the state says OutOfRange.
// - Stop keeps the shown tempo; ticks that keep coming while stopped still
//   count, as the MIDI clock is meant to. Clock ticks that stop arriving are
//   reported as Silent by State(now), never as a falling tempo.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/line_fit.h"

namespace notravo {

enum class ClockOutcome { Accepted, StartedRun, Refused };

enum class ClockState {
  Waiting,     // no tempo yet: no ticks, or too few since the run began
  Following,   // ticks arriving and the tempo shown
  Stopped,     // Stop received (and no Start or Continue since); the tempo held
  Silent,      // no tick for kSilenceSeconds; the tempo held
  OutOfRange,  // the ticks give a tempo outside [kMinBpm, kMaxBpm]; the tempo held
};

// The tempos a followed source may show: a source giving anything else (0,
// not a number, 1e9) is refused like a bad tempo.
inline constexpr double kMinFollowedBpm = 1.0;
inline constexpr double kMaxFollowedBpm = 1000.0;
bool IsFollowableBpm(double bpm);

class ClockTempo {
 public:
  static constexpr std::size_t kTicksPerBeat = 24;
  static constexpr std::size_t kWindow = 8 * kTicksPerBeat;
  static constexpr std::size_t kMinTicks = kTicksPerBeat / 2;
  static constexpr std::size_t kChangeTicks = kTicksPerBeat / 2;
  static constexpr std::int64_t kMaxLostTicks = 23;
  static constexpr double kMinDeviationFrames = 3.0;
  static constexpr double kHysteresisBpm = 0.005;
  static constexpr double kSettledErrorBpm = 0.05;
  static constexpr std::size_t kSettledTicks = 4 * kTicksPerBeat;
  static constexpr double kSilenceSeconds = 0.5;
  static constexpr double kMinBpm = kMinFollowedBpm;
  static constexpr double kMaxBpm = kMaxFollowedBpm;

  // sampleRate: frames per second, above 0 and finite (the caller checks it).
  explicit ClockTempo(double sampleRate) : m_dSampleRate(sampleRate) {}

  ClockOutcome Tick(std::int64_t frame);
  void Start() { BreakRun(); }
  void Continue() { BreakRun(); }
  void Stop() { m_bStopped = true; }
  // Ticks were lost on the way (a full queue): the numbering of the next tick
  // is unknown, so it begins a new run.
  void Lost() { m_bNewRun = true; }

  ClockState State(std::int64_t now) const;

  // The shown tempo as the calculator writes numbers, or empty before the
  // first; and the estimate that wrote it.
  const std::string& BpmText() const { return m_strText; }
  std::optional<double> Bpm() const { return m_shownBpm; }
  // The latest estimate, before hysteresis; empty when there is none.
  std::optional<double> EstimateBpm() const { return m_estimateBpm; }
  // Ticks the estimate rests on.
  std::size_t TickCount() const { return m_nCount; }

 private:
  void BreakRun() {
    m_bNewRun = true;
    m_bStopped = false;
  }
  // Index 0 is the oldest kept tick; both relative to it.
  double TimeAt(std::size_t index) const;
  double NumberAt(std::size_t index) const;
  PointFit Fit(std::size_t first, std::size_t n) const;  // over n kept ticks from first on
  double Scatter(std::size_t first, std::size_t n, const PointFit& fit) const;
  double RobustScatter(std::size_t first, std::size_t n, const PointFit& fit) const;
  double BpmOf(double slopeFrames) const;
  struct Trimmed {
    PointFit fit;
    double dScatter = 0.0;      // robust, of the ticks fitted
    double dRmsScatter = -1.0;  // root mean square of the ticks fitted, once trimmed
  };
  Trimmed TrimmedFit(std::size_t first, std::size_t n) const;
  struct Deviation {
    bool bOff = false;  // further from the fit than the clock's own scatter allows
    bool bLate = false;
    double dThreshold = 0.0;
  };
  Deviation Deviate(std::int64_t frame, std::int64_t number) const;
  void NumberFirstTicks();
  void Keep(std::int64_t frame, std::int64_t number);
  void DropStreak();
  void Refit();

  double m_dSampleRate;
  std::array<std::int64_t, kWindow> m_aFrames{};
  std::array<std::int64_t, kWindow> m_aNumbers{};  // each kept tick's number in its run
  std::size_t m_nFirst = 0;
  std::size_t m_nCount = 0;
  std::size_t m_nStreak = 0;  // latest ticks off the fit on one side
  bool m_bStreakLate = false;
  bool m_bLatestSkipped = false;  // the latest tick came after lost ones
  double m_dSlopeFrames = 0.0;    // the fitted tick length, while there is an estimate
  bool m_bNewRun = true;
  bool m_bStopped = false;
  bool m_bOutOfRange = false;
  bool m_bBurstRefused =
      false;  // off ticks too fast for a tempo were dropped; until one on the fit
  std::optional<std::int64_t> m_latestFrame;
  std::optional<double> m_estimateBpm;
  double m_dStandardErrorBpm = 0.0;
  std::optional<double> m_shownBpm;
  std::string m_strText;
};

}  // namespace notravo
