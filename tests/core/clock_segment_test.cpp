// The line through a clock's kept ticks, grown a tick at a time, against
// the same line worked out directly.
#include "core/clock_segment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace notravo {
namespace {

struct Direct {
  double slope, error, durbinWatson;
};

// Least squares over all the points at once, and its residuals in order.
Direct Fit(const std::vector<double>& x, const std::vector<double>& y) {
  const auto n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i] / n, my += y[i] / n;
  double sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    sxx += (x[i] - mx) * (x[i] - mx), sxy += (x[i] - mx) * (y[i] - my);
  const double b = sxy / sxx;
  double squares = 0, steps = 0, last = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double e = y[i] - my - b * (x[i] - mx);
    squares += e * e;
    if (i > 0) steps += (e - last) * (e - last);
    last = e;
  }
  return {b, std::sqrt(squares / (n - 2) / sxx), steps / squares};
}

TEST(ClockSegment, GrowsTheLineTheTicksMakeTogether) {
  struct Case {
    const char* name;
    double jitter;  // each tick's own stray, frames
    double walk;    // each interval's stray, frames (the ticks walk)
    bool lostTicks;
    double lowestDurbinWatson, highestDurbinWatson;
  };
  const Case cases[] = {
      {"jitter of each tick's place", 48.0, 0.0, false, 1.5, 2.5},
      {"with lost ticks", 48.0, 0.0, true, 1.5, 2.5},
      {"intervals that wander", 0.0, 8.0, false, 0.0, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 engine(5u);
    std::uniform_real_distribution<double> stray(-1.0, 1.0);
    const std::int64_t start = std::int64_t{1} << 40;
    const double tick = 1000.0;  // 120 BPM at 48 kHz
    ClockSegment segment;
    std::vector<double> x, y;
    double walked = 0.0;
    std::int64_t number = 0;
    for (int i = 0; i < 600; ++i, ++number) {
      if (c.lostTicks && i % 50 == 49) number += 3;
      walked += c.walk * stray(engine);
      const auto frame = start + std::llround(static_cast<double>(number) * tick + walked +
                                              c.jitter * stray(engine));
      if (i == 0) {
        segment.Begin(frame, number, 990.0);  // a reference a little off the line
      } else {
        segment.Add(frame, number);
      }
      x.push_back(static_cast<double>(number));
      y.push_back(static_cast<double>(frame - start));
    }
    const Direct want = Fit(x, y);
    EXPECT_NEAR(segment.SlopeFrames(), want.slope, 1e-9);
    EXPECT_NEAR(segment.SlopeErrorFrames(), want.error, 1e-9);
    EXPECT_NEAR(segment.DurbinWatson(), want.durbinWatson, 1e-6);
    EXPECT_GE(segment.DurbinWatson(), c.lowestDurbinWatson);
    EXPECT_LE(segment.DurbinWatson(), c.highestDurbinWatson);
  }
}

}  // namespace
}  // namespace notravo
