/*
 * Fits a straight line through timed events, measures how far they scatter from it, and refits
 * without the late ones. FitRobust drives the rest: a plain fit first, then up to three rounds
 * that take residuals from the current line, choose points by them and fit those again. The
 * working arrays of both robust functions hold kMaxLinePoints entries, so callers must not pass
 * more points.
 */
#include "core/line_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace notravo {
namespace {

constexpr double kNormalMadToSigma = 1.4826;  // median |x - median| of a normal, in sigmas
constexpr std::size_t kMinKeptPoints = kMinTrimmedPoints / 2;

// Reorders the values, which must not be empty. An even count gives the upper of the two middle
// values: 3 for {1, 2, 3, 4}.
double Median(std::span<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// 1.4826 times the median distance of the values from their median; the
// values are reordered.
double MadScatter(std::span<double> values, double median) {
  for (double& value : values) value = std::abs(value - median);
  return kNormalMadToSigma * Median(values);
}

}  // namespace

Line FitPoints(std::span<const LinePoint> points) {
  const double count = static_cast<double>(points.size());
  double sumX = 0.0;
  double sumSeconds = 0.0;
  for (const LinePoint& point : points) {
    sumX += point.x;
    sumSeconds += point.seconds;
  }
  Line line{.dMeanX = sumX / count, .dMeanSeconds = sumSeconds / count};
  double sumXSeconds = 0.0;
  for (const LinePoint& point : points) {
    const double dx = point.x - line.dMeanX;
    sumXSeconds += dx * (point.seconds - line.dMeanSeconds);
    line.dSquaresX += dx * dx;
  }
  line.dSlope = sumXSeconds / line.dSquaresX;
  return line;
}

double RmsScatter(std::span<const LinePoint> points, const Line& line) {
  // Two points lie on their own line, and the divisor n - 2 below would be zero.
  if (points.size() < 3) return 0.0;
  double sumSquares = 0.0;
  for (const LinePoint& point : points) {
    const double residual = line.Residual(point);
    sumSquares += residual * residual;
  }
  return std::sqrt(sumSquares / (static_cast<double>(points.size()) - 2.0));
}

double RobustScatter(std::span<const LinePoint> points, const Line& line) {
  if (points.size() < 3) return 0.0;
  std::array<double, kMaxLinePoints> residuals{};
  const std::span<double> values(residuals.data(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) values[i] = line.Residual(points[i]);
  std::array<double, kMaxLinePoints> sorted = residuals;
  const double median = Median(std::span<double>(sorted.data(), points.size()));
  return MadScatter(values, median);
}

RobustLine FitRobust(std::span<const LinePoint> points, double minDeviationSeconds) {
  const std::size_t n = points.size();
  RobustLine robust{.line = FitPoints(points)};
  robust.dScatter = RobustScatter(points, robust.line);
  robust.dRmsScatter = RmsScatter(points, robust.line);
  if (n < kMinTrimmedPoints) return robust;
  std::array<double, kMaxLinePoints> residuals{};
  std::array<double, kMaxLinePoints> scratch{};
  std::array<LinePoint, kMaxLinePoints> kept{};
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < n; ++i) residuals[i] = robust.line.Residual(points[i]);
    // Median and MadScatter reorder their input, while residuals[i] must stay paired with
    // points[i] for the choice below, so they work on a copy.
    std::copy_n(residuals.begin(), n, scratch.begin());
    const double median = Median(std::span<double>(scratch.data(), n));
    std::copy_n(residuals.begin(), n, scratch.begin());
    const double scatter = MadScatter(std::span<double>(scratch.data(), n), median);
    // The floor keeps a nearly perfect fit from rejecting points over tiny deviations: with a
    // minimum of 0.001 s, a scatter of 0.0002 gives 0.001, one of 0.002 gives 0.006.
    const double limit = std::max(minDeviationSeconds, 3.0 * scatter);
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // Each round judges all n points afresh, so a point dropped earlier can return. A limit of
      // 0.002 s keeps residuals from -0.004 to 0.002.
      const bool keep = round == 0 ? residuals[i] <= median
                                   : residuals[i] <= limit && residuals[i] >= -2.0 * limit;
      if (keep) kept[m++] = points[i];
    }
    // Too few points left: the line of the round before stands.
    if (m < kMinKeptPoints) break;
    if (round > 0 && m == n) {  // no point late: the plain fit of them all
      robust = {.line = FitPoints(points), .dScatter = scatter, .dRmsScatter = 0.0};
      // Set separately because it needs the new line, which robust.line holds only after the
      // assignment above.
      robust.dRmsScatter = RmsScatter(points, robust.line);
      break;
    }
    const std::span<const LinePoint> rest(kept.data(), m);
    const Line line = FitPoints(rest);
    if (!(line.dSquaresX > 0.0)) break;
    robust = {.line = line, .dScatter = scatter, .dRmsScatter = RmsScatter(rest, line)};
  }
  return robust;
}

}  // namespace notravo
