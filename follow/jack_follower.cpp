#include "follow/jack_follower.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace notravo::follow {
namespace {

void Quiet(const char*) {}  // libjack's own messages: we say what went wrong in one line

}  // namespace

JackFollower::JackFollower(const JackApi& api, const FollowTarget& target)
    : m_api(api), m_target(target) {}

Refusable<std::unique_ptr<JackFollower>> JackFollower::Open(const FollowTarget& target,
                                                            const char* clientName) {
  const Refusable<JackApi> loaded = LoadJackApi();
  if (loaded.Refused()) return Refusal{loaded.Why()};
  const JackApi* const api = &loaded.Value();
  api->set_error_function(Quiet);
  api->set_info_function(Quiet);

  std::unique_ptr<JackFollower> follower(new JackFollower(*api, target));
  jack_status_t status{};
  follower->m_pClient = api->client_open(clientName, JackNoStartServer, &status);
  if (follower->m_pClient == nullptr) {
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    return Refusal{(status & JackServerFailed) || (status & JackServerError)
                       ? std::string("no JACK server is running") +
                             (server ? std::string(" (JACK_DEFAULT_SERVER=") + server + ")" : "")
                       : "the JACK server refused the client " + std::string(clientName)};
  }
  follower->m_dSampleRate = static_cast<double>(api->get_sample_rate(follower->m_pClient));
  if (!(follower->m_dSampleRate > 0.0)) {
    return Refusal{"the JACK server gives no sample rate"};
  }
  if (target.source == FollowSource::Transport) {
    follower->m_transport.emplace();
  } else {
    follower->m_clock.emplace(follower->m_dSampleRate);
    follower->m_pPort = api->port_register(follower->m_pClient, "clock_in", JACK_DEFAULT_MIDI_TYPE,
                                           JackPortIsInput, 0);
    if (follower->m_pPort == nullptr) {
      return Refusal{"cannot make a JACK MIDI input"};
    }
    follower->m_strInputPort = api->port_name(follower->m_pPort);
  }
  if (api->set_process_callback(follower->m_pClient, Process, follower.get()) != 0) {
    return Refusal{"the JACK server refused the process callback"};
  }
  // A named PORT that goes away is connected again when it comes back: JACK
  // says when ports come and go, so the reader looks only then.
  if (!target.strPort.empty() &&
      api->set_port_registration_callback(follower->m_pClient, PortsChanged, follower.get()) != 0) {
    return Refusal{"the JACK server refused to tell when ports come and go"};
  }
  api->on_shutdown(follower->m_pClient, Shutdown, follower.get());
  if (api->activate(follower->m_pClient) != 0) {
    return Refusal{"the JACK server would not activate the client"};
  }

  if (!target.strPort.empty()) {
    switch (follower->ConnectSource()) {
      case PortProblem::None:
        break;
      case PortProblem::NoSuchPort:
        return Refusal{"there is no JACK port " + target.strPort};
      case PortProblem::NotMidiOutput:
        return Refusal{"the JACK port " + target.strPort + " is not a MIDI output"};
      case PortProblem::NotConnected:
        return Refusal{"cannot connect " + target.strPort + " to " + follower->m_strInputPort};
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

  if (follower.m_transport) {
    if (const std::optional<FollowEvent> event = follower.m_transport->Process(
            follower.m_api, follower.m_pClient, follower.m_nCycleStart)) {
      follower.PushFromCallback(*event);
    }
  } else {
    follower.m_clock->Process(
        follower.m_api, follower.m_pPort, frames, follower.m_nCycleStart,
        [&follower](const FollowEvent& event) { follower.PushFromCallback(event); });
  }
  follower.m_now.store(follower.m_nCycleStart + frames, std::memory_order_release);
  return 0;
}

void JackFollower::PushFromCallback(const FollowEvent& event) {
  m_ring.Push(event);  // a full ring marks the gap on the next event that fits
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
    if (m_bPortGone && m_clock) m_clock->Lost();  // what it sent meanwhile never came: a new run
    m_bPortGone = false;
  } else {
    // Gone, taken by another program's port that is no MIDI output, or not
    // connectable yet: waiting for ours.
    m_bPortGone = true;
  }
}

FollowReading JackFollower::Read() {
  MarkedRing<FollowEvent, 4096>::Item item;
  while (m_ring.Pop(item)) {
    // Events were lost just before this one: the clock's numbering of what
    // follows is unknown, and what came before still counts where it was.
    if (item.bLostBefore && m_clock) m_clock->Lost();
    if (m_transport) {
      m_transport->Take(item.value);
    } else {
      m_clock->Take(item.value);
    }
  }
  if (!m_target.strPort.empty() && !m_bGone.load(std::memory_order_acquire)) FollowNamedPort();

  FollowReading reading =
      m_transport ? m_transport->Read() : m_clock->Read(m_now.load(std::memory_order_acquire));
  if (m_bPortGone) reading.condition = FollowCondition::PortGone;
  if (m_bGone.load(std::memory_order_acquire)) reading.condition = FollowCondition::ServerGone;
  return reading;
}

}  // namespace notravo::follow
