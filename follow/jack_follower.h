// Follows a tempo over JACK: the transport's (the timebase master's BPM, read
// every period: transport_source.h) or a MIDI clock's (its messages on a JACK
// MIDI input, stamped with their frame times and handed to the core's clock
// estimator: clock_source.h). This class is what both share: the client, the
// ring between JACK's thread and the reader's, the frame count, and the named
// port's connection, made again when the port comes back.
//
// Threads: JACK's process callback only reads the transport or the MIDI
// buffer and pushes events into a lock-free ring (no allocation, no lock, no
// system call); JACK's notification thread only raises a flag when ports come
// or go; the thread that calls Read drains the ring and does the rest.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/refusal.h"
#include "follow/clock_source.h"
#include "follow/follow_event.h"
#include "follow/follow_state.h"
#include "follow/follow_target.h"
#include "follow/jack_api.h"
#include "follow/marked_ring.h"
#include "follow/transport_source.h"

namespace notravo::follow {

// How often a reader calls Read. The process callback makes no system call,
// so it cannot wake the reader; the reader wakes on its own instead, and this
// period bounds two things. The ring holds 4096 events, 85 ms of a storm of
// 48,000 ticks a second (a tick on every frame, far beyond the 3,125 bytes a
// second of a MIDI cable), so a reader every 20 ms takes each storm whole,
// with room for a late wake-up. And a change reaches the user within 20 ms
// plus a period, below the delay a player notices; fewer wake-ups keep an
// idle follower's cost near nothing.
inline constexpr int kReadPeriodMs = 20;

class JackFollower {
 public:
  // Opens a client named clientName on the JACK server that libjack picks
  // (JACK_DEFAULT_SERVER), without starting one. Refused when JACK is
  // missing, no server runs, or PORT cannot be connected.
  static Refusable<std::unique_ptr<JackFollower>> Open(const FollowTarget& target,
                                                       const char* clientName);
  ~JackFollower();
  JackFollower(const JackFollower&) = delete;
  JackFollower& operator=(const JackFollower&) = delete;

  const FollowTarget& Target() const { return m_target; }
  double SampleRate() const { return m_dSampleRate; }
  // The MIDI clock input's full name ("notravo-table:clock_in"), empty for transport.
  const std::string& InputPort() const { return m_strInputPort; }

  // Takes in every event since the last call. With a named PORT that went
  // away, connects it again once it is back (PortGone until then).
  FollowReading Read();

 private:
  JackFollower(const JackApi& api, const FollowTarget& target);
  static int Process(jack_nframes_t frames, void* self);
  static void Shutdown(void* self);
  static void PortsChanged(jack_port_id_t port, int registered, void* self);
  void PushFromCallback(const FollowEvent& event);
  enum class PortProblem { None, NoSuchPort, NotMidiOutput, NotConnected };
  // Connects the named PORT to the input (None once connected), or says why not.
  PortProblem ConnectSource() const;
  void FollowNamedPort();

  JackApi m_api;
  FollowTarget m_target;
  jack_client_t* m_pClient = nullptr;
  jack_port_t* m_pPort = nullptr;
  std::string m_strInputPort;
  double m_dSampleRate = 0.0;
  // The source followed, one of the two: its process side runs in the
  // callback, its reading side on the reading thread.
  std::optional<TransportSource> m_transport;
  std::optional<ClockSource> m_clock;

  // Shared between JACK's threads and the reading thread.
  MarkedRing<FollowEvent, 4096> m_ring;
  std::atomic<bool> m_bGone{false};
  std::atomic<bool> m_bPortsChanged{false};  // a port registered or went away
  std::atomic<std::int64_t> m_now{0};        // the frame where the latest period ended

  // The process callback's own.
  std::optional<jack_nframes_t> m_lastCycle32;
  std::int64_t m_nCycleStart = 0;

  // The reading thread's own.
  bool m_bPortGone = false;      // the named PORT went away and is not connected again
  bool m_bRetryConnect = false;  // it is back, and its client not active yet
};

}  // namespace notravo::follow
