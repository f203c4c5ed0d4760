// The JACK transport as a source of tempo: its timebase master's BPM, read
// every period in the process callback and pushed only when it changed; on
// the reading thread, the reading it gives.
#pragma once

#include <optional>
#include <string>

#include "follow/follow_event.h"
#include "follow/follow_state.h"
#include "follow/jack_api.h"

namespace notravo::follow {

class TransportSource {
 public:
  // Process callback (no allocation, no lock): the transport this period, as
  // an event when it differs from the last one pushed.
  std::optional<FollowEvent> Process(const JackApi& api, jack_client_t* client,
                                     std::int64_t cycleStart);

  // Reading thread.
  void Take(const FollowEvent& event) { m_transport = event; }
  FollowReading Read();

 private:
  // The process callback's own.
  std::optional<FollowEvent> m_pushed;
  int m_nCyclesWithoutMaster = 0;
  // The reading thread's own.
  std::optional<FollowEvent> m_transport;
  std::optional<double> m_shownBpm;
  std::string m_strShown;
};

}  // namespace notravo::follow
