// MIDI clock tempo: the tempo of a clock that sends 24 ticks per quarter note,
// estimated from the ticks' times in sample frames.
//
// The caller stamps each message with the frame at which it arrived (a 64-bit
// count that never wraps) and passes the current frame when it asks for the
// state; this class reads no clock itself, so the same ticks always give the
// same figures on every target. The line through the ticks and every
// threshold on it are in seconds (core/line_fit.h), so a clock read in JACK
// frames and one read in the page's microseconds are judged alike; only the
// whole-frame rounding below is counted in frames.
//
// A tick passes four steps: the gate (order, runs, storms, merged clocks, a
// run's first ticks), its number in the run, the judgement against the fit,
// and keeping it or letting it wait. What the ticks so far say is held as one
// phase per independent question (the run, a storm, the transport, the range,
// what the figure rests on); the whole-frame grid and the storm limit are
// values of their own (whole_frame_grid.h, storm_limiter.h).
//
// Contract:
// - Tick(frame): a frame before the latest tick is Refused and changes nothing
//   (clocks do not run backwards); two ticks at one frame are both counted, as
//   a driver that stamps a whole period at its start delivers them.
// - The ticks of a run are numbered 0, 1, 2, ...; the tick length is the
//   robust least-squares slope of time against tick number over the last
//   kWindow ticks kept (eight beats), and the tempo is 60 / (24 * slope).
// - Lost ticks keep their places. Over a run's first kMinTicks ticks, each
//   interval counts as a whole number of the median one (but a long one
//   whose next brings the two under two and a half is an early tick and a
//   late one); once 48 and then 96 ticks are kept off the grid, the first
//   12 and then 48 are numbered again by the line of the ticks after them.
//   After that, a gap of k tick lengths (k from 2 to
//   kMaxLostTicks + 1; to kMaxStormTicks after a storm) after a tick that
//   came in its place numbers the tick k on, if that puts it on the fit and
//   the next place does not. A second such gap in a row is taken at face
//   value, so a clock that really halves its tempo is followed as a change.
// - A tick more than the silence after the one before StartedRun, as does
//   the first tick after Start, Continue or Lost: the earlier ticks are
//   forgotten, the shown tempo stays until the new run can say.
// - Each tick is judged against the fit of the kept ticks, kept from the last
//   accepted tick, in constant time: "off" is further than four robust
//   scatters of the clock (and than kMinDeviationSeconds) or than half a
//   tick, or, while every kept tick of the run lies on one whole-frame grid
//   (below), off that grid.
//   Off ticks wait beside the fit, never in it, and the shown tempo stays:
//   - kChangeTicks off ticks in a row on one side, numbered by their median
//     interval (a tick lost among them keeps its place), that lie on a line
//     of their own as tightly, at a tempo, are a change of tempo: the ticks
//     before them are dropped and the run goes on from them alone. Where
//     ticks were lost among them and their tempo is the run's within both
//     errors (and kSettledErrorBpm), they are the run's own ticks after a
//     second gap in a row. So are they where, numbered by the run's own
//     tick from its latest kept one, a few (kFewLostTicks at most) were
//     lost before or among them and their tempo is the run's. The run keeps
//     its ticks and grid, and each of them that lies on the fit at its
//     place on the run's line is kept there; the rest are let go.
//   - Off ticks followed by one back on the fit, or that lie on no line, are
//     dropped whole as late or early deliveries (a busy machine).
//   - Off ticks whose own line is faster than kMaxBpm, or more ticks than a
//     clock at kMaxBpm can send (kBurstTicks ahead at most), are a storm: the
//     ticks waiting are dropped, and every tick is Refused, in constant time,
//     until kPacedTicks ticks in a row come at least 0.9 of a kMaxBpm tick
//     apart; the state says OutOfRange until a tick lands on the fit again.
//   - A clock whose ticks leave the grid within the ordinary scatter
//     (jitter begins) is judged by the scatter alone once kChangeTicks
//     such ticks came in its run.
// - The first figure is the tempo. The ticks were stamped on whole frames,
//   so a clock of tick length s (frames) gives ticks whose distances from
//   n * s all lie less than a frame from each other (rounding or flooring
//   leaves each in a half-open frame). The tick lengths for which that
//   holds over the kept ticks of a run (every pair of them as each came,
//   and each with the run's first) form an open interval, the grid, and so
//   do the tempos it allows. While the grid is not empty a text is shown,
//   or changed, only when the tempos it allows hold exactly one two-decimal
//   tempo (which is shown: a clock set to a two-decimal tempo shows exactly
//   that, and nothing before it), or hold none and all write one text. A
//   shown text that some allowed tempo writes stays. A clock between two
//   hundredths, whose grid spans less than half a hundredth and still
//   allows both texts, shows the fit's text, clamped into the grid, once
//   the window is full. Where the run's first kMinTicks hold no grid but do
//   without the ticks off their fit (a late delivery among them), those are
//   let go and the run gathers on, on the grid; where the run has delivered
//   a tick late, its grid's figure waits for kFixTicks ticks.
// - Ticks off every whole-frame grid (a clock with jitter, a busy machine's
//   late periods) are judged on the segment (clock_segment.h): the line
//   through every tick kept since the tempo last changed (a change found
//   above, a new run, or the window's fit parting from the segment's by more
//   than kPartingErrors of the window's standard errors for a beat of ticks
//   in a row, as a ramp does, or, over kWanderTicks or more, the segment's
//   ticks straying from its line in runs, one tick after another (a
//   Durbin-Watson statistic below kWanderDurbinWatson), as a clock whose
//   intervals wander does). A
//   text is shown, or changed, only once the ticks fix it: every tempo within
//   kFixedErrors standard errors of the segment's, and within a frame over
//   the segment's span (the whole-frame rounding of its ends), writes it (or
//   the tempo is known to a thousandth, where a clock set between two
//   hundredths may write either). So jitter never shows a figure the clock
//   is not at; its tempo shows once enough beats have come (the error falls
//   as the ticks' count to the power 1.5). The first time the window parts from the
//   segment, or its ticks stray in runs, the change is taken for a step: the
//   segment begins again at the latest beat's ticks, all at the new tempo,
//   and shows a figure once they fix it (the window's estimate mixes both
//   tempos for eight beats); a figure from a long segment that the window's
//   estimate does not meet within kFixedErrors of its standard errors waits
//   (a step has begun to bend the segment's line). Once that new segment
//   moves too (a ramp, a clock that wanders), the window's estimate is shown
//   while no figure is fixed, and changed only when it moved more than
//   max(kHysteresisBpm, two of its standard errors) from the shown one.
//   While the window's fit reaches beyond half a tick ("off" above, before
//   its cap), the ticks' numbers are a guess, and neither parting nor
//   straying is taken for a change.
// - Nothing outside [kMinBpm, kMaxBpm] is ever shown. A run whose allowed
//   tempos all lie outside (or, off the grid, whose estimate lies two
//   standard errors outside) is refused: the shown tempo stays and the state
//   says OutOfRange; a steady clock at kMaxBpm is followed.
// - Stop keeps the shown tempo; ticks that keep coming while stopped still
//   count, as the MIDI clock is meant to. Clock ticks that stop arriving are
//   reported as Silent by State(now), never as a falling tempo. After Start,
//   Continue or Lost and before the next tick the state is Waiting.
// - The state says, in this order: Stopped; Waiting for a run not begun
//   (OutOfRange where ticks were lost in a storm: the storm is said until the
//   new run's ticks land on its fit, as when nothing was lost);
//   Silent; OutOfRange for a storm; TwoClocks while two clocks' ticks arrive
//   merged (merged_clocks.h: no figure is shown or changed meanwhile, and the
//   run begins again when one clock is left); Waiting while the run has fewer than
//   kMinTicks ticks (two ticks on one frame at its start are normal input);
//   OutOfRange for a tempo outside the range; Waiting before any figure;
//   Following.
// - Work per tick: a refused tick, and one off the fit, costs constant time
//   (the kChangeTicks-th off tick in a row fits those kChangeTicks three
//   times at most, and where they are the run's own, checks each against
//   the grid and refits once); a tick within the scatter is checked against
//   the grid in O(kWindow), and one kept costs a refit over the window
//   (O(kWindow log kWindow)).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/clock_segment.h"
#include "core/clock_ticks.h"
#include "core/line_fit.h"
#include "core/merged_clocks.h"
#include "core/storm_limiter.h"
#include "core/whole_frame_grid.h"

namespace notravo {

enum class ClockOutcome { Accepted, StartedRun, Refused };

enum class ClockState {
  Waiting,     // no tempo yet, a run awaited (after Start, Continue, Lost), or too few ticks
  Following,   // ticks arriving and the tempo shown
  Stopped,     // Stop received (and no Start or Continue since); the tempo held
  Silent,      // no tick for the silence (SilenceSeconds); the tempo held
  OutOfRange,  // the ticks give a tempo outside [kMinBpm, kMaxBpm]; the tempo held
  TwoClocks,   // two clocks' ticks arrive merged (merged_clocks.h); the tempo held
  TooSlow,     // ticks keep coming, each too long after the one before for kMinBpm
};

// The tempos a followed source may show: a source giving anything else (0,
// not a number, 1e9) is refused like a bad tempo.
inline constexpr double kMinFollowedBpm = 1.0;
inline constexpr double kMaxFollowedBpm = 1000.0;
bool IsFollowableBpm(double bpm);

class ClockTempo {
 public:
  static constexpr std::size_t kTicksPerBeat = kClockTicksPerBeat;
  static constexpr std::size_t kWindow = 8 * kTicksPerBeat;
  static constexpr std::size_t kMinTicks = kTicksPerBeat / 2;
  static constexpr std::size_t kChangeTicks = kTicksPerBeat / 2;
  static constexpr std::int64_t kMaxLostTicks = 23;
  // Lost among kChangeTicks off the fit, at most, for them to be taken for
  // the run's own ticks at its tempo rather than a clock at a slower one.
  static constexpr std::int64_t kFewLostTicks = static_cast<std::int64_t>(kChangeTicks) / 4;
  // About three frames at 48 kHz: below it no tick is off, however steady the clock.
  static constexpr double kMinDeviationSeconds = 62.5e-6;
  static constexpr double kHysteresisBpm = 0.005;
  static constexpr double kSettledErrorBpm = 0.05;
  static constexpr double kFixedErrors = 3.0;
  static constexpr std::int64_t kFixTicks = 2 * static_cast<std::int64_t>(kTicksPerBeat);
  static constexpr double kPartingErrors = 4.0;
  static constexpr double kWanderDurbinWatson = 1.0;
  static constexpr double kWanderFrames = 1.0;
  static constexpr std::size_t kWanderTicks = 4 * kTicksPerBeat;
  // The silence that ends a run: kSilenceSeconds, or for a slow clock
  // kSilentTicks of its ticks; after a run's first tick, a tick of a clock at
  // kMinBpm and a little more. So every clock from kMinBpm up is followed
  // and a clock that stops is said within half a second at usual tempos.
  static constexpr double kSilenceSeconds = 0.5;
  static constexpr double kSilentTicks = 2.5;
  static constexpr double kSlowestTickSeconds =
      1.05 * 60.0 / (static_cast<double>(kTicksPerBeat) * kMinFollowedBpm);
  // Ticks that each come alone, after more than the silence but within
  // kTooSlowTicks of the slowest tick of the one before, kLoneTicks in a row,
  // are a clock below kMinBpm: said as one, not as a clock that stops and
  // is awaited at every tick.
  static constexpr double kTooSlowTicks = 4.0;
  static constexpr int kLoneTicks = 3;
  static constexpr double kMinBpm = kMinFollowedBpm;
  static constexpr double kMaxBpm = kMaxFollowedBpm;
  // A busy machine delivers held-up ticks at once: up to two beats of them
  // pass ahead of what a kMaxBpm clock could have sent.
  static constexpr double kBurstTicks = 2.0 * kTicksPerBeat;
  static constexpr std::size_t kPacedTicks = 3;
  // The most ticks a storm may have hidden, for the tick after it to be
  // numbered on the fit (24 beats); the grid's products stay far from
  // overflowing.
  static constexpr std::int64_t kMaxStormTicks = 24 * static_cast<std::int64_t>(kTicksPerBeat);

  // sampleRate: frames per second, above 0 and finite (the caller checks it).
  explicit ClockTempo(double sampleRate);

  ClockOutcome Tick(std::int64_t frame);
  void Start() { BreakRun(); }
  void Continue() { BreakRun(); }
  void Stop() { m_transport = Transport::Stopped; }
  // Ticks were lost on the way (a full queue): the numbering of the next tick
  // is unknown, so it begins a new run. A storm refused before the loss is
  // still said, until the new run's ticks land on its fit.
  void Lost() {
    m_run = m_run == Run::AwaitedAfterStorm || m_storm != Storm::Calm ? Run::AwaitedAfterStorm
                                                                      : Run::Awaited;
  }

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
  // The run's phase: awaited (before any tick, after Start, Continue or
  // Lost; after a loss in a storm, the storm is still said), its first ticks
  // gathered until there is a fit to judge by, or fitted.
  enum class Run { Awaited, AwaitedAfterStorm, Gathering, Fitted };
  // Calm; refusing every tick; just ended (the next tick may be any number
  // of ticks on); or said until a tick lands on the fit.
  enum class Storm { Calm, Refusing, Ended, Said };
  enum class Transport { Playing, Stopped };
  enum class Range { Within, Outside };
  // What the shown figure rests on: the whole-frame grid while every kept
  // tick lies on it; once the ticks left it, the segment; once the tempo
  // moved, a segment begun again at the latest beat (a step: its ticks all
  // at the new tempo); and the window's estimate once that one moved too
  // (a ramp, a clock that wanders).
  enum class Basis { Grid, Segment, Step, Moving };
  // Where the latest tick was numbered: next to the one before, or after
  // lost ones.
  enum class Place { Next, AfterLost };
  // Whether the run has delivered a tick late (let go among its first, or
  // waiting late of its fit): then one delivered less than a frame late may
  // lie within its grid, too.
  enum class Deliveries { OnTime, LateSeen };
  enum class Side { Early, Late };
  // Ticks off the fit, latest last, waiting to be judged.
  struct OffTicks {
    std::array<std::int64_t, kChangeTicks> frames{};
    std::array<std::int64_t, kChangeTicks> numbers{};
    std::size_t count = 0;
    Side side = Side::Early;
  };
  struct Judgement {
    bool bOff = false;
    Side side = Side::Early;
  };

  bool Awaited() const { return m_run == Run::Awaited || m_run == Run::AwaitedAfterStorm; }
  void BreakRun() {
    m_run = Run::Awaited;
    m_transport = Transport::Playing;
  }
  std::span<const std::int64_t> KeptFrames() const { return {m_aFrames.data(), m_nCount}; }
  std::span<const std::int64_t> KeptNumbers() const { return {m_aNumbers.data(), m_nCount}; }
  std::int64_t LatestNumber() const;

  // The steps of a tick: the gate (order, runs, storms, merged clocks, a
  // run's first ticks), its number in the run, the judgement against the
  // fit, and keeping it or letting it wait.
  std::optional<ClockOutcome> Gate(std::int64_t frame);
  std::int64_t Number(std::int64_t frame);
  Judgement Judge(std::int64_t frame, std::int64_t number);
  void Keep(std::int64_t frame, std::int64_t number);
  void Wait(std::int64_t frame, std::int64_t number, Side side);

  void BeginRun(std::int64_t frame);
  double SilenceFrames() const;
  double TooSlowFrames() const;  // the longest gap between a slow clock's lone ticks
  double SecondsOf(std::int64_t frame) const;
  double BpmOfSlopeSeconds(double slope) const;
  double ResidualSeconds(std::int64_t frame, std::int64_t number) const;
  // Half the fit's tick: the furthest a tick may lie from its place and
  // still be told from the next place's.
  double HalfTickSeconds() const { return 0.5 * m_dSlopeFrames / m_dSampleRate; }
  bool OnGrid(std::int64_t frame, std::int64_t number) const;
  bool OnFit(std::int64_t frame, std::int64_t number) const;
  void RebuildGrid();
  std::optional<std::string> GridText(double lowBpm, double highBpm, double& value) const;
  void NumberFirstTicks();
  void DropLateFirstTicks();
  void RenumberFirstTicks(std::size_t first);
  static void NumberByMedianInterval(std::span<const std::int64_t> frames,
                                     std::span<std::int64_t> numbers);
  static void NumberByTick(std::span<const std::int64_t> frames, std::span<std::int64_t> numbers,
                           double tick);
  void EnterStorm();
  void Refit();
  // Where a segment begun again starts: at the window's ticks on its fit, or
  // at the latest beat's (a step).
  enum class SegmentStart { OnFit, LatestBeat };
  void RestartSegment(SegmentStart start);
  void Show(double estimate);
  void ShowText(std::string text, double value);

  double m_dSampleRate;
  Run m_run = Run::Awaited;
  Storm m_storm = Storm::Calm;
  Transport m_transport = Transport::Playing;
  Range m_range = Range::Within;
  Basis m_basis = Basis::Grid;
  Place m_latestPlace = Place::Next;
  // The kept ticks of the run, oldest first, and their numbers in it.
  std::array<std::int64_t, kWindow> m_aFrames{};
  std::array<std::int64_t, kWindow> m_aNumbers{};
  std::size_t m_nCount = 0;
  OffTicks m_off;
  // The fit of the kept ticks (numbers and seconds relative to the oldest).
  Line m_line;
  double m_dThresholdSeconds = kMinDeviationSeconds;
  double m_dSlopeFrames = 0.0;
  WholeFrameGrid m_grid;
  std::size_t m_nOffGrid = 0;  // ticks within the scatter but off the grid
  Deliveries m_deliveries = Deliveries::OnTime;
  // Off the grid: every tick kept since the tempo last changed, the line a
  // figure is shown from.
  std::optional<ClockSegment> m_segment;
  std::size_t m_nParted = 0;  // kept ticks in a row whose window parts from the segment
  // Two clocks on one port: no figure is shown or changed while they are.
  MergedClocks m_merged;
  StormLimiter m_storms;
  int m_nLoneTicks = 0;  // runs in a row of one tick each, close enough to be a slow clock
  std::optional<std::int64_t> m_latestFrame;
  std::optional<double> m_estimateBpm;
  double m_dStandardErrorBpm = 0.0;
  std::optional<double> m_shownBpm;
  std::string m_strText;
};

}  // namespace notravo
