// What each reading of a follower changes for the user, worked out once for
// notravo-table and the window: the tempo text to write, once per new tempo,
// and the words to say, once per change of words. Each program only puts
// them where it shows them (standard output and error; the tempo box and the
// window's title).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "follow/follow_state.h"
#include "follow/follow_target.h"

namespace notravo::follow {

class FollowPresenter {
 public:
  explicit FollowPresenter(FollowTarget target) : m_target(std::move(target)) {}

  // The tempo to write, when the reading brings one other than the last.
  std::optional<std::string> NewTempo(const FollowReading& reading);
  // The words to say, when they changed: the state's words (FollowWords),
  // and, while a followed tempo waits for the user's typing to end
  // (waiting, not empty), that they wait.
  std::optional<std::string> NewWords(const FollowReading& reading, std::string_view waiting = {});
  // Whether the reading ends following (the server went away).
  static bool Ends(const FollowReading& reading) {
    return reading.condition == FollowCondition::ServerGone;
  }
  // Whether any tempo came.
  bool AnyTempo() const { return !m_strTempo.empty(); }

 private:
  FollowTarget m_target;
  std::string m_strTempo;  // the latest tempo given to write
  std::string m_strWords;  // the latest words given to say
};

}  // namespace notravo::follow
