#include "core/tap_tempo.h"

#include <algorithm>
#include <cmath>

#include "core/format_two_decimals.h"

namespace notravo {
namespace {

constexpr double kMsPerMinute = 60000.0;

}  // namespace

double TapTempo::TimeAt(std::size_t index) const {
  return m_adTimes[(m_nFirst + index) % kMaxTaps];
}

TapOutcome TapTempo::Tap(double timeMs) {
  if (!std::isfinite(timeMs) || (m_latestMs && !(timeMs > *m_latestMs))) {
    return TapOutcome::Refused;
  }
  m_latestMs = timeMs;

  if (m_nCount > 0) {
    const double sinceLastBeat = timeMs - TimeAt(m_nCount - 1);
    const double pauseMs = std::max(kPauseMs, 2.0 * m_beatMs.value_or(0.0));
    if (!(sinceLastBeat > pauseMs)) {
      if (sinceLastBeat < std::max(kBounceMs, m_beatMs.value_or(0.0) / 3.0)) {
        return TapOutcome::IgnoredBounce;
      }
      if (m_nCount == kMaxTaps) {
        m_nFirst = (m_nFirst + 1) % kMaxTaps;
        --m_nCount;
      }
      m_adTimes[(m_nFirst + m_nCount) % kMaxTaps] = timeMs;
      ++m_nCount;
      Refit();
      return TapOutcome::Accepted;
    }
  }

  m_nFirst = 0;
  m_nCount = 1;
  m_adTimes[0] = timeMs;
  m_beatMs.reset();
  return TapOutcome::StartedRun;
}

// Least squares of time against beat number over the kept beats. With the beat
// numbers centred (x_i = i - (n - 1) / 2, which sum to zero) the slope is
// sum(x_i * t_i) / sum(x_i^2), and sum(x_i^2) = n (n^2 - 1) / 12, exact for any
// n up to kMaxTaps. The slope is a weighted mean of the intervals with positive
// weights, so it lies between the shortest and the longest interval: never
// below kBounceMs.
void TapTempo::Refit() {
  const double n = static_cast<double>(m_nCount);
  const double centre = (n - 1.0) / 2.0;
  const double origin = TimeAt(0);
  double sumXT = 0.0;
  for (std::size_t i = 0; i < m_nCount; ++i) {
    sumXT += (static_cast<double>(i) - centre) * (TimeAt(i) - origin);
  }
  m_beatMs = sumXT / (n * (n * n - 1.0) / 12.0);
}

std::optional<double> TapTempo::Bpm() const {
  if (!m_beatMs) return std::nullopt;
  return kMsPerMinute / *m_beatMs;
}

std::string TapTempo::BpmText() const {
  const std::optional<double> bpm = Bpm();
  return bpm ? FormatTwoDecimals(*bpm) : std::string();
}

}  // namespace notravo
