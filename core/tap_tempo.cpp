/*
 * Turns tap times into a tempo. Tap sorts each time into refused, bounce, next beat or new run,
 * and only a next beat reaches Refit, whose slope Bpm and BpmText then read.
 */
#include "core/tap_tempo.h"

#include <algorithm>
#include <cmath>

#include "core/format_two_decimals.h"
#include "core/line_fit.h"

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
  // Stored before the bounce check, so even an ignored tap raises the bar for later times.
  m_latestMs = timeMs;

  if (m_nCount > 0) {
    const double sinceLastBeat = timeMs - TimeAt(m_nCount - 1);
    const double pauseMs = std::max(kPauseMs, 2.0 * m_beatMs.value_or(0.0));
    if (!(sinceLastBeat > pauseMs)) {
      // With a fitted beat of 1200 ms, a gap under 400 is a bounce and one over 2400 starts a new
      // run.
      if (sinceLastBeat < std::max(kBounceMs, m_beatMs.value_or(0.0) / 3.0)) {
        return TapOutcome::IgnoredBounce;
      }
      // Full ring: first 0, count 64 become 1 and 63, so the write lands on slot (1 + 63) % 64 =
      // 0, just freed.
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

// The slope never lies below kBounceMs: it is a weighted mean of the kept
// intervals (see FitLine), none of which is shorter.
void TapTempo::Refit() {
  m_beatMs = FitLine(m_nCount, [this](std::size_t i) { return TimeAt(i); }).dSlope;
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
