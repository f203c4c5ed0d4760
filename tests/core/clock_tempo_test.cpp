#include "core/clock_tempo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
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

// Ticks on whole frames at common rates: the written tempo within two beats,
// and not one change of it over the next thirty. (Between 40 and 300 BPM the
// fit of ticks rounded to whole frames is within 0.009 BPM of the clock after
// two beats at 44100 Hz, 0.007 at 48000; faster tempos, with fewer frames a
// tick, need the full window.)
TEST(ClockTempo, ACleanClockGivesItsTempoWithinTwoBeatsAndKeepsIt) {
  constexpr double kRates[] = {44100, 48000, 96000, 192000};
  constexpr double kTempos[] = {40, 60, 97.25, 120, 128, 133.5, 174, 300};
  for (double rate : kRates) {
    for (double bpm : kTempos) {
      ClockTempo clock(rate);
      ClockSource source(rate, bpm);
      source.Feed(clock, 2 * kBeat);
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

// Jitter around a steady grid (a busy driver, a USB cable), drawn from a fixed
// seed: within 0.05 BPM after four beats, in the shown tempo as in the fit.
TEST(ClockTempo, JitteredClocksStayWithinFiveHundredthsOfABeatPerMinute) {
  struct Case {
    double rate;
    double bpm;
    double jitterMs;  // each tick up to this far off its place, either way
  };
  constexpr Case kCases[] = {
      {48000, 128, 1.0}, {44100, 97.25, 1.0}, {48000, 174, 0.5}, {96000, 60, 2.0}};
  constexpr int kRuns = 200;
  for (const Case& c : kCases) {
    std::mt19937 engine(20261214u);
    std::vector<double> errors;
    int textChanges = 0;
    for (int run = 0; run < kRuns; ++run) {
      ClockTempo clock(c.rate);
      ClockSource source(c.rate, c.bpm);
      const double jitterFrames = c.jitterMs * c.rate / 1000.0;
      double worst = 0.0;
      for (int i = 0; i < 20 * kBeat; ++i) {
        const std::string before = clock.BpmText();
        clock.Tick(source.Next(jitterFrames * UniformSigned(engine)));
        if (i >= 4 * kBeat) {
          ASSERT_TRUE(clock.Bpm());
          worst = std::max(worst, std::abs(*clock.Bpm() - c.bpm));
          textChanges += clock.BpmText() != before;
        }
      }
      errors.push_back(worst);
    }
    std::sort(errors.begin(), errors.end());
    const auto within =
        std::count_if(errors.begin(), errors.end(), [](double e) { return e <= 0.05; });
    std::printf(
        "%g Hz, %g BPM, jitter %g ms: worst error after four beats, median %.4f, "
        "largest %.4f BPM; the shown text changed %.2f times a run over 16 beats\n",
        c.rate, c.bpm, c.jitterMs, errors[errors.size() / 2], errors.back(),
        static_cast<double>(textChanges) / kRuns);
    EXPECT_GE(within, kRuns * 99 / 100) << c.rate << " Hz, " << c.bpm << " BPM";
  }
}

// A change of tempo is followed within two beats, not blended with the old
// tempo for the whole window.
TEST(ClockTempo, ATempoChangeIsFollowedWithinTwoBeats) {
  struct Case {
    double from;
    double to;
    double jitterMs;
  };
  constexpr Case kCases[] = {
      {120, 140, 0}, {140, 120, 0},   {128, 128.5, 0},   {128, 64, 0},
      {90, 180, 0},  {128, 130, 0.5}, {100, 97.25, 0.5},
  };
  for (const Case& c : kCases) {
    std::mt19937 engine(7u);
    ClockTempo clock(48000);
    ClockSource source(48000, c.from);
    const double jitterFrames = c.jitterMs * 48.0;
    for (int i = 0; i < 8 * kBeat; ++i)
      clock.Tick(source.Next(jitterFrames * UniformSigned(engine)));
    ASSERT_NEAR(*clock.Bpm(), c.from, 0.05);
    source.SetBpm(c.to);
    for (int i = 0; i < 2 * kBeat; ++i)
      clock.Tick(source.Next(jitterFrames * UniformSigned(engine)));
    if (c.jitterMs == 0) {
      EXPECT_EQ(clock.BpmText(), FormatTwoDecimals(c.to)) << c.from << " to " << c.to;
    } else {
      EXPECT_NEAR(*clock.Bpm(), c.to, 0.1) << c.from << " to " << c.to;
    }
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
TEST(ClockTempo, TicksFurtherApartThanTheSilenceShowNothing) {
  ClockTempo clock(48000);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(clock.Tick(kFrameStart + i * 24001), ClockOutcome::StartedRun);
  }
  EXPECT_EQ(clock.BpmText(), "");
  EXPECT_EQ(clock.State(kFrameStart + 99 * 24001), ClockState::Waiting);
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
      ASSERT_NE(clock.Tick(frame), ClockOutcome::Refused) << c.pszName;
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

}  // namespace
}  // namespace notravo
