// A clean MIDI clock as real interfaces and busy machines deliver it, each
// disturbance's size and share chosen by the input, its draws seeded by it:
// the jitter of a USB interface (to 5 ms, and at most a quarter of a tick),
// periods delivered late (stamped with the next period's start), a bunch of
// ticks at one frame at the run's start, ticks lost on the way, and a second
// clock merged onto the port. Whatever the disturbances, the clock is to show
// nothing or its own tempo, never another figure; the tempo is written with
// two decimals, as a DAW sets it.
//
// (Jitter whose every draw the input chose could walk the ticks onto a line
// of another tempo, which they then truly keep; so the input picks the
// jitter's size and seed, not its values.)
//
// It still finds figures off where a clean clock's tick delivered a frame
// late narrows the whole-frame grid past the tempo (229.70 BPM with 17 %
// late and 10 % lost showed 229.69; a seeded table of clean clocks from 45
// to 293 BPM with late periods and lost ticks gives about 1 run in 5,000),
// and where a clock is joined by a second one under jitter or with ticks
// lost on the way, whose sum, or another figure, is shown before the two are
// told apart. An 8-minute run on one core, once the grid was taken as open
// and streams up to a tick every 4 ms were judged for two clocks, found 97
// inputs (95 with a second clock, 2 without); each showed another figure
// before those changes too.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/clock_tempo.h"
#include "core/format_two_decimals.h"

namespace {

constexpr double kRates[] = {44100, 48000, 96000};
constexpr double kPeriodFrames = 256.0;

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  unsigned Byte() { return pos < size ? data[pos++] : 0u; }
  unsigned Word() { return Byte() << 8 | Byte(); }
};

double Uniform(std::mt19937& engine) {
  return (static_cast<double>(engine()) + 0.5) / 4294967296.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const double rate = kRates[in.Byte() % std::size(kRates)];
  const double bpm = (3000.0 + static_cast<double>(in.Word() % 27001)) / 100.0;  // 30 to 300
  // To 5 ms, and at most a quarter of a tick: beyond that an early tick and
  // a late one can pass for a tick lost between them.
  const double jitterMs =
      std::min(static_cast<double>(in.Byte() % 51) / 10.0, 0.25 * 60000.0 / (24.0 * bpm));
  const double lateShare = static_cast<double>(in.Byte() % 21) / 100.0;  // to 20 %
  const double lostShare = static_cast<double>(in.Byte() % 11) / 100.0;  // to 10 %
  const unsigned bunch = in.Byte() % 65;  // ticks at the run's first frame
  const unsigned second = in.Word();      // a second clock: 0 none, else its tempo
  std::mt19937 engine(in.Word() | in.Word() << 16);

  std::vector<std::int64_t> frames;
  const double tick = rate * 60.0 / (24.0 * bpm);
  constexpr std::int64_t kStart = std::int64_t{1} << 40;
  for (unsigned i = 0; i < bunch; ++i) frames.push_back(kStart);
  for (int n = 0; n < 24 * 40; ++n) {
    double at =
        static_cast<double>(n) * tick + (2.0 * Uniform(engine) - 1.0) * jitterMs * rate / 1000.0;
    if (Uniform(engine) < lostShare) continue;
    if (Uniform(engine) < lateShare) at = (std::floor(at / kPeriodFrames) + 1.0) * kPeriodFrames;
    frames.push_back(kStart + std::llround(std::max(0.0, at)));
  }
  // The second clock joins after eight beats, if at all, at 30 to 300 BPM.
  if (second % 2 == 1) {
    const double other = 30.0 + static_cast<double>(second / 2 % 27001) / 100.0;
    const double otherTick = rate * 60.0 / (24.0 * other);
    for (double at = 8.0 * 24.0 * tick + static_cast<double>(in.Byte()); at < 40.0 * 24.0 * tick;
         at += otherTick) {
      frames.push_back(kStart + std::llround(at));
    }
  }
  std::sort(frames.begin(), frames.end());

  const std::string tempo = notravo::FormatTwoDecimals(bpm);
  notravo::ClockTempo clock(rate);
  for (const std::int64_t frame : frames) {
    clock.Tick(frame);
    const std::string& shown = clock.BpmText();
    if (!shown.empty() && shown != tempo) {
      std::fprintf(stderr,
                   "clean_clock_fuzz: a clock at %s showed %s (rate %.0f, jitter %.1f ms, late "
                   "%.0f %%, lost %.0f %%, bunch %u, second %u)\n",
                   tempo.c_str(), shown.c_str(), rate, jitterMs, lateShare * 100.0,
                   lostShare * 100.0, bunch, second);
      std::abort();
    }
  }
  return 0;
}
