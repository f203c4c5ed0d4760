#include "follow/jack_follower.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/format_two_decimals.h"

namespace notravo::follow {
namespace {

constexpr unsigned char kTick = 0xF8;
constexpr unsigned char kStart = 0xFA;
constexpr unsigned char kContinue = 0xFB;
constexpr unsigned char kStop = 0xFC;

void Quiet(const char*) {}  // libjack's own messages: we say what went wrong in one line

// A master that relocates leaves a period or two without a position (the
// server clears it, and the master's callback may come after ours in the
// period that follows); a master gone gives none from then on. So a lack of
// position is believed from its fourth period in a row: 21 ms at 48 kHz
// with 256-frame periods, too soon for a user to notice the delay.
constexpr int kCyclesToLoseMaster = 4;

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
  // A named PORT that goes away is connected again when it comes back: JACK
  // says when ports come and go, so the reader looks only then.
  if (!target.strPort.empty() &&
      api->set_port_registration_callback(follower->m_pClient, PortsChanged, follower.get()) != 0) {
    *error = "the JACK server refused to tell when ports come and go";
    return nullptr;
  }
  api->on_shutdown(follower->m_pClient, Shutdown, follower.get());
  if (api->activate(follower->m_pClient) != 0) {
    *error = "the JACK server would not activate the client";
    return nullptr;
  }

  if (!target.strPort.empty()) {
    switch (follower->ConnectSource()) {
      case PortProblem::None:
        break;
      case PortProblem::NoSuchPort:
        *error = "there is no JACK port " + target.strPort;
        return nullptr;
      case PortProblem::NotMidiOutput:
        *error = "the JACK port " + target.strPort + " is not a MIDI output";
        return nullptr;
      case PortProblem::NotConnected:
        *error = "cannot connect " + target.strPort + " to " + follower->m_strInputPort;
        return nullptr;
    }
  }
  return follower;
}

JackFollower::PortProblem JackFollower::ConnectSource() const {
  jack_port_t* source = m_api.port_by_name(m_pClient, m_target.strPort.c_str());
  if (source == nullptr) return PortProblem::NoSuchPort;
  const char* type = m_api.port_type(source);
  if ((m_api.port_flags(source) & JackPortIsOutput) == 0 || type == nullptr ||
      std::string_view(type) != JACK_DEFAULT_MIDI_TYPE) {
    return PortProblem::NotMidiOutput;
  }
  const int connected = m_api.connect(m_pClient, m_target.strPort.c_str(), m_strInputPort.c_str());
  return connected == 0 || connected == EEXIST ? PortProblem::None : PortProblem::NotConnected;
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
  m_ring.Push(event);  // a full ring marks the gap on the next event that fits
}

void JackFollower::ProcessTransport(std::int64_t cycleStart) {
  jack_position_t position{};
  const jack_transport_state_t state = m_api.transport_query(m_pClient, &position);
  Event event{.kind = Event::Kind::Transport,
              .bMaster = (position.valid & JackPositionBBT) != 0,
              .bRolling = state == JackTransportRolling || state == JackTransportLooping,
              .frame = cycleStart,
              .bpm = position.beats_per_minute};
  if (state == JackTransportStarting && m_pushedTransport) {
    event.bRolling = m_pushedTransport->bRolling;  // on its way: neither a stop nor a roll yet
  }
  if (event.bMaster) {
    m_nCyclesWithoutMaster = 0;
  } else if (++m_nCyclesWithoutMaster < kCyclesToLoseMaster && m_pushedTransport) {
    event.bMaster = m_pushedTransport->bMaster;
    event.bpm = m_pushedTransport->bpm;
  }
  if (!event.bMaster) event.bpm = 0.0;
  // Only changes go into the ring. The tempo compared bit for bit, so that a
  // master writing NaN period after period pushes it once.
  if (m_pushedTransport && m_pushedTransport->bMaster == event.bMaster &&
      m_pushedTransport->bRolling == event.bRolling &&
      std::memcmp(&m_pushedTransport->bpm, &event.bpm, sizeof event.bpm) == 0) {
    return;
  }
  m_pushedTransport = event;
  PushFromCallback(event);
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

// JACK's notification thread: no server call may be made from here, so the
// reader looks at the port.
void JackFollower::PortsChanged(jack_port_id_t /*port*/, int /*registered*/, void* self) {
  static_cast<JackFollower*>(self)->m_bPortsChanged.store(true, std::memory_order_release);
}

void JackFollower::FollowNamedPort() {
  // Looked at when JACK says ports came or went, and, while a PORT that is
  // back cannot be connected yet, at each read: JACK refuses to connect the
  // port of a client until that client is active, which no callback says.
  if (!m_bPortsChanged.exchange(false, std::memory_order_acq_rel) && !m_bRetryConnect) return;
  const PortProblem problem = ConnectSource();
  m_bRetryConnect = problem == PortProblem::NotConnected;
  if (problem == PortProblem::None) {
    if (m_bPortGone) m_clock->Lost();  // what it sent meanwhile never came: a new run
    m_bPortGone = false;
  } else {
    // Gone, taken by another program's port that is no MIDI output, or not
    // connectable yet: waiting for ours.
    m_bPortGone = true;
  }
}

FollowReading JackFollower::ReadTransport() {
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

FollowReading JackFollower::ReadClock() {
  FollowReading reading;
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
      break;
    case ClockState::TwoClocks:
      reading.condition = FollowCondition::TwoClocks;
      break;
    case ClockState::TooSlow:
      reading.condition = FollowCondition::TooSlow;
      break;
  }
  if (m_bPortGone) reading.condition = FollowCondition::PortGone;
  reading.strBpm = m_clock->BpmText();
  return reading;
}

FollowReading JackFollower::Read() {
  MarkedRing<Event, 4096>::Item item;
  while (m_ring.Pop(item)) {
    // Events were lost just before this one: the clock's numbering of what
    // follows is unknown, and what came before still counts where it was.
    if (item.bLostBefore) m_clock->Lost();
    const Event& event = item.value;
    switch (event.kind) {
      case Event::Kind::Transport:
        m_transport = event;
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
  if (!m_target.strPort.empty() && !m_bGone.load(std::memory_order_acquire)) FollowNamedPort();

  FollowReading reading =
      m_target.source == FollowSource::Transport ? ReadTransport() : ReadClock();
  if (m_bGone.load(std::memory_order_acquire)) reading.condition = FollowCondition::ServerGone;
  return reading;
}

}  // namespace notravo::follow
