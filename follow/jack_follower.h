// Follows a tempo over JACK: the transport's (the timebase master's BPM, read
// every period) or a MIDI clock's (0xF8 ticks, 0xFA Start, 0xFB Continue and
// 0xFC Stop on a JACK MIDI input, stamped with their frame times and handed
// to ClockTempo).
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

#include "core/clock_tempo.h"
#include "follow/follow_state.h"
#include "follow/follow_target.h"
#include "follow/jack_api.h"
#include "follow/marked_ring.h"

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
  // (JACK_DEFAULT_SERVER), without starting one. Empty, with one line in
  // *error, when JACK is missing, no server runs, or PORT cannot be connected.
  static std::unique_ptr<JackFollower> Open(const FollowTarget& target, const char* clientName,
                                            std::string* error);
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
  struct Event {
    enum class Kind : std::uint8_t { Transport, Tick, Start, Continue, Stop };
    Kind kind = Kind::Tick;
    bool bMaster = false;   // Transport: a timebase master gives a position with a tempo
    bool bRolling = false;  // Transport: rolling (or looping) rather than stopped
    std::int64_t frame = 0;
    double bpm = 0.0;  // Transport: the master's BPM, whatever it wrote (NaN included)
  };

  JackFollower(const JackApi& api, const FollowTarget& target);
  static int Process(jack_nframes_t frames, void* self);
  static void Shutdown(void* self);
  static void PortsChanged(jack_port_id_t port, int registered, void* self);
  void ProcessTransport(std::int64_t cycleStart);
  void ProcessMidi(jack_nframes_t frames, std::int64_t cycleStart);
  void PushFromCallback(const Event& event);
  enum class PortProblem { None, NoSuchPort, NotMidiOutput, NotConnected };
  // Connects the named PORT to the input (None once connected), or says why not.
  PortProblem ConnectSource() const;
  void FollowNamedPort();
  FollowReading ReadTransport();
  FollowReading ReadClock();

  JackApi m_api;
  FollowTarget m_target;
  jack_client_t* m_pClient = nullptr;
  jack_port_t* m_pPort = nullptr;
  std::string m_strInputPort;
  double m_dSampleRate = 0.0;

  // Shared between JACK's threads and the reading thread.
  MarkedRing<Event, 4096> m_ring;
  std::atomic<bool> m_bGone{false};
  std::atomic<bool> m_bPortsChanged{false};  // a port registered or went away
  std::atomic<std::int64_t> m_now{0};        // the frame where the latest period ended

  // The process callback's own.
  std::optional<jack_nframes_t> m_lastCycle32;
  std::int64_t m_nCycleStart = 0;
  std::optional<Event> m_pushedTransport;
  int m_nCyclesWithoutMaster = 0;

  // The reading thread's own.
  std::optional<ClockTempo> m_clock;
  std::optional<Event> m_transport;
  std::optional<double> m_shownBpm;
  std::string m_strShown;
  bool m_bPortGone = false;      // the named PORT went away and is not connected again
  bool m_bRetryConnect = false;  // it is back, and its client not active yet
};

}  // namespace notravo::follow
