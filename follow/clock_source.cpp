/*
 * Translates the clock estimator's state at a frame into the follower's condition and attaches its
 * tempo text.
 */
#include "follow/clock_source.h"

namespace notravo::follow {

FollowReading ClockSource::Read(std::int64_t now) const {
  FollowReading reading;
  // A state without a case here would be reported as Waiting, the reading's default.
  switch (m_clock.State(now)) {
    case ClockState::Waiting:
      reading.condition = FollowCondition::Waiting;
      break;
    case ClockState::Following:
      reading.condition = FollowCondition::Following;
      break;
    case ClockState::Stopped:
      reading.condition = FollowCondition::Stopped;
      break;
    case ClockState::Silent:
      reading.condition = FollowCondition::Silent;
      break;
    // reading.refused stays empty: only a transport's tempo is quoted back.
    case ClockState::OutOfRange:
      reading.condition = FollowCondition::OutOfRange;
      break;
    case ClockState::TwoClocks:
      reading.condition = FollowCondition::TwoClocks;
      break;
    case ClockState::TooSlow:
      reading.condition = FollowCondition::TooSlow;
      break;
  }
  // Taken in every state, so FollowWords can name the tempo a stopped clock holds.
  reading.strBpm = m_clock.BpmText();
  return reading;
}

}  // namespace notravo::follow
