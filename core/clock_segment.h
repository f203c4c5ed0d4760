// The line through every tick a clock kept since its tempo last changed: a
// least-squares fit that grows with the ticks in constant memory, so that a
// clock with jitter is judged on all the evidence its steady tempo gave, not
// on the last few beats alone. Its standard error falls as the ticks' count
// to the power 1.5, which is what fixes a jittered clock's tempo to its
// hundredths.
//
// Frames are taken relative to the segment's first tick, and times relative
// to a reference line through it (the tick length the clock had when the
// segment began), so the sums hold small numbers however long it runs.
#pragma once

#include <cstdint>

namespace notravo {

class ClockSegment {
 public:
  // The first tick (frame, number) and the tick length, in frames, to
  // reckon from.
  void Begin(std::int64_t frame, std::int64_t number, double referenceFrames);
  void Add(std::int64_t frame, std::int64_t number);

  std::int64_t Count() const { return m_nCount; }
  // Frames per tick, and its standard error; 0 below three ticks.
  double SlopeFrames() const;
  double SlopeErrorFrames() const;
  // The ticks' root-mean-square distance from the line, in frames.
  double ScatterFrames() const;
  // The Durbin-Watson statistic of the ticks' distances from the line, tick
  // after tick: about 2 where each tick strays on its own (jitter of its
  // place), near 0 where each follows on from the one before (a clock whose
  // intervals wander, a tempo that moves). 2 below three ticks.
  double DurbinWatson() const;

 private:
  // The sums about the means: of x squared, x times y, y squared.
  struct Centred {
    double sxx = 0.0;
    double sxy = 0.0;
    double syy = 0.0;
    double Residual() const { return syy - sxy * sxy / sxx; }
  };
  Centred Moments() const;

  std::int64_t m_firstFrame = 0;
  std::int64_t m_firstNumber = 0;
  double m_dReference = 0.0;
  std::int64_t m_nCount = 0;
  double m_dSumX = 0.0;
  double m_dSumY = 0.0;
  double m_dSumXX = 0.0;
  double m_dSumXY = 0.0;
  double m_dSumYY = 0.0;
  // Of the steps from each tick to the next.
  double m_dLastX = 0.0;
  double m_dLastY = 0.0;
  double m_dStepXX = 0.0;
  double m_dStepXY = 0.0;
  double m_dStepYY = 0.0;
};

}  // namespace notravo
