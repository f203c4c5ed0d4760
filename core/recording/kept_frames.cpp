#include "core/recording/kept_frames.h"

namespace notravo::recording {

void KeptFrames::Push(float value) {
  Append(value, true);
}

void KeptFrames::PushTail(float value) {
  Append(value, false);
}

std::size_t KeptFrames::Covered() const {
  return m_frames.size() * m_nStride + m_nInPartial;
}

void KeptFrames::Append(float value, bool mayHalve) {
  if (m_bFull) return;
  // The tail (some 40 frames) may go past the bound: it is taken back.
  if (mayHalve && m_nInPartial == 0 && m_frames.size() >= kMostFrames) {
    if (m_nStride >= kMostStride) {
      m_bFull = true;  // what arrives from here on is left out
      return;
    }
    Halve();
  }
  m_fPartial += value;
  if (++m_nInPartial < m_nStride) return;
  m_frames.push_back(m_fPartial);
  m_fPartial = 0.0f;
  m_nInPartial = 0;
}

// Reached only with kMostFrames kept and no frame in progress: every frame
// has its pair.
static_assert(KeptFrames::kMostFrames % 2 == 0);
void KeptFrames::Halve() {
  const std::size_t half = m_frames.size() / 2;
  for (std::size_t i = 0; i < half; ++i) m_frames[i] = m_frames[2 * i] + m_frames[2 * i + 1];
  m_frames.resize(half);
  m_nStride *= 2;
}

KeptFrames::Mark KeptFrames::Save() const {
  return {.nFrames = m_frames.size(), .fPartial = m_fPartial, .nInPartial = m_nInPartial};
}

void KeptFrames::CloseTail() {
  if (m_nInPartial == 0) return;
  m_frames.push_back(m_fPartial);
  m_fPartial = 0.0f;
  m_nInPartial = 0;
}

void KeptFrames::Restore(const Mark& mark) {
  m_frames.resize(mark.nFrames);
  m_fPartial = mark.fPartial;
  m_nInPartial = mark.nInPartial;
}

}  // namespace notravo::recording
