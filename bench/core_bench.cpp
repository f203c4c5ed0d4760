// Formatter, form model and reader against the C library on the same inputs.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "core/beat_times.h"
#include "core/clock_tempo.h"

namespace {

// Draws the exponent rather than the value, so each power of ten gets about the same share of the
// inputs instead of nearly all lying near the top. The fixed seed gives every formatter the same
// 4096 numbers.
std::vector<double> TypicalResults() {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> exponent(-2.0, 5.3);  // 0.01 to 200000
  std::vector<double> values(4096);
  for (auto& v : values) v = std::pow(10.0, exponent(random));
  return values;
}

// From 10^17 up a double has no fractional part, so these inputs exercise long integer parts, up
// to 300 digits, followed by zero decimals.
std::vector<double> LargeValues() {
  std::mt19937_64 random(2);
  std::uniform_real_distribution<double> exponent(17.0, 300.0);
  std::vector<double> values(4096);
  for (auto& v : values) v = std::pow(10.0, exponent(random));
  return values;
}

template <typename Format>
void RunFormat(benchmark::State& state, const std::vector<double>& values, Format format) {
  char buffer[notravo::kFormatBufferSize];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format(values[i], buffer));
    benchmark::ClobberMemory();
    // The mask wraps the index without a division and works only while the size is a power of two:
    // with 4096 values, index 4095 is followed by 4096 & 4095 = 0.
    i = (i + 1) & (values.size() - 1);
  }
}

std::size_t WithSnprintf(double v, char* buffer) {
  return static_cast<std::size_t>(std::snprintf(buffer, notravo::kFormatBufferSize, "%.2f", v));
}
// std::to_chars writes no terminating zero, so the length comes from its end pointer; WithSnprintf
// likewise returns a length that leaves out the zero.
std::size_t WithToChars(double v, char* buffer) {
  return static_cast<std::size_t>(
      std::to_chars(buffer, buffer + notravo::kFormatBufferSize, v, std::chars_format::fixed, 2)
          .ptr -
      buffer);
}

void BM_Typical_Snprintf(benchmark::State& s) {
  RunFormat(s, TypicalResults(), WithSnprintf);
}
void BM_Typical_ToChars(benchmark::State& s) {
  RunFormat(s, TypicalResults(), WithToChars);
}
void BM_Typical_FormatTwoDecimals(benchmark::State& s) {
  RunFormat(s, TypicalResults(), notravo::FormatTwoDecimalsTo);
}
void BM_Large_Snprintf(benchmark::State& s) {
  RunFormat(s, LargeValues(), WithSnprintf);
}
void BM_Large_ToChars(benchmark::State& s) {
  RunFormat(s, LargeValues(), WithToChars);
}
void BM_Large_FormatTwoDecimals(benchmark::State& s) {
  RunFormat(s, LargeValues(), notravo::FormatTwoDecimalsTo);
}
BENCHMARK(BM_Typical_Snprintf);
BENCHMARK(BM_Typical_ToChars);
BENCHMARK(BM_Typical_FormatTwoDecimals);
BENCHMARK(BM_Large_Snprintf);
BENCHMARK(BM_Large_ToChars);
BENCHMARK(BM_Large_FormatTwoDecimals);

// The baseline for a whole recalculation: 27 snprintf("%.2f") of its results.
void BM_Snprintf27(benchmark::State& state) {
  const auto values = TypicalResults();
  char buffer[notravo::kFormatBufferSize];
  for (auto _ : state) {
    for (std::size_t i = 0; i < 27; ++i) {
      benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.2f", values[i]));
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Snprintf27);

void BM_ComputeBeatTimes(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(notravo::ComputeBeatTimes("120", "48000", 2));
  }
}
BENCHMARK(BM_ComputeBeatTimes);

void BM_ReadNumber(benchmark::State& state) {
  const char* texts[] = {"120", "98.5", "1.2e2", "140.25", "60"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(notravo::ReadNumber(texts[i]));
    // The 5 has to match the number of texts. BM_Strtod holds the same list, so change both
    // together to keep the two timings comparable.
    i = (i + 1) % 5;
  }
}
void BM_Strtod(benchmark::State& state) {
  const char* texts[] = {"120", "98.5", "1.2e2", "140.25", "60"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtod(texts[i], nullptr));
    i = (i + 1) % 5;
  }
}
BENCHMARK(BM_ReadNumber);
BENCHMARK(BM_Strtod);

// The MIDI clock estimator, one tick at a time: a clean tick of a followed
// clock at 128 BPM (kept: a refit of the window), against a tick of a storm
// once it is refused (a frame after the one before, as a storm of tens of
// ticks a period sends them), which must cost no refit.
constexpr double kClockRate = 48000.0;
// 2^40 frames is about 265 days at 48 kHz: past what 32 bits hold, yet still exact in a double,
// which holds every integer up to 2^53.
constexpr std::int64_t kClockStart = std::int64_t{1} << 40;

void BM_ClockTickClean(benchmark::State& state) {
  notravo::ClockTempo clock(kClockRate);
  double exact = 0.0;
  // 48000 * 60 / (24 * 128) = 937.5 frames a tick, at MIDI clock's 24 ticks per quarter note. The
  // running sum stays unrounded and only each frame is rounded, giving 0, 938, 1875, 2813: the
  // steps alternate between 938 and 937 and no rounding error builds up.
  const double tick = kClockRate * 60.0 / (24.0 * 128.0);
  const auto next = [&exact, tick] {
    const std::int64_t frame = kClockStart + std::llround(exact);
    exact += tick;
    return frame;
  };
  for (std::size_t i = 0; i < notravo::ClockTempo::kWindow; ++i) clock.Tick(next());
  for (auto _ : state) benchmark::DoNotOptimize(clock.Tick(next()));
  if (clock.BpmText() != "128.00") state.SkipWithError("the clean clock was not followed");
}
BENCHMARK(BM_ClockTickClean);

void BM_ClockTickStormRefused(benchmark::State& state) {
  notravo::ClockTempo clock(kClockRate);
  std::int64_t frame = kClockStart;
  // Ticks 1000 frames apart are 48000 * 60 / (24 * 1000) = 120 BPM, the tempo the final check
  // expects to survive; the storm's one-frame steps would be 120000 BPM.
  for (std::size_t i = 0; i < notravo::ClockTempo::kWindow; ++i) clock.Tick(frame += 1000);
  for (int i = 0; i < 100; ++i) clock.Tick(++frame);  // the storm begins
  for (auto _ : state) benchmark::DoNotOptimize(clock.Tick(++frame));
  if (clock.BpmText() != "120.00" || clock.State(frame) != notravo::ClockState::OutOfRange) {
    state.SkipWithError("the storm was not refused");
  }
}
BENCHMARK(BM_ClockTickStormRefused);

// A clock with a USB interface's jitter (±1 ms, seeded): every tick off the
// whole-frame grid, judged on the segment's line.
void BM_ClockTickJittered(benchmark::State& state) {
  notravo::ClockTempo clock(kClockRate);
  std::mt19937 engine(20270103u);
  std::uniform_real_distribution<double> jitter(-48.0, 48.0);  // ±1 ms in frames
  double exact = 0.0;
  const double tick = kClockRate * 60.0 / (24.0 * 128.0);
  const auto next = [&] {
    const std::int64_t frame = kClockStart + std::llround(exact + jitter(engine));
    exact += tick;
    return frame;
  };
  for (std::size_t i = 0; i < 40 * 24; ++i) clock.Tick(next());
  for (auto _ : state) benchmark::DoNotOptimize(clock.Tick(next()));
  if (!clock.BpmText().empty() && clock.BpmText() != "128.00") {
    state.SkipWithError("the jittered clock showed another figure");
  }
}
BENCHMARK(BM_ClockTickJittered);

}  // namespace
