/*
 * Subtracts a centred mean from a stream, using one running sum over a ring of recent values. Push
 * emits a frame once m_nHalf later values are in. Complete works out the rest on copies of the sum
 * and window start, so DropTail has only the output to restore.
 */
#include "core/recording/detrend.h"

#include <algorithm>

namespace notravo::recording {

Detrender::Detrender(double fps) : m_nHalf(static_cast<std::size_t>(kMeanSeconds * fps / 2.0)) {
  // One slot more than the window's 2 * m_nHalf + 1, because the value leaving it is subtracted
  // after the new one is written: a half of 43 needs 88, so 128.
  std::size_t size = 1;
  while (size < 2 * m_nHalf + 2) size <<= 1;
  m_ring.assign(size, 0.0f);
  m_nMask = size - 1;
}

void Detrender::Push(float value) {
  m_ring[m_nPushed & m_nMask] = value;
  m_dSum += value;
  ++m_nPushed;
  // The frame whose window now ends with this value; the additions and
  // subtractions come in the order Detrended makes them, so both give the
  // same bits.
  if (m_nPushed < m_nHalf + 1) return;
  // With a half of 43, the 44th value completes frame 0.
  const std::size_t t = m_nPushed - m_nHalf - 1;
  const std::size_t wantLo = t > m_nHalf ? t - m_nHalf : 0;
  for (; m_nLo < wantLo; ++m_nLo) m_dSum -= m_ring[m_nLo & m_nMask];
  const double mean = m_dSum / static_cast<double>(m_nPushed - m_nLo);
  m_out.Push(static_cast<float>(std::max(0.0, m_ring[t & m_nMask] - mean)));
  m_nFinal = t + 1;
}

std::span<const float> Detrender::Complete() {
  m_tail = m_out.Save();
  double sum = m_dSum;
  std::size_t lo = m_nLo;
  for (std::size_t t = m_nFinal; t < m_nPushed; ++t) {
    const std::size_t wantLo = t > m_nHalf ? t - m_nHalf : 0;
    for (; lo < wantLo; ++lo) sum -= m_ring[lo & m_nMask];
    const double mean = sum / static_cast<double>(m_nPushed - lo);
    m_out.PushTail(static_cast<float>(std::max(0.0, m_ring[t & m_nMask] - mean)));
  }
  m_out.CloseTail();
  return m_out.Frames();
}

void Detrender::DropTail() {
  m_out.Restore(m_tail);
}

std::vector<float> Detrended(std::span<const float> envelope, double fps) {
  Detrender detrender(fps);
  for (const float v : envelope) detrender.Push(v);
  const std::span<const float> whole = detrender.Complete();
  return {whole.begin(), whole.end()};
}

}  // namespace notravo::recording
