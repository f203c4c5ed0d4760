#include "core/merged_clocks.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/line_fit.h"

namespace notravo {

void MergedClocks::Clear() {
  m_nTicks = 0;
  m_nRecent = 0;
  m_nSinceSuspect = kJudgements;
  m_bMerged = false;
}

void MergedClocks::Tick(std::int64_t frame) {
  m_aFrames[m_nTicks % kWindow] = frame;
  ++m_nTicks;
  if (m_nTicks < kWindow || m_nTicks % (kWindow / 2) != 0) return;
  const Judgement judged = Judge();
  // The latest kRecentJudgements, one bit each, the latest lowest.
  m_nRecent = (m_nRecent << 1 | (judged.bAlternates ? 1u : 0u)) & ((1u << kRecentJudgements) - 1u);
  m_nSinceSuspect = judged.bSuspect ? 0 : std::min(m_nSinceSuspect + 1, kJudgements);
  if (m_bMerged) {
    // Parted once the rate changed and the ticks keep close to one line, as
    // one clock's do: ticks lost on the way move the rate of two clocks'
    // ticks too, but those stray as far as ever.
    const bool moved = std::abs(judged.dTickFrames / m_dMergedTickFrames - 1.0) > kRateChange;
    m_bMerged = !(moved && judged.dScatter < kScatter);
    if (!m_bMerged) m_nRecent = 0;  // the one left is judged afresh
  } else if (static_cast<std::size_t>(std::popcount(m_nRecent)) >= kJudgements) {
    m_bMerged = true;
    m_dMergedTickFrames = judged.dTickFrames;
  }
}

MergedClocks::Judgement MergedClocks::Judge() const {
  // The window's ticks, oldest first, relative to the oldest so that the
  // sums hold small numbers.
  const std::size_t first = m_nTicks % kWindow;
  const std::int64_t origin = m_aFrames[first];
  std::array<double, kWindow> y{};
  for (std::size_t i = 0; i < kWindow; ++i) {
    y[i] = static_cast<double>(m_aFrames[(first + i) % kWindow] - origin);
  }
  // Their places: one after another, but an interval well beyond the
  // stream's usual ones (1.75 of its median and 1.5 of its upper quartile)
  // holds lost ticks, as many as its median interval goes into it, each of
  // which keeps its place, so that a lost tick neither breaks the line by a
  // tick nor hides the swing about it. (Where two clocks near one tempo
  // arrive, the intervals spread from none to one clock's tick, and only
  // such a gap counts more than one.)
  std::array<double, kWindow - 1> sorted{};
  for (std::size_t i = 1; i < kWindow; ++i) sorted[i - 1] = y[i] - y[i - 1];
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  const double median = *middle;
  const auto upper = sorted.begin() + static_cast<std::ptrdiff_t>(3 * sorted.size() / 4);
  std::nth_element(middle, upper, sorted.end());
  const double gap = std::max(1.75 * median, 1.5 * *upper);
  std::array<double, kWindow> x{};
  bool bunched = false;  // two ticks at one frame: a busy machine's held-up ticks
  for (std::size_t i = 1; i < kWindow; ++i) {
    const double interval = y[i] - y[i - 1];
    bunched = bunched || interval == 0.0;
    x[i] = x[i - 1] + (median > 0.0 && interval >= gap ? std::round(interval / median) : 1.0);
  }
  Judgement judged;
  judged.dTickFrames = y[kWindow - 1] / x[kWindow - 1];
  if (judged.dTickFrames < kShortestTickSeconds * m_dFramesPerSecond) return judged;
  std::array<LinePoint, kWindow> points{};
  for (std::size_t i = 0; i < kWindow; ++i) {
    points[i] = {.x = x[i], .seconds = y[i] / m_dFramesPerSecond};
  }
  const Line line = FitPoints(points);
  std::array<double, kWindow> e{};
  double squares = 0.0;
  for (std::size_t i = 0; i < kWindow; ++i) {
    e[i] = line.Residual(points[i]);
    squares += e[i] * e[i];
  }
  const double slope = line.dSlope;
  if (!(slope > 0.0) || !(squares > 0.0)) return judged;
  // Their distances swing from one side to the other within a few ticks:
  // the autocorrelation at one of the lags up to kLongestLag well below zero
  // (at one tick where the clocks are near one tempo, at two or three where
  // one is two or three times the other, at up to twelve where one is up to
  // eight times as fast, a sawtooth).
  double least = 0.0;
  for (std::size_t lag = 1; lag <= kLongestLag; ++lag) {
    double lagged = 0.0;
    for (std::size_t i = 0; i + lag < kWindow; ++i) lagged += e[i] * e[i + lag];
    least = std::min(least, lagged / squares);
  }
  const double scatter = std::sqrt(squares / static_cast<double>(kWindow)) / slope;
  judged.dScatter = scatter;
  judged.bAlternates = least < kAlternation && scatter >= kScatter;
  judged.bSuspect =
      judged.bAlternates || (!bunched && least < kSuspectedSwing && scatter >= kSuspectedScatter);
  return judged;
}

}  // namespace notravo
