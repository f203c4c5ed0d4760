// The frames of an envelope kept for the analysis at the end, in memory that
// does not grow with the recording: up to kMostFrames at the rate they
// arrive; when a recording needs more, the frames kept are summed in pairs,
// halving the rate kept, and so on down to kMostStride frames in one. What
// arrives after that is left out: the analysis covers the first
// kMostFrames * kMostStride frames (101 minutes at 172 frames a second).
//
// A sum keeps an onset that falls in one frame at its height, and the tempo
// comes from thousands of beats, so a song of 25 minutes or more still gets
// its tempo to the hundredth at half or a quarter of the rate.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace notravo::recording {

class KeptFrames {
 public:
  static constexpr std::size_t kMostFrames = std::size_t{1} << 18;
  static constexpr std::size_t kMostStride = 4;

  void Push(float value);

  // Frames summed into each one kept: 1, 2 or 4.
  std::size_t Stride() const { return m_nStride; }
  // Frames pushed that the kept frames cover.
  std::size_t Covered() const;
  std::span<const float> Frames() const { return m_frames; }
  // Whether frames have been left out.
  bool Full() const { return m_bFull; }

  // What to come back to: frames pushed after a mark (the mean's last frames,
  // which are worked out again when more arrives) are taken back by Restore.
  // Between the two, the frames kept are never summed in pairs, so a mark
  // always finds them as they were (a tail may reach past the bound).
  struct Mark {
    std::size_t nFrames = 0;
    float fPartial = 0.0f;
    std::size_t nInPartial = 0;
  };
  Mark Save() const;
  // Pushes value without summing the kept frames in pairs (after Save).
  void PushTail(float value);
  // Closes the frame in progress, if any, so that Frames() holds it.
  void CloseTail();
  void Restore(const Mark& mark);

 private:
  void Append(float value, bool mayHalve);
  void Halve();

  std::vector<float> m_frames;
  std::size_t m_nStride = 1;
  float m_fPartial = 0.0f;  // the sum of the frame in progress
  std::size_t m_nInPartial = 0;
  bool m_bFull = false;
};

}  // namespace notravo::recording
