#include "core/clock_tempo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "core/format_two_decimals.h"

namespace notravo {
namespace {

// A frame counter far from zero, as a server that has run for days has.
constexpr std::int64_t kFrameStart = std::int64_t{1} << 40;

// A clock generator: tick i of a run lies at start + i * tick length, rounded
// to a whole frame, plus jitter; tempo changes keep the ticks' phase.
class ClockSource {
 public:
  ClockSource(double rate, double bpm) : m_dRate(rate), m_dBpm(bpm) {}
  void SetBpm(double bpm) { m_dBpm = bpm; }
  double TickFrames() const { return m_dRate * 60.0 / (24.0 * m_dBpm); }
  // The next tick's frame, jitter in frames added to it alone (the grid stays).
  std::int64_t Next(double jitterFrames = 0.0) {
    const auto frame = static_cast<std::int64_t>(std::llround(m_dExact + jitterFrames));
    m_dExact += TickFrames();
    return kFrameStart + frame;
  }
  // Feeds n ticks; returns the frame of the last.
  std::int64_t Feed(ClockTempo& clock, int n) {
    std::int64_t frame = 0;
    for (int i = 0; i < n; ++i) clock.Tick(frame = Next());
    return frame;
  }
  void Pause(double seconds) { m_dExact += seconds * m_dRate; }

 private:
  double m_dRate;
  double m_dBpm;
  double m_dExact = 0.0;
};

// Uniform on [-1, 1) from the engine's raw 32-bit outputs, whose sequence the
// standard fixes, so every target draws the same jitter.
double UniformSigned(std::mt19937& engine) {
  return (static_cast<double>(engine()) + 0.5) / 2147483648.0 - 1.0;
}

constexpr int kBeat = 24;

// Ticks on whole frames at common rates: the written tempo by the time the
// window is full (when each tempo is first shown is the first-figure table's
// concern), and not one change of it over the next thirty beats.
TEST(ClockTempo, ACleanClockGivesItsTempoAndKeepsIt) {
  constexpr double kRates[] = {44100, 48000, 96000, 192000};
  constexpr double kTempos[] = {40, 60, 97.25, 120, 128, 133.5, 174, 300};
  for (double rate : kRates) {
    for (double bpm : kTempos) {
      ClockTempo clock(rate);
      ClockSource source(rate, bpm);
      source.Feed(clock, static_cast<int>(ClockTempo::kWindow));
      const std::string expected = FormatTwoDecimals(bpm);
      EXPECT_EQ(clock.BpmText(), expected) << rate << " Hz, " << bpm << " BPM";
      int changes = 0;
      for (int i = 0; i < 30 * kBeat; ++i) {
        const std::string before = clock.BpmText();
        clock.Tick(source.Next());
        changes += clock.BpmText() != before;
      }
      EXPECT_EQ(changes, 0) << rate << " Hz, " << bpm << " BPM";
      EXPECT_EQ(clock.BpmText(), expected) << rate << " Hz, " << bpm << " BPM";
      EXPECT_EQ(clock.TickCount(), ClockTempo::kWindow);
    }
  }
}

TEST(ClockTempo, TheFastestClocksNeedTheWholeWindow) {
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    ClockTempo clock(rate);
    ClockSource source(rate, 999);
    source.Feed(clock, static_cast<int>(ClockTempo::kWindow));
    EXPECT_EQ(clock.BpmText(), "999.00") << rate;
  }
}

TEST(ClockTempo, NothingIsShownBeforeHalfABeat) {
  ClockTempo clock(48000);
  ClockSource source(48000, 128);
  EXPECT_EQ(clock.State(kFrameStart), ClockState::Waiting);
  EXPECT_EQ(clock.Tick(source.Next()), ClockOutcome::StartedRun);
  source.Feed(clock, static_cast<int>(ClockTempo::kMinTicks) - 2);
  EXPECT_EQ(clock.BpmText(), "");
  EXPECT_FALSE(clock.Bpm());
  const std::int64_t last = source.Feed(clock, 1);
  EXPECT_EQ(clock.BpmText(), "128.00");
  EXPECT_EQ(clock.State(last), ClockState::Following);
}

// Jitter (a USB MIDI interface's, a busy machine's) never shows a figure the
// clock is not at: the clock's tempo shows once the ticks fix it, and then
// stays. The beats that takes grow with the jitter.
TEST(ClockTempo, JitterNeverShowsAFigureTheClockIsNotAt) {
  struct Case {
    double rate;
    double bpm;
    double jitterMs;  // each tick up to this far off its place, either way
    int beats;        // the first figure comes within so many beats
  };
  constexpr Case kCases[] = {
      {48000, 128, 1.0, 28}, {44100, 97.25, 1.0, 24}, {48000, 174, 0.5, 28},
      {96000, 60, 2.0, 20},  {48000, 120, 5.0, 80},
  };
  constexpr int kRuns = 60;
  for (const Case& c : kCases) {
    std::mt19937 engine(20261214u);
    std::vector<int> firstBeats;
    int wrong = 0, changes = 0;
    for (int run = 0; run < kRuns; ++run) {
      ClockTempo clock(c.rate);
      ClockSource source(c.rate, c.bpm);
      const double jitterFrames = c.jitterMs * c.rate / 1000.0;
      int first = -1;
      for (int i = 0; i < 90 * kBeat; ++i) {
        const std::string before = clock.BpmText();
        clock.Tick(source.Next(jitterFrames * UniformSigned(engine)));
        if (clock.BpmText().empty()) continue;
        if (first < 0) first = i / kBeat + 1;
        wrong += clock.BpmText() != FormatTwoDecimals(c.bpm);
        changes += !before.empty() && clock.BpmText() != before;
      }
      firstBeats.push_back(first < 0 ? 1000 : first);
    }
    std::sort(firstBeats.begin(), firstBeats.end());
    std::printf(
        "%g Hz, %g BPM, jitter %g ms: the first figure after %d beats (median), %d at most\n",
        c.rate, c.bpm, c.jitterMs, firstBeats[kRuns / 2], firstBeats.back());
    EXPECT_EQ(wrong, 0) << c.rate << " Hz, " << c.bpm << " BPM";
    EXPECT_EQ(changes, 0) << c.rate << " Hz, " << c.bpm << " BPM";
    EXPECT_LE(firstBeats.back(), c.beats) << c.rate << " Hz, " << c.bpm << " BPM";
  }
}

// A clock with jitter whose ticks are lost now and then (a queue that
// overflows): twelve ticks off the fit with a lost one among them, numbered
// one after another, lay on a line of another tempo, and a 120 clock showed
// 109.35. Numbered by their intervals, they keep the clock's. (A slower
// clock with as much jitter, 68.76 with a tenth of a tick, still shows
// another figure in a run in forty or so.)
TEST(ClockTempo, JitteredTicksLostOnTheWayShowNoOtherFigure) {
  struct Case {
    double rate, bpm, jitterTicks, lostShare;
  };
  for (const Case& c : {Case{96000, 120, 0.1, 0.07}, Case{48000, 97.25, 0.05, 0.05}}) {
    std::mt19937 engine(20270104u);
    int wrong = 0;
    for (int run = 0; run < 40; ++run) {
      ClockTempo clock(c.rate);
      ClockSource source(c.rate, c.bpm);
      const double jitterFrames = c.jitterTicks * c.rate * 60.0 / (24.0 * c.bpm);
      bool shownWrong = false;
      for (int i = 0; i < 40 * kBeat; ++i) {
        const std::int64_t frame = source.Next(jitterFrames * UniformSigned(engine));
        if (i > 0 && (UniformSigned(engine) + 1.0) / 2.0 < c.lostShare) continue;
        clock.Tick(frame);
        shownWrong |= !clock.BpmText().empty() && clock.BpmText() != FormatTwoDecimals(c.bpm);
      }
      wrong += shownWrong;
    }
    EXPECT_EQ(wrong, 0) << c.bpm << " BPM at " << c.rate << " Hz: runs that showed another figure";
  }
}

// 40 beats of a clock as real interfaces and busy machines deliver it, drawn
// from a seed as the clean-clock fuzz target draws them: each tick off its
// place by up to jitterMs either way, lost at lostShare, and delivered late
// (at the next period's start) at lateShare. It is to show nothing or its
// own tempo, never another figure.
struct DisturbedClock {
  double rate, bpm, jitterMs, lateShare, lostShare;
  unsigned seed;
};
void ExpectOnlyItsTempo(const DisturbedClock& c) {
  constexpr double kPeriodFrames = 256.0;
  std::mt19937 engine(c.seed);
  const double tick = c.rate * 60.0 / (24.0 * c.bpm);
  std::vector<std::int64_t> frames;
  for (int n = 0; n < 40 * kBeat; ++n) {
    double at = n * tick + UniformSigned(engine) * c.jitterMs * c.rate / 1000.0;
    if ((UniformSigned(engine) + 1.0) / 2.0 < c.lostShare) continue;
    if ((UniformSigned(engine) + 1.0) / 2.0 < c.lateShare)
      at = (std::floor(at / kPeriodFrames) + 1.0) * kPeriodFrames;
    frames.push_back(kFrameStart + std::llround(std::max(0.0, at)));
  }
  std::sort(frames.begin(), frames.end());
  ClockTempo clock(c.rate);
  std::set<std::string> shown;
  for (const std::int64_t frame : frames) {
    clock.Tick(frame);
    if (!clock.BpmText().empty()) shown.insert(clock.BpmText());
  }
  for (const std::string& text : shown) {
    EXPECT_EQ(text, FormatTwoDecimals(c.bpm))
        << c.bpm << " BPM at " << c.rate << " Hz, seed " << c.seed;
  }
}

// A busy machine with a USB interface: jitter of a sixth of a tick, late
// periods and lost ticks together. Twelve ticks off the fit after a tick
// that followed lost ones were numbered a tick early (a second gap in a row
// is taken at face value, and the early tick after it made that gap short of
// two ticks), and one more lost among them fell short of their median
// interval's 1.75: they lay on a line of their own at 76.32, and 82.65 showed
// 78.62. Numbered by the run's own tick, they keep its tempo. Each row is a
// run, drawn as the clean-clock fuzz target draws it, that showed another
// figure.
TEST(ClockTempo, LostTicksAmongLatePeriodsAndJitterKeepTheirPlaces) {
  constexpr DisturbedClock kCases[] = {
      {48000, 82.65, 4.8, 0.2, 0.1, 0},
      {48000, 82.65, 4.8, 0.2, 0.1, 57},
      {44100, 82.65, 4.8, 0.1, 0.1, 99},
      {48000, 97.25, 3.0, 0.2, 0.1, 156},
      {48000, 97.25, 3.0, 0.2, 0.1, 214},
      {44100, 45.34, 4.8, 0.1, 0.1, 118},
      // A late tick and a lost one after it numbered the ticks behind them
      // a tick off; let go as the run's own, they never rejoined it, and a
      // dozen of them without a late one were taken for a new tempo (181.14).
      {44100, 181.15, 0.0, 0.17, 0.04, 0},
      // Jitter of a quarter of a tick with late periods: the fit's reach was
      // most of a tick, so a tick after a lost one lay on it at the next
      // place too and was numbered there, and the line a tick short showed
      // a tempo that moved (136.04 up to 139.46; 169.69 up to 171.23).
      {44100, 140.11, 4.46, 0.1, 0.03, 4},
      {44100, 174.0, 3.6, 0.1, 0.03, 4},
      // A run's first ticks with a lost one among them, numbered a tick
      // short, widened the fit's reach beyond a tick, and later lost ticks
      // were numbered short too: the segment strayed as if the clock
      // moved, and the window's estimate showed as a moving tempo (113.89,
      // 168.18, 211.24).
      {48000, 120.0, 4.8, 0.0, 0.1, 1},
      {48000, 174.0, 3.6, 0.1, 0.1, 16},
      {44100, 217.61, 2.9, 0.1, 0.1, 239},
      // The same, once the misnumbered ticks had left the window: taken to
      // move, the clock showed the recent ticks' estimate (178.46 rising to
      // 180.08 for 180.11).
      {48000, 180.11, 1.4, 0.18, 0.04, 0},
  };
  for (const DisturbedClock& c : kCases) ExpectOnlyItsTempo(c);
}

// Jitter of a quarter to a third of a tick puts one tick early and the next
// late, an interval of nearly two ticks: that is no lost tick, and numbering
// it as one broke the line by a tick (140.11 with 5 ms showed 140.20 in
// nearly every run). Among a run's first ticks, numbered by their intervals
// alone, it put the first dozen a tick off the rest (174 with 5 ms, a third
// of a tick, showed 173.96 in 1 run of 30). Such a clock may show nothing for
// long; never another figure.
TEST(ClockTempo, JitterOfAThirdOfATickIsNoLostTick) {
  struct Case {
    double bpm, jitterMs;
  };
  for (const Case& c : {Case{140.11, 5.0}, Case{240.0, 3.0}, Case{97.25, 5.0}, Case{174.0, 5.0}}) {
    std::mt19937 engine(20270103u);
    int wrong = 0;
    for (int run = 0; run < 40; ++run) {
      ClockTempo clock(48000);
      ClockSource source(48000, c.bpm);
      for (int i = 0; i < 40 * kBeat; ++i) {
        clock.Tick(source.Next(c.jitterMs * 48.0 * UniformSigned(engine)));
        wrong += !clock.BpmText().empty() && clock.BpmText() != FormatTwoDecimals(c.bpm);
      }
    }
    EXPECT_EQ(wrong, 0) << c.bpm << " BPM, jitter " << c.jitterMs << " ms";
  }
}

// A change of tempo is followed within two beats, not blended with the old
// tempo for the whole window. With jitter it is followed once the ticks fix
// the new tempo, and nothing between the two tempos is shown on the way.
TEST(ClockTempo, ATempoChangeIsFollowedOnceTheTicksFixIt) {
  struct Case {
    double from;
    double to;
    double jitterMs;
    int beats;  // the new tempo shows within so many beats of the change
  };
  constexpr Case kCases[] = {
      {120, 140, 0, 2}, {140, 120, 0, 2},    {128, 128.5, 0, 2},    {128, 64, 0, 2},
      {90, 180, 0, 2},  {128, 130, 0.5, 20}, {100, 97.25, 0.5, 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << ", jitter " << c.jitterMs);
    std::mt19937 engine(7u);
    ClockTempo clock(48000);
    ClockSource source(48000, c.from);
    const double jitterFrames = c.jitterMs * 48.0;
    for (int i = 0; i < 30 * kBeat; ++i)
      clock.Tick(source.Next(jitterFrames * UniformSigned(engine)));
    ASSERT_EQ(clock.BpmText(), FormatTwoDecimals(c.from));
    source.SetBpm(c.to);
    int shownAfter = -1;
    for (int i = 0; i < 30 * kBeat; ++i) {
      clock.Tick(source.Next(jitterFrames * UniformSigned(engine)));
      const std::string text = clock.BpmText();
      ASSERT_TRUE(text == FormatTwoDecimals(c.from) || text == FormatTwoDecimals(c.to)) << text;
      if (shownAfter < 0 && text == FormatTwoDecimals(c.to)) shownAfter = i / kBeat + 1;
    }
    EXPECT_EQ(clock.BpmText(), FormatTwoDecimals(c.to));
    EXPECT_GE(shownAfter, 0);
    EXPECT_LE(shownAfter, c.beats);
  }
}

// A small step under jitter bends the line of the ticks before it, which the
// window's estimate then mixes with the ticks after it for eight beats; the
// figures on the way (100.05, 100.06 ... 100.49 from 100 to 100.5 under
// ±3 ms, in every seeded run) are none the clock was at. Only the two
// tempos are shown, the new one once its own ticks fix it.
TEST(ClockTempo, ASmallStepUnderJitterShowsNothingBetween) {
  struct Case {
    double from, to, jitterMs;
  };
  for (const Case& c : {Case{100, 100.5, 3}, Case{174, 180, 3}, Case{120, 126, 5}}) {
    int followed = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(testing::Message()
                   << c.from << " to " << c.to << " under " << c.jitterMs << " ms, seed " << seed);
      std::mt19937 engine(seed);
      ClockTempo clock(48000);
      ClockSource source(48000, c.from);
      const double jitterFrames = c.jitterMs * 48.0;
      std::set<std::string> shown;
      for (int i = 0; i < 110 * kBeat; ++i) {
        if (i == 30 * kBeat) source.SetBpm(c.to);
        clock.Tick(source.Next(jitterFrames * UniformSigned(engine)));
        if (!clock.BpmText().empty()) shown.insert(clock.BpmText());
      }
      for (const std::string& text : shown) {
        EXPECT_TRUE(text == FormatTwoDecimals(c.from) || text == FormatTwoDecimals(c.to)) << text;
      }
      followed += clock.BpmText() == FormatTwoDecimals(c.to);
    }
    // Within 80 beats the new tempo is shown in most runs (the rest show
    // the old one, or nothing yet, under jitter this heavy).
    EXPECT_GE(followed, 14) << c.from << " to " << c.to;
  }
}

TEST(ClockTempo, StopHoldsTheTempoAndStartOrContinueResume) {
  for (const bool viaStart : {true, false}) {
    ClockTempo clock(48000);
    ClockSource source(48000, 128);
    std::int64_t last = source.Feed(clock, 4 * kBeat);
    clock.Stop();
    EXPECT_EQ(clock.State(last), ClockState::Stopped);
    EXPECT_EQ(clock.BpmText(), "128.00");
    source.Pause(3.0);  // the clock is silent while stopped
    EXPECT_EQ(clock.State(last + 3 * 48000), ClockState::Stopped);
    EXPECT_EQ(clock.BpmText(), "128.00");

    viaStart ? clock.Start() : clock.Continue();
    source.SetBpm(140);
    EXPECT_EQ(clock.Tick(source.Next()), ClockOutcome::StartedRun);
    EXPECT_EQ(clock.BpmText(), "128.00");  // held until the new run can say
    last = source.Feed(clock, kBeat);
    EXPECT_EQ(clock.State(last), ClockState::Following);
    EXPECT_EQ(clock.BpmText(), "140.00");
  }
}

// Ticks that stop coming are said to be silent; the tempo is held, never
// lowered, and ticks that come back begin a new run.
TEST(ClockTempo, AClockThatStopsArrivingIsSilentNotSlower) {
  ClockTempo clock(48000);
  ClockSource source(48000, 128);
  const std::int64_t last = source.Feed(clock, 4 * kBeat);
  EXPECT_EQ(clock.State(last + 24000), ClockState::Following);
  EXPECT_EQ(clock.State(last + 24001), ClockState::Silent);
  EXPECT_EQ(clock.State(last + 48000 * 60), ClockState::Silent);
  EXPECT_EQ(clock.BpmText(), "128.00");

  source.Pause(2.0);
  EXPECT_EQ(clock.Tick(source.Next()), ClockOutcome::StartedRun);
  EXPECT_EQ(clock.BpmText(), "128.00");
  EXPECT_EQ(clock.State(source.Feed(clock, kBeat)), ClockState::Following);
  EXPECT_EQ(clock.BpmText(), "128.00");
}

// A clock slower than two ticks a second is not a clock (0 BPM): each tick
// begins a run of its own and nothing is ever shown.
// The slowest clocks in the range are followed, and keep one state between
// their ticks; ticks further apart than a clock at 1 BPM sends are no clock.
TEST(ClockTempo, SlowClocksAreFollowedDownToOneBeatAMinute) {
  struct Case {
    double bpm;
    const char* shown;  // the text once followed, or "" for none
  };
  constexpr Case kCases[] = {{1.0, "1.00"}, {2.0, "2.00"}, {4.5, "4.50"}, {0.95, ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bpm);
    constexpr double kRate = 48000;
    ClockTempo clock(kRate);
    const double tick = kRate * 60.0 / (24.0 * c.bpm);
    int flips = 0;
    std::optional<ClockState> state;
    for (int i = 0; i < 40; ++i) {
      const auto at = kFrameStart + static_cast<std::int64_t>(std::llround(i * tick));
      clock.Tick(at);
      // Right after the tick and halfway to the next: one state once shown.
      for (const double part : {0.0, 0.5}) {
        const ClockState now = clock.State(at + static_cast<std::int64_t>(part * tick));
        if (clock.BpmText().empty()) continue;
        if (state && now != *state) ++flips;
        state = now;
      }
    }
    EXPECT_EQ(clock.BpmText(), c.shown);
    if (*c.shown != '\0') {
      EXPECT_EQ(flips, 0);
      EXPECT_EQ(clock.State(kFrameStart + static_cast<std::int64_t>(std::llround(39 * tick))),
                ClockState::Following);
    }
  }
}

TEST(ClockTempo, StormsAndBackwardTicksAreRefusedAndTheClockRecovers) {
  struct Case {
    const char* pszName;
    int ticks;
    std::int64_t spacing;  // frames between the storm's ticks
  };
  constexpr Case kCases[] = {
      {"all at one frame", 500, 0},
      {"a frame apart", 500, 1},
      {"2 ms apart, 1250 BPM", 200, 96},
  };
  for (const Case& c : kCases) {
    ClockTempo clock(48000);
    ClockSource source(48000, 128);
    std::int64_t frame = source.Feed(clock, 4 * kBeat);
    for (int i = 0; i < c.ticks; ++i) {
      frame += c.spacing;
      clock.Tick(frame);
      ASSERT_EQ(clock.BpmText(), "128.00") << c.pszName << ", tick " << i;
    }
    EXPECT_EQ(clock.State(frame), ClockState::OutOfRange) << c.pszName;
    EXPECT_EQ(clock.BpmText(), "128.00") << c.pszName;
    EXPECT_EQ(clock.Tick(frame - 1), ClockOutcome::Refused) << c.pszName;

    ClockSource after(48000, 128);
    after.Pause(static_cast<double>(frame - kFrameStart) / 48000.0 + 0.01);
    const std::int64_t last = after.Feed(clock, 2 * kBeat);
    EXPECT_EQ(clock.State(last), ClockState::Following) << c.pszName;
    EXPECT_EQ(clock.BpmText(), "128.00") << c.pszName;
  }
}

// Ticks lost on the way (a generator or a reader that missed a period) keep
// their places: runs of up to three lost ticks, drawn from a fixed seed.
TEST(ClockTempo, LostTicksDoNotSlowTheTempo) {
  for (const double rate : {44100.0, 48000.0}) {
    std::mt19937 engine(26u);
    ClockTempo clock(rate);
    ClockSource source(rate, 128);
    int changes = 0;
    int lost = 0;
    for (int i = 0; i < 20 * kBeat; ++i) {
      const std::int64_t frame = source.Next();
      if (i > 0 && engine() % 10 == 0) {  // this tick and up to two more lost
        for (auto more = engine() % 3; more > 0; --more) source.Next();
        ++lost;
        continue;
      }
      const std::string before = clock.BpmText();
      clock.Tick(frame);
      if (i >= 2 * kBeat) {
        EXPECT_EQ(clock.BpmText(), "128.00") << rate << " Hz, tick " << i;
        changes += clock.BpmText() != before;
      }
    }
    EXPECT_GT(lost, 20);
    EXPECT_EQ(changes, 0);
  }
}

// A busy machine holds ticks up and delivers them late, in a bunch at the
// start of a later period (seen on a loaded machine: intervals of 1453 and
// 422 frames, or 2007 and 0, where 937.5 was sent). Drawn from a fixed seed:
// now and then the reader stalls for 1 to 12 periods of 256 frames.
TEST(ClockTempo, LateDeliveriesDoNotMoveTheTempo) {
  constexpr std::int64_t kPeriod = 256;
  for (const double bpm : {97.25, 128.0, 174.0}) {
    std::mt19937 engine(1214u);
    ClockTempo clock(48000);
    ClockSource source(48000, bpm);
    std::int64_t stalledUntil = 0;
    int late = 0;
    int changes = 0;
    for (int i = 0; i < 24 * kBeat; ++i) {
      std::int64_t frame = source.Next();
      if (frame >= stalledUntil && engine() % 40 == 0) {
        stalledUntil = (frame / kPeriod + 1 + static_cast<std::int64_t>(engine() % 12)) * kPeriod;
      }
      if (frame < stalledUntil) {
        frame = stalledUntil;  // delivered when the reader runs again
        ++late;
      }
      const std::string before = clock.BpmText();
      clock.Tick(frame);
      if (i >= 2 * kBeat) {
        EXPECT_EQ(clock.BpmText(), FormatTwoDecimals(bpm)) << bpm << " BPM, tick " << i;
        changes += clock.BpmText() != before;
      }
    }
    EXPECT_GT(late, 20) << bpm;  // the fixture did hold ticks up
    EXPECT_EQ(changes, 0) << bpm;
  }
}

// A clean clock whose late periods put one of a run's first ticks late: kept
// as it came, it held no whole-frame grid with the rest, and the run's figure
// rested for good on a line through whole frames, which a tick length near a
// whole number of frames (608.98 at 181.04 BPM, 471.98 at 233.59) keeps
// exactly for dozens of ticks: 181.03, 292.67, 218.17 and 173.36 showed,
// in 19 to 814 runs of 1,000. The late first tick is let go, so the grid
// holds, and a line's figure is fixed only once its ticks span enough
// frames that a frame's rounding cannot move it by a hundredth.
// Faster clocks, whose tick is one to two periods: a tick delivered less than
// a frame late narrowed the grid onto one bound, a tick length no clock
// stamped on whole frames has (441.18 for 441.22 at 96 kHz, 508.04 for
// 507.97), and a clock whose tick is near a whole number of frames, its grid
// broken by a late tick, rounded the same way for hundreds of ticks and was
// taken to move (804.72 showed 804.70 to 804.74; 600.01 showed 600.00 and
// 600.02), in 9 to 150 runs of 200. And a tick delivered less than a frame
// late among a run's first narrowed the grid past the tempo without
// closing it (308.78 for 308.80 in 37 runs of 200, 163.69 for 163.70): where
// a run has delivered late, two beats of ticks fix its figure.
TEST(ClockTempo, LatePeriodsOfACleanClockShowNoOtherHundredth) {
  constexpr DisturbedClock kCases[] = {
      {44100, 181.04, 0.0, 0.05, 0.01, 9},  {44100, 181.04, 0.0, 0.05, 0.01, 13},
      {48000, 292.68, 0.0, 0.13, 0.0, 0},   {48000, 292.68, 0.0, 0.13, 0.0, 1},
      {48000, 218.18, 0.0, 0.03, 0.01, 0},  {44100, 173.35, 0.0, 0.03, 0.0, 0},
      {44100, 173.35, 0.0, 0.03, 0.0, 2},   {96000, 441.22, 0.0, 0.17, 0.0, 13},
      {48000, 507.97, 0.0, 0.04, 0.0, 102}, {44100, 804.72, 0.0, 0.01, 0.0, 18},
      {48000, 600.01, 0.0, 0.19, 0.0, 6},   {44100, 308.80, 0.0, 0.15, 0.0, 9},
      {48000, 163.70, 0.0, 0.15, 0.10, 77},
  };
  for (const DisturbedClock& c : kCases) ExpectOnlyItsTempo(c);
}

// Harder: a reader that stalls for up to 16 periods about once a second,
// with the clock's own jitter of 1 ms on top, at 174 BPM (a tick is 2.7
// periods). Figures over 100 seeded runs, from the eighth beat on.
TEST(ClockTempo, StallingReadersStayNearTheTempo) {
  constexpr std::int64_t kPeriod = 256;
  constexpr double kBpm = 174;
  constexpr int kRuns = 100;
  int withinPercent = 0;
  int withinTenth = 0;
  for (unsigned seed = 1; seed <= kRuns; ++seed) {
    std::mt19937 engine(seed);
    std::vector<std::int64_t> due;
    ClockSource source(48000, kBpm);
    for (int i = 0; i < 24 * kBeat; ++i) due.push_back(source.Next(48.0 * UniformSigned(engine)));
    ClockTempo clock(48000);
    std::size_t next = 0;
    std::int64_t cycle = kFrameStart;
    int stall = 0;
    double worst = 0.0;
    while (next < due.size()) {
      if (stall == 0 && engine() % 100 == 0) stall = 1 + static_cast<int>(engine() % 16);
      if (stall > 0) {
        --stall;
      } else {
        for (; next < due.size() && due[next] < cycle + kPeriod; ++next) {
          clock.Tick(std::max(due[next], cycle));
        }
        if (next > 8 * kBeat && clock.Bpm()) worst = std::max(worst, std::abs(*clock.Bpm() - kBpm));
      }
      cycle += kPeriod;
    }
    withinPercent += worst <= 0.01 * kBpm;
    withinTenth += worst <= 0.1;
  }
  std::printf("stalling reader: %d of %d runs within 1 %%, %d within 0.1 BPM\n", withinPercent,
              kRuns, withinTenth);
  EXPECT_GE(withinPercent, kRuns * 97 / 100);
  // Judged on every tick kept, the late bunches leave the figure alone.
  EXPECT_EQ(withinTenth, kRuns);
}

TEST(ClockTempo, LostTicksBeginANewRun) {
  ClockTempo clock(48000);
  ClockSource source(48000, 128);
  source.Feed(clock, 4 * kBeat);
  clock.Lost();
  source.Next();  // never arrives
  EXPECT_EQ(clock.Tick(source.Next()), ClockOutcome::StartedRun);
  EXPECT_EQ(clock.TickCount(), 1u);
}

TEST(ClockTempo, OnlyPlausibleTemposAreFollowed) {
  struct Case {
    double bpm;
    bool followable;
  };
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr Case kCases[] = {
      {97.25, true}, {1.0, true},      {1000.0, true}, {0.0, false},  {-120.0, false},
      {0.99, false}, {1000.01, false}, {1e9, false},   {kNaN, false}, {kInf, false},
  };
  for (const Case& c : kCases) EXPECT_EQ(IsFollowableBpm(c.bpm), c.followable) << c.bpm;
}

// A clock set to a two-decimal tempo, on whole frames, computed exactly: tick
// i lies at (i * 250 * rate + phase) / hundredths frames from the start (a
// tick is 60 * rate / (24 * bpm) = 250 * rate / hundredths frames), floored
// or rounded half up; phase, below hundredths, shifts the clock by that many
// hundredths-th parts of a frame.
struct ExactClock {
  std::int64_t rate;
  std::int64_t hundredths;
  std::int64_t phase = 0;
  bool rounded = false;
  std::int64_t start = kFrameStart;

  std::int64_t Frame(std::int64_t i) const {
    const std::int64_t exact = i * 250 * rate + phase;
    return start + (rounded ? (2 * exact + hundredths) / (2 * hundredths) : exact / hundredths);
  }
};

// The reference for the first figure, by brute force over every pair of the
// ticks in integers: the number of ticks after which the only two-decimal
// tempo whose own clock, on whole frames, could give them (every pair less
// than one frame off its grid, as rounding or flooring each tick leaves it:
// |k * df - dx * 250 * rate| < k) is the clock's, and no sooner than the
// estimator's first kMinTicks.
std::size_t TicksToTell(const ExactClock& clock, std::size_t most) {
  const auto allowed = [&clock](std::int64_t k, std::int64_t dx, std::int64_t df) {
    const std::int64_t off = k * df - dx * 250 * clock.rate;
    return off < k && -off < k;
  };
  bool slowerAllowed = true;
  bool fasterAllowed = true;
  for (std::size_t n = 2; n <= most; ++n) {
    const auto j = static_cast<std::int64_t>(n - 1);
    for (std::int64_t i = 0; i < j; ++i) {
      const std::int64_t df = clock.Frame(j) - clock.Frame(i);
      slowerAllowed = slowerAllowed && allowed(clock.hundredths - 1, j - i, df);
      fasterAllowed = fasterAllowed && allowed(clock.hundredths + 1, j - i, df);
    }
    if (!slowerAllowed && !fasterAllowed) return std::max(n, ClockTempo::kMinTicks);
  }
  return most + 1;
}

// The tempos of the first-figure table: every 0.37 BPM from 40 to 300, and
// tempos once seen corrected a moment after they were first shown.
std::vector<std::int64_t> TableHundredths() {
  std::vector<std::int64_t> tempos = {4000,  6000,  9724,  9725,  12000, 12800, 13349,
                                      13350, 17399, 17400, 29399, 29998, 29999, 30000};
  for (std::int64_t k = 4000; k <= 30000; k += 37) tempos.push_back(k);
  return tempos;
}

// Each tempo's clean clock at three rates, with rounded and floored frames
// and two phases: check(clock, variant).
template <typename Check>
void ForEachExactClock(const std::vector<std::int64_t>& tempos, Check check) {
  for (const std::int64_t rate : {std::int64_t{44100}, std::int64_t{48000}, std::int64_t{96000}}) {
    for (const std::int64_t k : tempos) {
      for (int variant = 0; variant < 4; ++variant) {
        check(ExactClock{.rate = rate,
                         .hundredths = k,
                         .phase = variant < 2 ? 0 : k * 3 / 7,
                         .rounded = variant % 2 == 0},
              variant);
      }
    }
  }
}

// The first figure is the tempo: on a clean clock set to a two-decimal tempo
// nothing is shown until the ticks, with their rounding to whole frames,
// allow no other two-decimal tempo, then that tempo is shown and never
// another. Rounded and floored frames, two phases, three rates.
TEST(ClockTempo, TheFirstFigureIsTheTempo) {
  std::size_t slowest = 0;
  int beyondTwoBeats = 0;
  int cases = 0;
  ForEachExactClock(TableHundredths(), [&](const ExactClock& exact, int variant) {
    const std::size_t tell = TicksToTell(exact, ClockTempo::kWindow);
    ASSERT_LE(tell, ClockTempo::kWindow) << exact.rate << " Hz, " << exact.hundredths;
    slowest = std::max(slowest, tell);
    beyondTwoBeats += tell > 2 * ClockTempo::kTicksPerBeat;
    ++cases;
    const std::string expected = FormatTwoDecimals(static_cast<double>(exact.hundredths) / 100.0);
    ClockTempo clock(static_cast<double>(exact.rate));
    for (std::size_t n = 1; n <= tell + 2 * ClockTempo::kTicksPerBeat; ++n) {
      clock.Tick(exact.Frame(static_cast<std::int64_t>(n - 1)));
      const std::string& shown = clock.BpmText();
      if (shown != (n < tell ? std::string() : expected)) {
        ADD_FAILURE() << exact.rate << " Hz, " << expected << " BPM, variant " << variant
                      << ": after " << n << " ticks shows '" << shown
                      << "', the ticks tell the tempo after " << tell;
        break;
      }
    }
  });
  std::printf(
      "first figure: %d clocks; the slowest told its tempo after %zu ticks; %d needed more "
      "than two beats, where whole frames leave a neighbouring tempo possible\n",
      cases, slowest, beyondTwoBeats);
}

// Above 300 BPM eight beats of ticks on whole frames allow a tempo's
// neighbours too, and longer where a tick is a whole number of frames or
// nearly (480.00 at 48 kHz, 250 frames; 960.01, 124.9987). Nothing but the
// tempo is ever shown all the same, and it shows within 64 beats (4 s at
// 960 BPM). The fit's figure had gone up after eight beats, a hundredth off
// where its whole-frame rounding put it (770.47 for 770.46 at 96 kHz), and
// 480.00 was told only by that fit.
TEST(ClockTempo, AFastCleanClockShowsItsTempoAndNothingElse) {
  std::vector<std::int64_t> tempos = {30001, 46520, 48000, 50000, 77046,
                                      88889, 96001, 99323, 99324, 99900};
  for (std::int64_t k = 30013; k <= 99999; k += 1327) tempos.push_back(k);
  constexpr std::size_t kMostBeats = 64;
  ForEachExactClock(tempos, [](const ExactClock& exact, int variant) {
    const std::string expected = FormatTwoDecimals(static_cast<double>(exact.hundredths) / 100.0);
    SCOPED_TRACE(testing::Message()
                 << exact.rate << " Hz, " << expected << " BPM, variant " << variant);
    ClockTempo clock(static_cast<double>(exact.rate));
    std::size_t shownAfter = 0;
    for (std::size_t n = 1; n <= (kMostBeats + 8) * ClockTempo::kTicksPerBeat; ++n) {
      clock.Tick(exact.Frame(static_cast<std::int64_t>(n - 1)));
      const std::string& shown = clock.BpmText();
      if (!shown.empty() && shownAfter == 0) shownAfter = n;
      if (!shown.empty() && shown != expected) {
        ADD_FAILURE() << "after " << n << " ticks shows " << shown;
        break;
      }
    }
    EXPECT_GT(shownAfter, 0u);
    EXPECT_LE(shownAfter, kMostBeats * ClockTempo::kTicksPerBeat);
  });
}

// The same after a new run (Start, Continue) and after a change of tempo
// within a run: the tempo before is held until the new one can be told,
// then the new one is shown, and no third text ever.
TEST(ClockTempo, TheFirstFigureAfterAChangeStartOrContinueIsTheTempo) {
  enum class Via { Change, Start, Continue };
  struct Case {
    std::int64_t rate;
    std::int64_t from;
    std::int64_t to;
    Via via;
  };
  constexpr Case kCases[] = {
      {48000, 12000, 14000, Via::Change}, {48000, 12800, 12850, Via::Change},
      {44100, 9725, 17399, Via::Change},  {44100, 17400, 13350, Via::Change},
      {96000, 29998, 6000, Via::Change},  {48000, 12800, 29999, Via::Change},
      {48000, 12000, 17399, Via::Start},  {44100, 13350, 9725, Via::Continue},
      {96000, 30000, 29998, Via::Start},  {48000, 9724, 9725, Via::Continue},
  };
  for (const Case& c : kCases) {
    const std::string before = FormatTwoDecimals(static_cast<double>(c.from) / 100.0);
    const std::string after = FormatTwoDecimals(static_cast<double>(c.to) / 100.0);
    const ExactClock first{.rate = c.rate, .hundredths = c.from};
    ClockTempo clock(static_cast<double>(c.rate));
    constexpr std::int64_t kFirstTicks = 8 * 24;
    for (std::int64_t i = 0; i < kFirstTicks; ++i) clock.Tick(first.Frame(i));
    ASSERT_EQ(clock.BpmText(), before);
    // The new clock's tick 0 lies one of its ticks after the old clock's last.
    const ExactClock second{.rate = c.rate,
                            .hundredths = c.to,
                            .phase = c.via == Via::Change ? 0 : c.to / 3,
                            .rounded = true,
                            .start = first.Frame(kFirstTicks - 1)};
    if (c.via == Via::Start) clock.Start();
    if (c.via == Via::Continue) clock.Continue();
    // The new run's ticks are the second clock's from its tick 1 on.
    ExactClock fed = second;
    fed.phase += 250 * c.rate;
    const std::size_t tell = TicksToTell(fed, ClockTempo::kWindow);
    std::size_t shownAfter = 0;
    for (std::size_t n = 1; n <= 10 * 24; ++n) {
      clock.Tick(second.Frame(static_cast<std::int64_t>(n)));
      const std::string& shown = clock.BpmText();
      if (shown == after && shownAfter == 0) shownAfter = n;
      ASSERT_TRUE(shown == (shownAfter == 0 ? before : after))
          << before << " to " << after << ": after " << n << " ticks shows " << shown;
    }
    ASSERT_GT(shownAfter, 0u) << before << " to " << after;
    if (c.via == Via::Change) {
      // Told once the ticks off the old fit, kChangeTicks at least, tell it.
      EXPECT_LE(shownAfter, std::max(tell, ClockTempo::kChangeTicks) + 24)
          << before << " to " << after;
    } else {
      EXPECT_EQ(shownAfter, tell) << before << " to " << after;
    }
  }
}

// A storm (a broken cable, a feedback loop: tens of ticks a period) after a
// clean clock changes nothing shown, to the digit: not while it rages, not
// when the clean clock comes back, whether the clock went on beneath the
// storm or comes back at a phase of its own.
TEST(ClockTempo, AStormChangesNothingShown) {
  struct Case {
    const char* pszName;
    std::int64_t rate;
    std::int64_t hundredths;
    int perPeriod;        // storm ticks in each period of 256 frames
    bool spread;          // across the period, or all at its start
    bool clockGoesOn;     // the clean clock's ticks go on among the storm's
    std::int64_t after;   // frames from the last clean tick to the storm, below half a second
    std::int64_t length;  // of the storm, in frames
  };
  constexpr Case kCases[] = {
      {"120, 40 a period at its start", 48000, 12000, 40, false, false, 16000, 48000},
      {"120, 40 a period spread", 48000, 12000, 40, true, false, 16000, 48000},
      {"120, 40 a period spread, the clock beneath", 48000, 12000, 40, true, true, 13561, 96000},
      {"120, the same at once", 48000, 12000, 40, true, true, 844, 57600},
      {"128, 40 a period, the clock beneath", 48000, 12800, 40, false, true, 16000, 96000},
      {"128 at 44.1 kHz, 40 a period at its start", 44100, 12800, 40, false, false, 16059, 39689},
      {"128 at 44.1 kHz, 40 a period spread", 44100, 12800, 40, true, false, 5651, 74970},
      {"97.25, 3 a period (2000 BPM)", 48000, 9725, 3, true, false, 16000, 72000},
      {"174, 187 a period", 96000, 17400, 187, true, true, 16000, 28800},
  };
  constexpr std::int64_t kPeriod = 256;
  for (const Case& c : kCases) {
    const ExactClock exact{.rate = c.rate, .hundredths = c.hundredths, .rounded = true};
    const std::string expected = FormatTwoDecimals(static_cast<double>(c.hundredths) / 100.0);
    ClockTempo clock(static_cast<double>(c.rate));
    std::int64_t i = 0;
    for (; i < 4 * 24; ++i) clock.Tick(exact.Frame(i));
    ASSERT_EQ(clock.BpmText(), expected) << c.pszName;
    // The storm begins within half a second of the last clean tick.
    const std::int64_t stormStart = exact.Frame(i - 1) + c.after;
    const std::int64_t stormEnd = stormStart + c.length;
    bool refusedSaid = false;
    int differs = 0;
    for (std::int64_t period = stormStart; period < stormEnd; period += kPeriod) {
      for (int t = 0; t < c.perPeriod; ++t) {
        const std::int64_t frame = period + (c.spread ? t * kPeriod / c.perPeriod : 0);
        while (c.clockGoesOn && exact.Frame(i) <= frame) clock.Tick(exact.Frame(i++));
        clock.Tick(frame);
        differs += clock.BpmText() != expected;
      }
      refusedSaid = refusedSaid || clock.State(period) == ClockState::OutOfRange;
    }
    EXPECT_EQ(differs, 0) << c.pszName << ": the shown tempo moved during the storm";
    EXPECT_TRUE(refusedSaid) << c.pszName;
    // The clean clock again: beneath the storm it goes on in its place;
    // otherwise it comes back a fifth of a second later at a phase of its own.
    ExactClock back = exact;
    if (!c.clockGoesOn) {
      back.start = stormEnd + c.rate / 5;
      back.phase = c.hundredths / 2;
      i = 0;
    }
    while (back.Frame(i) < stormEnd) ++i;
    std::int64_t last = 0;
    for (int n = 0; n < 8 * 24; ++n) {
      clock.Tick(last = back.Frame(i++));
      differs += clock.BpmText() != expected;
    }
    EXPECT_EQ(differs, 0) << c.pszName << ": the shown tempo moved after the storm";
    EXPECT_EQ(clock.State(last), ClockState::Following) << c.pszName;
  }
}

// Ticks no clock sends (a bunch at one frame, a storm, a storm that
// overflowed the queue) at the start of a run: the clock that follows shows
// its own tempo and nothing else, and shows it as soon as a clean run would.
TEST(ClockTempo, ABunchOrAStormAtARunsStartShowsNothingButTheClock) {
  struct Case {
    const char* name;
    double bpm;
    int bunch;            // ticks at one frame as the run begins
    double stormSeconds;  // then a tick every frame for so long
    bool lostInStorm;     // the queue overflowed halfway through it
    bool startFirst;      // Start before the bunch (else silence before it)
  };
  constexpr Case kCases[] = {
      {"a bunch of 48, half a second of storm", 120, 48, 0.5, false, false},
      {"a bunch of 48 after Start", 97.25, 48, 0.0, false, true},
      {"a ten-second storm that overflowed the queue", 120, 0, 10.0, true, false},
      {"a bunch of 200 alone", 128, 200, 0.0, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    constexpr double kRate = 48000;
    ClockTempo clock(kRate);
    ClockSource before(kRate, 120);
    std::int64_t frame = before.Feed(clock, 8 * kBeat);
    ASSERT_EQ(clock.BpmText(), "120.00");
    if (c.startFirst) clock.Start();
    frame += static_cast<std::int64_t>(kRate);  // a second of silence
    for (int i = 0; i < c.bunch; ++i) clock.Tick(frame);
    // From a storm's first ticks until the clock is followed again, the
    // storm is said, never a clock merely awaited (the queue overflowing
    // included).
    int saidWaiting = 0;
    const auto stormFrames = static_cast<std::int64_t>(c.stormSeconds * kRate);
    for (std::int64_t i = 0; i < stormFrames; ++i) {
      clock.Tick(++frame);
      if (c.lostInStorm && i == stormFrames / 2) clock.Lost();
      if (i > kBeat) saidWaiting += clock.State(frame) == ClockState::Waiting;
    }
    // The clock, on from there; what it shows from its second beat on.
    ClockSource after(kRate, c.bpm);
    after.Pause(static_cast<double>(frame + 1 - kFrameStart) / kRate);
    std::vector<std::string> shown;
    bool followed = false;
    for (int i = 0; i < 12 * kBeat; ++i) {
      const std::int64_t at = after.Next();
      clock.Tick(at);
      if (shown.empty() || shown.back() != clock.BpmText()) shown.push_back(clock.BpmText());
      followed = followed || clock.State(at) == ClockState::Following;
      if (stormFrames > 0 && !followed) saidWaiting += clock.State(at) == ClockState::Waiting;
    }
    EXPECT_EQ(saidWaiting, 0);
    const std::string tempo = FormatTwoDecimals(c.bpm);
    EXPECT_EQ(shown.back(), tempo);
    for (const std::string& text : shown) {
      EXPECT_TRUE(text == tempo || text == "120.00") << text;
    }
  }
}

// Two clocks merged onto one port (two devices into one interface) are no
// one tempo: neither's figure nor any between them is shown, the state says
// two clocks, and once one is unplugged the other is followed.
TEST(ClockTempo, TwoClocksOnOnePortAreSaidAndShowNoFigure) {
  struct Case {
    double first, second;
    std::int64_t offset;  // frames the second clock starts after the first
  };
  // Far apart, a tempo and its double, and a hair apart (whose ticks pair
  // off and pass, some of the time, for one clock of twice the rate); and
  // two fast ones, whose ticks together come as fast as one clock's at 540
  // BPM (250 with 280 showed their sum, a stream that fast not judged).
  constexpr Case kCases[] = {{120, 90, 1234}, {128, 140, 0},     {100, 200, 517}, {97.25, 98, 300},
                             {250, 280, 777}, {270.5, 271, 100}, {299.99, 240, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.first << " and " << c.second);
    constexpr double kRate = 48000;
    std::vector<std::int64_t> ticks;
    for (const double bpm : {c.first, c.second}) {
      const double tick = kRate * 60.0 / (24.0 * bpm);
      const std::int64_t from = bpm == c.second ? c.offset : 0;
      for (double f = 0; f < 15 * kRate; f += tick) ticks.push_back(from + std::llround(f));
    }
    std::sort(ticks.begin(), ticks.end());
    // Then the first clock alone, for ten seconds more.
    const double tick = kRate * 60.0 / (24.0 * c.first);
    const auto alone = static_cast<std::int64_t>(ticks.size());
    for (double f = 15 * kRate; f < 25 * kRate; f += tick) ticks.push_back(std::llround(f));
    ClockTempo clock(kRate);
    std::vector<std::string> shown;
    std::optional<double> saidAt;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      const std::int64_t f = kFrameStart + ticks[i];
      clock.Tick(f);
      if (!saidAt && clock.State(f) == ClockState::TwoClocks)
        saidAt = static_cast<double>(ticks[i]) / kRate;
      if (static_cast<std::int64_t>(i) == alone - 1) {
        EXPECT_TRUE(shown.empty()) << shown.size() << " figures, the first " << shown.front();
        EXPECT_EQ(clock.State(f), ClockState::TwoClocks);
      }
      if (!clock.BpmText().empty() && (shown.empty() || shown.back() != clock.BpmText()))
        shown.push_back(clock.BpmText());
    }
    ASSERT_TRUE(saidAt.has_value());
    EXPECT_LT(*saidAt, 2.0);
    // The clock left alone is followed, and only its tempo is shown.
    EXPECT_EQ(clock.State(kFrameStart + ticks.back()), ClockState::Following);
    EXPECT_EQ(shown, std::vector<std::string>{FormatTwoDecimals(c.first)});
  }
}

// A clock joined by one several times as fast, under USB jitter: the ticks,
// numbered as one clock's, swing about their line over several ticks, not
// at each, and lie near a line of their own at the sum of the two tempos
// (34.85 with 289.26 showed 324.22 and was never said). The first clock's
// figure stays, the only one shown, and two clocks are said. Through a queue
// that loses one tick in twenty, each lost tick broke the line the ticks
// swing about by a tick, which hid the swing (two clocks were said in 17
// runs of 40), and moved the window's rate, which took them for one again:
// two clocks are said, and still said at the end. Before they were found,
// such a pair showed figures near the sum (120 with 300 gave 386.66 and 22
// more); while the ticks swing and stray far, no figure is shown.
TEST(ClockTempo, AClockJoinedByOneSeveralTimesAsFastShowsNoOtherFigure) {
  struct Case {
    double first, second, jitterMs, lostShare;
  };
  for (const Case& c :
       {Case{34.85, 289.26, 1.0, 0.0}, Case{60, 366, 1.0, 0.0}, Case{120, 300, 1.0, 0.0},
        Case{34.85, 289.26, 1.0, 0.05}, Case{60, 366, 1.0, 0.05}, Case{120, 300, 1.0, 0.05}}) {
    constexpr double kRate = 44100;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(testing::Message()
                   << FormatTwoDecimals(c.first) << " and " << FormatTwoDecimals(c.second) << ", "
                   << c.lostShare << " lost, seed " << seed);
      std::mt19937 engine(seed);
      std::vector<std::int64_t> ticks;
      const auto add = [&](double at) {
        const std::int64_t frame =
            kFrameStart +
            std::llround(std::max(0.0, at + UniformSigned(engine) * c.jitterMs * kRate / 1000.0));
        if (c.lostShare == 0.0 || (UniformSigned(engine) + 1.0) / 2.0 >= c.lostShare)
          ticks.push_back(frame);
      };
      const double first = kRate * 60.0 / (24.0 * c.first);
      const double second = kRate * 60.0 / (24.0 * c.second);
      // The first clock alone for thirty beats (its figure fixed by then),
      // then both for thirty more.
      const double joins = 30 * kBeat * first + 100.0 * seed;
      for (double f = 0.0; f < 60 * kBeat * first; f += first) add(f);
      for (double f = joins; f < 60 * kBeat * first; f += second) add(f);
      std::sort(ticks.begin(), ticks.end());
      ClockTempo clock(kRate);
      bool said = false;
      std::set<std::string> shown;
      for (const std::int64_t f : ticks) {
        clock.Tick(f);
        if (!clock.BpmText().empty()) shown.insert(clock.BpmText());
        said = said || clock.State(f) == ClockState::TwoClocks;
      }
      EXPECT_EQ(shown, std::set<std::string>{FormatTwoDecimals(c.first)});
      EXPECT_TRUE(said);
      EXPECT_EQ(clock.State(ticks.back()), ClockState::TwoClocks);
    }
  }
}

// A clock below the range sends each tick alone, after more than the
// silence: it is said as too slow, one state between its ticks as at them,
// not as one that stops and is awaited at every tick; one at the range's
// floor is followed; one that then stops is said to have stopped.
TEST(ClockTempo, AClockBelowTheRangeKeepsOneState) {
  struct Case {
    double bpm;
    ClockState steady;  // what it says from its fourth tick on
  };
  for (const Case& c : {Case{0.9, ClockState::TooSlow}, Case{0.5, ClockState::TooSlow},
                        Case{1.0, ClockState::Following}}) {
    constexpr double kRate = 48000;
    const double tick = kRate * 60.0 / (24.0 * c.bpm);
    ClockTempo clock(kRate);
    std::vector<ClockState> said;
    for (int i = 0; i < 40; ++i) {
      const auto at = kFrameStart + static_cast<std::int64_t>(std::llround(i * tick));
      clock.Tick(at);
      // The state at the tick and at each tenth of the way to the next.
      for (int part = 0; part < 10; ++part) {
        const ClockState state = clock.State(at + std::llround(part * tick / 10.0));
        if (i >= (c.steady == ClockState::Following ? 12 : 3)) said.push_back(state);
      }
    }
    EXPECT_TRUE(std::all_of(said.begin(), said.end(), [&](ClockState s) { return s == c.steady; }))
        << c.bpm << " BPM";
    const auto last = kFrameStart + static_cast<std::int64_t>(std::llround(39 * tick));
    EXPECT_EQ(clock.State(last + static_cast<std::int64_t>(60 * kRate)), ClockState::Silent)
        << c.bpm << " BPM, a minute after its last tick";
    EXPECT_TRUE(clock.BpmText().empty() || c.steady == ClockState::Following);
  }
}

// What the state says at the edges of a run.
TEST(ClockTempo, TheStateSaysWhatTheClockDoes) {
  // Two ticks on one frame at a run's start (a driver that stamps a period
  // at its start) are normal input: waiting, then following, never refused.
  {
    ClockTempo clock(48000);
    const ExactClock exact{.rate = 48000, .hundredths = 12000};
    clock.Tick(exact.Frame(0));
    for (std::int64_t i = 1; i < 4 * 24; ++i) {
      clock.Tick(exact.Frame(i == 1 ? 0 : i));
      const ClockState state = clock.State(exact.Frame(i));
      EXPECT_TRUE(state == (clock.BpmText().empty() ? ClockState::Waiting : ClockState::Following))
          << "tick " << i << ": state " << static_cast<int>(state);
    }
    EXPECT_EQ(clock.BpmText(), "120.00");
  }
  // Stop and Continue on one frame after the clock fell silent while stopped:
  // the clock is awaited, not "stopped arriving".
  {
    ClockTempo clock(48000);
    const ExactClock exact{.rate = 48000, .hundredths = 12800};
    for (std::int64_t i = 0; i < 4 * 24; ++i) clock.Tick(exact.Frame(i));
    const std::int64_t later = exact.Frame(4 * 24) + 2 * 48000;
    clock.Stop();
    EXPECT_EQ(clock.State(later), ClockState::Stopped);
    clock.Stop();
    clock.Continue();
    EXPECT_EQ(clock.State(later), ClockState::Waiting);
    EXPECT_EQ(clock.BpmText(), "128.00");
  }
  // A steady clock at the top of the range is followed, never refused, and
  // shows nothing above it.
  for (const std::int64_t rate : {44100, 48000, 96000}) {
    for (const bool rounded : {false, true}) {
      ClockTempo clock(static_cast<double>(rate));
      const ExactClock exact{.rate = rate, .hundredths = 100000, .phase = 17, .rounded = rounded};
      int refused = 0;
      for (std::int64_t i = 0; i < 40 * 24; ++i) {
        clock.Tick(exact.Frame(i));
        refused += clock.State(exact.Frame(i)) == ClockState::OutOfRange;
        if (!clock.BpmText().empty()) {
          ASSERT_EQ(clock.BpmText(), "1000.00") << rate << ", " << i;
        }
      }
      EXPECT_EQ(refused, 0) << rate << (rounded ? " Hz, rounded" : " Hz, floored");
      EXPECT_EQ(clock.State(exact.Frame(40 * 24 - 1)), ClockState::Following) << rate;
    }
  }
}
}  // namespace
}  // namespace notravo
