/*
 * Turns the --follow argument into a source and an optional port. ReadFollowOption finds the value
 * and hands it to ParseFollowTarget, whose empty result becomes a refusal quoting that value.
 */
#include "follow/follow_target.h"

#include "core/quoted_argument.h"

namespace notravo::follow {

std::optional<FollowTarget> ParseFollowTarget(std::string_view text) {
  if (text == "jack") return FollowTarget{.source = FollowSource::Transport, .strPort = {}};
  constexpr std::string_view kClock = "midi-clock";
  if (text.substr(0, kClock.size()) != kClock) return std::nullopt;
  const std::string_view rest = text.substr(kClock.size());
  if (rest.empty()) return FollowTarget{.source = FollowSource::MidiClock, .strPort = {}};
  // "midi-clock=" leaves "=", one character, and fails; "midi-clock=a" leaves "=a" and gives the
  // port "a".
  if (rest.size() < 2 || rest[0] != '=') return std::nullopt;
  return FollowTarget{.source = FollowSource::MidiClock, .strPort = std::string(rest.substr(1))};
}

Refusable<std::optional<FollowTarget>> ReadFollowOption(std::span<const std::string_view> args) {
  constexpr std::string_view kOption = "--follow";
  std::optional<FollowTarget> target;
  bool bSeen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") break;
    std::optional<std::string_view> value;
    if (arg == kOption) {
      if (i + 1 >= args.size()) return Refusal{"--follow needs a value"};
      // Stepping over the value keeps the loop from reading it as an argument: in "--follow --"
      // the "--" is a refused value, not the end of the options.
      value = args[++i];
    } else if (arg.starts_with("--follow=")) {
      value = arg.substr(kOption.size() + 1);
    } else {
      continue;
    }
    if (bSeen) return Refusal{"--follow given twice; give one source"};
    bSeen = true;
    target = ParseFollowTarget(*value);
    if (!target) {
      return Refusal{"--follow " + QuoteArgument(*value) + " is not jack or midi-clock[=PORT]"};
    }
  }
  return target;
}

}  // namespace notravo::follow
