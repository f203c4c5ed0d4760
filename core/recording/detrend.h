// The onset envelope with its local mean (over kMeanSeconds, centred) taken
// away and what falls below it set to 0: onsets stand out, a steady hum does
// not. Worked out as the envelope arrives, so that only the result is kept,
// not the envelope too, and kept in bounded memory (kept_frames.h).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/recording/kept_frames.h"

namespace notravo::recording {

inline constexpr double kMeanSeconds = 0.5;

class Detrender {
 public:
  explicit Detrender(double framesPerSecond);

  void Push(float value);

  // Everything pushed, detrended, as kept (Stride() frames summed in each);
  // the last frames, whose mean would reach beyond what was pushed, with the
  // mean over what there is. Until DropTail, nothing more may be pushed.
  std::span<const float> Complete();
  std::size_t Stride() const { return m_out.Stride(); }
  // Frames pushed that Complete's frames cover.
  std::size_t Covered() const { return m_out.Covered(); }
  bool Full() const { return m_out.Full(); }
  // Takes back what Complete added for the last frames.
  void DropTail();

 private:
  std::size_t m_nHalf;
  std::size_t m_nMask;
  std::vector<float> m_ring;  // the last values pushed, by index & m_nMask
  std::size_t m_nPushed = 0;
  std::size_t m_nLo = 0;  // the mean's window is [m_nLo, m_nPushed)
  double m_dSum = 0.0;
  KeptFrames m_out;
  std::size_t m_nFinal = 0;  // frames whose mean is complete, in m_out
  KeptFrames::Mark m_tail;   // m_out before Complete added the last frames
};

// The same for a whole envelope at once.
std::vector<float> Detrended(std::span<const float> envelope, double framesPerSecond);

}  // namespace notravo::recording
