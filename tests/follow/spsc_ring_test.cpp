/*
 * Checks the queue that carries values between two threads, the variant that also marks where
 * values were lost, and the parser for the follow argument. The ring tests go from one thread
 * filling and draining four places, to a producer and a consumer running together, to a loss in
 * the middle of a stream. The parser test stands apart and shares no state with them.
 */
#include "follow/spsc_ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "follow/follow_target.h"
#include "follow/marked_ring.h"

namespace notravo::follow {
namespace {

TEST(SpscRing, AFullRingRefusesAndAnEmptyOneGivesNothing) {
  SpscRing<int, 4> ring;
  int value = 0;
  EXPECT_FALSE(ring.Pop(value));
  // All four places must be usable, with none kept empty to tell full from empty.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ring.Push(i));
  EXPECT_FALSE(ring.Push(99));
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(ring.Pop(value));
    EXPECT_EQ(value, i);
  }
  EXPECT_FALSE(ring.Pop(value));
}

// Two threads, as the process callback and the reader: every value arrives,
// once, in order, through many wraps of a small ring.
TEST(SpscRing, EveryValueCrossesBetweenThreadsInOrder) {
  constexpr std::uint64_t kCount = 200'000;
  SpscRing<std::uint64_t, 64> ring;
  std::thread producer([&ring] {
    // i moves on only after a successful Push, so a value refused by a full ring is offered again
    // and none is skipped.
    for (std::uint64_t i = 0; i < kCount;) {
      if (ring.Push(i)) {
        ++i;
      } else {
        std::this_thread::yield();
      }
    }
  });
  std::uint64_t expected = 0;
  std::uint64_t value = 0;
  bool inOrder = true;
  while (expected < kCount) {
    if (!ring.Pop(value)) {
      std::this_thread::yield();
      continue;
    }
    // One flag gathers the result of 200,000 comparisons; a lost, repeated or swapped value makes
    // value differ from expected and clears it for good.
    inOrder = inOrder && value == expected;
    ++expected;
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  // With the producer joined nothing more can arrive, so a value found here would be a duplicate.
  EXPECT_FALSE(ring.Pop(value));
}

// What a full ring lost is met in its place: after the values before the
// gap, before the first value after it.
TEST(MarkedRing, AGapIsMarkedWhereItWas) {
  MarkedRing<int, 4> ring;
  for (int i = 0; i < 6; ++i) ring.Push(i);  // 4 and 5 are lost
  std::vector<std::pair<int, bool>> read;
  MarkedRing<int, 4>::Item item;
  // Popping 0 and 1 frees two places, which 6 and 7 then take behind 2 and 3.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(ring.Pop(item));
    read.emplace_back(item.value, item.bLostBefore);
  }
  ring.Push(6);
  ring.Push(7);
  while (ring.Pop(item)) read.emplace_back(item.value, item.bLostBefore);
  // 2 and 3 are read after the loss but were queued before it, so they stay unmarked; only 6
  // carries the mark, and 7 shows that it is not repeated.
  const std::vector<std::pair<int, bool>> want = {{0, false}, {1, false}, {2, false},
                                                  {3, false}, {6, true},  {7, false}};
  EXPECT_EQ(read, want);
}

TEST(FollowTarget, TheFormsOfTheArgument) {
  struct Case {
    const char* pszText;
    bool valid;
    FollowSource source;
    const char* pszPort;
  };
  // The port is everything after the equals sign, with spaces, brackets and colons kept. Leaving
  // out the sign is valid and gives an empty port, but a sign with nothing after it is refused.
  constexpr Case kCases[] = {
      {"jack", true, FollowSource::Transport, ""},
      {"midi-clock", true, FollowSource::MidiClock, ""},
      {"midi-clock=a2j:Drum Machine [20] (capture): MIDI 1", true, FollowSource::MidiClock,
       "a2j:Drum Machine [20] (capture): MIDI 1"},
      {"midi-clock=", false, {}, ""},
      {"midi-clockx", false, {}, ""},
      {"JACK", false, {}, ""},
      {"", false, {}, ""},
  };
  for (const Case& c : kCases) {
    const auto target = ParseFollowTarget(c.pszText);
    ASSERT_EQ(target.has_value(), c.valid) << c.pszText;
    // Refused forms end here, as they have no source or port to compare.
    if (!target) continue;
    EXPECT_EQ(target->source, c.source) << c.pszText;
    EXPECT_EQ(target->strPort, c.pszPort) << c.pszText;
  }
}

}  // namespace
}  // namespace notravo::follow
