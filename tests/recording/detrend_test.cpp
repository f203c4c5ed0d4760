// The envelope less its local mean, worked out as it arrives, against the
// mean taken directly over each frame's window.
#include "core/recording/detrend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace notravo::recording {
namespace {

std::vector<float> Reference(const std::vector<float>& x, double fps) {
  const auto half = static_cast<std::size_t>(kMeanSeconds * fps / 2.0);
  std::vector<float> out(x.size());
  for (std::size_t t = 0; t < x.size(); ++t) {
    const std::size_t lo = t > half ? t - half : 0;
    const std::size_t hi = std::min(x.size(), t + half + 1);
    double sum = 0.0;
    for (std::size_t i = lo; i < hi; ++i) sum += x[i];
    out[t] = static_cast<float>(std::max(0.0, x[t] - sum / static_cast<double>(hi - lo)));
  }
  return out;
}

TEST(Detrender, EveryFrameLessTheMeanAboutIt) {
  const double fps = 40.0;  // a mean over 21 frames
  for (const std::size_t length : {0u, 1u, 5u, 10u, 11u, 21u, 22u, 300u}) {
    std::vector<float> x(length);
    for (std::size_t i = 0; i < length; ++i) {
      x[i] = static_cast<float>(3.0 + 2.0 * std::sin(0.7 * static_cast<double>(i)) +
                                (i % 9 == 0 ? 10.0 : 0.0));
    }
    const std::vector<float> want = Reference(x, fps);
    const std::vector<float> got = Detrended(x, fps);
    ASSERT_EQ(got.size(), want.size()) << length;
    for (std::size_t i = 0; i < length; ++i)
      EXPECT_NEAR(got[i], want[i], 1e-5) << length << " @" << i;
  }
}

// Completing early (as an answer asked for midway does) and pushing on
// gives what pushing everything at once gives.
TEST(Detrender, CompletingMidwayChangesNothingAfter) {
  const double fps = 40.0;
  std::vector<float> x(200);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>((i * 37) % 11);
  const std::vector<float> whole = Detrended(x, fps);
  Detrender d(fps);
  for (std::size_t i = 0; i < x.size(); ++i) {
    d.Push(x[i]);
    if (i % 17 == 3) {
      const std::span<const float> early = d.Complete();
      EXPECT_EQ(early.size(), i + 1);
      d.DropTail();
    }
  }
  const std::span<const float> got = d.Complete();
  ASSERT_EQ(got.size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(got[i], whole[i]) << i;
}

}  // namespace
}  // namespace notravo::recording
