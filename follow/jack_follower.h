// Follows a tempo over JACK: the transport's (the timebase master's BPM, read
// every period) or a MIDI clock's (0xF8 ticks, 0xFA Start, 0xFB Continue and
// 0xFC Stop on a JACK MIDI input, stamped with their frame times and handed
// to ClockTempo).
//
// Threads: JACK's process callback only reads the transport or the MIDI
// buffer and pushes events into a lock-free ring (no allocation, no lock, no
// system call); the thread that calls Read drains the ring and does the rest.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/clock_tempo.h"
#include "follow/follow_target.h"
#include "follow/jack_api.h"
#include "follow/spsc_ring.h"

namespace notravo::follow {

enum class FollowCondition {
  Waiting,     // no tempo yet
  Following,   // the tempo is current
  Stopped,     // MIDI clock: Stop received; the tempo held
  Silent,      // MIDI clock: ticks stopped arriving; the tempo held
  OutOfRange,  // the source gives a tempo no one plays (0, not a number, 1e9, a storm); held
  NoMaster,    // transport: no timebase master publishes a tempo
  ServerGone,  // the JACK server shut down or dropped this client
};

struct FollowReading {
  FollowCondition condition = FollowCondition::Waiting;
  std::string strBpm;             // the latest good tempo, two decimals, or empty
  std::optional<double> bpm;      // the value behind strBpm
  std::optional<double> refused;  // the refused transport tempo, with OutOfRange
};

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

  double SampleRate() const { return m_dSampleRate; }
  // The MIDI clock input's full name ("notravo-table:clock_in"), empty for transport.
  const std::string& InputPort() const { return m_strInputPort; }

  // Takes in every event since the last call.
  FollowReading Read();

 private:
  struct Event {
    enum class Kind : std::uint8_t { Transport, Tick, Start, Continue, Stop };
    Kind kind = Kind::Tick;
    std::int64_t frame = 0;
    double bpm = 0.0;  // Transport: the master's BPM, or NaN without a master
  };

  JackFollower(const JackApi& api, const FollowTarget& target);
  static int Process(jack_nframes_t frames, void* self);
  static void Shutdown(void* self);
  void ProcessTransport(std::int64_t cycleStart);
  void ProcessMidi(jack_nframes_t frames, std::int64_t cycleStart);
  void PushFromCallback(const Event& event);

  JackApi m_api;
  FollowTarget m_target;
  jack_client_t* m_pClient = nullptr;
  jack_port_t* m_pPort = nullptr;
  std::string m_strInputPort;
  double m_dSampleRate = 0.0;

  // Shared between the process callback and the reading thread.
  SpscRing<Event, 4096> m_ring;
  std::atomic<bool> m_bLost{false};
  std::atomic<bool> m_bGone{false};
  std::atomic<std::int64_t> m_now{0};  // the frame where the latest period ended

  // The process callback's own.
  std::optional<jack_nframes_t> m_lastCycle32;
  std::int64_t m_nCycleStart = 0;
  double m_dPushedBpm = 0.0;
  bool m_bBpmPushed = false;

  // The reading thread's own.
  std::optional<ClockTempo> m_clock;
  std::optional<double> m_transportBpm;  // NaN when the master went away
  bool m_bTransportSeen = false;
  std::string m_strShown;
  std::optional<double> m_shownBpm;
};

}  // namespace notravo::follow
