/*
 * Turns the text naming a tempo source into a target, by exact, case-sensitive match.
 */
#include "follow/follow_target.h"

namespace notravo::follow {

std::optional<FollowTarget> ParseFollowTarget(std::string_view text) {
  if (text == "jack") return FollowTarget{.source = FollowSource::Transport, .strPort = {}};
  constexpr std::string_view kClock = "midi-clock";
  if (text.substr(0, kClock.size()) != kClock) return std::nullopt;
  const std::string_view rest = text.substr(kClock.size());
  if (rest.empty()) return FollowTarget{.source = FollowSource::MidiClock, .strPort = {}};
  // Both "midi-clock=" and "midi-clocks" end here; "midi-clock=a:b" passes and gives port "a:b".
  if (rest.size() < 2 || rest[0] != '=') return std::nullopt;
  return FollowTarget{.source = FollowSource::MidiClock, .strPort = std::string(rest.substr(1))};
}

}  // namespace notravo::follow
