// Least squares of event times against their numbers 0, 1, 2, ...: the line
// both tempo estimators (TapTempo for taps, ClockTempo for MIDI clock) fit.
//
// Times are taken relative to the first one, so that clock readings far from
// zero never cancel against the small differences the slope depends on. With
// the numbers centred (x_i = i - (n - 1) / 2, which sum to zero) the slope is
// sum(x_i * t_i) / sum(x_i^2), with sum(x_i^2) = n (n^2 - 1) / 12 exact for
// any n a window holds, and the fitted line passes through the mean time at
// the centre. The slope is a weighted mean of the intervals with positive
// weights, so it lies between the shortest and the longest of them.
#pragma once

#include <cstddef>

namespace notravo {

struct LineFit {
  double dSlope = 0.0;       // time per event
  double dCentreTime = 0.0;  // the line at x = (n - 1) / 2, relative to the first time
};

// timeAt(i) gives the time of event i, for i below n; n is at least 2.
template <typename TimeAt>
LineFit FitLine(std::size_t n, TimeAt timeAt) {
  const double count = static_cast<double>(n);
  const double centre = (count - 1.0) / 2.0;
  const double origin = timeAt(std::size_t{0});
  double sumXT = 0.0;
  double sumT = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = timeAt(i) - origin;
    sumXT += (static_cast<double>(i) - centre) * t;
    sumT += t;
  }
  return {.dSlope = sumXT / (count * (count * count - 1.0) / 12.0), .dCentreTime = sumT / count};
}

}  // namespace notravo
