// Plays runs of MIDI clock events (ticks at any frames, Start, Stop,
// Continue, Lost, state queries) through ClockTempo and checks what a user
// could meet: no crash, nothing shown outside the range or not a number, a
// shown text that changes only on an accepted tick, a state that is one of
// the five, and bounded work per event (a limit thousands of times what a
// refit of the whole window takes, so that only a cost that grows with the
// run, such as a refit per refused tick of a storm, can reach it; measured in
// processor time, so that a busy machine pausing the fuzzer does not count).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/clock_tempo.h"

namespace {

constexpr double kRates[] = {8000, 44100, 48000, 96000, 192000, 1e6};
constexpr double kMostSecondsPerEvent = 0.2;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}
  bool Empty() const { return m_nPos >= m_nSize; }
  std::uint8_t Byte() { return Empty() ? 0 : m_pData[m_nPos++]; }
  // 0 to 2^24 - 1, small ones most often.
  std::int64_t Amount() {
    const std::uint8_t first = Byte();
    if (first < 128) return first;
    if (first < 192) return ((first & 63) << 8) | Byte();
    return ((first & 63) << 16) | (Byte() << 8) | Byte();
  }

 private:
  const std::uint8_t* m_pData;
  std::size_t m_nSize;
  std::size_t m_nPos = 0;
};

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "clock_tempo_fuzz: %s (%s)\n", what, detail.c_str());
  std::abort();
}

void CheckShown(const notravo::ClockTempo& clock) {
  const std::string& text = clock.BpmText();
  if (clock.EstimateBpm() && std::isnan(*clock.EstimateBpm())) Fail("estimate NaN", text);
  if (text.empty()) {
    if (clock.Bpm()) Fail("a tempo without its text", std::to_string(*clock.Bpm()));
    return;
  }
  const double written = std::strtod(text.c_str(), nullptr);
  if (!clock.Bpm() || !notravo::IsFollowableBpm(*clock.Bpm()) ||
      !notravo::IsFollowableBpm(written)) {
    Fail("shown outside the range", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  const double rate = kRates[in.Byte() % std::size(kRates)];
  notravo::ClockTempo clock(rate);
  std::int64_t frame = (std::int64_t{1} << 40) + in.Amount();
  while (!in.Empty()) {
    const std::uint8_t op = in.Byte();
    const std::string before = clock.BpmText();
    const std::clock_t started = std::clock();
    bool accepted = false;
    switch (op % 16) {
      case 0:
        clock.Start();
        break;
      case 1:
        clock.Stop();
        break;
      case 2:
        clock.Continue();
        break;
      case 3:
        clock.Lost();
        break;
      case 4: {
        const auto state = clock.State(frame + in.Amount());
        if (static_cast<int>(state) < 0 || state > notravo::ClockState::TooSlow) {
          Fail("no such state", std::to_string(static_cast<int>(state)));
        }
        break;
      }
      case 5:  // a tick from before the latest
        accepted = clock.Tick(frame - 1 - in.Amount()) == notravo::ClockOutcome::Accepted;
        break;
      case 6: {  // a storm: many ticks a few frames apart
        const int count = 1 + in.Byte();
        const std::int64_t spacing = in.Byte() % 8;
        for (int i = 0; i < count; ++i) {
          const std::string was = clock.BpmText();
          frame += spacing;
          const bool kept = clock.Tick(frame) == notravo::ClockOutcome::Accepted;
          if (clock.BpmText() != was && !kept) Fail("text changed on a tick not accepted", was);
          CheckShown(clock);
        }
        break;
      }
      default: {  // a tick some frames on: steady (the same step) or any
        const std::int64_t step = op % 16 < 11 ? (op % 2 == 0 ? 1000 : 937) : in.Amount();
        frame += step;
        accepted = clock.Tick(frame) == notravo::ClockOutcome::Accepted;
        break;
      }
    }
    if (static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC > kMostSecondsPerEvent) {
      Fail("an event took too long", std::to_string(op));
    }
    if (op % 16 != 6 && clock.BpmText() != before && !accepted) {
      Fail("text changed without an accepted tick", before + " -> " + clock.BpmText());
    }
    CheckShown(clock);
  }
  return 0;
}
