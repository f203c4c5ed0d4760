// A MIDI clock for the follow tests: a JACK client whose output port
// "notravo-clock-sender:out" sends Start and then 24 ticks a beat, each tick
// on its place of an exact grid plus seeded jitter, so a test knows the
// tempo the clock keeps. It waits until its port is connected, so no tick is
// sent before the reader listens, and prints "beat N late M" on standard
// output as each beat's ticks go out: M ticks so far went out later than
// their place, because the machine ran this client late (a test can then
// tell the clock it asked for from the clock that was sent).
//
//   jack_clock_sender --bpm 128 [--jitter-ms 1] [--seed N] [--beats 16]
//                     [--change-beat 8 --to 140] [--storm-beat 4 [--storm-periods 1]]
//
// After --beats beats it goes silent (no Stop) and waits to be ended.
// --storm-beat sends 2000 extra ticks in one period at that beat, and in each
// of the --storm-periods - 1 periods after it (enough of them overflow the
// reader's queue).
#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kTicksPerBeat = 24;
constexpr int kStormTicks = 2000;

struct Plan {
  double bpm = 120.0;
  double jitterMs = 0.0;
  unsigned seed = 1;
  int beats = 16;
  int changeBeat = -1;
  double toBpm = 0.0;
  int stormBeat = -1;
  int stormPeriods = 1;
};

struct Sender {
  jack_client_t* client = nullptr;
  jack_port_t* port = nullptr;
  std::vector<double> due;  // every tick's frame after the start, computed before activation
  int stormTick = -1;
  int stormPeriods = 1;
  // The process callback's own.
  int stormPeriodsLeft = 0;
  bool started = false;
  std::int64_t startFrame = 0;
  std::size_t next = 0;
  std::size_t late = 0;
  // Read by the main thread.
  std::atomic<std::size_t> sent{0};
  std::atomic<std::size_t> sentLate{0};
};

int Process(jack_nframes_t frames, void* arg) {
  auto& s = *static_cast<Sender*>(arg);
  void* buffer = jack_port_get_buffer(s.port, frames);
  jack_midi_clear_buffer(buffer);
  const std::int64_t cycle = jack_last_frame_time(s.client);
  if (!s.started) {
    if (jack_port_connected(s.port) == 0) return 0;
    s.started = true;
    s.startFrame = cycle;
    const unsigned char start = 0xFA;
    jack_midi_event_write(buffer, 0, &start, 1);
  }
  const unsigned char tick = 0xF8;
  if (s.stormPeriodsLeft > 0) {
    for (int i = 0; i < kStormTicks; ++i) jack_midi_event_write(buffer, 0, &tick, 1);
    --s.stormPeriodsLeft;
  }
  while (s.next < s.due.size()) {
    const std::int64_t frame = s.startFrame + std::llround(s.due[s.next]);
    if (frame >= cycle + frames) break;
    if (frame < cycle) ++s.late;
    const auto offset = static_cast<jack_nframes_t>(frame > cycle ? frame - cycle : 0);
    jack_midi_event_write(buffer, offset, &tick, 1);
    if (static_cast<int>(s.next) == s.stormTick) {
      for (int i = 0; i < kStormTicks; ++i) jack_midi_event_write(buffer, offset, &tick, 1);
      s.stormPeriodsLeft = s.stormPeriods - 1;
    }
    ++s.next;
  }
  s.sentLate.store(s.late);
  s.sent.store(s.next);
  return 0;
}

bool ReadPlan(int argc, char** argv, Plan& plan) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--bpm")
      plan.bpm = std::atof(value);
    else if (name == "--jitter-ms")
      plan.jitterMs = std::atof(value);
    else if (name == "--seed")
      plan.seed = static_cast<unsigned>(std::atoi(value));
    else if (name == "--beats")
      plan.beats = std::atoi(value);
    else if (name == "--change-beat")
      plan.changeBeat = std::atoi(value);
    else if (name == "--to")
      plan.toBpm = std::atof(value);
    else if (name == "--storm-beat")
      plan.stormBeat = std::atoi(value);
    else if (name == "--storm-periods")
      plan.stormPeriods = std::max(1, std::atoi(value));
    else
      return false;
  }
  return plan.bpm > 0 && (argc % 2) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Plan plan;
  if (!ReadPlan(argc, argv, plan)) {
    std::fprintf(stderr, "jack_clock_sender: bad arguments\n");
    return 2;
  }
  Sender s;
  s.client = jack_client_open("notravo-clock-sender", JackNoStartServer, nullptr);
  if (s.client == nullptr) {
    std::fprintf(stderr, "jack_clock_sender: no JACK server\n");
    return 2;
  }
  s.port = jack_port_register(s.client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  if (s.port == nullptr) return 2;
  const double rate = jack_get_sample_rate(s.client);

  std::mt19937 engine(plan.seed);
  double grid = 0.0;
  double bpm = plan.bpm;
  for (int i = 0; i < plan.beats * kTicksPerBeat; ++i) {
    if (i == plan.changeBeat * kTicksPerBeat) bpm = plan.toBpm;
    const double jitter = ((static_cast<double>(engine()) + 0.5) / 2147483648.0 - 1.0) *
                          plan.jitterMs * rate / 1000.0;
    s.due.push_back(grid + jitter);
    grid += rate * 60.0 / (kTicksPerBeat * bpm);
  }
  if (plan.stormBeat >= 0) s.stormTick = plan.stormBeat * kTicksPerBeat;
  s.stormPeriods = plan.stormPeriods;

  if (jack_set_process_callback(s.client, Process, &s) != 0 || jack_activate(s.client) != 0) {
    return 2;
  }
  std::printf("ready %s\n", jack_port_name(s.port));
  std::fflush(stdout);
  int beatsSaid = 0;
  for (;;) {
    const auto beats = static_cast<int>(s.sent.load() / kTicksPerBeat);
    const std::size_t late = s.sentLate.load();
    while (beatsSaid < beats) {
      std::printf("beat %d late %zu\n", ++beatsSaid, late);
      std::fflush(stdout);
    }
    usleep(1000);
  }
}
