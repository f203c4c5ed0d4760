// Two clocks merged onto one port against one clock as real interfaces and
// busy machines send it: ticks made here, frame by frame.
#include "core/merged_clocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace notravo {
namespace {

constexpr double kRate = 48000.0;

double TickFrames(double bpm) {
  return kRate * 60.0 / (24.0 * bpm);
}

// Uniform on [-1, 1) from the engine's raw outputs, the same on every target.
double UniformSigned(std::mt19937& engine) {
  return (static_cast<double>(engine()) + 0.5) / 2147483648.0 - 1.0;
}

// The ticks of clocks at these tempos, each from its own offset, merged.
std::vector<std::int64_t> Merged(std::initializer_list<std::pair<double, double>> clocks,
                                 double seconds) {
  std::vector<std::int64_t> ticks;
  for (const auto& [bpm, offset] : clocks) {
    for (double f = offset; f < seconds * kRate; f += TickFrames(bpm)) {
      ticks.push_back(std::llround(f));
    }
  }
  std::sort(ticks.begin(), ticks.end());
  return ticks;
}

// The first tick at which the ticks were judged two clocks, or -1.
int FirstMerged(const std::vector<std::int64_t>& ticks) {
  MergedClocks merged(kRate);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    merged.Tick(ticks[i]);
    if (merged.Merged()) return static_cast<int>(i);
  }
  return -1;
}

TEST(MergedClocks, TwoClocksAreFoundWithinTwoSecondsOr120Ticks) {
  struct Case {
    double first, second, offset;
  };
  // Far apart, a tempo and its half, and a hair apart (which drift in and out
  // of step, and look like one clock twice as fast while half a tick apart);
  // and two and a half times apart, whose ticks swing about their line every
  // two or three ticks rather than at each (they showed the sum of the two).
  for (const Case& c :
       {Case{120, 90, 1234}, Case{128, 140, 0}, Case{100, 200, 517}, Case{97.25, 98, 300},
        Case{120, 120.5, 100}, Case{140, 70, 3}, Case{36.17, 87.66, 50}, Case{40, 100, 7}}) {
    SCOPED_TRACE(testing::Message() << c.first << " and " << c.second);
    const std::vector<std::int64_t> ticks = Merged({{c.first, 0.0}, {c.second, c.offset}}, 20.0);
    const int found = FirstMerged(ticks);
    ASSERT_GE(found, 0);
    // Four judgements of a window of 48 take 120 ticks: two clocks whose
    // ticks come slower than 60 a second take longer than two seconds.
    const double seconds = static_cast<double>(ticks[static_cast<std::size_t>(found)]) / kRate;
    EXPECT_TRUE(seconds < 2.0 || found <= 120) << seconds << " s, " << found << " ticks";
    // And they stay two while both keep sending, in and out of step.
    MergedClocks merged(kRate);
    int lapses = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      merged.Tick(ticks[i]);
      lapses += static_cast<int>(i) > found && !merged.Merged();
    }
    EXPECT_EQ(lapses, 0);
  }
}

TEST(MergedClocks, OneClockIsNeverTwo) {
  struct Case {
    const char* name;
    double bpm, jitterMs, lateShare;
    std::uint32_t runs = 5;
  };
  const Case cases[] = {
      {"clean", 120, 0, 0},
      {"USB jitter", 120, 1, 0},
      {"heavy jitter", 120, 5, 0},
      {"heavy jitter, fast", 300, 5, 0},
      {"jitter, slow", 30, 5, 0},
      {"late periods", 120, 1, 0.1},
      {"many late periods", 140, 1, 0.2},
      {"late periods, fast", 400, 1, 0.2},
      {"fast, USB jitter", 500, 1, 0},
      {"at the top of the range", 1000, 1, 0},
      // Jitter of a third of a tick and more, over many runs: its ticks'
      // autocorrelation dips to -0.4 now and then, in four judgements in a
      // row in about one run in 300 (such clocks were said to be two).
      {"jitter of a third of a tick", 174, 5, 0, 300},
      {"jitter of half a tick", 240, 5, 0, 300},
      {"jitter of a third of a tick, late periods", 240, 3, 0.2, 300},
  };
  for (const Case& c : cases) {
    for (std::uint32_t seed = 1; seed <= c.runs; ++seed) {
      std::mt19937 engine(seed);
      std::vector<std::int64_t> ticks;
      constexpr double kPeriod = 256.0;  // a JACK period: a late one lands with the next
      for (double f = 0.0; f < 30.0 * kRate; f += TickFrames(c.bpm)) {
        double at = f + UniformSigned(engine) * c.jitterMs * kRate / 1000.0;
        if (c.lateShare > 0.0 && (UniformSigned(engine) + 1.0) / 2.0 < c.lateShare) {
          at = (std::floor(at / kPeriod) + 1.0) * kPeriod;
        }
        ticks.push_back(std::llround(std::max(0.0, at)));
      }
      std::sort(ticks.begin(), ticks.end());
      EXPECT_EQ(FirstMerged(ticks), -1) << c.name << ", seed " << seed;
    }
  }
  // A tempo that steps or ramps bends the line; it does not alternate about it.
  for (const auto& [from, to] : {std::pair{120.0, 140.0}, {140.0, 70.0}, {60.0, 240.0}}) {
    std::vector<std::int64_t> ticks;
    for (double f = 0.0; f < 20.0 * kRate;) {
      ticks.push_back(std::llround(f));
      f += TickFrames(f < 10.0 * kRate ? from : to);
    }
    EXPECT_EQ(FirstMerged(ticks), -1) << from << " to " << to;
  }
}

// One device unplugged: its ticks stop, the rate the ticks come at changes,
// and what is left is one clock.
TEST(MergedClocks, OneClockLeftIsOneAgain) {
  std::vector<std::int64_t> ticks = Merged({{120.0, 0.0}, {90.0, 1234.0}}, 10.0);
  for (double f = 10.0 * kRate; f < 20.0 * kRate; f += TickFrames(120.0)) {
    ticks.push_back(std::llround(f));
  }
  MergedClocks merged(kRate);
  bool found = false;
  std::int64_t single = -1;
  for (const std::int64_t t : ticks) {
    merged.Tick(t);
    found = found || merged.Merged();
    if (found && !merged.Merged() && single < 0) single = t;
  }
  EXPECT_TRUE(found);
  ASSERT_GE(single, 0);
  EXPECT_LT(static_cast<double>(single) - 10.0 * kRate, kRate);  // within a second
  EXPECT_FALSE(merged.Merged());
}

}  // namespace
}  // namespace notravo
