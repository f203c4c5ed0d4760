// The sections the beats need: numbered beats made here, at known tempos.
#include "core/recording/tempo_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace notravo::recording {
namespace {

struct Stretch {
  double bpm;
  int beats;
  // The beats after this stretch fall where they would have without it: the
  // music kept its time, and only the tracked beats strayed.
  bool strayed = false;
  // The tracked beats sat this many beats off the pulse throughout the
  // stretch (a sixteenth: 0.25), and the music kept its time.
  double off = 0.0;
};

// Beats one after another at each stretch's tempo, each a little off the
// grid (a fixed pattern of a few milliseconds, as tracked beats are).
std::vector<NumberedBeat> Beats(std::initializer_list<Stretch> stretches) {
  std::vector<NumberedBeat> out;
  double at = 0.5;
  double number = 0.0;
  double kept = 0.0;  // the tempo of the last stretch that did not stray
  for (const Stretch& s : stretches) {
    const double from = at;
    for (int i = 0; i < s.beats; ++i) {
      const double wobble = 0.003 * std::sin(number * 2.1);
      out.push_back({.dSeconds = at + wobble + s.off * 60.0 / s.bpm, .dNumber = number});
      at += 60.0 / s.bpm;
      number += 1.0;
    }
    if (s.strayed) {
      at = from + s.beats * 60.0 / kept;
    } else {
      kept = s.bpm;
    }
  }
  return out;
}

TEST(FitTempo, SectionsAreTheTemposTheBeatsKeep) {
  struct Case {
    const char* name;
    std::vector<NumberedBeat> beats;
    std::vector<double> tempos;  // each section's
  };
  const Case cases[] = {
      {"steady", Beats({{128.0, 120}}), {128.0}},
      {"a change", Beats({{120.0, 64}, {150.0, 80}}), {120.0, 150.0}},
      {"a change and back", Beats({{120.0, 48}, {150.0, 48}, {120.0, 48}}), {120.0, 150.0, 120.0}},
      // Tracked beats that ran 2 % fast for 17 beats, within a steady song.
      {"beats astray", Beats({{180.0, 60}, {183.6, 17, true}, {180.0, 120}}), {180.0}},
      // The last bars' beats astray (a tail of reverb), and the first bars'.
      {"the last beats astray", Beats({{160.0, 150}, {162.8, 29}}), {160.0}},
      {"the first beats astray", Beats({{157.0, 20}, {160.0, 150}}), {160.0}},
      // A band that pushes as far, for 40 beats: a section.
      {"a long push", Beats({{180.0, 60}, {183.6, 40}, {180.0, 120}}), {180.0, 183.6, 180.0}},
      // Tracked on a sixteenth for most bars, on the beat or the next
      // sixteenth for the rest: the pulse is where most of them sat.
      {"a sixteenth off for bars",
       Beats({{94.0, 3}, {94.0, 35, false, -0.25}, {94.0, 7}, {94.0, 3, false, 0.25}}),
       {94.0}},
      {"slipping off at the end",
       Beats({{70.0, 2},
              {70.0, 26, false, 0.25},
              {70.0, 2, false, 0.12},
              {70.0, 2, false, -0.1},
              {70.0, 2, false, -0.25},
              {70.0, 2, false, -0.1}}),
       {70.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempoShape shape = FitTempo(c.beats);
    ASSERT_EQ(shape.sections.size(), c.tempos.size())
        << shape.sections.size() << " sections, first at "
        << (shape.sections.empty() ? 0.0 : shape.sections[0].dStartBpm)
        << (shape.sections.size() > 1 ? " then " + std::to_string(shape.sections[1].dStartBpm)
                                      : std::string());
    for (std::size_t i = 0; i < c.tempos.size(); ++i) {
      EXPECT_FALSE(shape.sections[i].IsRamp());
      EXPECT_NEAR(shape.sections[i].dStartBpm, c.tempos[i], 0.05);
    }
  }
}

// Tracked beats as the tracker gives them, at 100 frames a second: `hops`
// says after which beats it moved by a number of beats and a half.
std::vector<Beat> Tracked(double bpm, int count,
                          std::initializer_list<std::pair<int, double>> hops) {
  std::vector<Beat> out;
  const double period = 100.0 * 60.0 / bpm;
  double at = 50.0;
  for (int i = 0; i < count; ++i) {
    out.push_back({.dFrame = at, .fStrength = 100.0f});
    at += period;
    for (const auto& [after, by] : hops) {
      if (after == i) at += (by - 1.0) * period;
    }
  }
  return out;
}

// The tracker that moves to the offbeat for the rest of a song moves the beat
// by half a period, not the tempo: a funk song at 101 whose first seven
// beats were on the beat and the rest on the offbeat read as a section at
// 105.63 before one at 101.
TEST(NumberBeats, AHopToTheOffbeatKeepsTheTempo) {
  struct Case {
    const char* name;
    std::vector<Beat> beats;
  };
  const Case cases[] = {
      {"one and a half beats, early on", Tracked(101.0, 60, {{6, 1.5}})},
      {"two and a half beats, late on", Tracked(101.0, 60, {{50, 2.5}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LocalPeriods periods{.tempos = {},
                               .dFramesPerSecond = 100.0,
                               .nWindowFrames = 0,
                               .nHopFrames = 0,
                               .nFrames = static_cast<std::size_t>(c.beats.back().dFrame) + 100,
                               .dFallbackBpm = 101.0};
    const TempoShape shape = FitTempo(NumberBeats(c.beats, periods, 100.0));
    EXPECT_EQ(shape.sections.size(), 1u);
    if (shape.sections.empty()) continue;
    EXPECT_NEAR(shape.sections.front().dStartBpm, 101.0, 0.01);
  }
}

}  // namespace
}  // namespace notravo::recording
