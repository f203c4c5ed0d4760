// Least squares of event times against their numbers: the line both tempo
// estimators fit (TapTempo over taps numbered 0, 1, 2, ...; ClockTempo over
// MIDI clock ticks, whose numbers may have gaps).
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

// The same fit where the events' numbers have gaps (MIDI clock ticks lost on
// the way keep their places): xAt(i) and timeAt(i) for i below n, n at least
// 2 with two numbers apart. Both are taken relative to the first event.
struct PointFit {
  double dSlope = 0.0;     // time per number
  double dMeanX = 0.0;     // the numbers' mean, relative to the first
  double dMeanTime = 0.0;  // the times' mean, relative to the first; the line passes through both
  double dSquaresX = 0.0;  // sum((x_i - mean)^2), for the slope's standard error
};

template <typename XAt, typename TimeAt>
PointFit FitPoints(std::size_t n, XAt xAt, TimeAt timeAt) {
  const double count = static_cast<double>(n);
  const double x0 = xAt(std::size_t{0});
  const double t0 = timeAt(std::size_t{0});
  double sumX = 0.0;
  double sumT = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sumX += xAt(i) - x0;
    sumT += timeAt(i) - t0;
  }
  PointFit fit{.dSlope = 0.0, .dMeanX = sumX / count, .dMeanTime = sumT / count, .dSquaresX = 0.0};
  double sumXT = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = xAt(i) - x0 - fit.dMeanX;
    sumXT += dx * (timeAt(i) - t0 - fit.dMeanTime);
    fit.dSquaresX += dx * dx;
  }
  fit.dSlope = sumXT / fit.dSquaresX;
  return fit;
}

}  // namespace notravo
