// What a program is asked to follow: "jack" (the transport's tempo) or
// "midi-clock[=PORT]" (a MIDI clock on a JACK MIDI input, connected to PORT
// when one is named).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace notravo::follow {

enum class FollowSource { Transport, MidiClock };

struct FollowTarget {
  FollowSource source = FollowSource::Transport;
  std::string strPort;  // MIDI clock only: the output port to connect, or empty
};

// Empty for anything but the forms above (an empty PORT included).
std::optional<FollowTarget> ParseFollowTarget(std::string_view text);

}  // namespace notravo::follow
