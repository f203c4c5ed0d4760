// The onset envelope with its local mean (over kMeanSeconds, centred) taken
// away and what falls below it set to 0: onsets stand out, a steady hum does
// not. Worked out as the envelope arrives, so that only the result is kept,
// not the envelope too.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace notravo::recording {

inline constexpr double kMeanSeconds = 0.5;

class Detrender {
 public:
  explicit Detrender(double framesPerSecond);

  void Push(float value);

  // Everything pushed, detrended; the last frames, whose mean would reach
  // beyond what was pushed, with the mean over what there is. Until
  // DropTail, nothing more may be pushed.
  std::span<const float> Complete();
  // Takes back what Complete added for the last frames.
  void DropTail();

 private:
  std::size_t m_nHalf;
  std::size_t m_nMask;
  std::vector<float> m_ring;  // the last values pushed, by index & m_nMask
  std::size_t m_nPushed = 0;
  std::size_t m_nLo = 0;  // the mean's window is [m_nLo, m_nPushed)
  double m_dSum = 0.0;
  std::vector<float> m_out;
  std::size_t m_nFinal = 0;  // m_out's frames whose mean is complete
};

// The same for a whole envelope at once.
std::vector<float> Detrended(std::span<const float> envelope, double framesPerSecond);

}  // namespace notravo::recording
