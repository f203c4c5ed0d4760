#include "core/merged_clocks.h"

#include <algorithm>
#include <cmath>

namespace notravo {

void MergedClocks::Clear() {
  m_nTicks = 0;
  m_nFound = 0;
  m_nSinceAlternating = kJudgements;
  m_bMerged = false;
}

void MergedClocks::Tick(std::int64_t frame) {
  m_aFrames[m_nTicks % kWindow] = frame;
  ++m_nTicks;
  if (m_nTicks < kWindow || m_nTicks % (kWindow / 2) != 0) return;
  const Judgement judged = Judge();
  m_nFound = judged.bAlternates ? m_nFound + 1 : 0;
  m_nSinceAlternating = judged.bAlternates ? 0 : std::min(m_nSinceAlternating + 1, kJudgements);
  if (m_bMerged) {
    m_bMerged = std::abs(judged.dTickFrames / m_dMergedTickFrames - 1.0) <= kRateChange;
  } else if (m_nFound >= kJudgements) {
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
  Judgement judged;
  judged.dTickFrames = y[kWindow - 1] / static_cast<double>(kWindow - 1);
  if (judged.dTickFrames < kShortestTickSeconds * m_dFramesPerSecond) return judged;
  constexpr double kMeanX = (static_cast<double>(kWindow) - 1.0) / 2.0;
  double meanY = 0.0;
  for (const double v : y) meanY += v;
  meanY /= static_cast<double>(kWindow);
  double sxx = 0.0, sxy = 0.0;
  for (std::size_t i = 0; i < kWindow; ++i) {
    const double x = static_cast<double>(i) - kMeanX;
    sxx += x * x;
    sxy += x * (y[i] - meanY);
  }
  const double slope = sxy / sxx;
  std::array<double, kWindow> e{};
  double squares = 0.0;
  for (std::size_t i = 0; i < kWindow; ++i) {
    e[i] = y[i] - meanY - slope * (static_cast<double>(i) - kMeanX);
    squares += e[i] * e[i];
  }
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
  judged.bAlternates = least < kAlternation && scatter >= kScatter;
  return judged;
}

}  // namespace notravo
