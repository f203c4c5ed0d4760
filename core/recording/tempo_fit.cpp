#include "core/recording/tempo_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace notravo::recording {
namespace {

// A step between beats further than this from a whole number of periods is
// a half-beat hop; swing (a third) and jitter stay inside it.
constexpr double kLeastHalfStep = 0.4;

struct Fit {
  double dSlope = 0.0;      // seconds per beat
  double dIntercept = 0.0;  // seconds at number 0
  double dSquares = 0.0;    // sum of squared residuals
};

Fit FitLine(std::span<const NumberedBeat> beats) {
  Fit fit;
  const double n = static_cast<double>(beats.size());
  if (beats.size() < 2) return fit;
  double mx = 0.0, mt = 0.0;
  for (const auto& b : beats) {
    mx += b.dNumber;
    mt += b.dSeconds;
  }
  mx /= n;
  mt /= n;
  double sxx = 0.0, sxt = 0.0;
  for (const auto& b : beats) {
    sxx += (b.dNumber - mx) * (b.dNumber - mx);
    sxt += (b.dNumber - mx) * (b.dSeconds - mt);
  }
  if (!(sxx > 0.0)) return fit;
  fit.dSlope = sxt / sxx;
  fit.dIntercept = mt - fit.dSlope * mx;
  for (const auto& b : beats) {
    const double r = b.dSeconds - (fit.dIntercept + fit.dSlope * b.dNumber);
    fit.dSquares += r * r;
  }
  return fit;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), middle, v.end());
  return *middle;
}

// A line that most of the beats lie on, whatever the rest do: the median of
// the slopes between pairs of beats (on at most kMostPairedBeats of them,
// evenly spaced) and the median intercept for that slope. A least-squares
// line follows beats that the tracker put a sixteenth off the pulse for
// some bars, and keeps a steady song's tempo half a percent off.
constexpr std::size_t kMostPairedBeats = 200;
Fit MedianLine(std::span<const NumberedBeat> beats) {
  Fit fit;
  const std::size_t stride = (beats.size() + kMostPairedBeats - 1) / kMostPairedBeats;
  std::vector<double> slopes;
  for (std::size_t i = 0; i < beats.size(); i += stride) {
    for (std::size_t j = i + stride; j < beats.size(); j += stride) {
      const double dx = beats[j].dNumber - beats[i].dNumber;
      if (dx > 0.0) slopes.push_back((beats[j].dSeconds - beats[i].dSeconds) / dx);
    }
  }
  if (slopes.empty()) return FitLine(beats);
  fit.dSlope = Median(std::move(slopes));
  std::vector<double> intercepts;
  for (const auto& b : beats) intercepts.push_back(b.dSeconds - fit.dSlope * b.dNumber);
  fit.dIntercept = Median(std::move(intercepts));
  return fit;
}

// Prefix sums for the squared residuals of a line through any run of beats.
class RunSums {
 public:
  explicit RunSums(std::span<const NumberedBeat> beats) : m_x(beats.size() + 1, 0.0) {
    m_xx = m_t = m_tt = m_xt = m_x;
    // Times relative to the whole line keep the sums small.
    const Fit whole = FitLine(beats);
    for (std::size_t i = 0; i < beats.size(); ++i) {
      const double x = beats[i].dNumber - beats.front().dNumber;
      const double t = beats[i].dSeconds - (whole.dIntercept + whole.dSlope * beats[i].dNumber);
      m_x[i + 1] = m_x[i] + x;
      m_xx[i + 1] = m_xx[i] + x * x;
      m_t[i + 1] = m_t[i] + t;
      m_tt[i + 1] = m_tt[i] + t * t;
      m_xt[i + 1] = m_xt[i] + x * t;
    }
  }
  // Squared residuals of the best line through beats [a, b).
  double Squares(std::size_t a, std::size_t b) const {
    const double n = static_cast<double>(b - a);
    const double sx = m_x[b] - m_x[a], sxx = m_xx[b] - m_xx[a];
    const double st = m_t[b] - m_t[a], stt = m_tt[b] - m_tt[a], sxt = m_xt[b] - m_xt[a];
    const double vxx = sxx - sx * sx / n;
    const double vtt = stt - st * st / n;
    const double vxt = sxt - sx * st / n;
    if (!(vxx > 0.0)) return std::max(0.0, vtt);
    return std::max(0.0, vtt - vxt * vxt / vxx);
  }

 private:
  std::vector<double> m_x, m_xx, m_t, m_tt, m_xt;
};

// The scatter of single beats about a smooth line: from second differences,
// which a ramp leaves near zero and a section change touches only once.
double Scatter(std::span<const NumberedBeat> beats) {
  std::vector<double> d;
  for (std::size_t i = 1; i + 1 < beats.size(); ++i) {
    const double dx1 = beats[i].dNumber - beats[i - 1].dNumber;
    const double dx2 = beats[i + 1].dNumber - beats[i].dNumber;
    if (dx1 != 1.0 || dx2 != 1.0) continue;
    d.push_back(std::abs(beats[i + 1].dSeconds - 2.0 * beats[i].dSeconds + beats[i - 1].dSeconds));
  }
  // For independent scatter s, a second difference has deviation s * sqrt(6).
  return 1.4826 * Median(d) / std::sqrt(6.0);
}

double Bpm(double secondsPerBeat) {
  return secondsPerBeat > 0.0 ? 60.0 / secondsPerBeat : 0.0;
}

}  // namespace

std::vector<NumberedBeat> NumberBeats(std::span<const Beat> beats, const LocalPeriods& periodAt,
                                      double fps) {
  std::vector<NumberedBeat> out;
  if (beats.empty()) return out;
  std::vector<double> strengths;
  for (const Beat& b : beats) strengths.push_back(b.fStrength);
  const double floor = 0.25 * Median(strengths);
  double number = 0.0;
  double lastFrame = -1.0;
  for (const Beat& b : beats) {
    const auto frame = static_cast<std::size_t>(
        std::clamp(b.dFrame, 0.0, static_cast<double>(periodAt.size() - 1)));
    const double period = periodAt[frame];
    if (lastFrame >= 0.0) {
      const double steps = (b.dFrame - lastFrame) / period;
      if (steps < 0.75) continue;
      // A step of a whole number of periods and a half is the tracker
      // moving to the offbeat while the music kept its time: the beats after
      // it keep their place on the line through those before.
      const double whole = std::max(1.0, std::round(steps));
      number += std::abs(steps - whole) > kLeastHalfStep ? std::round(2.0 * steps) / 2.0 : whole;
    }
    lastFrame = b.dFrame;
    if (b.fStrength <= floor) continue;  // numbered, not fitted: no onset there
    out.push_back({.dSeconds = b.dFrame / fps, .dNumber = number});
  }
  return out;
}

double FitBpm(std::span<const NumberedBeat> beats) {
  if (beats.size() < 2) return 0.0;
  // First the beats far from the line most of them lie on are left out: more
  // than three deviations of theirs from it (at least 10 ms), the deviation
  // taken from the median distance, which the few beats astray do not move,
  // and a live band's drift about its mean tempo does.
  const Fit median = MedianLine(beats);
  const auto distance = [&median](const NumberedBeat& b) {
    return std::abs(b.dSeconds - (median.dIntercept + median.dSlope * b.dNumber));
  };
  std::vector<double> distances;
  for (const auto& b : beats) distances.push_back(distance(b));
  const double medianLimit = std::max(0.010, 3.0 * 1.4826 * Median(distances));
  std::vector<NumberedBeat> kept;
  for (const auto& b : beats) {
    if (distance(b) <= medianLimit) kept.push_back(b);
  }
  if (kept.size() < 2) kept.assign(beats.begin(), beats.end());
  Fit fit = FitLine(kept);
  // Then twice: beats more than three times the scatter (at least 10 ms) off
  // the line are left out, as the onsets of fills and flams would pull it.
  for (int round = 0; round < 2; ++round) {
    const double rms = std::sqrt(fit.dSquares / static_cast<double>(kept.size()));
    const double limit = std::max(0.010, 3.0 * rms);
    std::vector<NumberedBeat> next;
    for (const auto& b : kept) {
      if (std::abs(b.dSeconds - (fit.dIntercept + fit.dSlope * b.dNumber)) <= limit)
        next.push_back(b);
    }
    if (next.size() < 2 || next.size() == kept.size()) break;
    kept.swap(next);
    fit = FitLine(kept);
  }
  return Bpm(fit.dSlope);
}

TempoShape FitTempo(std::span<const NumberedBeat> beats) {
  TempoShape shape;
  const std::size_t n = beats.size();
  if (n < kMinBeats) return shape;
  const double scatter = std::max(0.004, Scatter(beats));
  shape.dSpreadSeconds = scatter;

  // Dynamic programming over where one line ends and the next begins: each
  // line costs its squared residuals in units of the scatter, plus a price
  // for a line of its own; a line holds at least kMinBeats beats. A long
  // recording is judged on a thinned set of beats.
  const std::size_t stride = n > 3000 ? (n + 2999) / 3000 : 1;
  std::vector<NumberedBeat> thinned;
  for (std::size_t i = 0; i < n; i += stride) thinned.push_back(beats[i]);
  const std::size_t m = thinned.size();
  const std::size_t minRun = std::max<std::size_t>(4, std::min(kMinSectionBeats, n / 2) / stride);
  const RunSums sums(thinned);
  const double unit = scatter * scatter;
  constexpr double kLinePrice = 60.0;
  std::vector<double> cost(m + 1, std::numeric_limits<double>::infinity());
  std::vector<std::size_t> from(m + 1, 0);
  cost[0] = 0.0;
  for (std::size_t b = minRun; b <= m; ++b) {
    for (std::size_t a = 0; a + minRun <= b; ++a) {
      if (!std::isfinite(cost[a])) continue;
      if (a != 0 && a < minRun) continue;
      const double c = cost[a] + sums.Squares(a, b) / unit + kLinePrice;
      if (c < cost[b]) {
        cost[b] = c;
        from[b] = a;
      }
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // [a, b) of thinned
  for (std::size_t b = m; b > 0; b = from[b]) runs.emplace_back(from[b], b);
  std::reverse(runs.begin(), runs.end());

  struct Run {
    double start, end, bpm;
    std::size_t a, b;  // of thinned
  };
  std::vector<Run> lines;
  for (const auto& [a, b] : runs) {
    const std::span<const NumberedBeat> part(thinned.data() + a, b - a);
    lines.push_back({part.front().dSeconds, part.back().dSeconds, FitBpm(part), a, b});
  }
  // Neighbouring lines within 1.5 % of each other are one tempo: a beat that
  // came out late bends the line without changing the tempo.
  std::vector<Run> merged;
  for (const Run& r : lines) {
    if (!merged.empty() && std::abs(r.bpm / merged.back().bpm - 1.0) < 0.015) {
      Run& last = merged.back();
      last.end = r.end;
      last.b = r.b;
      last.bpm = FitBpm({thinned.data() + last.a, last.b - last.a});
      continue;
    }
    merged.push_back(r);
  }
  // Beats folded into a line as astray (below) are part of its section but
  // not of its tempo.
  std::vector<bool> astray(m, false);
  const auto fitKept = [&](std::size_t a, std::size_t b) {
    std::vector<NumberedBeat> kept;
    for (std::size_t t = a; t < b; ++t) {
      if (!astray[t]) kept.push_back(thinned[t]);
    }
    return FitBpm(kept);
  };
  // Lines first..last become one, the beats of line `stray` among them
  // astray.
  const auto fold = [&](std::size_t first, std::size_t last, std::size_t stray) {
    std::fill(astray.begin() + static_cast<std::ptrdiff_t>(merged[stray].a),
              astray.begin() + static_cast<std::ptrdiff_t>(merged[stray].b), true);
    merged[first].end = merged[last].end;
    merged[first].b = merged[last].b;
    merged[first].bpm = fitKept(merged[first].a, merged[first].b);
    merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(first + 1),
                 merged.begin() + static_cast<std::ptrdiff_t>(last + 1));
  };
  // Whether a line holds too few beats for a section of its own, and lies
  // within 4 % of the tempo of the line beside it.
  const auto strays = [&](const Run& line, const Run& beside) {
    return (line.b - line.a) * stride < kShortestExcursionBeats &&
           std::abs(line.bpm / beside.bpm - 1.0) < 0.04;
  };
  // A short line between two of one tempo, and near it, is beats the
  // tracker placed badly for a few bars (a fill, a break), not a section of
  // its own: a tempo change and back again holds longer and moves further.
  for (std::size_t i = 1; i + 1 < merged.size();) {
    if (strays(merged[i], merged[i - 1]) &&
        std::abs(merged[i + 1].bpm / merged[i - 1].bpm - 1.0) < 0.015) {
      fold(i - 1, i + 1, i);
    } else {
      ++i;
    }
  }
  // So is a short line at either end, near its one neighbour: the first or
  // last bars, where the beats are fewer and weaker (an intro, a fade, a
  // tail of reverb).
  if (merged.size() >= 2 && strays(merged.back(), merged[merged.size() - 2])) {
    fold(merged.size() - 2, merged.size() - 1, merged.size() - 1);
  }
  if (merged.size() >= 2 && strays(merged.front(), merged[1])) fold(0, 1, 0);
  // Three or more lines in a row whose tempos move one way in small steps
  // are a ramp, said from its first tempo to its last.
  for (std::size_t i = 0; i < merged.size();) {
    std::size_t j = i + 1;
    if (merged.size() - i >= 3) {
      const double direction = merged[i + 1].bpm - merged[i].bpm;
      while (j < merged.size()) {
        const double step = merged[j].bpm - merged[j - 1].bpm;
        if (step * direction <= 0.0 || std::abs(step) / merged[j - 1].bpm > 0.08) break;
        ++j;
      }
    }
    if (j - i >= 3) {
      shape.sections.push_back({.dStartSeconds = merged[i].start,
                                .dEndSeconds = merged[j - 1].end,
                                .dStartBpm = merged[i].bpm,
                                .dEndBpm = merged[j - 1].bpm});
    } else {
      j = i + 1;
      shape.sections.push_back({.dStartSeconds = merged[i].start,
                                .dEndSeconds = merged[i].end,
                                .dStartBpm = merged[i].bpm,
                                .dEndBpm = merged[i].bpm});
    }
    i = j;
  }
  // A steady tempo is fitted over every beat, not the thinned ones (those
  // astray left out).
  if (shape.sections.size() == 1 && !shape.sections.front().IsRamp()) {
    double bpm = 0.0;
    if (std::find(astray.begin(), astray.end(), true) == astray.end()) {
      bpm = FitBpm(beats);
    } else {
      std::vector<NumberedBeat> kept;
      for (std::size_t j = 0; j < n; ++j) {
        if (!astray[std::min(m - 1, j / stride)]) kept.push_back(beats[j]);
      }
      bpm = FitBpm(kept);
    }
    shape.sections.front().dStartBpm = shape.sections.front().dEndBpm = bpm;
  }
  return shape;
}

}  // namespace notravo::recording
