// A MIDI clock on a JACK MIDI input as a source of tempo: in the process
// callback, each clock message of the period with the frame it arrived at;
// on the reading thread, the core's clock estimator and the reading it gives.
#pragma once

#include <cstdint>

#include "core/clock_tempo.h"
#include "follow/follow_event.h"
#include "follow/follow_state.h"
#include "follow/jack_api.h"

namespace notravo::follow {

class ClockSource {
 public:
  explicit ClockSource(double sampleRate) : m_clock(sampleRate) {}

  // Process callback (no allocation, no lock): push(event) for each clock
  // message in the port's buffer this period, in order; the rest (notes,
  // controllers, song position) is not the tempo.
  template <class Push>
  void Process(const JackApi& api, jack_port_t* port, jack_nframes_t frames,
               std::int64_t cycleStart, Push&& push) const {
    void* buffer = api.port_get_buffer(port, frames);
    if (buffer == nullptr) return;
    const std::uint32_t count = api.midi_get_event_count(buffer);
    for (std::uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t midi{};
      if (api.midi_event_get(&midi, buffer, i) != 0 || midi.size < 1) continue;
      const ClockMessage message = DecodeClockMessage(midi.buffer[0]);
      if (message == ClockMessage::Other) continue;
      push(FollowEvent{
          .kind = FollowEvent::Kind::Clock, .message = message, .frame = cycleStart + midi.time});
    }
  }

  // Reading thread.
  void Take(const FollowEvent& event) { ApplyClockMessage(m_clock, event.message, event.frame); }
  // Messages were lost on the way: what follows begins a new run.
  void Lost() { m_clock.Lost(); }
  // The reading at now, the frame where the latest period ended.
  FollowReading Read(std::int64_t now) const;

 private:
  ClockTempo m_clock;
};

}  // namespace notravo::follow
