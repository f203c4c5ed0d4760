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

double ClockTempo::BpmOf(double slopeFrames) const {
  return m_dSampleRate * kSecondsPerMinute / (static_cast<double>(kTicksPerBeat) * slopeFrames);
}

double ClockTempo::TimeAt(std::size_t index) const {
  return static_cast<double>(m_aFrames[(m_nFirst + index) % kWindow] - m_aFrames[m_nFirst]);
}

double ClockTempo::NumberAt(std::size_t index) const {
  return static_cast<double>(m_aNumbers[(m_nFirst + index) % kWindow] - m_aNumbers[m_nFirst]);
}

PointFit ClockTempo::Fit(std::size_t first, std::size_t n) const {
  return FitPoints(
      n, [this, first](std::size_t i) { return NumberAt(first + i); },
      [this, first](std::size_t i) { return TimeAt(first + i); });
}

// The root-mean-square distance of n kept ticks from first on from their
// fitted line: the clock's own scatter (jitter, and the rounding to whole
// frames).
double ClockTempo::Scatter(std::size_t first, std::size_t n, const PointFit& fit) const {
  if (n < 3) return 0.0;
  double sumSquares = 0.0;
  for (std::size_t i = first; i < first + n; ++i) {
    const double residual =
        TimeAt(i) - TimeAt(first) -
        (fit.dMeanTime + fit.dSlope * (NumberAt(i) - NumberAt(first) - fit.dMeanX));
    sumSquares += residual * residual;
  }
  return std::sqrt(sumSquares / (static_cast<double>(n) - 2.0));
}

// The scatter again, from the median distance rather than the mean square:
// a bunch of late ticks in the window (a busy machine) would inflate the
// mean square and with it the threshold that is to catch such ticks.
double ClockTempo::RobustScatter(std::size_t first, std::size_t n, const PointFit& fit) const {
  if (n < 3) return 0.0;
  std::array<double, kWindow> distances{};
  for (std::size_t i = 0; i < n; ++i) {
    distances[i] = std::abs(
        TimeAt(first + i) - TimeAt(first) -
        (fit.dMeanTime + fit.dSlope * (NumberAt(first + i) - NumberAt(first) - fit.dMeanX)));
  }
  const auto middle = distances.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(distances.begin(), middle, distances.begin() + static_cast<std::ptrdiff_t>(n));
  constexpr double kNormalMadToSigma = 1.4826;  // median |x| of a normal distribution, in sigmas
  return kNormalMadToSigma * *middle;
}

// The fit of n kept ticks from first on without the ticks a busy machine
// delivered late: such ticks only ever come after their places, so ticks
// more than three robust scatters late (or six early) are left out and the
// rest fitted again, twice. Times and numbers stay relative to tick first.
ClockTempo::Trimmed ClockTempo::TrimmedFit(std::size_t first, std::size_t n) const {
  Trimmed trimmed{.fit = Fit(first, n), .dScatter = RobustScatter(first, n, Fit(first, n))};
  if (n < kMinTicks) return trimmed;
  std::array<std::size_t, kWindow> kept{};
  std::array<double, kWindow> residuals{};
  const auto residualOf = [this, first](const PointFit& fit, std::size_t i) {
    return TimeAt(i) - TimeAt(first) -
           (fit.dMeanTime + fit.dSlope * (NumberAt(i) - NumberAt(first) - fit.dMeanX));
  };
  // Round 0 fits the earlier half alone (late ticks are never early), which
  // finds the grid even where a bunch of late ticks is most of the window;
  // rounds 1 and 2 keep every tick within the limit of that grid.
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < n; ++i) residuals[i] = residualOf(trimmed.fit, first + i);
    std::array<double, kWindow> sorted = residuals;
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(sorted.begin(), middle, sorted.begin() + static_cast<std::ptrdiff_t>(n));
    const double medianResidual = *middle;
    for (std::size_t i = 0; i < n; ++i) sorted[i] = std::abs(residuals[i] - medianResidual);
    std::nth_element(sorted.begin(), middle, sorted.begin() + static_cast<std::ptrdiff_t>(n));
    const double scatter = 1.4826 * *middle;
    const double limit = std::max(kMinDeviationFrames, 3.0 * scatter);
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const bool keep = round == 0 ? residuals[i] <= medianResidual
                                   : residuals[i] <= limit && residuals[i] >= -2.0 * limit;
      if (keep) kept[m++] = first + i;
    }
    if (m < kMinTicks / 2) break;
    if (round > 0 && m == n) {  // no tick late: the plain fit of them all
      trimmed = {.fit = Fit(first, n), .dScatter = scatter, .dRmsScatter = -1.0};
      break;
    }
    PointFit fit = FitPoints(
        m, [this, &kept](std::size_t i) { return NumberAt(kept[i]); },
        [this, &kept](std::size_t i) { return TimeAt(kept[i]); });
    if (!(fit.dSquaresX > 0.0)) break;
    fit.dMeanX += NumberAt(kept[0]) - NumberAt(first);
    fit.dMeanTime += TimeAt(kept[0]) - TimeAt(first);
    double sumSquares = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
      const double residual = residualOf(fit, kept[i]);
      sumSquares += residual * residual;
    }
    trimmed.fit = fit;
    trimmed.dScatter = scatter;
    trimmed.dRmsScatter = m > 2 ? std::sqrt(sumSquares / (static_cast<double>(m) - 2.0)) : 0.0;
  }
  return trimmed;
}

// Where the tick at frame, with that number, lies against the fit of the
// kept ticks before those already off it.
ClockTempo::Deviation ClockTempo::Deviate(std::int64_t frame, std::int64_t number) const {
  const std::size_t nBase = m_nCount - m_nStreak;
  if (nBase < kMinTicks) return {};
  const Trimmed trimmed = TrimmedFit(0, nBase);
  const PointFit& fit = trimmed.fit;
  const double x = static_cast<double>(number - m_aNumbers[m_nFirst]);
  const double expected = fit.dMeanTime + fit.dSlope * (x - fit.dMeanX);
  const double residual = static_cast<double>(frame - m_aFrames[m_nFirst]) - expected;
  const double threshold = std::max(kMinDeviationFrames, 4.0 * trimmed.dScatter);
  return {.bOff = std::abs(residual) > threshold, .bLate = residual > 0.0, .dThreshold = threshold};
}

// Before there is a fit to number ticks by, the median interval so far is
// the tick (a lost tick lengthens one interval, a late one shortens the next;
// neither moves the median): an interval of 1.75 of it or more is that many
// ticks, rounded, unless a short one follows it (then its tick came late).
// Numbered afresh with each tick.
void ClockTempo::NumberFirstTicks() {
  std::array<std::int64_t, kMinTicks> intervals{};
  const std::size_t n = m_nCount - 1;
  for (std::size_t i = 1; i < m_nCount; ++i) {
    intervals[i - 1] =
        m_aFrames[(m_nFirst + i) % kWindow] - m_aFrames[(m_nFirst + i - 1) % kWindow];
  }
  std::array<std::int64_t, kMinTicks> sorted = intervals;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n / 2),
                   sorted.begin() + static_cast<std::ptrdiff_t>(n));
  const std::int64_t median = sorted[n / 2];
  if (median <= 0) return;
  for (std::size_t i = 1; i < m_nCount; ++i) {
    const double ratio = static_cast<double>(intervals[i - 1]) / static_cast<double>(median);
    // A long interval followed by a short one is a late tick, not lost ones.
    const bool lateBunchFollows = i < n && 2 * intervals[i] < median;
    const double ticks = ratio >= 1.75 && !lateBunchFollows
                             ? std::min(std::round(ratio), static_cast<double>(kMaxLostTicks + 1))
                             : 1.0;
    m_aNumbers[(m_nFirst + i) % kWindow] =
        m_aNumbers[(m_nFirst + i - 1) % kWindow] + static_cast<std::int64_t>(ticks);
  }
}

void ClockTempo::Keep(std::int64_t frame, std::int64_t number) {
  if (m_nCount == kWindow) {
    m_nFirst = (m_nFirst + 1) % kWindow;
    --m_nCount;
  }
  m_aFrames[(m_nFirst + m_nCount) % kWindow] = frame;
  m_aNumbers[(m_nFirst + m_nCount) % kWindow] = number;
  ++m_nCount;
}

// The ticks off the fit were late or early deliveries (a busy machine), not
// a new tempo: out of the fit with them.
void ClockTempo::DropStreak() {
  m_nCount -= m_nStreak;
  m_nStreak = 0;
}

ClockOutcome ClockTempo::Tick(std::int64_t frame) {
  if (m_latestFrame && frame < *m_latestFrame) return ClockOutcome::Refused;
  const bool silenceBefore = m_latestFrame && static_cast<double>(frame - *m_latestFrame) >
                                                  kSilenceSeconds * m_dSampleRate;
  m_latestFrame = frame;

  if (m_bNewRun || silenceBefore || m_nCount == 0) {
    m_bNewRun = false;
    m_bOutOfRange = false;
    m_bBurstRefused = false;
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
  std::int64_t number = m_aNumbers[latest] + 1;
  if (m_estimateBpm && m_nCount >= kMinTicks && m_nStreak == 0 && !m_bLatestSkipped) {
    // Lost ticks: the gap is k tick lengths and the tick lies on the fit at
    // that place (a late tick, off the fit wherever it is put, stays late).
    const double ticks =
        std::round(static_cast<double>(frame - m_aFrames[latest]) / m_dSlopeFrames);
    if (ticks >= 2.0 && ticks <= static_cast<double>(kMaxLostTicks + 1) &&
        !Deviate(frame, m_aNumbers[latest] + static_cast<std::int64_t>(ticks)).bOff) {
      number = m_aNumbers[latest] + static_cast<std::int64_t>(ticks);
    }
  }
  m_bLatestSkipped = number > m_aNumbers[latest] + 1;

  const Deviation deviation = Deviate(frame, number);
  if (!deviation.bOff) {
    m_bBurstRefused = false;
    if (m_nStreak > 0) DropStreak();
    Keep(frame, number);
  } else {
    if (m_nStreak > 0 && deviation.bLate != m_bStreakLate) DropStreak();
    m_bStreakLate = deviation.bLate;
    Keep(frame, number);
    ++m_nStreak;
    if (m_nStreak >= kChangeTicks) {
      // A new tempo lies on a line of its own as tightly as the old one did;
      // ticks held up by a busy machine come in bunches that do not.
      const std::size_t first = m_nCount - m_nStreak;
      const PointFit own = Fit(first, m_nStreak);
      const double ownBpm = own.dSlope > 0.0 ? BpmOf(own.dSlope) : kMaxBpm * 2.0;
      if (Scatter(first, m_nStreak, own) <= deviation.dThreshold && ownBpm >= kMinBpm &&
          ownBpm <= kMaxBpm) {
        // Keep the streak alone: the interval that leads into it may be
        // part old tempo, part new (or a gap after a storm). Its ticks came
        // one after another, so they are numbered so.
        m_nFirst = (m_nFirst + first) % kWindow;
        m_nCount = m_nStreak;
        for (std::size_t i = 1; i < m_nCount; ++i) {
          m_aNumbers[(m_nFirst + i) % kWindow] =
              m_aNumbers[m_nFirst] + static_cast<std::int64_t>(i);
        }
        m_nStreak = 0;
      } else {
        DropStreak();
        // A storm (or a bunch at one frame) is refused in words; the next
        // tick back on the fit clears it.
        if (ownBpm > kMaxBpm) m_bBurstRefused = true;
      }
    }
  }
  if (m_nCount <= kMinTicks) NumberFirstTicks();
  Refit();
  return ClockOutcome::Accepted;
}

void ClockTempo::Refit() {
  const Trimmed trimmed = TrimmedFit(0, m_nCount);
  const PointFit& fit = trimmed.fit;
  if (!(fit.dSlope > 0.0)) {
    m_estimateBpm.reset();  // ticks all at one frame: no tempo, or an infinite one
    m_bOutOfRange = true;
    return;
  }
  const double bpm = BpmOf(fit.dSlope);
  m_estimateBpm = bpm;
  m_dSlopeFrames = fit.dSlope;
  const double scatter =
      trimmed.dRmsScatter >= 0.0 ? trimmed.dRmsScatter : Scatter(0, m_nCount, fit);
  m_dStandardErrorBpm = bpm * scatter / std::sqrt(fit.dSquaresX) / fit.dSlope;
  // Ticks off the fit that are not yet kChangeTicks in a row may be a stray
  // burst rather than a new tempo: the shown tempo waits for them to decide.
  if (m_nCount < kMinTicks || m_nStreak > 0) return;
  // A first few ticks that scatter (jitter, a busy machine) give no figure
  // worth showing yet; a change is shown once it stands four standard errors
  // clear of the shown tempo; four beats of ticks show whatever they give.
  const double settled =
      std::max(kSettledErrorBpm, m_shownBpm ? std::abs(bpm - *m_shownBpm) / 4.0 : 0.0);
  if (m_dStandardErrorBpm > settled && m_nCount < kSettledTicks) return;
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
  if ((m_bOutOfRange || m_bBurstRefused) && !m_bNewRun) return ClockState::OutOfRange;
  if (m_bNewRun || m_nCount < kMinTicks || !m_shownBpm) return ClockState::Waiting;
  return ClockState::Following;
}

}  // namespace notravo
