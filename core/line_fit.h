// Least squares of event times against their numbers: the line both tempo
// estimators fit (TapTempo over taps numbered 0, 1, 2, ...; ClockTempo over
// MIDI clock ticks, whose numbers may have gaps, with the robust helpers
// below).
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
#include <span>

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

// The robust line of the MIDI clock estimator: points (number, seconds), the
// numbers with gaps where events were lost (they keep their places). Every
// threshold is in seconds, so a clock read in JACK frames and one read in the
// page's microseconds are judged alike. Points are given relative to the first
// one (its number and time 0), so that times far from zero never cancel
// against the small differences the slope depends on.
inline constexpr std::size_t kMaxLinePoints = 256;

struct LinePoint {
  double x = 0.0;        // the event's number
  double seconds = 0.0;  // its time
};

struct Line {
  double dSlope = 0.0;  // seconds per number
  double dMeanX = 0.0;  // the line passes through (dMeanX, dMeanSeconds)
  double dMeanSeconds = 0.0;
  double dSquaresX = 0.0;  // sum((x_i - mean)^2), for the slope's standard error

  double At(double x) const { return dMeanSeconds + dSlope * (x - dMeanX); }
  // The one residual: how much later than the line the point lies.
  double Residual(const LinePoint& point) const { return point.seconds - At(point.x); }
};

// Least squares over 2 to kMaxLinePoints points with two numbers apart.
Line FitPoints(std::span<const LinePoint> points);

// The root-mean-square residual with two degrees of freedom taken by the
// line (0 below three points): the scatter a standard error is made of.
double RmsScatter(std::span<const LinePoint> points, const Line& line);

// The one robust scatter: 1.4826 times the median distance of the residuals
// from their median, which is the standard deviation for normal scatter and
// is not widened by a minority of points far off (ticks held up and
// delivered in a bunch). 0 below three points.
double RobustScatter(std::span<const LinePoint> points, const Line& line);

struct RobustLine {
  Line line;
  double dScatter = 0.0;     // robust, of the points fitted
  double dRmsScatter = 0.0;  // root mean square of the points the line rests on
};

// The line without points that came late: events held up by a busy machine
// only ever come after their places. From kMinTrimmedPoints points on, the
// earlier half is fitted alone first (late points are never early), which
// finds the grid even where late points are most of them; then, twice, the
// points within max(minDeviationSeconds, 3 robust scatters) late or twice
// that early are fitted again. Fewer points: the plain fit.
inline constexpr std::size_t kMinTrimmedPoints = 12;
RobustLine FitRobust(std::span<const LinePoint> points, double minDeviationSeconds);

}  // namespace notravo
