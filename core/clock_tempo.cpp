#include "core/clock_tempo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/format_two_decimals.h"

namespace notravo {
namespace {

constexpr double kSecondsPerMinute = 60.0;
constexpr double kHundredths = 100.0;
// A storm's ticks come closer than this share of a tick at kMaxBpm.
constexpr double kStormShare = 0.9;
// The fit's standard errors a tempo must lie outside the range by, at least
// kSettledErrorBpm, before a clock with jitter is refused: a steady clock at
// the edge of the range is followed, not flipped in and out by its jitter.
constexpr double kOutOfRangeErrors = 4.0;

// Two texts of positive numbers with two decimals, in the order of the numbers.
bool TextBefore(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

bool IsFollowableBpm(double bpm) {
  return bpm >= kMinFollowedBpm && bpm <= kMaxFollowedBpm;  // false for not-a-number too
}

ClockTempo::ClockTempo(double sampleRate)
    : m_dSampleRate(sampleRate),
      m_dStormFrames(kStormShare * sampleRate * kSecondsPerMinute /
                     (static_cast<double>(kTicksPerBeat) * kMaxBpm)),
      m_merged(sampleRate) {}

double ClockTempo::SecondsOf(std::int64_t frame) const {
  return static_cast<double>(frame - m_aFrames[0]) / m_dSampleRate;
}

double ClockTempo::BpmOfSlopeSeconds(double slope) const {
  return kSecondsPerMinute / (static_cast<double>(kTicksPerBeat) * slope);
}

double ClockTempo::ResidualSeconds(std::int64_t frame, std::int64_t number) const {
  return m_line.Residual(
      {.x = static_cast<double>(number - m_aNumbers[0]), .seconds = SecondsOf(frame)});
}

// The grid narrowed by the pairs the tick at frame, numbered number, makes
// with the first count kept ticks: |df - dx * s| <= 1 frame.
void ClockTempo::NarrowGrid(std::int64_t frame, std::int64_t number, std::size_t count, Ratio& low,
                            Ratio& high) const {
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t dx = number - m_aNumbers[i];
    const std::int64_t df = frame - m_aFrames[i];
    if (dx <= 0) continue;
    if (low.den == 0 || (df - 1) * low.den > low.num * dx) low = {.num = df - 1, .den = dx};
    if (high.den == 0 || (df + 1) * high.den < high.num * dx) high = {.num = df + 1, .den = dx};
  }
}

bool ClockTempo::OnGrid(std::int64_t frame, std::int64_t number) const {
  Ratio low = m_gridLow;
  Ratio high = m_gridHigh;
  NarrowGrid(frame, number, m_nCount, low, high);
  return low.den == 0 || high.den == 0 || low.num * high.den <= high.num * low.den;
}

void ClockTempo::RebuildGrid() {
  m_gridLow = {};
  m_gridHigh = {};
  for (std::size_t j = 1; j < m_nCount; ++j) {
    NarrowGrid(m_aFrames[j], m_aNumbers[j], j, m_gridLow, m_gridHigh);
  }
  m_bOnGrid = m_gridLow.den == 0 || m_gridHigh.den == 0 ||
              m_gridLow.num * m_gridHigh.den <= m_gridHigh.num * m_gridLow.den;
}

// Whether the clock of the tempo hundredths / 100 is on the grid: its tick,
// 250 * rate / hundredths frames, lies within the bounds (exact while the
// products stay below 2^53, which they do for any window of ticks).
bool ClockTempo::TwoDecimalAllowed(std::int64_t hundredths) const {
  if (hundredths <= 0) return false;
  const double k = static_cast<double>(hundredths);
  const double tick = kSecondsPerMinute * kHundredths / static_cast<double>(kTicksPerBeat) *
                      m_dSampleRate;  // times the tick length in frames, k * s
  return static_cast<double>(m_gridLow.num) * k <= tick * static_cast<double>(m_gridLow.den) &&
         tick * static_cast<double>(m_gridHigh.den) <= static_cast<double>(m_gridHigh.num) * k;
}

// The one text the grid's tempos allow, with the value it stands for.
std::optional<std::string> ClockTempo::GridText(double lowBpm, double highBpm,
                                                double& value) const {
  if (!std::isfinite(highBpm)) return std::nullopt;
  const auto first = static_cast<std::int64_t>(std::floor(lowBpm * kHundredths)) - 1;
  const auto last = static_cast<std::int64_t>(std::ceil(highBpm * kHundredths)) + 1;
  constexpr std::int64_t kFewest = 6;  // wider holds two two-decimal tempos at least
  if (last - first <= kFewest) {
    std::optional<std::int64_t> allowed;
    int count = 0;
    for (std::int64_t k = first; k <= last; ++k) {
      if (TwoDecimalAllowed(k)) {
        allowed = k;
        ++count;
      }
    }
    if (count == 1) {
      value = static_cast<double>(*allowed) / kHundredths;
      return FormatTwoDecimals(value);
    }
    if (count > 1) return std::nullopt;
  }
  std::string low = FormatTwoDecimals(lowBpm);
  if (low != FormatTwoDecimals(highBpm)) return std::nullopt;
  value = (lowBpm + highBpm) / 2.0;
  return low;
}

// Before there is a fit to number ticks by, the median interval so far is
// the tick (a lost tick lengthens one interval, a late one shortens the next;
// neither moves the median): an interval of 1.75 of it or more is that many
// ticks, rounded, unless a short one follows it (then its tick came late).
// Numbered afresh with each tick.
void ClockTempo::NumberFirstTicks() {
  std::array<std::int64_t, kMinTicks> intervals{};
  const std::size_t n = m_nCount - 1;
  for (std::size_t i = 1; i < m_nCount; ++i) intervals[i - 1] = m_aFrames[i] - m_aFrames[i - 1];
  std::array<std::int64_t, kMinTicks> sorted = intervals;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n / 2),
                   sorted.begin() + static_cast<std::ptrdiff_t>(n));
  const std::int64_t median = sorted[n / 2];
  if (median <= 0) return;
  for (std::size_t i = 1; i < m_nCount; ++i) {
    const double ratio = static_cast<double>(intervals[i - 1]) / static_cast<double>(median);
    // A long interval followed by a short one is a late tick, not lost ones.
    const bool lateBunchFollows = i < n && 2 * intervals[i] < median;
    const double ticks = ratio >= 1.75 && !lateBunchFollows
                             ? std::min(std::round(ratio), static_cast<double>(kMaxLostTicks + 1))
                             : 1.0;
    m_aNumbers[i] = m_aNumbers[i - 1] + static_cast<std::int64_t>(ticks);
  }
}

double ClockTempo::TooSlowFrames() const {
  return kTooSlowTicks * kSlowestTickSeconds * m_dSampleRate;
}

double ClockTempo::SilenceFrames() const {
  const double least = kSilenceSeconds * m_dSampleRate;
  if (m_nCount == 0 || m_bNewRun) return least;
  if (m_nCount == 1) return std::max(least, kSlowestTickSeconds * m_dSampleRate);
  // The run's mean tick so far, from its first kept tick to its last.
  const std::size_t last = m_nCount - 1;
  const auto ticks = static_cast<double>(m_aNumbers[last] - m_aNumbers[0]);
  if (!(ticks > 0.0)) return least;
  const double tick = static_cast<double>(m_aFrames[last] - m_aFrames[0]) / ticks;
  return std::clamp(kSilentTicks * tick, least, kSlowestTickSeconds * m_dSampleRate);
}

void ClockTempo::BeginRun(std::int64_t frame) {
  m_merged.Clear();
  m_merged.Tick(frame);
  m_bNewRun = false;
  m_bOutOfRange = false;
  m_bStorm = false;
  m_bStormRefused = m_bStormBeforeRun;
  m_bStormBeforeRun = false;
  m_bAfterStorm = false;
  m_bLatestSkipped = false;
  m_bFitted = false;
  m_bOnGrid = true;
  m_gridLow = {};
  m_gridHigh = {};
  m_nOffGrid = 0;
  m_bSegmentValid = false;
  m_bMoving = false;
  m_nCount = 1;
  m_nStreak = 0;
  m_aFrames[0] = frame;
  m_aNumbers[0] = 0;
  m_estimateBpm.reset();
}

void ClockTempo::Keep(std::int64_t frame, std::int64_t number) {
  if (m_nCount == kWindow) {
    std::copy(m_aFrames.begin() + 1, m_aFrames.end(), m_aFrames.begin());
    std::copy(m_aNumbers.begin() + 1, m_aNumbers.end(), m_aNumbers.begin());
    --m_nCount;
  }
  if (m_bOnGrid) {
    NarrowGrid(frame, number, m_nCount, m_gridLow, m_gridHigh);
    m_bOnGrid = m_gridLow.num * m_gridHigh.den <= m_gridHigh.num * m_gridLow.den;
  }
  m_aFrames[m_nCount] = frame;
  m_aNumbers[m_nCount] = number;
  ++m_nCount;
}

void ClockTempo::EnterStorm() {
  m_bStorm = true;
  m_bStormRefused = true;
  m_nStreak = 0;
  m_nPaced = 0;
}

// An off tick waits beside the fit; kChangeTicks of them on one side are
// judged together, once, in time proportional to their number.
void ClockTempo::Wait(std::int64_t frame, std::int64_t number, bool late) {
  if (m_nStreak > 0 && late != m_bStreakLate) m_nStreak = 0;
  m_bStreakLate = late;
  m_aStreakFrames[m_nStreak] = frame;
  m_aStreakNumbers[m_nStreak] = number;
  if (++m_nStreak < kChangeTicks) return;

  std::array<LinePoint, kChangeTicks> points{};
  for (std::size_t i = 0; i < kChangeTicks; ++i) {
    // Ticks that came one after another, numbered so.
    points[i] = {
        .x = static_cast<double>(i),
        .seconds = static_cast<double>(m_aStreakFrames[i] - m_aStreakFrames[0]) / m_dSampleRate};
  }
  const Line own = FitPoints(points);
  const double ownBpm =
      own.dSlope > 0.0 ? BpmOfSlopeSeconds(own.dSlope) : std::numeric_limits<double>::infinity();
  m_nStreak = 0;
  if (RmsScatter(points, own) <= m_dThresholdSeconds && ownBpm >= kMinBpm && ownBpm <= kMaxBpm) {
    // A new tempo lies on a line of its own as tightly as the old one did:
    // the run goes on from these ticks alone (the interval that leads into
    // them may be part old tempo, part new, or a gap after a storm).
    for (std::size_t i = 0; i < kChangeTicks; ++i) {
      m_aFrames[i] = m_aStreakFrames[i];
      m_aNumbers[i] = static_cast<std::int64_t>(i);
    }
    m_nCount = kChangeTicks;
    m_bLatestSkipped = false;
    m_bStormRefused = false;
    m_nOffGrid = 0;
    m_bSegmentValid = false;
    m_bMoving = false;
    RebuildGrid();
    Refit();
  } else if (ownBpm > kMaxBpm) {
    EnterStorm();  // a storm, or a bunch at one frame: refused in words
  }
}

ClockOutcome ClockTempo::Tick(std::int64_t frame) {
  if (m_latestFrame && frame < *m_latestFrame) return ClockOutcome::Refused;
  const double interval = m_latestFrame ? static_cast<double>(frame - *m_latestFrame) : 0.0;
  const bool silenceBefore = m_latestFrame && interval > SilenceFrames();
  m_latestFrame = frame;
  m_dTokens = std::min(kBurstTicks, m_dTokens + kStormShare * interval / m_dStormFrames);

  if (m_bNewRun || silenceBefore || m_nCount == 0) {
    // The run that ended held this one tick alone, and this one came soon
    // enough after it to be the same clock, below the range.
    const bool lone = silenceBefore && !m_bNewRun && m_nCount == 1 && interval <= TooSlowFrames();
    m_nLoneTicks = lone ? m_nLoneTicks + 1 : 0;
    BeginRun(frame);
    m_dTokens = std::max(0.0, m_dTokens - 1.0);
    return ClockOutcome::StartedRun;
  }
  if (m_bStorm) {
    m_nPaced = interval >= m_dStormFrames ? m_nPaced + 1 : 0;
    if (m_nPaced < kPacedTicks) return ClockOutcome::Refused;
    m_bStorm = false;
    m_bAfterStorm = true;
    // A storm that came before the run had a tempo of its own (it began in
    // one, after a bunch, or the ring overflowed into it): the ticks kept
    // are the storm's, and the clock begins again from here.
    if (!m_bFitted || m_bOutOfRange || !m_estimateBpm || *m_estimateBpm > kMaxBpm) {
      m_bStormBeforeRun = true;  // said until the clock's ticks land on their fit
      BeginRun(frame);
      return ClockOutcome::StartedRun;
    }
  }
  if (m_dTokens < 1.0) {
    EnterStorm();
    return ClockOutcome::Refused;
  }
  m_dTokens -= 1.0;
  // Two clocks become one (a device unplugged): the ticks kept are both
  // clocks', and the one left begins a run of its own.
  const bool merged = m_merged.Merged();
  m_merged.Tick(frame);
  if (merged && !m_merged.Merged()) {
    BeginRun(frame);
    return ClockOutcome::StartedRun;
  }

  const std::size_t last = m_nCount - 1;
  const std::int64_t latestNumber =
      m_nStreak > 0 ? m_aStreakNumbers[m_nStreak - 1] : m_aNumbers[last];
  std::int64_t number = latestNumber + 1;
  // A run that began with a bunch at one frame (more than a driver stamping
  // a period at its start delivers): the bunch tells nothing of the tempo,
  // and the run begins again at the first tick after it.
  if (!m_bFitted && m_nCount > 2 && frame > m_aFrames[last] && m_aFrames[last] == m_aFrames[0]) {
    BeginRun(frame);
    return ClockOutcome::StartedRun;
  }
  if (!m_bFitted) {  // the run's first ticks are kept as they come
    Keep(frame, number);
    if (m_nCount <= kMinTicks) {
      NumberFirstTicks();
      RebuildGrid();
    }
    Refit();
    return ClockOutcome::Accepted;
  }

  const auto onFit = [this](std::int64_t f, std::int64_t n) {
    return std::abs(ResidualSeconds(f, n)) <= m_dThresholdSeconds && (!m_bOnGrid || OnGrid(f, n));
  };
  if (m_nStreak == 0 && (!m_bLatestSkipped || m_bAfterStorm)) {
    // Lost ticks: the gap is k tick lengths and the tick lies on the fit at
    // that place (a late tick, off the fit wherever it is put, stays late).
    const double ticks = std::round(static_cast<double>(frame - m_aFrames[last]) / m_dSlopeFrames);
    const double most = static_cast<double>(m_bAfterStorm ? kMaxStormTicks : kMaxLostTicks + 1);
    // A tick that lies on the fit as the next one is the next one, however
    // long its interval: jitter of a third of a tick puts one early and the
    // next late, an interval of nearly two ticks, and numbering it as after a
    // lost tick would break the line by a tick.
    if (ticks >= 2.0 && ticks <= most && !onFit(frame, m_aNumbers[last] + 1) &&
        onFit(frame, m_aNumbers[last] + static_cast<std::int64_t>(ticks))) {
      number = m_aNumbers[last] + static_cast<std::int64_t>(ticks);
    }
  }
  m_bAfterStorm = false;
  m_bLatestSkipped = number > latestNumber + 1;

  const double residual = ResidualSeconds(frame, number);
  bool off = std::abs(residual) > m_dThresholdSeconds;
  if (!off && m_bOnGrid && !OnGrid(frame, number)) {
    // Within the clock's scatter but off its grid: a stray, unless ticks
    // keep doing so (jitter began), which leaves the grid to the scatter.
    if (++m_nOffGrid >= kChangeTicks) {
      m_bOnGrid = false;
    } else {
      off = true;
    }
  }
  if (!off) {
    m_nStreak = 0;  // the ticks that waited were late or early deliveries
    m_bStormRefused = false;
    Keep(frame, number);
    Refit();
    return ClockOutcome::Accepted;
  }
  Wait(frame, number, residual > 0.0);
  return m_bStorm ? ClockOutcome::Refused : ClockOutcome::Accepted;
}

void ClockTempo::Refit() {
  std::array<LinePoint, kWindow> points{};
  for (std::size_t i = 0; i < m_nCount; ++i) {
    points[i] = {.x = static_cast<double>(m_aNumbers[i] - m_aNumbers[0]),
                 .seconds = SecondsOf(m_aFrames[i])};
  }
  const std::span<const LinePoint> kept(points.data(), m_nCount);
  if (m_nCount < 2 || m_aNumbers[m_nCount - 1] == m_aNumbers[0]) {
    m_bFitted = false;
    m_estimateBpm.reset();
    return;
  }
  const RobustLine robust = FitRobust(kept, kMinDeviationSeconds);
  const Line& line = robust.line;
  if (!(line.dSlope > 0.0)) {
    m_bFitted = false;
    m_estimateBpm.reset();  // ticks all at one frame: no tempo, or an infinite one
    if (m_nCount >= kMinTicks) m_bOutOfRange = true;
    return;
  }
  m_line = line;
  m_dSlopeFrames = line.dSlope * m_dSampleRate;
  m_dThresholdSeconds = std::max(kMinDeviationSeconds, 4.0 * robust.dScatter);
  m_bFitted = m_nCount >= kMinTicks;
  const double bpm = BpmOfSlopeSeconds(line.dSlope);
  m_estimateBpm = bpm;
  m_dStandardErrorBpm = bpm * robust.dRmsScatter / std::sqrt(line.dSquaresX) / line.dSlope;
  if (!m_bOnGrid && m_bFitted) {
    // Refit follows each tick kept: the latest joins the segment.
    if (!m_bSegmentValid || m_nCount <= kMinTicks) {
      RestartSegment();
    } else {
      m_segment.Add(m_aFrames[m_nCount - 1], m_aNumbers[m_nCount - 1]);
      // A tempo that moves by little at a time (a ramp) never puts a tick
      // off the window's fit; the window's line and the segment's part.
      const double segmentBpm = BpmOfSlopeSeconds(m_segment.SlopeFrames() / m_dSampleRate);
      // For a beat in a row: the window's estimate wanders by its own error,
      // and one far wander is no change.
      const bool parted =
          m_segment.Count() > static_cast<std::int64_t>(m_nCount) &&
          std::abs(bpm - segmentBpm) > kPartingErrors * m_dStandardErrorBpm + kHysteresisBpm;
      m_nParted = parted ? m_nParted + 1 : 0;
      // A clock whose intervals wander (each drawn afresh, so its ticks
      // walk off any one line) strays from the segment's line tick after
      // tick in runs, not each tick on its own: its tempo moves too.
      const bool wanders = m_segment.Count() >= static_cast<std::int64_t>(kWanderTicks) &&
                           m_segment.DurbinWatson() < kWanderDurbinWatson;
      if (m_nParted >= kTicksPerBeat || wanders) {
        RestartSegment();
        m_bMoving = true;
      }
    }
  }
  if (m_nCount >= kMinTicks) Show(bpm);
}

// The segment begins with the window's ticks that lie on its robust fit (a
// tick the fit set aside, such as a second one on a run's first frame, would
// weigh on the segment for as long as it lasts).
void ClockTempo::RestartSegment() {
  m_bSegmentValid = false;
  m_nParted = 0;
  for (std::size_t i = 0; i < m_nCount; ++i) {
    if (std::abs(ResidualSeconds(m_aFrames[i], m_aNumbers[i])) > m_dThresholdSeconds) continue;
    if (m_bSegmentValid) {
      m_segment.Add(m_aFrames[i], m_aNumbers[i]);
    } else {
      m_segment.Begin(m_aFrames[i], m_aNumbers[i], m_dSlopeFrames);
      m_bSegmentValid = true;
    }
  }
}

void ClockTempo::ShowText(std::string text, double value) {
  if (m_merged.Merged()) return;
  m_shownBpm = value;
  m_strText = std::move(text);
}

void ClockTempo::Show(double estimate) {
  if (m_bOnGrid && m_gridLow.den != 0 && m_gridHigh.den != 0) {
    const double scale = m_dSampleRate * kSecondsPerMinute / static_cast<double>(kTicksPerBeat);
    const double lowBpm =
        scale * static_cast<double>(m_gridHigh.den) / static_cast<double>(m_gridHigh.num);
    const double highBpm = m_gridLow.num > 0 ? scale * static_cast<double>(m_gridLow.den) /
                                                   static_cast<double>(m_gridLow.num)
                                             : std::numeric_limits<double>::infinity();
    m_bOutOfRange = lowBpm > kMaxBpm || highBpm < kMinBpm;
    if (m_bOutOfRange) return;
    double value = 0.0;
    if (auto text = GridText(lowBpm, highBpm, value); text && IsFollowableBpm(value)) {
      if (*text != m_strText) ShowText(std::move(*text), value);
      return;
    }
    if (!m_strText.empty() && !TextBefore(m_strText, FormatTwoDecimals(lowBpm)) &&
        (!std::isfinite(highBpm) || !TextBefore(FormatTwoDecimals(highBpm), m_strText))) {
      return;  // some tempo the ticks allow writes the shown text
    }
    if (m_nCount < kWindow) return;
    const double clamped =
        std::clamp(estimate, std::max(lowBpm, kMinBpm), std::min(highBpm, kMaxBpm));
    if (std::string text = FormatTwoDecimals(clamped); text != m_strText) {
      ShowText(std::move(text), clamped);
    }
    return;
  }

  // Off the grid, the segment's line speaks: a figure once the ticks fix it.
  const double slope = m_bSegmentValid ? m_segment.SlopeFrames() : 0.0;
  if (!(slope > 0.0)) return;
  const double bpm = BpmOfSlopeSeconds(slope / m_dSampleRate);
  const double error = bpm * m_segment.SlopeErrorFrames() / slope;
  const double outside = std::max(kSettledErrorBpm, kOutOfRangeErrors * error);
  m_bOutOfRange = bpm > kMaxBpm + outside || bpm < kMinBpm - outside;
  if (m_bOutOfRange) return;
  const auto textOf = [](double value) {
    return FormatTwoDecimals(std::clamp(value, kMinBpm, kMaxBpm));
  };
  std::string text = textOf(bpm);
  const double reach = kFixedErrors * error;
  // A few ticks' error says little of how they stray (a clean clock whose
  // late periods left its grid: most ticks exact, a few late, all on one
  // side), so it takes two beats of them to fix a figure.
  const bool fixed =
      m_segment.Count() >= kFixTicks &&
      (reach <= 0.001 || (textOf(bpm - reach) == text && textOf(bpm + reach) == text));
  if (fixed) {
    if (text != m_strText) ShowText(std::move(text), std::clamp(bpm, kMinBpm, kMaxBpm));
    return;
  }
  if (!m_bMoving) return;
  // A tempo that keeps moving (a clock that wanders, a ramp) is never fixed
  // to its hundredths: the window's estimate is shown, and changed once it
  // moved more than its own error (and kHysteresisBpm) from the shown one.
  const double settled =
      std::max(kSettledErrorBpm, m_shownBpm ? std::abs(estimate - *m_shownBpm) / 4.0 : 0.0);
  if (m_dStandardErrorBpm > settled) return;
  const double margin = std::max(kHysteresisBpm, 2.0 * m_dStandardErrorBpm);
  if (m_shownBpm && !(std::abs(estimate - *m_shownBpm) > margin)) return;
  if (std::string moving = textOf(estimate); moving != m_strText) {
    ShowText(std::move(moving), std::clamp(estimate, kMinBpm, kMaxBpm));
  }
}

ClockState ClockTempo::State(std::int64_t now) const {
  if (m_bStopped) return ClockState::Stopped;
  // Start, Continue or Lost: a run is awaited (after a storm that overflowed
  // the queue, the storm is still said).
  if (m_bNewRun) return m_bStormBeforeRun ? ClockState::OutOfRange : ClockState::Waiting;
  // Ticks each alone, one after another: a clock below the range, between
  // its ticks too, until one is overdue even for that.
  if (m_latestFrame && m_nCount == 1 && m_nLoneTicks + 1 >= kLoneTicks &&
      static_cast<double>(now - *m_latestFrame) <= TooSlowFrames()) {
    return ClockState::TooSlow;
  }
  if (m_latestFrame && static_cast<double>(now - *m_latestFrame) > SilenceFrames()) {
    return ClockState::Silent;
  }
  if (m_bStorm || m_bStormRefused) return ClockState::OutOfRange;
  if (m_merged.Merged()) return ClockState::TwoClocks;
  if (m_nCount < kMinTicks) return ClockState::Waiting;
  if (m_bOutOfRange) return ClockState::OutOfRange;
  if (!m_shownBpm) return ClockState::Waiting;
  return ClockState::Following;
}

}  // namespace notravo
