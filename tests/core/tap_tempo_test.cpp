#include "core/tap_tempo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace notravo {
namespace {

// A monotonic clock counts from boot: start far from zero, where a fit that
// mixed absolute times with their differences would lose digits.
constexpr double kClockStart = 987654321.125;

double BeatMsAt(double bpm) {
  return 60000.0 / bpm;
}

// Taps count perfect beats at bpm from start; returns the time of the last.
double TapPerfectly(TapTempo& tapper, double bpm, int count, double start = kClockStart) {
  double time = start;
  for (int i = 0; i < count; ++i) {
    time = start + i * BeatMsAt(bpm);
    tapper.Tap(time);
  }
  return time;
}

TEST(TapTempo, PerfectTapsGiveExactlyTheTempo) {
  struct Case {
    double bpm;
    const char* pszText;
  };
  constexpr Case kCases[] = {
      {30, "30.00"}, {60, "60.00"}, {120, "120.00"}, {137.5, "137.50"}, {300, "300.00"},
  };
  // From the first estimate to well past the kept beats.
  constexpr int kCounts[] = {2, 3, 8, 64, 65, 200};
  for (const Case& c : kCases) {
    for (int count : kCounts) {
      TapTempo tapper;
      TapPerfectly(tapper, c.bpm, count);
      EXPECT_EQ(tapper.BpmText(), c.pszText) << c.bpm << " BPM, " << count << " taps";
      EXPECT_EQ(tapper.TapCount(), std::min<std::size_t>(count, TapTempo::kMaxTaps));
    }
  }
}

TEST(TapTempo, OneTapShowsNothingTwoGiveAnEstimate) {
  TapTempo tapper;
  EXPECT_EQ(tapper.TapCount(), 0u);
  EXPECT_FALSE(tapper.Bpm());
  EXPECT_EQ(tapper.Tap(1000.0), TapOutcome::StartedRun);
  EXPECT_EQ(tapper.TapCount(), 1u);
  EXPECT_FALSE(tapper.Bpm());
  EXPECT_EQ(tapper.BpmText(), "");
  EXPECT_EQ(tapper.Tap(1400.0), TapOutcome::Accepted);
  EXPECT_EQ(tapper.TapCount(), 2u);
  EXPECT_EQ(tapper.BpmText(), "150.00");
  EXPECT_EQ(tapper.BeatMs(), 400.0);
}

// The fit uses every tap, not the first and the last alone.
TEST(TapTempo, TheFitWeighsEveryTap) {
  TapTempo tapper;
  for (double time : {0.0, 500.0, 900.0, 1500.0}) tapper.Tap(time);
  // Least squares over (0,0) (1,500) (2,900) (3,1500): slope 490, where the
  // first and last tap alone would give 500.
  EXPECT_EQ(tapper.BeatMs(), 490.0);
  EXPECT_EQ(tapper.BpmText(), "122.45");
}

// Uniform on [-1, 1) from the engine's raw 32-bit outputs, whose sequence the
// standard fixes, so every target draws the same jitter.
double UniformSigned(std::mt19937& engine) {
  return (static_cast<double>(engine()) + 0.5) / 2147483648.0 - 1.0;
}

struct ErrorFigures {
  double dWithin;  // the share of runs within the bound
  double dPercentile95;
  double dMeanAbsolute;
};

ErrorFigures Figures(std::vector<double> errors, double bound) {
  std::sort(errors.begin(), errors.end());
  const auto within =
      std::count_if(errors.begin(), errors.end(), [bound](double e) { return e <= bound; });
  double sum = 0.0;
  for (double e : errors) sum += e;
  const auto n = static_cast<double>(errors.size());
  return {static_cast<double>(within) / n,
          errors[static_cast<std::size_t>(std::ceil(0.95 * n)) - 1], sum / n};
}

TEST(TapTempo, JitteredTapsAt120ConvergeLikeALeastSquaresFit) {
  constexpr int kRuns = 1000;
  constexpr double kJitterMs = 10.0;
  std::mt19937 engine(20240519u);
  std::vector<double> after8, after16;
  for (int run = 0; run < kRuns; ++run) {
    TapTempo tapper;
    for (int beat = 0; beat < 16; ++beat) {
      const double time = kClockStart + beat * 500.0 + kJitterMs * UniformSigned(engine);
      ASSERT_NE(tapper.Tap(time), TapOutcome::Refused);
      if (beat == 7) after8.push_back(std::abs(*tapper.Bpm() - 120.0));
    }
    ASSERT_EQ(tapper.TapCount(), 16u);
    after16.push_back(std::abs(*tapper.Bpm() - 120.0));
  }
  const ErrorFigures at8 = Figures(after8, 0.5);
  const ErrorFigures at16 = Figures(after16, 0.2);
  std::printf("after 8 taps: 95th percentile %.3f BPM, mean absolute %.3f BPM\n", at8.dPercentile95,
              at8.dMeanAbsolute);
  std::printf("after 16 taps: 95th percentile %.3f BPM, mean absolute %.3f BPM\n",
              at16.dPercentile95, at16.dMeanAbsolute);
  EXPECT_GE(at8.dWithin, 0.95);
  EXPECT_GE(at16.dWithin, 0.95);
  EXPECT_LT(at16.dMeanAbsolute, 0.1);
}

TEST(TapTempo, APauseStartsANewRunThatAloneGivesTheTempo) {
  TapTempo tapper;
  const double last90 = TapPerfectly(tapper, 90, 8);
  ASSERT_EQ(tapper.BpmText(), "90.00");
  const double start140 = last90 + 3000.0;
  EXPECT_EQ(tapper.Tap(start140), TapOutcome::StartedRun);
  EXPECT_EQ(tapper.TapCount(), 1u);
  EXPECT_FALSE(tapper.Bpm());
  EXPECT_EQ(tapper.Tap(start140 + BeatMsAt(140)), TapOutcome::Accepted);
  EXPECT_EQ(tapper.BpmText(), "140.00");
  TapPerfectly(tapper, 140, 8, start140);  // the first two again: refused, changing nothing
  EXPECT_EQ(tapper.BpmText(), "140.00");
  EXPECT_EQ(tapper.TapCount(), 8u);
}

// A pause counts when it is longer than 2 s, or than twice the fitted beat
// where that is longer.
TEST(TapTempo, PauseLimitFollowsSlowTempos) {
  struct Case {
    double bpm;
    double pauseMs;  // after 4 perfect beats
    TapOutcome expected;
  };
  constexpr Case kCases[] = {
      {120, 2000.0, TapOutcome::Accepted},  // exactly 2 s is not longer
      {120, 2000.5, TapOutcome::StartedRun},
      {40, 1500.0, TapOutcome::Accepted},  // every beat at 40 BPM
      {40, 2900.0, TapOutcome::Accepted},  // over 2 s, under two beats
      {40, 3000.5, TapOutcome::StartedRun},
      {30, 4000.0, TapOutcome::Accepted},
      {30, 4000.5, TapOutcome::StartedRun},
  };
  for (const Case& c : kCases) {
    TapTempo tapper;
    const double last = TapPerfectly(tapper, c.bpm, 4);
    EXPECT_EQ(tapper.Tap(last + c.pauseMs), c.expected) << c.bpm << " BPM, " << c.pauseMs;
  }
}

TEST(TapTempo, NoResetBetweenBeatsAt40Bpm) {
  TapTempo tapper;
  for (int beat = 0; beat < 20; ++beat) {
    const TapOutcome outcome = tapper.Tap(kClockStart + beat * 1500.0);
    EXPECT_EQ(outcome, beat == 0 ? TapOutcome::StartedRun : TapOutcome::Accepted) << beat;
  }
  EXPECT_EQ(tapper.TapCount(), 20u);
  EXPECT_EQ(tapper.BpmText(), "40.00");
}

// A doubled tap is ignored whole: the estimate and the taps it rests on stay,
// and later taps continue the run as if it had not come.
TEST(TapTempo, DoubledTapsAreIgnoredAsBounces) {
  struct Case {
    double bpm;
    int beatsBefore;  // perfect beats before the doubled tap
    double afterMs;   // how long after the last beat it comes
  };
  constexpr Case kCases[] = {
      {120, 8, 15.0},   // a doubled tap
      {120, 1, 15.0},   // before there is an estimate: below the 50 ms floor
      {120, 8, 160.0},  // a stray touch under a third of the beat
      {300, 8, 60.0},   // fast tempo: a third of 200 ms
      {40, 8, 450.0},   // slow tempo: a third of 1500 ms
  };
  for (const Case& c : kCases) {
    TapTempo plain, doubled;
    const double last = TapPerfectly(plain, c.bpm, c.beatsBefore);
    TapPerfectly(doubled, c.bpm, c.beatsBefore);
    EXPECT_EQ(doubled.Tap(last + c.afterMs), TapOutcome::IgnoredBounce)
        << c.bpm << " " << c.afterMs;
    EXPECT_EQ(doubled.TapCount(), plain.TapCount());
    EXPECT_EQ(doubled.Bpm(), plain.Bpm());
    for (int beat = 1; beat <= 8; ++beat) {
      plain.Tap(last + beat * BeatMsAt(c.bpm));
      doubled.Tap(last + beat * BeatMsAt(c.bpm));
    }
    EXPECT_EQ(doubled.TapCount(), plain.TapCount());
    EXPECT_EQ(doubled.Bpm(), plain.Bpm()) << c.bpm << " " << c.afterMs;
  }
}

// A tap well off the beat but not a bounce is one outlier of the fit: the run
// goes on and the estimate stays close.
TEST(TapTempo, AStumbleDoesNotThrowTheRunAway) {
  constexpr double kOffsetsMs[] = {-300.0, -150.0, 150.0, 300.0};
  for (double offset : kOffsetsMs) {
    TapTempo tapper;
    for (int beat = 0; beat < 16; ++beat) {
      const double time = kClockStart + beat * 500.0 + (beat == 8 ? offset : 0.0);
      EXPECT_EQ(tapper.Tap(time), beat == 0 ? TapOutcome::StartedRun : TapOutcome::Accepted);
    }
    EXPECT_EQ(tapper.TapCount(), 16u);
    EXPECT_NEAR(*tapper.Bpm(), 120.0, 0.5) << offset;
  }
}

TEST(TapTempo, TimesGoingBackwardsOrRepeatedAreRefused) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* pszWhat;
    double time;
  };
  const Case kCases[] = {
      {"the same instant as the last beat", 2000.0},
      {"the same instant as the bounce", 2010.0},
      {"between the last beat and the bounce", 2005.0},
      {"backwards", 1000.0},
      {"not a number", kNaN},
      {"infinity", kInf},
      {"minus infinity", -kInf},
  };
  for (const Case& c : kCases) {
    TapTempo tapper, reference;
    for (double time : {0.0, 500.0, 1000.0, 1500.0, 2000.0}) {
      tapper.Tap(time);
      reference.Tap(time);
    }
    ASSERT_EQ(tapper.Tap(2010.0), TapOutcome::IgnoredBounce);
    EXPECT_EQ(tapper.Tap(c.time), TapOutcome::Refused) << c.pszWhat;
    EXPECT_EQ(tapper.TapCount(), 5u) << c.pszWhat;
    EXPECT_EQ(tapper.BpmText(), "120.00") << c.pszWhat;
    // Nothing of the refused tap stays behind.
    EXPECT_EQ(tapper.Tap(2520.0), TapOutcome::Accepted) << c.pszWhat;
    reference.Tap(2520.0);
    EXPECT_EQ(tapper.Bpm(), reference.Bpm()) << c.pszWhat;
  }
  TapTempo first;
  EXPECT_EQ(first.Tap(kNaN), TapOutcome::Refused);
  EXPECT_EQ(first.TapCount(), 0u);
  EXPECT_EQ(first.Tap(-5.0), TapOutcome::StartedRun);  // any finite time may begin
}

// The kept beats slide: after a change of tempo without a pause, the old beats
// drop out one by one until the estimate rests on the new tempo alone.
TEST(TapTempo, OldBeatsDropOutOfTheFit) {
  TapTempo tapper;
  const double last120 = TapPerfectly(tapper, 120, 64);
  const double beat125 = BeatMsAt(125);
  double previous = 120.0;
  for (std::size_t i = 1; i <= TapTempo::kMaxTaps - 1; ++i) {
    ASSERT_EQ(tapper.Tap(last120 + static_cast<double>(i) * beat125), TapOutcome::Accepted);
    EXPECT_GT(*tapper.Bpm(), previous) << i;  // follows the change steadily
    previous = *tapper.Bpm();
  }
  EXPECT_EQ(tapper.TapCount(), TapTempo::kMaxTaps);
  EXPECT_EQ(tapper.BpmText(), "125.00");  // the last 120 BPM beat is beat 0 of 125
}

TEST(TapTempo, ResetForgetsEverything) {
  TapTempo tapper;
  TapPerfectly(tapper, 120, 8);
  tapper.Reset();
  EXPECT_EQ(tapper.TapCount(), 0u);
  EXPECT_FALSE(tapper.Bpm());
  EXPECT_EQ(tapper.Tap(0.0), TapOutcome::StartedRun);  // earlier than before the reset
}

}  // namespace
}  // namespace notravo
