// What a program is asked to follow: "jack" (the transport's tempo) or
// "midi-clock[=PORT]" (a MIDI clock on a JACK MIDI input, connected to PORT
// when one is named).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/refusal.h"

namespace notravo::follow {

enum class FollowSource { Transport, MidiClock };

struct FollowTarget {
  FollowSource source = FollowSource::Transport;
  std::string strPort;  // MIDI clock only: the output port to connect, or empty
};

// Empty for anything but the forms above (an empty PORT included).
std::optional<FollowTarget> ParseFollowTarget(std::string_view text);

// The one reading of --follow for every program: "--follow VALUE" or
// "--follow=VALUE" among the arguments after the program's name, up to "--".
// No --follow: no target. A value of neither form, a missing value or a
// second --follow: refused, the value quoted as every refusal quotes.
Refusable<std::optional<FollowTarget>> ReadFollowOption(std::span<const std::string_view> args);

}  // namespace notravo::follow
