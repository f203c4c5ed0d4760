#include "core/whole_frame_grid.h"

#include <limits>

#include "core/clock_ticks.h"

namespace notravo {
namespace {

constexpr auto kTicksPerBeat = static_cast<double>(kClockTicksPerBeat);
constexpr double kHundredths = 100.0;

}  // namespace

// |df - dx * s| < 1 frame for a pair of ticks dx apart and df frames apart:
// s strictly between the bounds.
void WholeFrameGrid::NarrowPair(std::int64_t dx, std::int64_t df, Ratio& low, Ratio& high) {
  if (dx <= 0) return;
  if (low.den == 0 || (df - 1) * low.den > low.num * dx) low = {.num = df - 1, .den = dx};
  if (high.den == 0 || (df + 1) * high.den < high.num * dx) high = {.num = df + 1, .den = dx};
}

// For each pair the tick makes with a kept one, and with the anchor.
void WholeFrameGrid::Narrow(std::int64_t frame, std::int64_t number,
                            std::span<const std::int64_t> frames,
                            std::span<const std::int64_t> numbers, Ratio& low, Ratio& high) const {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    NarrowPair(number - numbers[i], frame - frames[i], low, high);
  }
  if (m_anchor && number - m_anchor->number <= kAnchorTicks) {
    NarrowPair(number - m_anchor->number, frame - m_anchor->frame, low, high);
  }
}

void WholeFrameGrid::Rebuild(std::span<const std::int64_t> frames,
                             std::span<const std::int64_t> numbers) {
  Clear();
  for (std::size_t j = 1; j < frames.size(); ++j) {
    Narrow(frames[j], numbers[j], frames.first(j), numbers.first(j), m_low, m_high);
  }
  if (!frames.empty()) m_anchor = Tick{.frame = frames[0], .number = numbers[0]};
}

void WholeFrameGrid::Add(std::int64_t frame, std::int64_t number,
                         std::span<const std::int64_t> frames,
                         std::span<const std::int64_t> numbers) {
  Narrow(frame, number, frames, numbers, m_low, m_high);
  if (!m_anchor) {
    m_anchor = frames.empty() ? Tick{.frame = frame, .number = number}
                              : Tick{.frame = frames[0], .number = numbers[0]};
  }
}

bool WholeFrameGrid::Allows(std::int64_t frame, std::int64_t number,
                            std::span<const std::int64_t> frames,
                            std::span<const std::int64_t> numbers) const {
  Ratio low = m_low;
  Ratio high = m_high;
  Narrow(frame, number, frames, numbers, low, high);
  return Holds(low, high);
}

double WholeFrameGrid::SlowestBpm(double sampleRate) const {
  const double scale = sampleRate * kSecondsPerMinute / kTicksPerBeat;
  return scale * static_cast<double>(m_high.den) / static_cast<double>(m_high.num);
}

double WholeFrameGrid::FastestBpm(double sampleRate) const {
  const double scale = sampleRate * kSecondsPerMinute / kTicksPerBeat;
  return m_low.num > 0 ? scale * static_cast<double>(m_low.den) / static_cast<double>(m_low.num)
                       : std::numeric_limits<double>::infinity();
}

// Its tick, 250 * rate / hundredths frames, lies strictly between the
// bounds (exact while the products stay below 2^53: a bound's numerator
// times the hundredths is about its pair's distance in ticks times
// 250 * rate, below 2^43 at 384 kHz for pairs up to kAnchorTicks apart).
bool WholeFrameGrid::AllowsHundredths(std::int64_t hundredths, double sampleRate) const {
  if (hundredths <= 0) return false;
  const double k = static_cast<double>(hundredths);
  const double tick =
      kSecondsPerMinute * kHundredths / kTicksPerBeat * sampleRate;  // times the tick length, k * s
  return static_cast<double>(m_low.num) * k < tick * static_cast<double>(m_low.den) &&
         tick * static_cast<double>(m_high.den) < static_cast<double>(m_high.num) * k;
}

}  // namespace notravo
