// The words for a refused transport tempo: as people write the number, in the
// fewest figures that tell it from any other.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "follow/follow_state.h"

namespace notravo::follow {
namespace {

// Every row goes through the same sentence, so a failure points at the figures alone, and the
// row's name says which one.
TEST(FollowWords, RefusedTempoAsPeopleWriteIt) {
  struct Case {
    const char* name;
    double bpm;
    const char* words;
  };
  // The shortest form is not always the wanted one: 1e9 must come out as ten digits, while 1e300
  // and 1e-300 keep their exponent. The infinities and NaN must come out as words.
  const Case cases[] = {
      {"zero", 0.0, "0"},
      {"negative", -5.0, "-5"},
      {"a billion written out", 1e9, "1000000000"},
      {"huge with an exponent", 1e300, "1e300"},
      {"tiny with an exponent", 1e-300, "1e-300"},
      {"a fraction written out", 0.5, "0.5"},
      {"just above the range", 1000.5, "1000.5"},
      {"infinity", std::numeric_limits<double>::infinity(), "infinity"},
      {"minus infinity", -std::numeric_limits<double>::infinity(), "minus infinity"},
      {"not a number", std::nan(""), "not a number"},
  };
  const FollowTarget transport{.source = FollowSource::Transport, .strPort = {}};
  for (const Case& c : cases) {
    // refused is the number under test, while strBpm is the held tempo, already text, and must end
    // the sentence unchanged.
    const FollowReading reading{
        .condition = FollowCondition::OutOfRange, .strBpm = "97.25", .refused = c.bpm};
    EXPECT_EQ(FollowWords(reading, transport),
              std::string("the timebase master's tempo ") + c.words +
                  " is refused (a followed tempo lies from 1 to 1000 BPM); holding 97.25")
        << c.name;
  }
}

// The clock's own states, each in one sentence, the tempo held after it.
TEST(FollowWords, TheClocksStatesAsTheySaySo) {
  const FollowTarget clock{.source = FollowSource::MidiClock, .strPort = "drums:out"};
  struct Case {
    FollowCondition condition;
    const char* words;
  };
  // OutOfRange also occurs in the test above, but with a MidiClock target it must speak of a clock
  // that runs too fast and quote no figure.
  for (const Case& c : {
           Case{FollowCondition::TwoClocks, "two clocks arrive on this port; holding 97.25"},
           Case{FollowCondition::TooSlow,
                "the MIDI clock runs too slow to be a tempo; refused; holding 97.25"},
           Case{FollowCondition::OutOfRange,
                "the MIDI clock runs too fast to be a tempo; refused; holding 97.25"},
       }) {
    // refused stays empty because none of these three sentences gives the refused tempo.
    const FollowReading reading{.condition = c.condition, .strBpm = "97.25", .refused = {}};
    EXPECT_EQ(FollowWords(reading, clock), c.words);
  }
}

}  // namespace
}  // namespace notravo::follow
