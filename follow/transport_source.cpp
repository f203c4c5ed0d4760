#include "follow/transport_source.h"

#include <cstring>

#include "core/clock_tempo.h"
#include "core/format_two_decimals.h"

namespace notravo::follow {
namespace {

// A master that relocates leaves a period or two without a position (the
// server clears it, and the master's callback may come after ours in the
// period that follows); a master gone gives none from then on. So a lack of
// position is believed from its fourth period in a row: 21 ms at 48 kHz
// with 256-frame periods, too soon for a user to notice the delay.
constexpr int kCyclesToLoseMaster = 4;

}  // namespace

std::optional<FollowEvent> TransportSource::Process(const JackApi& api, jack_client_t* client,
                                                    std::int64_t cycleStart) {
  jack_position_t position{};
  const jack_transport_state_t state = api.transport_query(client, &position);
  FollowEvent event{.kind = FollowEvent::Kind::Transport,
                    .bMaster = (position.valid & JackPositionBBT) != 0,
                    .bRolling = state == JackTransportRolling || state == JackTransportLooping,
                    .frame = cycleStart,
                    .bpm = position.beats_per_minute};
  if (state == JackTransportStarting && m_pushed) {
    event.bRolling = m_pushed->bRolling;  // on its way: neither a stop nor a roll yet
  }
  if (event.bMaster) {
    m_nCyclesWithoutMaster = 0;
  } else if (++m_nCyclesWithoutMaster < kCyclesToLoseMaster && m_pushed) {
    event.bMaster = m_pushed->bMaster;
    event.bpm = m_pushed->bpm;
  }
  if (!event.bMaster) event.bpm = 0.0;
  // Only changes go into the ring. The tempo compared bit for bit, so that a
  // master writing NaN period after period pushes it once.
  if (m_pushed && m_pushed->bMaster == event.bMaster && m_pushed->bRolling == event.bRolling &&
      std::memcmp(&m_pushed->bpm, &event.bpm, sizeof event.bpm) == 0) {
    return std::nullopt;
  }
  m_pushed = event;
  return event;
}

FollowReading TransportSource::Read() {
  FollowReading reading;
  if (!m_transport) return reading;  // Waiting
  if (!m_transport->bMaster) {
    reading.condition = FollowCondition::NoMaster;
  } else if (!IsFollowableBpm(m_transport->bpm)) {
    reading.condition = FollowCondition::OutOfRange;
    reading.refused = m_transport->bpm;
  } else {
    reading.condition =
        m_transport->bRolling ? FollowCondition::Following : FollowCondition::Stopped;
    if (m_shownBpm != m_transport->bpm) {
      m_shownBpm = m_transport->bpm;
      m_strShown = FormatTwoDecimals(m_transport->bpm);
    }
  }
  reading.strBpm = m_strShown;
  return reading;
}

}  // namespace notravo::follow
