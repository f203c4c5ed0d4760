#include "core/recording/periodicity.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <unsupported/Eigen/FFT>

#include "core/recording/recording_tempo.h"

namespace notravo::recording {
namespace {

// A window whose detrended envelope averages below this holds no onsets
// (a held tone, silence: only the flux of rounding).
constexpr float kSoundingLevel = 0.05f;
// ... and a window whose strongest onset is below this has none a person
// hears as one: a held tone's flux stays below 2, three sines beating inside
// each frame reach 8 (a pattern that repeats, but where nothing begins),
// legato strings' soft entries 18 and a drum hit over 50, at any level.
constexpr float kLeastOnsetPeak = 12.0f;
// ... and a window holding fewer onsets that strong than this has no pulse
// of its own to show: a tone that begins once and then glides (a sweep
// crossing the spectrum's bins) keeps a pattern below every onset heard, and
// one onset heard must not let that pattern count. (A pulse of 30 BPM still
// puts four beats in a window.)
constexpr std::size_t kLeastHeardOnsets = 4;
// How much more the low band must repeat after eight beats than after four
// for the level's bar to be eight beats long.
constexpr double kBarOfEight = 1.8;
// A level at which the low band repeats more than at half of it has the kick
// and the bass on its beats, and scores up to this share more. A bass riff
// repeats at its own length (two beats, a dotted quarter) far more than any
// beat does, and beyond this lifted that length over the beat: a speed
// garage bass under a kick on every beat at 130 read as 65, a techno riff
// in dotted eighths at 133 as 66.5.
constexpr double kMostLowAccent = 0.4;
// A beat syncopated by a quarter is drum and bass's two-step, at half the
// DAW's tempo, up to this tempo for the level twice as fast (drum and bass
// runs from 160 to 180); above it, it is a slower beat's own figure of
// sixteenths, the 3-3-2 of afroswing or dembow, read at double before.
constexpr double kFastestTwoStepBpm = 180.0;
// In six, the eighths between the dotted quarters are played softer than
// them, beyond the drums: at most this share of the beat's onsets without
// cymbals (waltzes play their second and third beats at 0.38 and more).
constexpr double kInnerEighthsOfSix = 0.33;

std::size_t NextPowerOfTwo(std::size_t n) {
  std::size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

// The autocorrelation at a fractional lag, linearly interpolated.
double At(std::span<const float> acf, double lag) {
  if (lag < 0.0) return 0.0;
  const auto i = static_cast<std::size_t>(lag);
  if (i + 1 >= acf.size()) return 0.0;
  const double f = lag - static_cast<double>(i);
  return (1.0 - f) * acf[i] + f * acf[i + 1];
}

// The tempo with the best comb score within a factor of spread of bpm.
double RefinedPeak(std::span<const float> acf, double fps, double bpm, double spread) {
  double best = bpm;
  double bestScore = -std::numeric_limits<double>::infinity();
  for (double b = bpm / spread; b <= bpm * spread; b *= 1.001) {
    const double score = CombScore(acf, fps, b);
    if (score > bestScore) {
      bestScore = score;
      best = b;
    }
  }
  return best;
}

}  // namespace

double WindowedAcf::WindowCentreSeconds(std::size_t window) const {
  return (static_cast<double>(window * nHopFrames) + static_cast<double>(nWindowFrames) / 2.0) /
         dFramesPerSecond;
}

namespace {

// One window's autocorrelation at a time, with the FFT and buffers it needs.
class WindowAutocorrelator {
 public:
  WindowAutocorrelator(std::size_t windowFrames, std::size_t lags)
      : m_nWindowFrames(windowFrames), m_nLags(lags), m_padded(NextPowerOfTwo(2 * windowFrames)) {
    m_fft.SetFlag(Eigen::FFT<float>::HalfSpectrum);
  }

  // acf (nLags long, zero beyond the window's half) of the window w, whose
  // mean is taken away so that a dense texture does not look like a strong
  // periodicity at every lag. False, with acf all zero, for a window that is
  // flat throughout.
  bool Compute(std::span<const float> w, double mean, std::vector<float>& acf) {
    std::fill(m_padded.begin(), m_padded.end(), 0.0f);
    for (std::size_t i = 0; i < m_nWindowFrames; ++i) {
      m_padded[i] = static_cast<float>(w[i] - mean);
    }
    m_fft.fwd(m_spectrum, m_padded);
    for (auto& bin : m_spectrum) bin = std::norm(bin);
    m_fft.inv(m_power, m_spectrum);
    std::fill(acf.begin(), acf.end(), 0.0f);
    const double zero = m_power[0] / static_cast<double>(m_nWindowFrames);
    if (!(zero > 0.0)) return false;
    for (std::size_t lag = 0; lag < m_nLags; ++lag) {
      const double unbiased = m_power[lag] / static_cast<double>(m_nWindowFrames - lag);
      acf[lag] = static_cast<float>(unbiased / zero);
    }
    return true;
  }

 private:
  std::size_t m_nWindowFrames;
  std::size_t m_nLags;
  Eigen::FFT<float> m_fft;
  std::vector<float> m_padded;
  std::vector<std::complex<float>> m_spectrum;
  std::vector<float> m_power;
};

// The onsets a person hears as such in w: each rise through kLeastOnsetPeak.
std::size_t HeardOnsets(std::span<const float> w) {
  std::size_t count = 0;
  bool above = false;
  for (const float v : w) {
    if (v >= kLeastOnsetPeak && !above) ++count;
    above = v >= kLeastOnsetPeak;
  }
  return count;
}

double Mean(std::span<const float> w) {
  double mean = 0.0;
  for (float v : w) mean += v;
  return mean / static_cast<double>(w.size());
}

// The window frames, lags and number of windows of an envelope of n frames:
// a recording shorter than a window is one window of its own length.
struct WindowLayout {
  std::size_t nFrames = 0;
  std::size_t nLags = 0;
  std::size_t nWindows = 0;
};
WindowLayout Layout(const WindowedAcf& acfs, std::size_t n) {
  WindowLayout layout;
  layout.nFrames = std::min(acfs.nWindowFrames, n);
  if (layout.nFrames < 4 || acfs.nHopFrames == 0) return layout;
  layout.nLags = std::min(acfs.nLags, layout.nFrames / 2);
  layout.nWindows = (n - layout.nFrames) / acfs.nHopFrames + 1;
  return layout;
}

}  // namespace

WindowedAcf Autocorrelate(std::span<const float> x, double fps, const WindowedAcf* soundingAs) {
  WindowedAcf out;
  out.dFramesPerSecond = fps;
  out.nWindowFrames = static_cast<std::size_t>(WindowedAcf::kWindowSeconds * fps);
  out.nHopFrames = static_cast<std::size_t>(WindowedAcf::kWindowHopSeconds * fps);
  out.nLags = out.nWindowFrames / 2;
  out.global.assign(out.nLags, 0.0f);
  const WindowLayout layout = Layout(out, x.size());
  if (layout.nWindows == 0) return out;

  WindowAutocorrelator autocorrelator(layout.nFrames, layout.nLags);
  std::vector<float> acf(out.nLags, 0.0f);
  const bool band = soundingAs != nullptr;
  for (std::size_t index = 0; index < layout.nWindows; ++index) {
    const std::span<const float> w = x.subspan(index * out.nHopFrames, layout.nFrames);
    const double mean = Mean(w);
    const bool silent = band ? index >= soundingAs->Windows() || !soundingAs->sounding[index]
                             : mean < kSoundingLevel || HeardOnsets(w) < kLeastHeardOnsets;
    if (!band) out.sounding.push_back(!silent);
    if (silent) continue;
    if (autocorrelator.Compute(w, mean, acf)) {
      for (std::size_t lag = 0; lag < out.nLags; ++lag) out.global[lag] += acf[lag];
      ++out.nSounding;
    }
  }
  if (out.nSounding > 0) {
    for (float& v : out.global) v /= static_cast<float>(out.nSounding);
  }
  return out;
}

void ForEachWindow(const WindowedAcf& acfs, std::span<const float> x,
                   const std::function<void(std::size_t, std::span<const float>)>& use) {
  const WindowLayout layout = Layout(acfs, x.size());
  if (layout.nWindows == 0) return;
  WindowAutocorrelator autocorrelator(layout.nFrames, layout.nLags);
  std::vector<float> acf(acfs.nLags, 0.0f);
  for (std::size_t index = 0; index < layout.nWindows && index < acfs.Windows(); ++index) {
    if (!acfs.sounding[index]) continue;
    const std::span<const float> w = x.subspan(index * acfs.nHopFrames, layout.nFrames);
    autocorrelator.Compute(w, Mean(w), acf);
    use(index, acf);
  }
}

double CombScore(std::span<const float> acf, double fps, double bpm) {
  const double period = 60.0 * fps / bpm;
  double sum = 0.0;
  int count = 0;
  for (int k = 1; k <= 4; ++k) {
    const double lag = period * k;
    if (lag + 1.0 >= static_cast<double>(acf.size())) break;
    sum += At(acf, lag);
    ++count;
  }
  return count > 0 ? sum / count : 0.0;
}

double TempoPrior(double bpm) {
  const double octaves = std::log2(bpm / 120.0);
  return std::exp(-0.5 * octaves * octaves / (0.8 * 0.8));
}

double BeatProfile::Contrast() const {
  const double between = std::max(dHalf, (dFirstThird + dSecondThird) / 2.0);
  return dOn / std::max(between, 1e-6);
}

bool BeatProfile::DividesInThree() const {
  const double thirds = std::min(dFirstThird, dSecondThird);
  return thirds > 1.5 * dHalf && thirds > 0.04 * dOn;
}

bool BeatProfile::SyncopatedByAQuarter() const {
  const double strong = std::max(dFirstQuarter, dThirdQuarter);
  const double weak = std::min(dFirstQuarter, dThirdQuarter);
  return dHalf >= 0.25 * dOn && strong >= 0.25 * dOn && weak < 0.1 * dOn;
}

bool BeatProfile::ThirdsSound() const {
  return std::min(dFirstThird, dSecondThird) > 0.04 * dOn;
}

BeatProfile FoldBeats(std::span<const float> x, double fps, double bpm) {
  BeatProfile p;
  const double period = 60.0 * fps / bpm;
  const auto stretch = static_cast<std::size_t>(WindowedAcf::kWindowSeconds * fps);
  if (x.size() < 2 || !(period >= 1.0)) return p;
  // The strongest onset within a frame of a position, so that the grid need
  // not meet each onset to the frame.
  auto near = [&](double at) -> double {
    const auto i = static_cast<std::size_t>(std::lround(at));
    double v = 0.0;
    for (std::size_t j = i > 0 ? i - 1 : 0; j <= i + 1 && j < x.size(); ++j)
      v = std::max(v, double{x[j]});
    return v;
  };
  double weight = 0.0;
  for (std::size_t start = 0; start + stretch / 2 < x.size(); start += stretch) {
    const std::size_t end = std::min(x.size(), start + stretch);
    const double last = static_cast<double>(end) - period;
    double bestPhase = 0.0, bestSum = -1.0;
    for (double phase = 0.0; phase < period; phase += 1.0) {
      double sum = 0.0;
      for (double at = static_cast<double>(start) + phase; at < last; at += period) sum += near(at);
      if (sum > bestSum) {
        bestSum = sum;
        bestPhase = phase;
      }
    }
    double on = 0.0, half = 0.0, first = 0.0, second = 0.0, quarter = 0.0, third = 0.0;
    int beats = 0;
    for (double at = static_cast<double>(start) + bestPhase; at < last; at += period, ++beats) {
      on += near(at);
      half += near(at + period / 2.0);
      first += near(at + period / 3.0);
      second += near(at + 2.0 * period / 3.0);
      quarter += near(at + period / 4.0);
      third += near(at + 3.0 * period / 4.0);
    }
    if (beats == 0) continue;
    p.dOn += on;
    p.dHalf += half;
    p.dFirstThird += first;
    p.dSecondThird += second;
    p.dFirstQuarter += quarter;
    p.dThirdQuarter += third;
    weight += beats;
  }
  if (weight > 0.0) {
    p.dOn /= weight;
    p.dHalf /= weight;
    p.dFirstThird /= weight;
    p.dSecondThird /= weight;
    p.dFirstQuarter /= weight;
    p.dThirdQuarter /= weight;
  }
  return p;
}

LevelCandidate ScoreLevel(const WindowedAcf& full, const WindowedAcf& low,
                          std::span<const float> detrended, std::span<const float> body, double bpm,
                          double ratio) {
  const double fps = full.dFramesPerSecond;
  LevelCandidate c;
  c.dRatio = ratio;
  c.dBpm = bpm;
  c.dComb = CombScore(full.global, fps, c.dBpm);
  const double period = 60.0 * fps / c.dBpm;
  if (low.nSounding > 0) {
    c.dLowAccent = At(low.global, period) - At(low.global, period / 2.0);
  }
  if (low.nSounding > 0 && 8.0 * period + 1.0 < static_cast<double>(low.global.size())) {
    c.bBarOfEight =
        At(low.global, 8.0 * period) > kBarOfEight * std::max(At(low.global, 4.0 * period), 0.02);
  }
  c.profile = FoldBeats(detrended, fps, c.dBpm);
  c.bodyProfile = FoldBeats(body, fps, c.dBpm);
  c.dScore = std::max(0.0, c.dComb) * TempoPrior(c.dBpm) *
             (1.0 + std::clamp(c.dLowAccent, 0.0, kMostLowAccent));
  return c;
}

const LevelCandidate* RelativeLevel(std::span<const LevelCandidate> levels,
                                    const LevelCandidate& of, double ratio) {
  for (const LevelCandidate& c : levels) {
    if (std::abs(c.dRatio / of.dRatio / ratio - 1.0) < 0.01) return &c;
  }
  return nullptr;
}

std::vector<LevelCandidate> RankLevels(const WindowedAcf& full, const WindowedAcf& low,
                                       std::span<const float> detrended,
                                       std::span<const float> body) {
  std::vector<LevelCandidate> out;
  if (full.nSounding == 0) return out;
  const double fps = full.dFramesPerSecond;
  // The strongest periodicity in the range, with the prior's help.
  double strongest = 0.0;
  double strongestScore = 0.0;
  for (double b = kSlowestBpm; b <= kFastestBpm; b *= 1.005) {
    const double score = CombScore(full.global, fps, b) * TempoPrior(b);
    if (score > strongestScore) {
      strongestScore = score;
      strongest = b;
    }
  }
  if (strongest == 0.0) return out;
  strongest = RefinedPeak(full.global, fps, strongest, 1.01);

  // The strongest periodicity may be the beat, a multiple or division of
  // it, or a tresillo's dotted eighths at 4/3 of it (an afrobeat's cowbell
  // and guitar: 3/4 of it is the beat).
  constexpr double kRatios[] = {1.0 / 3.0, 0.5, 2.0 / 3.0, 0.75, 1.0, 1.5, 2.0, 3.0};
  for (const double ratio : kRatios) {
    const double guess = strongest * ratio;
    if (guess < kSlowestBpm * 0.98 || guess > kFastestBpm * 1.02) continue;
    const double bpm = ratio == 1.0 ? strongest : RefinedPeak(full.global, fps, guess, 1.03);
    out.push_back(ScoreLevel(full, low, detrended, body, bpm, ratio));
  }
  std::sort(out.begin(), out.end(),
            [](const LevelCandidate& a, const LevelCandidate& b) { return a.dScore > b.dScore; });
  // The best-scored level is the beat unless its neighbours say otherwise.
  // The level at ratio times another's tempo, if it is a candidate.
  const auto find = [&out](const LevelCandidate& of, double ratio) {
    return RelativeLevel(out, of, ratio);
  };
  const LevelCandidate* chosen = &out.front();
  // Too slow: strong onsets halfway between its beats, where the level twice
  // as fast has its beats standing clear of everything between them; or its
  // beats syncopated by a quarter with no quarters around, where the level
  // twice as fast repeats nearly as well and is drum and bass's tempo (up to
  // kFastestTwoStepBpm). (Music is seldom written above 205 BPM: there the
  // slower level stands.)
  const auto tooSlow = [](const LevelCandidate& slow, const LevelCandidate& fast) {
    const bool clearer = slow.profile.Contrast() < 2.0 && fast.profile.Contrast() >= 2.8 &&
                         fast.bodyProfile.Contrast() >= 2.5 && fast.dComb >= 0.75 * slow.dComb;
    const bool syncopated = slow.profile.SyncopatedByAQuarter() && fast.dComb >= 0.6 * slow.dComb &&
                            fast.dBpm <= kFastestTwoStepBpm;
    return fast.dBpm <= kFastestWrittenBpm && (clearer || syncopated);
  };
  // Too fast: every other beat carries the drums and the chords, the rest
  // only cymbals, and the slower level repeats more; or the onsets repeat
  // strongly after two of its beats and hardly after one, so that its beats
  // take turns (a beat and its offbeat eighth), where a beat's own hits
  // come back at the next.
  const auto tooFast = [&](const LevelCandidate& fast, const LevelCandidate& slow) {
    const double period = 60.0 * fps / fast.dBpm;
    const double two = At(full.global, 2.0 * period);
    const bool takeTurns = two >= 0.6 && At(full.global, period) < 0.3 * two;
    const bool clearer = slow.bodyProfile.Contrast() >= 10.0 && fast.profile.Contrast() >= 5.0 &&
                         slow.dComb >= 1.2 * fast.dComb;
    return clearer || takeTurns;
  };
  if (const LevelCandidate* faster = find(*chosen, 2.0); faster && tooSlow(*chosen, *faster)) {
    chosen = faster;
  } else if (const LevelCandidate* slower = find(*chosen, 0.5);
             slower && tooFast(*chosen, *slower)) {
    chosen = slower;
  }
  // A bar of eight: the beat is the level half as fast, whose bar holds
  // four (a reggae one drop, an arpeggio in eighths, a ballad's or a hip-hop
  // song's eighth-note hats).
  if (const LevelCandidate* slower = find(*chosen, 0.5); slower && chosen->bBarOfEight) {
    chosen = slower;
  }
  // Eighths of compound time: the chosen level has nothing between its beats,
  // and they group in threes whose first is what the drums, bass and chords
  // play, the other two hardly (in six, the eighths between the dotted
  // quarters; a waltz's second and third beats are played). The group of
  // three is the beat, and it repeats at least as well.
  if (const LevelCandidate* group = find(*chosen, 1.0 / 3.0);
      group && !chosen->profile.DividesInThree() && group->profile.DividesInThree() &&
      group->bodyProfile.ThirdsSound() && group->dComb >= chosen->dComb &&
      std::max(group->bodyProfile.dFirstThird, group->bodyProfile.dSecondThird) <
          kInnerEighthsOfSix * group->bodyProfile.dOn) {
    chosen = group;
  }
  const auto at = out.begin() + (chosen - out.data());
  std::rotate(out.begin(), at, at + 1);
  return out;
}

LocalTempos LocalTemposAt(const WindowedAcf& full, std::span<const float> x, double levelBpm,
                          double spread) {
  const std::size_t n = full.Windows();
  LocalTempos out{.tempos = std::vector<double>(n, levelBpm)};
  if (n == 0) return out;
  // The grid: steps of 0.5 % within spread of the level.
  std::vector<double> grid;
  for (double b = levelBpm / spread; b <= levelBpm * spread; b *= 1.005) {
    grid.push_back(b);
  }
  const std::size_t g = grid.size();
  constexpr double kChangeCost = 0.04;  // per step of 0.5 % between windows 2 s apart
  std::vector<double> cost(g, 0.0), next(g);
  std::vector<std::vector<std::uint16_t>> from(n, std::vector<std::uint16_t>(g, 0));
  // One window's step of the path, given its comb score at each tempo.
  std::size_t stepped = 0;
  auto step = [&](std::span<const double> local) {
    const std::size_t w = stepped++;
    for (std::size_t i = 0; i < g; ++i) {
      double best = std::numeric_limits<double>::infinity();
      std::size_t bestJ = i;
      if (w == 0) {
        best = 0.0;
      } else {
        const std::size_t lo = i > 40 ? i - 40 : 0;
        const std::size_t hi = std::min(g, i + 41);
        for (std::size_t j = lo; j < hi; ++j) {
          const double steps = std::abs(static_cast<double>(i) - static_cast<double>(j));
          const double c = cost[j] + kChangeCost * std::sqrt(steps);
          if (c < best) {
            best = c;
            bestJ = j;
          }
        }
      }
      next[i] = best - local[i];
      from[w][i] = static_cast<std::uint16_t>(bestJ);
    }
    cost.swap(next);
  };
  const std::vector<double> silent(g, 0.0);
  std::vector<double> local(g, 0.0);
  ForEachWindow(full, x, [&](std::size_t window, std::span<const float> acf) {
    while (stepped < window) step(silent);
    for (std::size_t i = 0; i < g; ++i) local[i] = CombScore(acf, full.dFramesPerSecond, grid[i]);
    step(local);
  });
  while (stepped < n) step(silent);
  std::size_t i =
      static_cast<std::size_t>(std::min_element(cost.begin(), cost.end()) - cost.begin());
  // The path's cost is what its changes cost less the comb scores along it,
  // so the scores' sum comes back from the changes, without a second pass.
  double changes = 0.0;
  const double total = cost[i];
  for (std::size_t w = n; w-- > 0;) {
    out.tempos[w] = grid[i];
    const std::size_t j = from[w][i];
    if (w > 0) {
      changes += kChangeCost * std::sqrt(std::abs(static_cast<double>(i) - static_cast<double>(j)));
    }
    i = j;
  }
  const auto sounding =
      static_cast<std::size_t>(std::count(full.sounding.begin(), full.sounding.end(), true));
  if (sounding > 0) out.dPulse = (changes - total) / static_cast<double>(sounding);
  return out;
}

}  // namespace notravo::recording
