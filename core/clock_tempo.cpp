#include "core/clock_tempo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/format_two_decimals.h"

namespace notravo {
namespace {

constexpr double kHundredths = 100.0;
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
      m_merged(sampleRate),
      m_storms(sampleRate, kMaxBpm, kBurstTicks, kPacedTicks) {}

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

bool ClockTempo::OnGrid(std::int64_t frame, std::int64_t number) const {
  return m_grid.Allows(frame, number, KeptFrames(), KeptNumbers());
}

// Within the clock's scatter of the fit, and, while the figure rests on the
// grid, on it.
bool ClockTempo::OnFit(std::int64_t frame, std::int64_t number) const {
  return std::abs(ResidualSeconds(frame, number)) <= m_dThresholdSeconds &&
         (m_basis != Basis::Grid || OnGrid(frame, number));
}

void ClockTempo::RebuildGrid() {
  m_grid.Rebuild(KeptFrames(), KeptNumbers());
  m_basis = m_grid.Holds() ? Basis::Grid : Basis::Segment;
}

std::int64_t ClockTempo::LatestNumber() const {
  return m_off.count > 0 ? m_off.numbers[m_off.count - 1] : m_aNumbers[m_nCount - 1];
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
      if (m_grid.AllowsHundredths(k, m_dSampleRate)) {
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

// A late delivery among a run's first ticks, kept as they came, holds no
// whole-frame grid with the rest: a clean clock whose first dozen held one
// lost its grid for the whole run, and its figure rested on a line whose
// whole-frame rounding could put it a hundredth off. The ticks off the fit
// are let go, and the run gathers on; where the rest hold a grid, it is the
// run's.
void ClockTempo::DropLateFirstTicks() {
  std::array<std::int64_t, kMinTicks> frames{};
  std::array<std::int64_t, kMinTicks> numbers{};
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_nCount; ++i) {
    if (std::abs(ResidualSeconds(m_aFrames[i], m_aNumbers[i])) > m_dThresholdSeconds) continue;
    frames[kept] = m_aFrames[i];
    numbers[kept] = m_aNumbers[i];
    ++kept;
  }
  if (kept == m_nCount || kept < 3) return;
  NumberByMedianInterval({frames.data(), kept}, {numbers.data(), kept});
  WholeFrameGrid grid;
  grid.Rebuild({frames.data(), kept}, {numbers.data(), kept});
  if (!grid.Holds()) return;
  std::copy(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(kept), m_aFrames.begin());
  std::copy(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(kept),
            m_aNumbers.begin());
  m_nCount = kept;
  m_deliveries = Deliveries::LateSeen;
  m_grid = grid;
  m_basis = Basis::Grid;
  m_nOffGrid = 0;
  m_segment.reset();
  Refit();
}

// Before there is a fit to number ticks by, the median interval so far is
// the tick (a lost tick lengthens one interval, a late one shortens the next;
// neither moves the median): an interval of 1.75 of it or more is that many
// ticks, rounded, unless a short one follows it (then its tick came late).
// Numbered afresh with each tick.
void ClockTempo::NumberFirstTicks() {
  NumberByMedianInterval(KeptFrames(), {m_aNumbers.data(), m_nCount});
}

// Ticks that came one after another (at most kMinTicks of them), numbered
// from the first one's number by their median interval.
void ClockTempo::NumberByMedianInterval(std::span<const std::int64_t> frames,
                                        std::span<std::int64_t> numbers) {
  std::array<std::int64_t, kMinTicks> sorted{};
  const std::size_t n = frames.size() - 1;
  for (std::size_t i = 1; i < frames.size(); ++i) sorted[i - 1] = frames[i] - frames[i - 1];
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n / 2),
                   sorted.begin() + static_cast<std::ptrdiff_t>(n));
  const std::int64_t median = sorted[n / 2];
  if (median <= 0) return;
  NumberByTick(frames, numbers, static_cast<double>(median));
}

// The same, by a tick of `tick` frames: an interval of 1.75 ticks or more is
// that many ticks, rounded, unless a short one follows it (then its tick
// came late).
void ClockTempo::NumberByTick(std::span<const std::int64_t> frames, std::span<std::int64_t> numbers,
                              double tick) {
  const std::size_t n = frames.size() - 1;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    const auto interval = static_cast<double>(frames[i] - frames[i - 1]);
    const auto next = i < n ? static_cast<double>(frames[i + 1] - frames[i]) : 0.0;
    // A long interval followed by a short one is a late tick, not lost ones;
    // and one whose next brings the two to under two and a half ticks is an
    // early tick and a late one (jitter of a third of a tick spans 1.7).
    const bool lateBunchFollows =
        i < n && (2.0 * next < tick || 2.0 * (interval + next) < 5.0 * tick);
    const double ratio = interval / tick;
    const double ticks = ratio >= 1.75 && !lateBunchFollows
                             ? std::min(std::round(ratio), static_cast<double>(kMaxLostTicks + 1))
                             : 1.0;
    numbers[i] = numbers[i - 1] + static_cast<std::int64_t>(ticks);
  }
}

double ClockTempo::TooSlowFrames() const {
  return kTooSlowTicks * kSlowestTickSeconds * m_dSampleRate;
}

double ClockTempo::SilenceFrames() const {
  const double least = kSilenceSeconds * m_dSampleRate;
  if (Awaited()) return least;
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
  m_storm = m_run == Run::AwaitedAfterStorm ? Storm::Said : Storm::Calm;
  m_run = Run::Gathering;
  m_range = Range::Within;
  m_latestPlace = Place::Next;
  m_grid.Clear();
  m_basis = Basis::Grid;
  m_nOffGrid = 0;
  m_deliveries = Deliveries::OnTime;
  m_segment.reset();
  m_nCount = 1;
  m_off.count = 0;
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
  if (m_basis == Basis::Grid) {
    m_grid.Add(frame, number, KeptFrames(), KeptNumbers());
    if (!m_grid.Holds()) m_basis = Basis::Segment;
  }
  m_aFrames[m_nCount] = frame;
  m_aNumbers[m_nCount] = number;
  ++m_nCount;
}

void ClockTempo::EnterStorm() {
  m_storm = Storm::Refusing;
  m_off.count = 0;
  m_storms.BeginStorm();
}

// An off tick waits beside the fit; kChangeTicks of them on one side are
// judged together, once, in time proportional to their number.
void ClockTempo::Wait(std::int64_t frame, std::int64_t number, Side side) {
  if (m_off.count > 0 && side != m_off.side) m_off.count = 0;
  m_off.side = side;
  m_off.frames[m_off.count] = frame;
  m_off.numbers[m_off.count] = number;
  if (++m_off.count < kChangeTicks) return;

  // Ticks that came one after another, numbered so: their own line, whose
  // tempo says a storm. As a new tempo they are numbered by their median
  // interval, so that a tick lost among them keeps its place and the ticks
  // of a clock that loses some lie on its own line, not on a slower one.
  std::array<std::int64_t, kChangeTicks> numbers{};
  for (std::size_t i = 0; i < kChangeTicks; ++i) numbers[i] = static_cast<std::int64_t>(i);
  const auto fitAsNumbered = [&](std::span<const std::int64_t, kChangeTicks> as,
                                 std::array<LinePoint, kChangeTicks>& points) {
    for (std::size_t i = 0; i < kChangeTicks; ++i) {
      points[i] = {
          .x = static_cast<double>(as[i] - as[0]),
          .seconds = static_cast<double>(m_off.frames[i] - m_off.frames[0]) / m_dSampleRate};
    }
    return FitPoints(points);
  };
  std::array<LinePoint, kChangeTicks> points{};
  const Line inRow = fitAsNumbered(numbers, points);
  const double inRowBpm = inRow.dSlope > 0.0 ? BpmOfSlopeSeconds(inRow.dSlope)
                                             : std::numeric_limits<double>::infinity();
  NumberByMedianInterval(m_off.frames, numbers);
  const bool lostAmong = numbers.back() != static_cast<std::int64_t>(kChangeTicks - 1);
  const Line own = lostAmong ? fitAsNumbered(numbers, points) : inRow;
  const double ownBpm =
      own.dSlope > 0.0 ? BpmOfSlopeSeconds(own.dSlope) : std::numeric_limits<double>::infinity();
  // Their tempo, as fitted to `line`, the run's within the errors of both.
  const auto keepsRunTempo = [&](const std::array<LinePoint, kChangeTicks>& fitted,
                                 const Line& line) {
    if (!(line.dSlope > 0.0) || !m_estimateBpm) return false;
    const double bpm = BpmOfSlopeSeconds(line.dSlope);
    const double error = bpm * RmsScatter(fitted, line) / std::sqrt(line.dSquaresX) / line.dSlope;
    return std::abs(bpm - *m_estimateBpm) <=
           kFixedErrors * (error + m_dStandardErrorBpm) + kSettledErrorBpm;
  };
  // Ticks lost among them, and their own tempo the run's: the run's own
  // ticks after a second gap in a row (late ones, or ones after lost ticks),
  // no change of tempo. They are let go, and the run keeps its ticks and its
  // grid. Under jitter of a sixth of a tick and more, a gap of two ticks can
  // fall short of their median interval's 1.75 (and the gap before them,
  // short of two ticks after a second gap in a row, numbers them all a tick
  // early): so they are numbered by the run's own tick from its latest kept
  // one as well, and let go where that finds a few lost ticks (a clock that
  // halves its tempo loses none: it skips every other tick) and the run's
  // tempo. After a storm, the ticks say where the run goes on, as below.
  const auto asRunKeepsTempo = [&] {
    if (!(m_dSlopeFrames > 0.0) || m_storm != Storm::Calm) return false;
    std::array<std::int64_t, kChangeTicks + 1> frames{};
    std::array<std::int64_t, kChangeTicks + 1> asRun{};
    frames[0] = m_aFrames[m_nCount - 1];
    std::copy(m_off.frames.begin(), m_off.frames.end(), frames.begin() + 1);
    NumberByTick(frames, asRun, m_dSlopeFrames);
    const std::int64_t lost = asRun.back() - static_cast<std::int64_t>(kChangeTicks);
    if (lost <= 0 || lost > kFewLostTicks) return false;
    std::array<LinePoint, kChangeTicks> runPoints{};
    const Line line = fitAsNumbered(std::span(asRun).subspan<1>(), runPoints);
    return keepsRunTempo(runPoints, line);
  };
  m_off.count = 0;
  if ((lostAmong && keepsRunTempo(points, own)) || asRunKeepsTempo()) {
    // Each of them that lies on the fit at its place on the run's line is
    // kept there, so that the ticks after them are numbered from them: let
    // go whole, they left the run's latest tick further behind at each
    // turn, until no tick after them could be numbered onto the fit again,
    // and a dozen of them in a row without a late one were taken for a
    // change of tempo.
    const std::int64_t fromFrame = m_aFrames[m_nCount - 1];
    const std::int64_t fromNumber = m_aNumbers[m_nCount - 1];
    bool kept = false;
    for (std::size_t i = 0; i < kChangeTicks; ++i) {
      const double ticks =
          std::round(static_cast<double>(m_off.frames[i] - fromFrame) / m_dSlopeFrames);
      const std::int64_t place = fromNumber + static_cast<std::int64_t>(ticks);
      if (ticks >= 1.0 && place > m_aNumbers[m_nCount - 1] && OnFit(m_off.frames[i], place) &&
          !OnFit(m_off.frames[i], place - 1) && !OnFit(m_off.frames[i], place + 1)) {
        Keep(m_off.frames[i], place);
        kept = true;
      }
    }
    if (kept) Refit();
    return;
  }
  if (RmsScatter(points, own) <= m_dThresholdSeconds && ownBpm >= kMinBpm && ownBpm <= kMaxBpm) {
    // A new tempo lies on a line of its own as tightly as the old one did:
    // the run goes on from these ticks alone (the interval that leads into
    // them may be part old tempo, part new, or a gap after a storm).
    for (std::size_t i = 0; i < kChangeTicks; ++i) {
      m_aFrames[i] = m_off.frames[i];
      m_aNumbers[i] = numbers[i];
    }
    m_nCount = kChangeTicks;
    m_latestPlace = Place::Next;
    m_storm = Storm::Calm;
    m_nOffGrid = 0;
    m_deliveries = Deliveries::OnTime;  // they came late of the old tempo's fit
    m_segment.reset();
    RebuildGrid();
    Refit();
  } else if (inRowBpm > kMaxBpm) {
    EnterStorm();  // a storm, or a bunch at one frame: refused in words
  }
}

// Order, runs, storms, merged clocks and a run's first ticks: the outcome of
// a tick that goes no further, or nothing for one to be numbered and judged.
std::optional<ClockOutcome> ClockTempo::Gate(std::int64_t frame) {
  if (m_latestFrame && frame < *m_latestFrame) return ClockOutcome::Refused;
  const double interval = m_latestFrame ? static_cast<double>(frame - *m_latestFrame) : 0.0;
  const bool silenceBefore = m_latestFrame && interval > SilenceFrames();
  m_latestFrame = frame;
  m_storms.Refill(interval);

  if (Awaited() || silenceBefore) {
    // The run that ended held this one tick alone, and this one came soon
    // enough after it to be the same clock, below the range.
    const bool lone = silenceBefore && !Awaited() && m_nCount == 1 && interval <= TooSlowFrames();
    m_nLoneTicks = lone ? m_nLoneTicks + 1 : 0;
    BeginRun(frame);
    m_storms.TakeIfAny();
    return ClockOutcome::StartedRun;
  }
  if (m_storm == Storm::Refusing) {
    if (!m_storms.EndsStorm(interval)) return ClockOutcome::Refused;
    m_storm = Storm::Ended;
    // A storm that came before the run had a tempo of its own (it began in
    // one, after a bunch, or the ring overflowed into it): the ticks kept
    // are the storm's, and the clock begins again from here, the storm said
    // until its ticks land on their fit.
    if (m_run != Run::Fitted || m_range == Range::Outside || !m_estimateBpm ||
        *m_estimateBpm > kMaxBpm) {
      m_run = Run::AwaitedAfterStorm;
      BeginRun(frame);
      return ClockOutcome::StartedRun;
    }
  }
  if (!m_storms.Take()) {
    EnterStorm();
    return ClockOutcome::Refused;
  }
  // Two clocks become one (a device unplugged): the ticks kept are both
  // clocks', and the one left begins a run of its own.
  const bool merged = m_merged.Merged();
  m_merged.Tick(frame);
  if (merged && !m_merged.Merged()) {
    BeginRun(frame);
    return ClockOutcome::StartedRun;
  }
  if (m_run == Run::Fitted) return std::nullopt;

  // A run that began with a bunch at one frame (more than a driver stamping
  // a period at its start delivers): the bunch tells nothing of the tempo,
  // and the run begins again at the first tick after it.
  const std::size_t last = m_nCount - 1;
  if (m_nCount > 2 && frame > m_aFrames[last] && m_aFrames[last] == m_aFrames[0]) {
    BeginRun(frame);
    return ClockOutcome::StartedRun;
  }
  // The run's first ticks are kept as they come.
  Keep(frame, LatestNumber() + 1);
  if (m_nCount <= kMinTicks) {
    NumberFirstTicks();
    RebuildGrid();
  }
  Refit();
  if (m_nCount == kMinTicks && m_basis != Basis::Grid) DropLateFirstTicks();
  return ClockOutcome::Accepted;
}

// The tick's number in the run: the next, or after lost ticks where the gap
// is k tick lengths and the tick lies on the fit at that place (a late tick,
// off the fit wherever it is put, stays late).
std::int64_t ClockTempo::Number(std::int64_t frame) {
  const std::int64_t latestNumber = LatestNumber();
  std::int64_t number = latestNumber + 1;
  if (m_off.count == 0 && (m_latestPlace == Place::Next || m_storm == Storm::Ended)) {
    const std::size_t last = m_nCount - 1;
    const double ticks = std::round(static_cast<double>(frame - m_aFrames[last]) / m_dSlopeFrames);
    const double most =
        static_cast<double>(m_storm == Storm::Ended ? kMaxStormTicks : kMaxLostTicks + 1);
    // A tick that lies on the fit as the next one is the next one, however
    // long its interval: jitter of a third of a tick puts one early and the
    // next late, an interval of nearly two ticks, and numbering it as after a
    // lost tick would break the line by a tick.
    if (ticks >= 2.0 && ticks <= most && !OnFit(frame, m_aNumbers[last] + 1) &&
        OnFit(frame, m_aNumbers[last] + static_cast<std::int64_t>(ticks))) {
      number = m_aNumbers[last] + static_cast<std::int64_t>(ticks);
    }
  }
  if (m_storm == Storm::Ended) m_storm = Storm::Said;
  m_latestPlace = number > latestNumber + 1 ? Place::AfterLost : Place::Next;
  return number;
}

// Off the fit: further than the clock's scatter, or, while the figure rests
// on the grid, off it. Within the scatter but off the grid is a stray,
// unless ticks keep doing so (jitter began), which leaves the grid to the
// scatter.
ClockTempo::Judgement ClockTempo::Judge(std::int64_t frame, std::int64_t number) {
  const double residual = ResidualSeconds(frame, number);
  // Never further than half a tick: under jitter and late periods the
  // clock's scatter reaches most of a tick, and a tick after a lost one,
  // on the fit at the next place too, was numbered there, the run's line a
  // tick short from then on. Off, it waits, and the ticks after it say
  // where it goes (a late one is dropped, lost ones keep their places).
  Judgement judgement{.bOff = std::abs(residual) > std::min(m_dThresholdSeconds, HalfTickSeconds()),
                      .side = residual > 0.0 ? Side::Late : Side::Early};
  if (!judgement.bOff && m_basis == Basis::Grid && !OnGrid(frame, number)) {
    if (++m_nOffGrid >= kChangeTicks) {
      m_basis = Basis::Segment;
    } else {
      judgement.bOff = true;
    }
  }
  return judgement;
}

ClockOutcome ClockTempo::Tick(std::int64_t frame) {
  if (const std::optional<ClockOutcome> gated = Gate(frame)) return *gated;
  const std::int64_t number = Number(frame);
  const Judgement judgement = Judge(frame, number);
  if (judgement.bOff) {
    if (judgement.side == Side::Late) m_deliveries = Deliveries::LateSeen;
    Wait(frame, number, judgement.side);
    return m_storm == Storm::Refusing ? ClockOutcome::Refused : ClockOutcome::Accepted;
  }
  m_off.count = 0;  // the ticks that waited were late or early deliveries
  m_storm = Storm::Calm;
  Keep(frame, number);
  Refit();
  return ClockOutcome::Accepted;
}

// The run's first ticks were numbered by their intervals alone, and the
// next ones each from the one before, where jitter of a third of a tick reads
// as a lost tick; once later ticks fix a line, the first `first` are
// numbered by that line instead. Off the grid only: on it, the grid holds
// every pair to its frame, numbers included.
void ClockTempo::RenumberFirstTicks(std::size_t first) {
  std::array<LinePoint, kWindow> points{};
  const std::int64_t base = m_aNumbers[first];
  const std::size_t later = m_nCount - first;
  for (std::size_t i = 0; i < later; ++i) {
    points[i] = {.x = static_cast<double>(m_aNumbers[first + i] - base),
                 .seconds = SecondsOf(m_aFrames[first + i])};
  }
  const Line line = FitPoints({points.data(), later});
  if (!(line.dSlope > 0.0)) return;
  std::array<std::int64_t, kWindow> numbers{};
  for (std::size_t i = 0; i < first; ++i) {
    const double x = (SecondsOf(m_aFrames[i]) - line.At(0.0)) / line.dSlope;
    numbers[i] = base + std::llround(x);
    // Each in its own place, before the ticks that fixed the line.
    if (numbers[i] >= base || (i > 0 && numbers[i] <= numbers[i - 1])) return;
  }
  if (std::equal(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(first),
                 m_aNumbers.begin())) {
    return;
  }
  std::copy(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(first),
            m_aNumbers.begin());
  m_segment.reset();  // begun again from the ticks as now numbered
}

void ClockTempo::Refit() {
  if (m_run == Run::Fitted && m_basis != Basis::Grid) {
    if (m_nCount == kFixTicks) RenumberFirstTicks(kMinTicks);
    if (m_nCount == 2 * kFixTicks) RenumberFirstTicks(kFixTicks);
  }
  std::array<LinePoint, kWindow> points{};
  for (std::size_t i = 0; i < m_nCount; ++i) {
    points[i] = {.x = static_cast<double>(m_aNumbers[i] - m_aNumbers[0]),
                 .seconds = SecondsOf(m_aFrames[i])};
  }
  const std::span<const LinePoint> kept(points.data(), m_nCount);
  if (m_nCount < 2 || m_aNumbers[m_nCount - 1] == m_aNumbers[0]) {
    m_run = Run::Gathering;
    m_estimateBpm.reset();
    return;
  }
  const RobustLine robust = FitRobust(kept, kMinDeviationSeconds);
  const Line& line = robust.line;
  if (!(line.dSlope > 0.0)) {
    m_run = Run::Gathering;
    m_estimateBpm.reset();  // ticks all at one frame: no tempo, or an infinite one
    if (m_nCount >= kMinTicks) m_range = Range::Outside;
    return;
  }
  m_line = line;
  m_dSlopeFrames = line.dSlope * m_dSampleRate;
  m_dThresholdSeconds = std::max(kMinDeviationSeconds, 4.0 * robust.dScatter);
  m_run = m_nCount >= kMinTicks ? Run::Fitted : Run::Gathering;
  const double bpm = BpmOfSlopeSeconds(line.dSlope);
  m_estimateBpm = bpm;
  m_dStandardErrorBpm = bpm * robust.dRmsScatter / std::sqrt(line.dSquaresX) / line.dSlope;
  if (m_basis != Basis::Grid && m_run == Run::Fitted) {
    // A fit that reaches beyond half a tick cannot tell a late tick from
    // the next place's early one: the ticks' numbers are a guess, and a
    // line through them that strays says nothing of the tempo (a run's
    // first ticks with one lost among them, numbered a tick short, widened
    // the reach, later lost ticks were numbered short too, and a steady
    // clock taken to move showed 113.89 for 120).
    const bool guessed = m_dThresholdSeconds > HalfTickSeconds();
    // Refit follows each tick kept: the latest joins the segment.
    if (!m_segment || m_nCount <= kMinTicks) {
      RestartSegment(SegmentStart::OnFit);
    } else {
      m_segment->Add(m_aFrames[m_nCount - 1], m_aNumbers[m_nCount - 1]);
      // A tempo that moves by little at a time (a ramp) never puts a tick
      // off the window's fit; the window's line and the segment's part.
      const double segmentBpm = BpmOfSlopeSeconds(m_segment->SlopeFrames() / m_dSampleRate);
      // For a beat in a row: the window's estimate wanders by its own error,
      // and one far wander is no change.
      const bool parted =
          m_segment->Count() > static_cast<std::int64_t>(m_nCount) &&
          std::abs(bpm - segmentBpm) > kPartingErrors * m_dStandardErrorBpm + kHysteresisBpm;
      m_nParted = parted ? m_nParted + 1 : 0;
      // A clock whose intervals wander (each drawn afresh, so its ticks
      // walk off any one line) strays from the segment's line tick after
      // tick in runs, not each tick on its own: its tempo moves too. Ticks
      // within a frame of the line do not wander: a clean clock's tick near
      // a whole number of frames rounds the same way for hundreds of ticks,
      // in runs (804.72 BPM at 44.1 kHz, 137.004 frames, whose grid a late
      // tick had broken, was taken to move and showed 804.70 to 804.74).
      const bool wanders = m_segment->Count() >= static_cast<std::int64_t>(kWanderTicks) &&
                           m_segment->DurbinWatson() < kWanderDurbinWatson &&
                           m_segment->ScatterFrames() > kWanderFrames;
      // A step's segment that neither parts nor wanders over the window
      // and a beat is the tempo's segment like any other.
      if (m_basis == Basis::Step &&
          m_segment->Count() > static_cast<std::int64_t>(kWindow + kTicksPerBeat))
        m_basis = Basis::Segment;
      if ((m_nParted >= kTicksPerBeat || wanders) && !guessed) {
        if (m_basis == Basis::Segment) {
          // Taken for a step first: the segment begins again at the latest
          // beat's ticks, all at the new tempo, and a figure is shown once
          // they fix it, not the window's, which mixes both tempos for eight
          // beats. Where that segment moves too, the tempo keeps moving.
          RestartSegment(SegmentStart::LatestBeat);
          m_basis = Basis::Step;
        } else {
          RestartSegment(SegmentStart::OnFit);
          m_basis = Basis::Moving;
        }
      }
    }
  }
  if (m_nCount >= kMinTicks) Show(bpm);
}

// The segment begins with the window's ticks that lie on its robust fit (a
// tick the fit set aside, such as a second one on a run's first frame, would
// weigh on the segment for as long as it lasts), or, at a step, with the
// latest beat's ticks, all at the new tempo, however far the window's fit,
// which mixes both tempos, lies from them.
void ClockTempo::RestartSegment(SegmentStart start) {
  m_segment.reset();
  m_nParted = 0;
  const std::size_t first =
      start == SegmentStart::LatestBeat && m_nCount > kTicksPerBeat ? m_nCount - kTicksPerBeat : 0;
  for (std::size_t i = first; i < m_nCount; ++i) {
    if (start == SegmentStart::OnFit &&
        std::abs(ResidualSeconds(m_aFrames[i], m_aNumbers[i])) > m_dThresholdSeconds) {
      continue;
    }
    if (m_segment) {
      m_segment->Add(m_aFrames[i], m_aNumbers[i]);
    } else {
      m_segment.emplace().Begin(m_aFrames[i], m_aNumbers[i], m_dSlopeFrames);
    }
  }
}

void ClockTempo::ShowText(std::string text, double value) {
  // Two clocks, found or suspected, show no figure: neither's, nor their sum.
  if (m_merged.Merged() || m_merged.Suspected()) return;
  m_shownBpm = value;
  m_strText = std::move(text);
}

void ClockTempo::Show(double estimate) {
  if (m_basis == Basis::Grid && m_grid.Bounded()) {
    // A tick delivered less than a frame late (its period's start came
    // within a frame of it) lies within a frame of the grid, yet narrows it
    // past the tempo: a late period among a clean clock's first ticks showed
    // 308.78 for 308.80, in 37 runs of 200, until later ticks left the grid.
    // Where the run has delivered late, two beats of ticks fix the figure,
    // as they do off the grid.
    if (m_deliveries == Deliveries::LateSeen && m_nCount < static_cast<std::size_t>(kFixTicks))
      return;
    const double lowBpm = m_grid.SlowestBpm(m_dSampleRate);
    const double highBpm = m_grid.FastestBpm(m_dSampleRate);
    m_range = lowBpm > kMaxBpm || highBpm < kMinBpm ? Range::Outside : Range::Within;
    if (m_range == Range::Outside) return;
    double value = 0.0;
    if (auto text = GridText(lowBpm, highBpm, value); text && IsFollowableBpm(value)) {
      if (*text != m_strText) ShowText(std::move(*text), value);
      return;
    }
    if (!m_strText.empty() && !TextBefore(m_strText, FormatTwoDecimals(lowBpm)) &&
        (!std::isfinite(highBpm) || !TextBefore(FormatTwoDecimals(highBpm), m_strText))) {
      return;  // some tempo the ticks allow writes the shown text
    }
    // The tempos the ticks allow still write two texts. A clock set to a
    // two-decimal tempo keeps its own text once they span less than half a
    // hundredth, so only a clock between two hundredths gets that far: its
    // fit then writes the nearer one. Before, the fit's figure went up after
    // eight beats, and a fit off by a frame's rounding wrote the hundredth
    // beside the tempo (770.47 for a clean 770.46 at 96 kHz).
    if (m_nCount < kWindow || !(highBpm - lowBpm < 0.5 / kHundredths)) return;
    const double clamped =
        std::clamp(estimate, std::max(lowBpm, kMinBpm), std::min(highBpm, kMaxBpm));
    if (std::string text = FormatTwoDecimals(clamped); text != m_strText) {
      ShowText(std::move(text), clamped);
    }
    return;
  }

  // Off the grid, the segment's line speaks: a figure once the ticks fix it.
  const double slope = m_segment ? m_segment->SlopeFrames() : 0.0;
  if (!(slope > 0.0)) return;
  const double bpm = BpmOfSlopeSeconds(slope / m_dSampleRate);
  const double error = bpm * m_segment->SlopeErrorFrames() / slope;
  const double outside = std::max(kSettledErrorBpm, kOutOfRangeErrors * error);
  m_range = bpm > kMaxBpm + outside || bpm < kMinBpm - outside ? Range::Outside : Range::Within;
  if (m_range == Range::Outside) return;
  const auto textOf = [](double value) {
    return FormatTwoDecimals(std::clamp(value, kMinBpm, kMaxBpm));
  };
  std::string text = textOf(bpm);
  // Each tick was stamped on a whole frame, so however closely the ticks
  // keep to their line, its slope may be off by a frame over the
  // segment's span: a clean clock of 608.98 frames a tick whose late periods
  // left its grid kept 609 for 48 ticks, and 181.03 showed for 181.04.
  const double rounding = bpm / (slope * static_cast<double>(m_segment->Count() - 1));
  const double reach = std::max(kFixedErrors * error, rounding);
  // A few ticks' error says little of how they stray (a clean clock whose
  // late periods left its grid: most ticks exact, a few late, all on one
  // side), so it takes two beats of them to fix a figure.
  const bool fixed =
      m_segment->Count() >= kFixTicks &&
      (reach <= 0.001 || (textOf(bpm - reach) == text && textOf(bpm + reach) == text));
  // A long segment whose line a step has begun to bend moves its figure by
  // a hundredth before the step is found (100.01 on the way from 100 to
  // 100.5): a figure from it is shown only where the window's estimate,
  // which the latest ticks move faster, agrees with it.
  const bool bent = m_basis == Basis::Segment && text != m_strText &&
                    std::abs(estimate - bpm) > kFixedErrors * m_dStandardErrorBpm;
  if (fixed && !bent) {
    if (text != m_strText) ShowText(std::move(text), std::clamp(bpm, kMinBpm, kMaxBpm));
    return;
  }
  if (m_basis != Basis::Moving) return;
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
  if (m_transport == Transport::Stopped) return ClockState::Stopped;
  // Start, Continue or Lost: a run is awaited (after a storm that overflowed
  // the queue, the storm is still said).
  if (m_run == Run::Awaited) return ClockState::Waiting;
  if (m_run == Run::AwaitedAfterStorm) return ClockState::OutOfRange;
  // Ticks each alone, one after another: a clock below the range, between
  // its ticks too, until one is overdue even for that.
  if (m_latestFrame && m_nCount == 1 && m_nLoneTicks + 1 >= kLoneTicks &&
      static_cast<double>(now - *m_latestFrame) <= TooSlowFrames()) {
    return ClockState::TooSlow;
  }
  if (m_latestFrame && static_cast<double>(now - *m_latestFrame) > SilenceFrames()) {
    return ClockState::Silent;
  }
  if (m_storm != Storm::Calm) return ClockState::OutOfRange;
  if (m_merged.Merged()) return ClockState::TwoClocks;
  if (m_nCount < kMinTicks) return ClockState::Waiting;
  if (m_range == Range::Outside) return ClockState::OutOfRange;
  if (!m_shownBpm) return ClockState::Waiting;
  return ClockState::Following;
}

}  // namespace notravo
