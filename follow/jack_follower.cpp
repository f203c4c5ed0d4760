#include "follow/jack_follower.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/format_two_decimals.h"

namespace notravo::follow {
namespace {

constexpr unsigned char kTick = 0xF8;
constexpr unsigned char kStart = 0xFA;
constexpr unsigned char kContinue = 0xFB;
constexpr unsigned char kStop = 0xFC;

void Quiet(const char*) {}  // libjack's own messages: we say what went wrong in one line

}  // namespace

JackFollower::JackFollower(const JackApi& api, const FollowTarget& target)
    : m_api(api), m_target(target) {}

std::unique_ptr<JackFollower> JackFollower::Open(const FollowTarget& target, const char* clientName,
                                                 std::string* error) {
  const std::optional<JackApi> api = LoadJackApi(error);
  if (!api) return nullptr;
  api->set_error_function(Quiet);
  api->set_info_function(Quiet);

  std::unique_ptr<JackFollower> follower(new JackFollower(*api, target));
  jack_status_t status{};
  follower->m_pClient = api->client_open(clientName, JackNoStartServer, &status);
  if (follower->m_pClient == nullptr) {
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    *error = (status & JackServerFailed) || (status & JackServerError)
                 ? std::string("no JACK server is running") +
                       (server ? std::string(" (JACK_DEFAULT_SERVER=") + server + ")" : "")
                 : "the JACK server refused the client " + std::string(clientName);
    return nullptr;
  }
  follower->m_dSampleRate = static_cast<double>(api->get_sample_rate(follower->m_pClient));
  if (!(follower->m_dSampleRate > 0.0)) {
    *error = "the JACK server gives no sample rate";
    return nullptr;
  }
  follower->m_clock.emplace(follower->m_dSampleRate);

  if (target.source == FollowSource::MidiClock) {
    follower->m_pPort = api->port_register(follower->m_pClient, "clock_in", JACK_DEFAULT_MIDI_TYPE,
                                           JackPortIsInput, 0);
    if (follower->m_pPort == nullptr) {
      *error = "cannot make a JACK MIDI input";
      return nullptr;
    }
    follower->m_strInputPort = api->port_name(follower->m_pPort);
  }
  if (api->set_process_callback(follower->m_pClient, Process, follower.get()) != 0) {
    *error = "the JACK server refused the process callback";
    return nullptr;
  }
  api->on_shutdown(follower->m_pClient, Shutdown, follower.get());
  if (api->activate(follower->m_pClient) != 0) {
    *error = "the JACK server would not activate the client";
    return nullptr;
  }

  if (!target.strPort.empty()) {
    jack_port_t* source = api->port_by_name(follower->m_pClient, target.strPort.c_str());
    if (source == nullptr) {
      *error = "there is no JACK port " + target.strPort;
      return nullptr;
    }
    const char* type = api->port_type(source);
    if ((api->port_flags(source) & JackPortIsOutput) == 0 || type == nullptr ||
        std::string(type) != JACK_DEFAULT_MIDI_TYPE) {
      *error = "the JACK port " + target.strPort + " is not a MIDI output";
      return nullptr;
    }
    const int connected =
        api->connect(follower->m_pClient, target.strPort.c_str(), follower->m_strInputPort.c_str());
    if (connected != 0 && connected != EEXIST) {
      *error = "cannot connect " + target.strPort + " to " + follower->m_strInputPort;
      return nullptr;
    }
  }
  return follower;
}

JackFollower::~JackFollower() {
  if (m_pClient == nullptr) return;
  if (!m_bGone.load()) m_api.deactivate(m_pClient);
  m_api.client_close(m_pClient);
}

// Realtime: no allocation, no lock, no system call.
int JackFollower::Process(jack_nframes_t frames, void* self) {
  auto& follower = *static_cast<JackFollower*>(self);
  // The server's frame counter is 32 bits and wraps after a day at 48 kHz;
  // counted on in 64 bits here, the only place that sees every period.
  const jack_nframes_t cycle32 = follower.m_api.last_frame_time(follower.m_pClient);
  if (follower.m_lastCycle32) {
    follower.m_nCycleStart += static_cast<jack_nframes_t>(cycle32 - *follower.m_lastCycle32);
  } else {
    follower.m_nCycleStart = cycle32;
  }
  follower.m_lastCycle32 = cycle32;

  if (follower.m_target.source == FollowSource::Transport) {
    follower.ProcessTransport(follower.m_nCycleStart);
  } else {
    follower.ProcessMidi(frames, follower.m_nCycleStart);
  }
  follower.m_now.store(follower.m_nCycleStart + frames, std::memory_order_release);
  return 0;
}

void JackFollower::PushFromCallback(const Event& event) {
  if (!m_ring.Push(event)) m_bLost.store(true, std::memory_order_release);
}

void JackFollower::ProcessTransport(std::int64_t cycleStart) {
  jack_position_t position{};
  m_api.transport_query(m_pClient, &position);
  const double bpm = (position.valid & JackPositionBBT) != 0
                         ? position.beats_per_minute
                         : std::numeric_limits<double>::quiet_NaN();
  // Only changes go into the ring; NaN compares unequal, so compare its bits' meaning.
  const bool same =
      m_bBpmPushed && (bpm == m_dPushedBpm || (std::isnan(bpm) && std::isnan(m_dPushedBpm)));
  if (same) return;
  m_dPushedBpm = bpm;
  m_bBpmPushed = true;
  PushFromCallback({.kind = Event::Kind::Transport, .frame = cycleStart, .bpm = bpm});
}

void JackFollower::ProcessMidi(jack_nframes_t frames, std::int64_t cycleStart) {
  void* buffer = m_api.port_get_buffer(m_pPort, frames);
  if (buffer == nullptr) return;
  const std::uint32_t count = m_api.midi_get_event_count(buffer);
  for (std::uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t midi{};
    if (m_api.midi_event_get(&midi, buffer, i) != 0 || midi.size < 1) continue;
    Event event{.kind = Event::Kind::Tick, .frame = cycleStart + midi.time, .bpm = 0.0};
    switch (midi.buffer[0]) {
      case kTick:
        break;
      case kStart:
        event.kind = Event::Kind::Start;
        break;
      case kContinue:
        event.kind = Event::Kind::Continue;
        break;
      case kStop:
        event.kind = Event::Kind::Stop;
        break;
      default:
        continue;  // notes, controllers, song position: not the tempo
    }
    PushFromCallback(event);
  }
}

void JackFollower::Shutdown(void* self) {
  static_cast<JackFollower*>(self)->m_bGone.store(true, std::memory_order_release);
}

FollowReading JackFollower::Read() {
  Event event;
  while (m_ring.Pop(event)) {
    switch (event.kind) {
      case Event::Kind::Transport:
        m_transportBpm = event.bpm;
        m_bTransportSeen = true;
        break;
      case Event::Kind::Tick:
        m_clock->Tick(event.frame);
        break;
      case Event::Kind::Start:
        m_clock->Start();
        break;
      case Event::Kind::Continue:
        m_clock->Continue();
        break;
      case Event::Kind::Stop:
        m_clock->Stop();
        break;
    }
  }
  if (m_bLost.exchange(false, std::memory_order_acq_rel)) m_clock->Lost();

  FollowReading reading;
  if (m_target.source == FollowSource::Transport) {
    if (!m_bTransportSeen) {
      reading.condition = FollowCondition::Waiting;
    } else if (std::isnan(*m_transportBpm)) {
      reading.condition = FollowCondition::NoMaster;
    } else if (!IsFollowableBpm(*m_transportBpm)) {
      reading.condition = FollowCondition::OutOfRange;
      reading.refused = *m_transportBpm;
    } else {
      reading.condition = FollowCondition::Following;
      if (m_shownBpm != m_transportBpm) {
        m_shownBpm = m_transportBpm;
        m_strShown = FormatTwoDecimals(*m_transportBpm);
      }
    }
  } else {
    switch (m_clock->State(m_now.load(std::memory_order_acquire))) {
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
      case ClockState::OutOfRange:
        reading.condition = FollowCondition::OutOfRange;
        reading.refused = m_clock->EstimateBpm();
        break;
    }
    m_strShown = m_clock->BpmText();
    m_shownBpm = m_clock->Bpm();
  }
  if (m_bGone.load(std::memory_order_acquire)) reading.condition = FollowCondition::ServerGone;
  reading.strBpm = m_strShown;
  reading.bpm = m_shownBpm;
  return reading;
}

}  // namespace notravo::follow
