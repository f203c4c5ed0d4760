#include "core/recording/recording_tempo.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/recording/beat_tracker.h"
#include "core/recording/onset_envelope.h"
#include "core/recording/periodicity.h"
#include "core/recording/tempo_fit.h"

namespace notravo::recording {
namespace {

// Below this comb score the envelope does not repeat at any beat: noise,
// speech, scattered hits.
constexpr double kLeastComb = 0.12;
// Below this autocorrelation at one frame, the envelope's rises are each
// frame's own (music: from 0 for legato strings to 0.7; noise and beating
// partials: -0.07 and below).
constexpr double kLeastFollowOn = -0.035;
// Beats that scatter more than this share of the period about their line
// were not kept by a pulse.
constexpr double kMostScatter = 0.06;
// Sections shorter than this, on average, are no tempo but wandering.
constexpr double kShortestMeanSectionBeats = 12.0;
// Beats held to the period keep the tempo the free beats kept within this
// share, and scatter about it by at most kMostHeldScatter of the period, or
// they are not that tempo's beats: held near a pattern that only comes close
// to repeating (an electro kick on one, the "and" of two and the last
// sixteenth of three, near thirds of the bar at 3/4 of the tempo) they
// still scatter by 4 % of their period, where a two-step's scatter by 1 %.
constexpr double kHeldAgreement = 0.01;
constexpr double kMostHeldScatter = 0.025;
// A level at 3/4 of one whose beats divide in three, scoring at least this
// share of it and more than its quarters, is the beat that level's dotted
// eighths cross.
constexpr double kCrossingShare = 0.8;
// Tempos within this share of an octave of each other are the same pulse
// at another level (4 %, the bound on a reading that is right).
constexpr double kOctaveOff = 0.06;

struct Relative {
  double ratio;
  MetricalRelation relation;
};
constexpr Relative kRelatives[] = {
    {0.5, MetricalRelation::Half},
    {2.0, MetricalRelation::Double},
    {2.0 / 3.0, MetricalRelation::TwoThirds},
    {1.5, MetricalRelation::ThreeHalves},
    {1.0 / 3.0, MetricalRelation::Third},
    {3.0, MetricalRelation::Triple},
};

}  // namespace

std::string_view RelationName(MetricalRelation relation) {
  switch (relation) {
    case MetricalRelation::Half:
      return "half";
    case MetricalRelation::Double:
      return "double";
    case MetricalRelation::TwoThirds:
      return "two-thirds";
    case MetricalRelation::ThreeHalves:
      return "three-halves";
    case MetricalRelation::Third:
      return "a third";
    case MetricalRelation::Triple:
      return "triple";
  }
  return "";
}

TempoEstimator::TempoEstimator(double sampleRate, std::size_t channels)
    : m_envelope(std::make_unique<OnsetEnvelope>(sampleRate, channels)) {}
TempoEstimator::~TempoEstimator() = default;
TempoEstimator::TempoEstimator(TempoEstimator&&) noexcept = default;
TempoEstimator& TempoEstimator::operator=(TempoEstimator&&) noexcept = default;

void TempoEstimator::Feed(std::span<const float> interleaved) {
  m_envelope->Feed(interleaved);
}
double TempoEstimator::SecondsFed() const {
  return m_envelope->SecondsFed();
}

RecordingTempo TempoEstimator::Finish() {
  return m_envelope->WithOnsets([this](std::span<const float> onsets, std::span<const float> low,
                                       std::span<const float> body) {
    return EstimateTempo(onsets, low, body, m_envelope->KeptFramesPerSecond(),
                         m_envelope->SecondsAnalysed());
  });
}

namespace {

// The beats at one metrical level, and the tempo they keep; nothing where
// they keep none.
struct Tracked {
  double dPulseStrength = 0.0;
  std::vector<Beat> beats;
  std::vector<NumberedBeat> numbered;
  TempoShape shape;
  double dBpm = 0.0;
  double dLowestBpm = 0.0;
  double dHighestBpm = 0.0;
  double dTrackedPeriod = 0.0;  // seconds: the beats' own, whatever the tempo reported
};

// Why the beats at a level give no tempo, if they do not.
enum class TrackOutcome { Kept, NoPulse, Scattered };

// The beats tracked at levelBpm; the tempos reported are `reported` times
// theirs (1.5 for the quarters of compound time, whose beats are tracked at
// the dotted quarter: the quarter is no periodicity of music in six).
// spread: how far the windows' own tempos may stray from the level
// (LocalTemposAt); tightness: how closely the beats keep to them
// (TrackBeats).
TrackOutcome TrackLevel(const WindowedAcf& full, std::span<const float> onsets, double fps,
                        double levelBpm, double reported, Tracked& t, double spread = kLocalSpread,
                        double tightness = kFreeBeats) {
  const LocalTempos local = LocalTemposAt(full, onsets, levelBpm, spread);
  const std::vector<double>& tempos = local.tempos;
  t.dPulseStrength = local.dPulse;
  if (t.dPulseStrength < kLeastComb) return TrackOutcome::NoPulse;

  const LocalPeriods periodAt{.tempos = tempos,
                              .dFramesPerSecond = full.dFramesPerSecond,
                              .nWindowFrames = full.nWindowFrames,
                              .nHopFrames = full.nHopFrames,
                              .nFrames = onsets.size(),
                              .dFallbackBpm = levelBpm};
  t.beats = TrackBeats(onsets, periodAt, tightness);
  t.numbered = NumberBeats(t.beats, periodAt, fps);
  t.shape = FitTempo(t.numbered);
  if (t.shape.sections.empty()) return TrackOutcome::Scattered;
  for (TempoSection& s : t.shape.sections) {
    s.dStartBpm *= reported;
    s.dEndBpm *= reported;
  }

  // The tempo the whole recording, or its longest section, keeps.
  const TempoSection* longest = &t.shape.sections.front();
  t.dLowestBpm = longest->dStartBpm;
  t.dHighestBpm = longest->dStartBpm;
  for (const TempoSection& s : t.shape.sections) {
    if (s.dEndSeconds - s.dStartSeconds > longest->dEndSeconds - longest->dStartSeconds)
      longest = &s;
    t.dLowestBpm = std::min({t.dLowestBpm, s.dStartBpm, s.dEndBpm});
    t.dHighestBpm = std::max({t.dHighestBpm, s.dStartBpm, s.dEndBpm});
  }
  t.dBpm = longest->IsRamp() ? (longest->dStartBpm + longest->dEndBpm) / 2.0 : longest->dStartBpm;
  t.dTrackedPeriod = 60.0 * reported / t.dBpm;
  const double period = t.dTrackedPeriod;
  const double beatCount =
      t.numbered.empty() ? 0.0 : t.numbered.back().dNumber - t.numbered.front().dNumber;
  if (!(t.dBpm >= kSlowestBpm && t.dBpm <= kFastestBpm)) return TrackOutcome::NoPulse;
  if (t.shape.dSpreadSeconds > kMostScatter * period) return TrackOutcome::Scattered;
  if (beatCount / static_cast<double>(t.shape.sections.size()) < kShortestMeanSectionBeats)
    return TrackOutcome::Scattered;
  return TrackOutcome::Kept;
}

// The share of a level's tempo reported when its beats are tracked as it
// stands: a level whose bar would hold eight beats keeps time where the
// beat, half as fast, may not (a swung or syncopated beat whose every other
// beat falls off the grid), so its beats are tracked and its tempo halved.
double ReportedShare(const LevelCandidate& level) {
  return level.bBarOfEight ? 0.5 : 1.0;
}

// Whether beats tracked near one tempo came out at others: the tracker
// followed a stronger level instead, or, in sections none of which keeps
// the tempo (an afrobeat at 108 read as 138, 148 and 135.53), no level.
bool Drifted(const Tracked& t, double bpm) {
  return std::none_of(t.shape.sections.begin(), t.shape.sections.end(),
                      [bpm](const TempoSection& s) {
                        const double low = std::min(s.dStartBpm, s.dEndBpm);
                        const double high = std::max(s.dStartBpm, s.dEndBpm);
                        return low <= bpm * 1.04 && high >= bpm / 1.04;
                      });
}

}  // namespace

RecordingTempo EstimateTempo(std::span<const float> onsets, std::span<const float> lowOnsets,
                             std::span<const float> bodyOnsets, double fps, double seconds) {
  RecordingTempo answer;
  answer.dSeconds = seconds;
  const WindowedAcf full = Autocorrelate(onsets, fps);
  // An envelope whose every rise falls back at the next frame (noise, the
  // beating of a held chord's partials) holds no onsets, however regularly
  // it beats: an onset's rise lasts beyond a frame, so the envelope of music
  // follows on from one frame to the next.
  if (full.nSounding > 0 && full.global.size() > 1 && full.global[1] < kLeastFollowOn) {
    return answer;
  }
  const WindowedAcf lowAcf = Autocorrelate(lowOnsets, fps, &full);
  const std::vector<LevelCandidate> levels = RankLevels(full, lowAcf, onsets, bodyOnsets);
  if (levels.empty()) return answer;
  // The level chosen, and failing it the next that scores at least half as
  // well and whose beats stand out over what lies between them: where the
  // chosen level's beats scatter (its beats fall on a syncopated pattern,
  // not a pulse), a level whose beats keep time is the tempo heard.
  const LevelCandidate* chosen = nullptr;
  Tracked tracked;
  // The best level's beats, where they kept its tempo throughout but
  // scattered about it (tracked freely, in a pattern whose every bar
  // syncopates one beat), and the tempo they kept.
  std::optional<double> steadyButScattered;
  for (const LevelCandidate& candidate : levels) {
    const bool first = &candidate == &levels.front();
    if (!first && (candidate.dScore < 0.5 * levels.front().dScore ||
                   candidate.profile.Contrast() < 2.0 || candidate.bodyProfile.Contrast() < 2.0))
      continue;
    // A level whose beats divide in three may be a tresillo's dotted
    // eighths, at 4/3 of the beat (an afrobeat's cowbell and guitar, a train
    // beat's accents), whose sixteenths divide them so: where the level at
    // 3/4 of it repeats better than its quarters as compound time would
    // count them, and nearly as well as it, the beat is that level (an
    // afrobeat at 92 had read 184). (Swing's beat, divided in three by its
    // eighths, repeats far better than the level at 3/4 of it.)
    const LevelCandidate* crossing = RelativeLevel(levels, candidate, 0.75);
    const LevelCandidate* quarters = RelativeLevel(levels, candidate, 1.5);
    const bool crossed = candidate.InThrees() && crossing && quarters &&
                         crossing->dScore > quarters->dScore &&
                         crossing->dScore >= kCrossingShare * candidate.dScore;
    const LevelCandidate& level = crossed ? *crossing : candidate;
    // In compound time (6/8) the beat heard is a dotted quarter of three
    // even eighths; a DAW counts quarters, two of those eighths. (Triplets
    // that only a hi-hat ticks over a beat in four are written as triplets,
    // and the beat is the quarter.)
    const bool compound = level.InThrees() && level.dBpm * 1.5 <= kFastestWrittenBpm;
    const auto asItStands = [&] {
      const double reported = ReportedShare(level);
      TrackOutcome outcome = TrackLevel(full, onsets, fps, level.dBpm, reported, tracked);
      // Beats tracked near a level that came out at another tempo, steady
      // or in sections none of which keeps the level, followed something
      // else: the windows' own tempos wandered off to a rhythm's inner pulse
      // (a tresillo's dotted eighths at 4/3 of the beat, an afrobeat's
      // figure at 5/4 of it), or to the beating of a held chord's sines. The
      // level is tracked again as a tempo held throughout, and kept if its
      // beats then keep to it (a held chord's do not).
      if (outcome == TrackOutcome::Kept && Drifted(tracked, level.dBpm * reported)) {
        outcome = TrackLevel(full, onsets, fps, level.dBpm, reported, tracked, kSteadySpread);
        if (outcome == TrackOutcome::Kept && Drifted(tracked, level.dBpm * reported))
          outcome = TrackOutcome::Scattered;
      }
      return outcome;
    };
    // In compound time the quarters are tracked first; where they drift to
    // another level (in six, the quarter is no periodicity), the dotted
    // quarters are, and their tempo is reported times 1.5. Music really in
    // two, whose eighths merely group in threes, keeps its quarters.
    const auto inSix = [&] {
      TrackOutcome outcome = TrackLevel(full, onsets, fps, level.dBpm * 1.5, 1.0, tracked);
      if (outcome != TrackOutcome::Kept || Drifted(tracked, level.dBpm * 1.5)) {
        outcome = TrackLevel(full, onsets, fps, level.dBpm, 1.5, tracked);
        if (outcome == TrackOutcome::Kept && Drifted(tracked, level.dBpm * 1.5))
          outcome = TrackOutcome::Scattered;
      }
      return outcome;
    };
    TrackOutcome outcome = compound ? inSix() : asItStands();
    if (first && !compound && outcome == TrackOutcome::Scattered &&
        tracked.shape.sections.size() == 1 && !Drifted(tracked, level.dBpm * ReportedShare(level)))
      steadyButScattered = tracked.dBpm;
    // The division was judged on the fold of the whole recording; where the
    // beats then change tempo, sections at other tempos filled the fold's
    // thirds, and the level is taken as it stands.
    if (compound && outcome == TrackOutcome::Kept && tracked.shape.sections.size() > 1)
      outcome = asItStands();
    if (outcome == TrackOutcome::Kept) {
      chosen = &level;
      break;
    }
    // No pulse at the best level is no pulse at all.
    if (first && outcome == TrackOutcome::NoPulse) return answer;
  }
  // The best level's beats kept its tempo, each bar with a beat pulled off
  // it: held to the period they land on the beat, and the tempo is theirs
  // if it is the one they kept and they keep it tightly.
  const auto heldKeepsIt = [&](Tracked& held) {
    const LevelCandidate& level = levels.front();
    const double reported = ReportedShare(level);
    return TrackLevel(full, onsets, fps, level.dBpm, reported, held, kLocalSpread, kHeldBeats) ==
               TrackOutcome::Kept &&
           !Drifted(held, level.dBpm * reported) &&
           std::abs(held.dBpm / *steadyButScattered - 1.0) < kHeldAgreement &&
           held.shape.dSpreadSeconds <= kMostHeldScatter * held.dTrackedPeriod;
  };
  // So where no level keeps time; and where a later level did, at a tempo
  // no octave of the one they kept (swung sixteenths scattered a new jack
  // swing's beats at 104, and its half-bar, whose beats divide in three, was
  // then read as compound time at 78), the held beats' tempo is the better
  // reading of the recording.
  if (chosen == nullptr && steadyButScattered) {
    if (heldKeepsIt(tracked)) chosen = &levels.front();
  } else if (chosen != nullptr && chosen != &levels.front() && steadyButScattered) {
    const double octaves = std::log2(tracked.dBpm / *steadyButScattered);
    const bool relative = std::abs(octaves - std::round(octaves)) < kOctaveOff;
    Tracked held;
    if (!relative && heldKeepsIt(held)) {
      chosen = &levels.front();
      tracked = std::move(held);
    }
  }
  if (chosen == nullptr) return answer;
  const TempoShape& shape = tracked.shape;
  const double bpm = tracked.dBpm;
  const double period = tracked.dTrackedPeriod;
  const double pulseStrength = tracked.dPulseStrength;
  const std::vector<Beat>& beats = tracked.beats;
  const std::vector<NumberedBeat>& numbered = tracked.numbered;
  const double lowest = tracked.dLowestBpm;
  const double highest = tracked.dHighestBpm;

  answer.verdict = shape.sections.size() == 1 && !shape.sections.front().IsRamp()
                       ? TempoVerdict::Steady
                       : TempoVerdict::Varying;
  answer.dBpm = bpm;
  answer.sections = shape.sections;
  answer.sections.front().dStartSeconds = 0.0;
  answer.sections.back().dEndSeconds = seconds;
  answer.dLowestBpm = lowest;
  answer.dHighestBpm = highest;

  // Confidence: the pulse's strength, how tightly the beats keep to it, how
  // many of the tracked beats had an onset, and the margin of the chosen
  // level over the next.
  const double pulse = std::clamp((pulseStrength - kLeastComb) / 0.3, 0.0, 1.0);
  const double tightness =
      std::clamp(1.0 - shape.dSpreadSeconds / (kMostScatter * period), 0.0, 1.0);
  const double coverage =
      beats.empty()
          ? 0.0
          : std::min(1.0, static_cast<double>(numbered.size()) / static_cast<double>(beats.size()));
  double runnerUp = 0.0;
  for (const LevelCandidate& level : levels) {
    if (&level != chosen) runnerUp = std::max(runnerUp, level.dScore);
  }
  const double margin = chosen->dScore > 0.0 ? 1.0 - runnerUp / chosen->dScore : 0.0;
  answer.dConfidence = std::clamp(
      0.35 * pulse + 0.25 * tightness + 0.15 * coverage + 0.25 * std::clamp(margin * 2.0, 0.0, 1.0),
      0.0, 1.0);

  // The relatives, as exact multiples of the tempo found, each as likely as
  // its level scores against the chosen one: half and double always, the
  // rest where the periodicity holds them; only tempos within the range.
  for (const Relative& r : kRelatives) {
    const double relative = bpm * r.ratio;
    if (relative < kSlowestBpm || relative > kFastestBpm) continue;
    const LevelCandidate c = ScoreLevel(full, lowAcf, onsets, bodyOnsets, relative, r.ratio);
    const double likelihood =
        chosen->dScore > 0.0 ? std::clamp(c.dScore / chosen->dScore, 0.0, 1.0) : 0.0;
    const bool always =
        r.relation == MetricalRelation::Half || r.relation == MetricalRelation::Double;
    if (!always && likelihood < 0.2) continue;
    answer.alternatives.push_back(
        {.dBpm = relative, .relation = r.relation, .dLikelihood = likelihood});
  }
  std::stable_sort(answer.alternatives.begin(), answer.alternatives.end(),
                   [](const TempoAlternative& a, const TempoAlternative& b) {
                     return a.dLikelihood > b.dLikelihood;
                   });
  return answer;
}

}  // namespace notravo::recording
