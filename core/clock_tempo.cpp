#include "core/clock_tempo.h"

#include <algorithm>
#include <cmath>

#include "core/format_two_decimals.h"
#include "core/line_fit.h"

namespace notravo {
namespace {

constexpr double kSecondsPerMinute = 60.0;

}  // namespace

bool IsFollowableBpm(double bpm) {
  return bpm >= kMinFollowedBpm && bpm <= kMaxFollowedBpm;  // false for not-a-number too
}

double ClockTempo::TimeAt(std::size_t index) const {
  return static_cast<double>(m_aFrames[(m_nFirst + index) % kWindow] - m_aFrames[m_nFirst]);
}

double ClockTempo::NumberAt(std::size_t index) const {
  return static_cast<double>(m_aNumbers[(m_nFirst + index) % kWindow] - m_aNumbers[m_nFirst]);
}

PointFit ClockTempo::Fit(std::size_t n) const {
  return FitPoints(
      n, [this](std::size_t i) { return NumberAt(i); },
      [this](std::size_t i) { return TimeAt(i); });
}

// The root-mean-square distance of the oldest n kept ticks from their fitted
// line: the clock's own scatter (jitter, and the rounding to whole frames).
double ClockTempo::Scatter(std::size_t n, const PointFit& fit) const {
  if (n < 3) return 0.0;
  double sumSquares = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double residual = TimeAt(i) - (fit.dMeanTime + fit.dSlope * (NumberAt(i) - fit.dMeanX));
    sumSquares += residual * residual;
  }
  return std::sqrt(sumSquares / (static_cast<double>(n) - 2.0));
}

// Whether the tick at frame, about to be kept with that number, completes
// kChangeTicks ticks in a row that lie on one side of the fit of the ticks
// before them.
bool ClockTempo::ChangeBegins(std::int64_t frame, std::int64_t number) {
  const std::size_t nBase = m_nCount - m_nStreak;
  if (nBase < kMinTicks) {
    m_nStreak = 0;
    return false;
  }
  const PointFit fit = Fit(nBase);
  const double x = static_cast<double>(number - m_aNumbers[m_nFirst]);
  const double expected = fit.dMeanTime + fit.dSlope * (x - fit.dMeanX);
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
    m_bLatestSkipped = false;
    m_nFirst = 0;
    m_nCount = 1;
    m_nStreak = 0;
    m_aFrames[0] = frame;
    m_aNumbers[0] = 0;
    m_estimateBpm.reset();
    return ClockOutcome::StartedRun;
  }

  const std::size_t latest = (m_nFirst + m_nCount - 1) % kWindow;
  std::int64_t step = 1;
  if (m_estimateBpm && m_nCount >= kMinTicks && m_nStreak == 0 && !m_bLatestSkipped) {
    const double gap = static_cast<double>(frame - m_aFrames[latest]);
    const double ticks = std::round(gap / m_dSlopeFrames);
    if (ticks >= 2.0 && ticks <= static_cast<double>(kMaxLostTicks + 1) &&
        std::abs(gap - ticks * m_dSlopeFrames) < 0.25 * m_dSlopeFrames) {
      step = static_cast<std::int64_t>(ticks);
    }
  }
  m_bLatestSkipped = step > 1;
  const std::int64_t number = m_aNumbers[latest] + step;

  const bool changed = ChangeBegins(frame, number);
  if (m_nCount == kWindow) {
    m_nFirst = (m_nFirst + 1) % kWindow;
    --m_nCount;
  }
  m_aFrames[(m_nFirst + m_nCount) % kWindow] = frame;
  m_aNumbers[(m_nFirst + m_nCount) % kWindow] = number;
  ++m_nCount;
  if (m_nCount <= kMinTicks) NumberFirstTicks();
  if (changed) {
    // Keep the streak alone: the interval that leads into it may be part
    // old tempo, part new (or a gap after a storm). Its ticks came one after
    // another, so they are numbered so.
    m_nFirst = (m_nFirst + m_nCount - m_nStreak) % kWindow;
    m_nCount = m_nStreak;
    for (std::size_t i = 1; i < m_nCount; ++i) {
      m_aNumbers[(m_nFirst + i) % kWindow] = m_aNumbers[m_nFirst] + static_cast<std::int64_t>(i);
    }
    m_nStreak = 0;
  }
  Refit();
  return ClockOutcome::Accepted;
}

// Before there is a fit to number ticks by, the shortest interval so far is
// the tick (a lost tick only lengthens one): every interval of 1.75 of it or
// more is that many ticks, rounded. Numbered afresh with each tick, since a
// later, shorter interval may show that an earlier one held a lost tick.
void ClockTempo::NumberFirstTicks() {
  std::int64_t shortest = 0;
  for (std::size_t i = 1; i < m_nCount; ++i) {
    const std::int64_t interval =
        m_aFrames[(m_nFirst + i) % kWindow] - m_aFrames[(m_nFirst + i - 1) % kWindow];
    if (i == 1 || interval < shortest) shortest = interval;
  }
  if (shortest <= 0) return;
  for (std::size_t i = 1; i < m_nCount; ++i) {
    const double ratio = static_cast<double>(m_aFrames[(m_nFirst + i) % kWindow] -
                                             m_aFrames[(m_nFirst + i - 1) % kWindow]) /
                         static_cast<double>(shortest);
    const double ticks =
        ratio >= 1.75 ? std::min(std::round(ratio), static_cast<double>(kMaxLostTicks + 1)) : 1.0;
    m_aNumbers[(m_nFirst + i) % kWindow] =
        m_aNumbers[(m_nFirst + i - 1) % kWindow] + static_cast<std::int64_t>(ticks);
  }
}

void ClockTempo::Refit() {
  const PointFit fit = Fit(m_nCount);
  if (!(fit.dSlope > 0.0)) {
    m_estimateBpm.reset();  // ticks all at one frame: no tempo, or an infinite one
    m_bOutOfRange = true;
    return;
  }
  const double bpm =
      m_dSampleRate * kSecondsPerMinute / (static_cast<double>(kTicksPerBeat) * fit.dSlope);
  m_estimateBpm = bpm;
  m_dSlopeFrames = fit.dSlope;
  m_dStandardErrorBpm = bpm * Scatter(m_nCount, fit) / std::sqrt(fit.dSquaresX) / fit.dSlope;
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
