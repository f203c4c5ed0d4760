#include "core/clock_tempo.h"

#include <algorithm>
#include <cmath>

#include "core/format_two_decimals.h"
#include "core/line_fit.h"

namespace notravo {
namespace {

constexpr double kSecondsPerMinute = 60.0;

// sum(x_i^2) of n centred tick numbers.
double CentredSquares(std::size_t n) {
  const double count = static_cast<double>(n);
  return count * (count * count - 1.0) / 12.0;
}

}  // namespace

bool IsFollowableBpm(double bpm) {
  return bpm >= kMinFollowedBpm && bpm <= kMaxFollowedBpm;  // false for not-a-number too
}

double ClockTempo::TimeAt(std::size_t index) const {
  return static_cast<double>(m_aFrames[(m_nFirst + index) % kWindow] - m_aFrames[m_nFirst]);
}

// The root-mean-square distance of the first n kept ticks from their fitted
// line: the clock's own scatter (jitter, and the rounding to whole frames).
double ClockTempo::Scatter(std::size_t n, const LineFit& fit) const {
  if (n < 3) return 0.0;
  const double centre = (static_cast<double>(n) - 1.0) / 2.0;
  double sumSquares = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double residual =
        TimeAt(i) - (fit.dCentreTime + fit.dSlope * (static_cast<double>(i) - centre));
    sumSquares += residual * residual;
  }
  return std::sqrt(sumSquares / (static_cast<double>(n) - 2.0));
}

// Whether the tick at frame, about to be kept, completes kChangeTicks ticks in
// a row that lie on one side of the fit of the ticks before them.
bool ClockTempo::ChangeBegins(std::int64_t frame) {
  const std::size_t nBase = m_nCount - m_nStreak;
  if (nBase < kMinTicks) {
    m_nStreak = 0;
    return false;
  }
  const auto timeAt = [this](std::size_t i) { return TimeAt(i); };
  const LineFit fit = FitLine(nBase, timeAt);
  const double centre = (static_cast<double>(nBase) - 1.0) / 2.0;
  const double expected = fit.dCentreTime + fit.dSlope * (static_cast<double>(m_nCount) - centre);
  const double residual = static_cast<double>(frame - m_aFrames[m_nFirst]) - expected;
  const double threshold = std::max(kMinDeviationFrames, 4.0 * Scatter(nBase, fit));
  if (!(std::abs(residual) > threshold)) {
    m_nStreak = 0;
    return false;
  }
  const bool late = residual > 0.0;
  if (m_nStreak > 0 && late != m_bStreakLate) m_nStreak = 0;
  m_bStreakLate = late;
  ++m_nStreak;
  return m_nStreak >= kChangeTicks;
}

ClockOutcome ClockTempo::Tick(std::int64_t frame) {
  if (m_latestFrame && frame < *m_latestFrame) return ClockOutcome::Refused;
  const bool silenceBefore = m_latestFrame && static_cast<double>(frame - *m_latestFrame) >
                                                  kSilenceSeconds * m_dSampleRate;
  m_latestFrame = frame;

  if (m_bNewRun || silenceBefore || m_nCount == 0) {
    m_bNewRun = false;
    m_bOutOfRange = false;
    m_nFirst = 0;
    m_nCount = 1;
    m_nStreak = 0;
    m_aFrames[0] = frame;
    m_estimateBpm.reset();
    return ClockOutcome::StartedRun;
  }

  const bool changed = ChangeBegins(frame);
  if (m_nCount == kWindow) {
    m_nFirst = (m_nFirst + 1) % kWindow;
    --m_nCount;
  }
  m_aFrames[(m_nFirst + m_nCount) % kWindow] = frame;
  ++m_nCount;
  if (changed) {
    // Keep the streak alone: the interval that leads into it may be part
    // old tempo, part new (or a gap after a storm).
    const std::size_t keep = m_nStreak;
    m_nFirst = (m_nFirst + m_nCount - keep) % kWindow;
    m_nCount = keep;
    m_nStreak = 0;
  }
  Refit();
  return ClockOutcome::Accepted;
}

void ClockTempo::Refit() {
  const LineFit fit = FitLine(m_nCount, [this](std::size_t i) { return TimeAt(i); });
  if (!(fit.dSlope > 0.0)) {
    m_estimateBpm.reset();  // ticks all at one frame: no tempo, or an infinite one
    m_bOutOfRange = true;
    return;
  }
  const double bpm =
      m_dSampleRate * kSecondsPerMinute / (static_cast<double>(kTicksPerBeat) * fit.dSlope);
  m_estimateBpm = bpm;
  m_dStandardErrorBpm =
      bpm * Scatter(m_nCount, fit) / std::sqrt(CentredSquares(m_nCount)) / fit.dSlope;
  // Ticks off the fit that are not yet kChangeTicks in a row may be a stray
  // burst rather than a new tempo: the shown tempo waits for them to decide.
  if (m_nCount < kMinTicks || m_nStreak > 0) return;
  m_bOutOfRange = !(bpm >= kMinBpm && bpm <= kMaxBpm);
  if (m_bOutOfRange) return;

  const double margin = std::max(kHysteresisBpm, 2.0 * m_dStandardErrorBpm);
  if (m_shownBpm && !(std::abs(bpm - *m_shownBpm) > margin)) return;
  std::string text = FormatTwoDecimals(bpm);
  if (m_shownBpm && text == m_strText) return;
  m_shownBpm = bpm;
  m_strText = std::move(text);
}

ClockState ClockTempo::State(std::int64_t now) const {
  if (m_bStopped) return ClockState::Stopped;
  if (m_latestFrame &&
      static_cast<double>(now - *m_latestFrame) > kSilenceSeconds * m_dSampleRate) {
    return ClockState::Silent;
  }
  if (m_bOutOfRange && !m_bNewRun) return ClockState::OutOfRange;
  if (m_bNewRun || m_nCount < kMinTicks || !m_shownBpm) return ClockState::Waiting;
  return ClockState::Following;
}

}  // namespace notravo
