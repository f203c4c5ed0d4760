// The envelope's frames kept in bounded memory, against sums worked out
// directly over the frames pushed.
#include "core/recording/kept_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace notravo::recording {
namespace {

constexpr std::size_t kCap = KeptFrames::kMostFrames;

float Value(std::size_t i) {
  return static_cast<float>(i % 7);  // small integers: every sum is exact
}

// What n frames pushed should leave: the stride, and the sums of each
// stride's frames over the frames covered, the last partial sum apart.
struct Expected {
  std::size_t nStride = 1;
  std::vector<float> frames;
  std::size_t nCovered = 0;
};
Expected Reference(std::size_t n) {
  Expected e;
  e.nStride = n <= kCap ? 1 : n <= 2 * kCap ? 2 : 4;
  e.nCovered = std::min(n, KeptFrames::kMostStride * kCap);
  for (std::size_t start = 0; start + e.nStride <= e.nCovered; start += e.nStride) {
    float sum = 0.0f;
    for (std::size_t i = start; i < start + e.nStride; ++i) sum += Value(i);
    e.frames.push_back(sum);
  }
  return e;
}

TEST(KeptFrames, LongRecordingsAreKeptAtAHalfOrAQuarterOfTheRate) {
  for (const std::size_t n : {std::size_t{0}, std::size_t{5}, kCap, kCap + 1, 2 * kCap - 1,
                              2 * kCap + 3, 4 * kCap, 4 * kCap + 5, 5 * kCap}) {
    KeptFrames kept;
    for (std::size_t i = 0; i < n; ++i) kept.Push(Value(i));
    const Expected want = Reference(n);
    EXPECT_EQ(kept.Stride(), want.nStride) << n;
    EXPECT_EQ(kept.Covered(), want.nCovered) << n;
    EXPECT_EQ(kept.Full(), n > 4 * kCap) << n;
    ASSERT_EQ(kept.Frames().size(), want.frames.size()) << n;
    EXPECT_TRUE(std::equal(want.frames.begin(), want.frames.end(), kept.Frames().begin())) << n;
  }
}

// The last frames added for an answer (and the frame in progress closed for
// it) are taken back exactly, so that pushing on gives what pushing all at
// once gives, and a tail never halves what is kept.
TEST(KeptFrames, ATailIsTakenBackWithoutATrace) {
  for (const std::size_t n : {std::size_t{10}, kCap, kCap + 1, 2 * kCap + 1}) {
    KeptFrames whole;
    KeptFrames tailed;
    for (std::size_t i = 0; i < n + 100; ++i) whole.Push(Value(i));
    for (std::size_t i = 0; i < n; ++i) tailed.Push(Value(i));
    const std::size_t strideBefore = tailed.Stride();
    const KeptFrames::Mark mark = tailed.Save();
    for (std::size_t i = 0; i < 50; ++i) tailed.PushTail(1.0f);
    tailed.CloseTail();
    EXPECT_EQ(tailed.Stride(), strideBefore) << n;
    EXPECT_GT(tailed.Frames().size(), mark.nFrames) << n;
    tailed.Restore(mark);
    for (std::size_t i = n; i < n + 100; ++i) tailed.Push(Value(i));
    ASSERT_EQ(tailed.Frames().size(), whole.Frames().size()) << n;
    EXPECT_TRUE(std::equal(whole.Frames().begin(), whole.Frames().end(), tailed.Frames().begin()))
        << n;
  }
}

}  // namespace
}  // namespace notravo::recording
