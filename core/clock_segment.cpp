/*
 * Fits a line to ticks from running sums, so no tick is stored and each query solves the line
 * afresh. Begin comes before Add, because it clears the sums and sets the origin and reference
 * that Add measures from.
 */
#include "core/clock_segment.h"

#include <algorithm>
#include <cmath>

namespace notravo {

void ClockSegment::Begin(std::int64_t frame, std::int64_t number, double referenceFrames) {
  *this = {};
  m_firstFrame = frame;
  m_firstNumber = number;
  m_dReference = referenceFrames;
  Add(frame, number);
}

void ClockSegment::Add(std::int64_t frame, std::int64_t number) {
  const auto x = static_cast<double>(number - m_firstNumber);
  // The drift from the reference line: at 500 frames a tick, number 2 arriving 1003 frames after
  // the first gives x 2, y 3.
  const double y = static_cast<double>(frame - m_firstFrame) - m_dReference * x;
  if (m_nCount > 0) {
    const double dx = x - m_dLastX;
    const double dy = y - m_dLastY;
    m_dStepXX += dx * dx;
    m_dStepXY += dx * dy;
    m_dStepYY += dy * dy;
  }
  m_dLastX = x;
  m_dLastY = y;
  ++m_nCount;
  m_dSumX += x;
  m_dSumY += y;
  m_dSumXX += x * x;
  m_dSumXY += x * y;
  m_dSumYY += y * y;
}

ClockSegment::Centred ClockSegment::Moments() const {
  const auto n = static_cast<double>(m_nCount);
  return {.sxx = m_dSumXX - m_dSumX * m_dSumX / n,
          .sxy = m_dSumXY - m_dSumX * m_dSumY / n,
          .syy = m_dSumYY - m_dSumY * m_dSumY / n};
}

double ClockSegment::SlopeFrames() const {
  if (m_nCount < 3) return 0.0;
  const Centred c = Moments();
  // The sums fit the drift alone, so the reference is added back.
  return c.sxx > 0.0 ? m_dReference + c.sxy / c.sxx : 0.0;
}

double ClockSegment::ScatterFrames() const {
  if (m_nCount < 3) return 0.0;
  const Centred c = Moments();
  if (!(c.sxx > 0.0)) return 0.0;
  // Rounding can leave the residual just below 0, whose root would be not-a-number; the fitted
  // slope and height take the 2 from the count.
  return std::sqrt(std::max(0.0, c.Residual()) / (static_cast<double>(m_nCount) - 2.0));
}

double ClockSegment::SlopeErrorFrames() const {
  if (m_nCount < 3) return 0.0;
  const Centred c = Moments();
  return c.sxx > 0.0 ? ScatterFrames() / std::sqrt(c.sxx) : 0.0;
}

double ClockSegment::DurbinWatson() const {
  if (m_nCount < 3) return 2.0;
  const Centred c = Moments();
  if (!(c.sxx > 0.0) || !(c.Residual() > 0.0)) return 2.0;
  // Each step's distance from the line is the step's dy less the line's
  // slope (relative to the reference) times its dx.
  const double b = c.sxy / c.sxx;
  // The sum of (dy - b dx) squared, multiplied out, so the slope may change with later ticks.
  const double steps = m_dStepYY - 2.0 * b * m_dStepXY + b * b * m_dStepXX;
  return std::max(0.0, steps) / c.Residual();
}

}  // namespace notravo
