// What a follower reports each time it is read, and the words that say it:
// one sentence per state, the same on notravo-table's standard error and in
// the window's title, so that both programs say a state alike.
#pragma once

#include <optional>
#include <string>

#include "follow/follow_target.h"

namespace notravo::follow {

enum class FollowCondition {
  Waiting,     // no tempo yet
  Following,   // the tempo is current
  Stopped,     // MIDI clock: Stop received, the tempo held; transport: not rolling
  Silent,      // MIDI clock: ticks stopped arriving; the tempo held
  OutOfRange,  // the source gives a tempo no one plays (0, not a number, 1e9, a storm); held
  TwoClocks,   // MIDI clock: two clocks' ticks arrive merged on the port; the tempo held
  TooSlow,     // MIDI clock: ticks keep coming, too slow for a tempo in the range; held
  NoMaster,    // transport: no timebase master publishes a tempo
  PortGone,    // MIDI clock: the named port went away; waiting for it to come back
  ServerGone,  // the JACK server shut down or dropped this client
};

struct FollowReading {
  FollowCondition condition = FollowCondition::Waiting;
  std::string strBpm;             // the latest good tempo, two decimals, or empty
  std::optional<double> refused;  // the refused transport tempo, with OutOfRange
};

// The state in words, without the program's name: "waiting for MIDI clock",
// "the MIDI clock stopped; holding 128.00". Two readings that differ in what
// a user should hear (another state, another refused tempo) give other words,
// so a caller says the words each time they change.
std::string FollowWords(const FollowReading& reading, const FollowTarget& target);

}  // namespace notravo::follow
