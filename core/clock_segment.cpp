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

double ClockSegment::SlopeFrames() const {
  if (m_nCount < 3) return 0.0;
  const auto n = static_cast<double>(m_nCount);
  const double sxx = m_dSumXX - m_dSumX * m_dSumX / n;
  if (!(sxx > 0.0)) return 0.0;
  return m_dReference + (m_dSumXY - m_dSumX * m_dSumY / n) / sxx;
}

double ClockSegment::ScatterFrames() const {
  if (m_nCount < 3) return 0.0;
  const auto n = static_cast<double>(m_nCount);
  const double sxx = m_dSumXX - m_dSumX * m_dSumX / n;
  if (!(sxx > 0.0)) return 0.0;
  const double sxy = m_dSumXY - m_dSumX * m_dSumY / n;
  const double syy = m_dSumYY - m_dSumY * m_dSumY / n;
  return std::sqrt(std::max(0.0, syy - sxy * sxy / sxx) / (n - 2.0));
}

double ClockSegment::DurbinWatson() const {
  if (m_nCount < 3) return 2.0;
  const auto n = static_cast<double>(m_nCount);
  const double sxx = m_dSumXX - m_dSumX * m_dSumX / n;
  if (!(sxx > 0.0)) return 2.0;
  const double sxy = m_dSumXY - m_dSumX * m_dSumY / n;
  const double syy = m_dSumYY - m_dSumY * m_dSumY / n;
  const double residual = syy - sxy * sxy / sxx;
  if (!(residual > 0.0)) return 2.0;
  // The line's slope relative to the reference: each step's distance moves
  // by dy - b dx.
  const double b = sxy / sxx;
  const double steps = m_dStepYY - 2.0 * b * m_dStepXY + b * b * m_dStepXX;
  return std::max(0.0, steps) / residual;
}

double ClockSegment::SlopeErrorFrames() const {
  if (m_nCount < 3) return 0.0;
  const auto n = static_cast<double>(m_nCount);
  const double sxx = m_dSumXX - m_dSumX * m_dSumX / n;
  if (!(sxx > 0.0)) return 0.0;
  return ScatterFrames() / std::sqrt(sxx);
}

}  // namespace notravo
