// The clock estimator's two value types on their own: the whole-frame grid
// the tempos of a machine-timed clock are read from, and the storm limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/storm_limiter.h"
#include "core/whole_frame_grid.h"

namespace notravo {
namespace {

// A grid built tick by tick from ticks of tick length `frames` (a fraction
// of a frame allowed) stamped on whole frames, each with its own offset.
struct Stamped {
  std::vector<std::int64_t> frames;
  std::vector<std::int64_t> numbers;
  WholeFrameGrid grid;
};

Stamped Stamp(double frames, int ticks, double phase) {
  Stamped s;
  for (int n = 0; n < ticks; ++n) {
    const auto frame = static_cast<std::int64_t>(std::floor(phase + n * frames));
    s.grid.Add(frame, n, s.frames, s.numbers);
    s.frames.push_back(frame);
    s.numbers.push_back(n);
  }
  return s;
}

TEST(WholeFrameGrid, AllowsTheClocksOwnHundredthsAndNoNeighbour) {
  struct Case {
    double rate;
    std::int64_t hundredths;  // the clock's tempo times 100
    int ticks;
  };
  for (const Case& c : {Case{48000, 12000, 192}, Case{44100, 9725, 192}, Case{96000, 17399, 192},
                        Case{44100, 30000, 192}}) {
    const double frames = c.rate * 60.0 * 100.0 / (24.0 * static_cast<double>(c.hundredths));
    const Stamped s = Stamp(frames, c.ticks, 0.37);
    SCOPED_TRACE(testing::Message() << c.hundredths << " at " << c.rate);
    ASSERT_TRUE(s.grid.Holds());
    ASSERT_TRUE(s.grid.Bounded());
    EXPECT_TRUE(s.grid.AllowsHundredths(c.hundredths, c.rate));
    // Eight beats tell a tempo's neighbours apart up to about 300 BPM.
    if (c.hundredths < 30000) {
      EXPECT_FALSE(s.grid.AllowsHundredths(c.hundredths - 1, c.rate));
      EXPECT_FALSE(s.grid.AllowsHundredths(c.hundredths + 1, c.rate));
    }
    EXPECT_LE(s.grid.SlowestBpm(c.rate), static_cast<double>(c.hundredths) / 100.0);
    EXPECT_GE(s.grid.FastestBpm(c.rate), static_cast<double>(c.hundredths) / 100.0);
  }
}

TEST(WholeFrameGrid, ATickTwoFramesOffLeavesIt) {
  Stamped s = Stamp(1000.0, 48, 0.0);  // 120 BPM at 48 kHz
  const std::int64_t next = s.frames.back() + 1000;
  EXPECT_TRUE(s.grid.Allows(next, 48, s.frames, s.numbers));
  EXPECT_TRUE(s.grid.Allows(next + 1, 48, s.frames, s.numbers));  // within a frame: allowed
  EXPECT_FALSE(s.grid.Allows(next + 2, 48, s.frames, s.numbers));
  s.grid.Add(next + 2, 48, s.frames, s.numbers);
  EXPECT_FALSE(s.grid.Holds());
  // Rebuilt from the kept ticks alone, it holds again.
  s.grid.Rebuild(s.frames, s.numbers);
  EXPECT_TRUE(s.grid.Holds());
}

TEST(StormLimiter, ABurstPassesThenTicksAreRefusedUntilPaced) {
  constexpr double kRate = 48000;
  StormLimiter limiter(kRate, 1000.0, 48.0, 3);
  const double fastestTick = kRate * 60.0 / (24.0 * 1000.0);  // 120 frames
  int passed = 0;
  while (limiter.Take()) ++passed;  // ticks all at one frame
  EXPECT_EQ(passed, 48);
  limiter.Refill(fastestTick);  // a tick at the fastest tempo earns one
  EXPECT_TRUE(limiter.Take());
  EXPECT_FALSE(limiter.Take());

  limiter.BeginStorm();
  EXPECT_FALSE(limiter.EndsStorm(fastestTick));
  EXPECT_FALSE(limiter.EndsStorm(1.0));  // a storm's spacing counts the paced ticks afresh
  EXPECT_FALSE(limiter.EndsStorm(fastestTick));
  EXPECT_FALSE(limiter.EndsStorm(fastestTick));
  EXPECT_TRUE(limiter.EndsStorm(fastestTick));
}

}  // namespace
}  // namespace notravo
