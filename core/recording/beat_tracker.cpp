#include "core/recording/beat_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace notravo::recording {
namespace {

// The time of the peak nearest to frame, refined by a parabola through it
// and its neighbours: onsets fall between frames.
double RefinedPeak(std::span<const float> x, std::size_t frame) {
  std::size_t best = frame;
  const std::size_t lo = frame >= 2 ? frame - 2 : 0;
  const std::size_t hi = std::min(x.size() - 1, frame + 2);
  for (std::size_t i = lo; i <= hi; ++i) {
    if (x[i] > x[best]) best = i;
  }
  if (best == 0 || best + 1 >= x.size()) return static_cast<double>(best);
  const double a = x[best - 1], b = x[best], c = x[best + 1];
  const double denominator = a - 2.0 * b + c;
  if (denominator >= 0.0) return static_cast<double>(best);
  const double offset = std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5);
  return static_cast<double>(best) + offset;
}

}  // namespace

double LocalPeriods::operator[](std::size_t frame) const {
  if (tempos.empty() || nHopFrames == 0) return 60.0 * dFramesPerSecond / dFallbackBpm;
  const double fromFirst = static_cast<double>(frame) - static_cast<double>(nWindowFrames) / 2.0;
  const double w = std::round(fromFirst / static_cast<double>(nHopFrames));
  const auto window =
      static_cast<std::size_t>(std::clamp(w, 0.0, static_cast<double>(tempos.size() - 1)));
  return 60.0 * dFramesPerSecond / tempos[window];
}

double LocalPeriods::Longest() const {
  const double slowest =
      tempos.empty() ? dFallbackBpm : *std::min_element(tempos.begin(), tempos.end());
  return 60.0 * dFramesPerSecond / slowest;
}

std::vector<Beat> TrackBeats(std::span<const float> x, const LocalPeriods& periodAt,
                             double tightness) {
  const std::size_t n = x.size();
  std::vector<Beat> beats;
  if (n < 8) return beats;
  double mean = 0.0, squares = 0.0;
  for (float v : x) {
    mean += v;
    squares += static_cast<double>(v) * v;
  }
  mean /= static_cast<double>(n);
  const double deviation = std::sqrt(std::max(0.0, squares / static_cast<double>(n) - mean * mean));
  if (!(deviation > 0.0)) return beats;
  const double scale = 1.0 / deviation;

  // A beat looks back at most two periods, so the scores are kept for the
  // longest two periods only (a ring), not for every frame.
  const std::size_t reach = static_cast<std::size_t>(std::lround(periodAt.Longest() * 2.0)) + 2;
  std::size_t ring = 1;
  while (ring < reach) ring <<= 1;
  const std::size_t mask = ring - 1;
  std::vector<double> score(ring, 0.0);
  // How far back each frame's best beat before it lies, 0 for none: two
  // periods at most, which 16 bits hold.
  std::vector<std::uint16_t> back(n, 0);
  // The price of each interval from nearest to farthest, for the period in
  // force; periods change once a window, so the table is made rarely.
  std::vector<double> price;
  double pricedPeriod = -1.0;
  std::int64_t nearest = 0, farthest = 0;
  for (std::size_t t = 0; t < n; ++t) {
    const double period = periodAt[t];
    if (period != pricedPeriod) {
      pricedPeriod = period;
      nearest = std::max<std::int64_t>(1, std::lround(period * 0.5));
      farthest = std::clamp<std::int64_t>(std::lround(period * 2.0), nearest, 65535);
      price.resize(static_cast<std::size_t>(farthest - nearest + 1));
      for (std::int64_t d = nearest; d <= farthest; ++d) {
        const double ratio = std::log(static_cast<double>(d) / period);
        price[static_cast<std::size_t>(d - nearest)] = tightness * ratio * ratio;
      }
    }
    double best = 0.0;  // starting a new sequence here costs nothing
    std::uint16_t bestBack = 0;
    const auto now = static_cast<std::int64_t>(t);
    for (std::int64_t d = std::min(farthest, now); d >= nearest; --d) {
      const double candidate = score[static_cast<std::size_t>(now - d) & mask] -
                               price[static_cast<std::size_t>(d - nearest)];
      if (candidate > best) {
        best = candidate;
        bestBack = static_cast<std::uint16_t>(d);
      }
    }
    score[t & mask] = x[t] * scale + best;
    back[t] = bestBack;
  }
  // The sequence ends at the best score within the last period.
  const auto lastPeriod = static_cast<std::size_t>(std::max(1.0, periodAt[n - 1]));
  std::size_t end = n - 1;
  for (std::size_t t = n > lastPeriod ? n - lastPeriod : 0; t < n; ++t) {
    if (score[t & mask] > score[end & mask]) end = t;
  }
  std::vector<std::size_t> frames;
  for (std::size_t t = end;; t -= back[t]) {
    frames.push_back(t);
    if (back[t] == 0) break;
  }
  std::reverse(frames.begin(), frames.end());
  beats.reserve(frames.size());
  for (std::size_t f : frames) {
    beats.push_back({.dFrame = RefinedPeak(x, f), .fStrength = x[f]});
  }
  return beats;
}

}  // namespace notravo::recording
