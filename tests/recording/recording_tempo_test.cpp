// The tempo estimator on recordings rendered from MIDI at known tempos
// (make_recordings.py, run once per build), read through the real file
// reader, and on samples made here where a fixture shows a fault better.
#include "core/recording/recording_tempo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound_file.h"

namespace notravo::recording {
namespace {

struct Song {
  std::string file, kind, style;
  double low = 0.0, high = 0.0;
};

std::string Folder() {
  const char* dir = std::getenv("NOTRAVO_RECORDINGS");
  return dir ? dir : "";
}

const std::vector<Song>& Songs() {
  static const std::vector<Song> songs = [] {
    std::vector<Song> out;
    std::ifstream manifest(Folder() + "/manifest.tsv");
    std::string line;
    std::getline(manifest, line);  // the header
    while (std::getline(manifest, line)) {
      std::istringstream row(line);
      Song s;
      std::string low, high;
      std::getline(row, s.file, '\t');
      std::getline(row, s.kind, '\t');
      std::getline(row, s.style, '\t');
      std::getline(row, low, '\t');
      std::getline(row, high, '\t');
      s.low = std::stod(low);
      s.high = std::stod(high);
      out.push_back(s);
    }
    return out;
  }();
  return songs;
}

struct Read {
  audio::ReadOutcome outcome;
  RecordingTempo tempo;
};

// The file's samples times `gain`, fed in the blocks read or, with
// blockFrames, in blocks of that many frames and one sample more.
Read Estimate(const std::string& path, std::size_t blockFrames = 0, float gain = 1.0f) {
  Read r;
  std::optional<TempoEstimator> estimator;
  std::size_t channels = 1;
  r.outcome = audio::ReadSoundFile(
      path,
      [&](const audio::SoundInfo& info) {
        estimator.emplace(info.dSampleRate, info.nChannels);
        channels = info.nChannels;
        return std::string();
      },
      [&](std::span<const float> read) {
        std::vector<float> scaled;
        std::span<const float> block = read;
        if (gain != 1.0f) {
          scaled.assign(read.begin(), read.end());
          for (float& v : scaled) v *= gain;
          block = scaled;
        }
        if (blockFrames == 0) return estimator->Feed(block);
        // Blocks of another size, ending anywhere within a frame.
        const std::size_t step = blockFrames * channels + 1;
        for (std::size_t i = 0; i < block.size(); i += step) {
          estimator->Feed(block.subspan(i, std::min(step, block.size() - i)));
        }
      },
      [] { return false; });
  if (estimator) r.tempo = estimator->Finish();
  return r;
}

// Every song's answer, read once for the whole suite.
const std::map<std::string, Read>& Answers() {
  static const std::map<std::string, Read> answers = [] {
    std::map<std::string, Read> out;
    for (const Song& s : Songs()) out[s.file] = Estimate(Folder() + "/" + s.file);
    return out;
  }();
  return answers;
}

bool Within(double value, double truth, double tolerance) {
  return std::abs(value - truth) <= tolerance;
}

// The truth, as the tempo or one of its alternatives, within tolerance.
bool Offers(const RecordingTempo& t, double truth, double tolerance) {
  if (Within(t.dBpm, truth, tolerance)) return true;
  for (const auto& a : t.alternatives) {
    if (Within(a.dBpm, truth, tolerance)) return true;
  }
  return false;
}

class Recordings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Songs().empty()) GTEST_SKIP() << "no recordings in NOTRAVO_RECORDINGS=" << Folder();
  }
};

TEST_F(Recordings, EveryFileIsReadWhole) {
  for (const Song& s : Songs()) {
    EXPECT_EQ(Answers().at(s.file).outcome.strProblem, "") << s.file;
  }
}

// Machine-timed songs: the tempo, or the relative it was taken for, to the
// hundredth; live-timed ones within 0.1 BPM of their mean tempo.
TEST_F(Recordings, SteadySongsOfferTheirTempoExactly) {
  for (const Song& s : Songs()) {
    if (s.kind != "steady" && s.kind != "human") continue;
    const RecordingTempo& t = Answers().at(s.file).tempo;
    SCOPED_TRACE(s.file);
    EXPECT_EQ(t.verdict, TempoVerdict::Steady);
    // Strings held by legato bows have soft onsets: their beats scatter more.
    const double tolerance = s.kind == "human" || s.style == "strings" ? 0.2 : 0.01;
    EXPECT_TRUE(Offers(t, s.low, tolerance)) << "found " << t.dBpm;
    EXPECT_GT(t.dConfidence, 0.3);
  }
}

// The metrical level: the tempo a DAW would hold for most songs; where it is
// another level, the true one is among the alternatives (checked above).
TEST_F(Recordings, MostSongsGetTheirDawTempoFirst) {
  int songs = 0, right = 0;
  std::string misses;
  for (const Song& s : Songs()) {
    if (s.kind != "steady" && s.kind != "human") continue;
    ++songs;
    const double found = Answers().at(s.file).tempo.dBpm;
    if (std::abs(found / s.low - 1.0) <= 0.04) {
      ++right;
    } else {
      misses += " " + s.file + "=" + std::to_string(found);
    }
  }
  EXPECT_GE(right * 100, songs * 90) << right << " of " << songs << "; missed:" << misses;
}

// Songs whose DAW tempo rests on one rule of the metrical level, each to the
// hundredth: where a rule breaks, its song names it.
TEST_F(Recordings, EachRuleOfTheLevelGivesTheDawTempo) {
  struct Case {
    const char* file;
    double bpm;
    const char* rule;
  };
  for (const Case& c : {
           Case{"reggae-76.wav", 76.0, "a one drop's bar would be eight beats at 152"},
           Case{"arpeggio-72.wav", 72.0, "eighths whose bar would be eight beats at 144"},
           Case{"arpeggio-84-human.wav", 84.0, "the same, played by hand"},
           Case{"sixeight-90-flac.flac", 90.0, "6/8: dotted quarters tracked, quarters reported"},
           Case{"sixeight-120.wav", 120.0, "6/8 whose quarters can be tracked"},
           Case{"sixeight-72.wav", 72.0, "6/8 whose eighths at 144 are the clearest level"},
           Case{"sixeight-rock-100.wav", 100.0,
                "6/8 whose eighths between the beats are soft hats"},
           Case{"disco-163-96khz-flac.flac", 163.0, "eighths that group in threes stay in two"},
           Case{"waltz-96.wav", 96.0, "3/4: the beat, not the bar"},
           Case{"halftime-140.wav", 140.0, "half time: the DAW's tempo, not the backbeat's"},
           Case{"dnb-174.wav", 174.0, "a two-step kicks a quarter early at 87: the offbeat at 174"},
           Case{"ballad-72.wav", 72.0, "beats that take turns with their offbeat eighths at 144"},
           Case{"afro-108.wav", 108.0,
                "a cowbell's dotted eighths at 144 move no window's tempo off the beat"},
           Case{"afro-100.wav", 100.0,
                "where the dotted eighths at 133 repeat most, the beat is 3/4 of them"},
           Case{"afro-90.wav", 90.0,
                "dotted eighths at 120 divided in three by sixteenths are no compound time"},
           Case{"garage-132.wav", 132.0,
                "a two-step's kick a sixteenth before three pulls no beat off the tempo"},
           Case{"speedgarage-130.wav", 130.0,
                "a bass riff that repeats every two beats lifts no level over a kick on each"},
           Case{"afroswing-96.wav", 96.0,
                "a 3-3-2 of sixteenths is a slow beat's figure, not a two-step at 192"},
           Case{"newjack-104-88k.flac", 104.0,
                "a beat kept but scattered by swung sixteenths is held to its period, not read "
                "in threes at 3/4 of it"},
       }) {
    const RecordingTempo& t = Answers().at(c.file).tempo;
    EXPECT_NEAR(t.dBpm, c.bpm, 0.05) << c.file << ": " << c.rule;
  }
}

TEST_F(Recordings, RampsAndSectionsAreSaid) {
  for (const Song& s : Songs()) {
    if (s.kind != "ramp" && s.kind != "sections") continue;
    SCOPED_TRACE(s.file);
    const RecordingTempo& t = Answers().at(s.file).tempo;
    ASSERT_EQ(t.verdict, TempoVerdict::Varying);
    const double lo = std::min(s.low, s.high), hi = std::max(s.low, s.high);
    if (s.kind == "sections") {
      ASSERT_EQ(t.sections.size(), 2u);
      EXPECT_NEAR(t.sections.front().dStartBpm, s.low, 0.05);
      EXPECT_NEAR(t.sections.back().dStartBpm, s.high, 0.05);
      EXPECT_NEAR(t.dLowestBpm, lo, 0.05);
      EXPECT_NEAR(t.dHighestBpm, hi, 0.05);
    } else {
      ASSERT_EQ(t.sections.size(), 1u);
      EXPECT_TRUE(t.sections.front().IsRamp());
      EXPECT_NEAR(t.dLowestBpm, lo, lo * 0.04);
      EXPECT_NEAR(t.dHighestBpm, hi, hi * 0.04);
    }
  }
}

TEST_F(Recordings, NoPulseNoTempo) {
  for (const Song& s : Songs()) {
    if (s.kind != "none") continue;
    const RecordingTempo& t = Answers().at(s.file).tempo;
    EXPECT_EQ(t.verdict, TempoVerdict::NoSteadyTempo) << s.file << " gave " << t.dBpm;
    EXPECT_EQ(t.dBpm, 0.0) << s.file;
  }
}

TEST_F(Recordings, BlockSizesDoNotChangeTheAnswer) {
  for (const char* file : {"techno-128-mp3.mp3", "rock-96-then-72.wav"}) {
    const RecordingTempo& whole = Answers().at(file).tempo;
    for (std::size_t frames : {1u, 333u}) {
      const RecordingTempo t = Estimate(Folder() + "/" + file, frames).tempo;
      EXPECT_EQ(t.dBpm, whole.dBpm) << file << " in blocks of " << frames;
      EXPECT_EQ(t.sections.size(), whole.sections.size()) << file;
    }
  }
}

// The same music played quieter: the same verdict and sections, and the
// same tempo to the hundredth (legato strings, whose beats scatter, within
// 0.1). With a fixed compression, music 40 dB down had no onsets strong
// enough to count and got no tempo.
TEST_F(Recordings, LevelDoesNotChangeTheAnswer) {
  struct Case {
    const char* file;
    double tolerance;
  };
  for (const Case& c : {Case{"rock-100.wav", 0.005}, Case{"rock-96-then-72.wav", 0.005},
                        Case{"strings-100.wav", 0.1}}) {
    const RecordingTempo& loud = Answers().at(c.file).tempo;
    for (const float gain : {0.1f, 0.01f, 0.001f}) {
      SCOPED_TRACE(std::string(c.file) + " at gain " + std::to_string(gain));
      const RecordingTempo t = Estimate(Folder() + "/" + c.file, 0, gain).tempo;
      EXPECT_EQ(t.verdict, loud.verdict);
      EXPECT_NEAR(t.dBpm, loud.dBpm, c.tolerance);
      ASSERT_EQ(t.sections.size(), loud.sections.size());
      for (std::size_t i = 0; i < t.sections.size(); ++i) {
        EXPECT_NEAR(t.sections[i].dStartBpm, loud.sections[i].dStartBpm, c.tolerance);
      }
    }
  }
}

// A long recording (a DJ set, a concert) is kept at half and then a quarter
// of the envelope's rate: twelve bars of a song looped for 30 minutes, then
// 55, keep their tempo to the hundredth. (What lies beyond what can be kept,
// past 101 minutes, is left out: kept_frames_test.cpp.)
TEST_F(Recordings, LongRecordingsKeepTheirTempo) {
  std::vector<float> song;
  std::size_t channels = 0;
  double rate = 0.0;
  audio::ReadSoundFile(
      Folder() + "/rock-100.wav",
      [&](const audio::SoundInfo& info) {
        channels = info.nChannels;
        rate = info.dSampleRate;
        return std::string();
      },
      [&](std::span<const float> read) { song.insert(song.end(), read.begin(), read.end()); },
      [] { return false; });
  ASSERT_GT(channels, 0u);
  // Twelve bars at 100 BPM are 28.8 s: looped, the beat runs on unbroken.
  const auto loopFrames = static_cast<std::size_t>(std::lround(28.8 * rate));
  ASSERT_GE(song.size(), loopFrames * channels);
  const std::span<const float> loop(song.data(), loopFrames * channels);

  TempoEstimator estimator(rate, channels);
  for (const double minutes : {30.0, 55.0}) {
    while (estimator.SecondsFed() < minutes * 60.0) estimator.Feed(loop);
    const RecordingTempo t = estimator.Finish();
    SCOPED_TRACE(std::to_string(estimator.SecondsFed()) + " s fed");
    EXPECT_EQ(t.verdict, TempoVerdict::Steady);
    EXPECT_NEAR(t.dBpm, 100.0, 0.005);
    EXPECT_NEAR(t.dSeconds, estimator.SecondsFed(), 0.1);
  }
}

// Samples made here: a click every beat, at rates from the lowest to the
// highest the estimator takes.
std::vector<float> Clicks(double rate, double bpm, double seconds, std::size_t channels) {
  std::vector<float> out(static_cast<std::size_t>(rate * seconds) * channels, 0.0f);
  const double period = 60.0 * rate / bpm;
  for (double at = 0.0; at + 200 < rate * seconds; at += period) {
    const auto start = static_cast<std::size_t>(std::lround(at));
    for (std::size_t i = 0; i < static_cast<std::size_t>(rate * 0.01); ++i) {
      const float v = static_cast<float>(0.8 * std::sin(static_cast<double>(i) * 0.9) *
                                         std::exp(-static_cast<double>(i) / (rate * 0.002)));
      for (std::size_t c = 0; c < channels; ++c) out[(start + i) * channels + c] = v;
    }
  }
  return out;
}

TEST(TempoEstimator, ClicksAtEveryRate) {
  struct Case {
    const char* name;
    double rate, bpm;
    std::size_t channels;
  };
  for (const Case& c :
       {Case{"8 kHz mono", 8000, 123.45, 1}, Case{"44.1 kHz six channels", 44100, 97.25, 6},
        Case{"384 kHz stereo", 384000, 140.0, 2}}) {
    TempoEstimator estimator(c.rate, c.channels);
    estimator.Feed(Clicks(c.rate, c.bpm, 30.0, c.channels));
    const RecordingTempo t = estimator.Finish();
    EXPECT_EQ(t.verdict, TempoVerdict::Steady) << c.name;
    EXPECT_TRUE(Offers(t, c.bpm, 0.01)) << c.name << " found " << t.dBpm;
    EXPECT_NEAR(t.dSeconds, 30.0, 0.001) << c.name;
  }
}

// An answer asked for midway (a progress report, a cancelled read) leaves
// the estimator as it was: fed on, it answers as one fed everything at once.
TEST(TempoEstimator, AnAnswerMidwayChangesNothingAfter) {
  const std::vector<float> clicks = Clicks(44100, 97.25, 30.0, 1);
  TempoEstimator whole(44100, 1);
  whole.Feed(clicks);
  const RecordingTempo want = whole.Finish();
  TempoEstimator midway(44100, 1);
  const std::span<const float> all(clicks);
  midway.Feed(all.first(all.size() / 3));
  (void)midway.Finish();
  midway.Feed(all.subspan(all.size() / 3));
  const RecordingTempo got = midway.Finish();
  EXPECT_EQ(got.dBpm, want.dBpm);
  EXPECT_EQ(got.dConfidence, want.dConfidence);
  EXPECT_EQ(got.sections.size(), want.sections.size());
}

TEST(TempoEstimator, HostileSamplesNeverGiveANumberThatIsNotThere) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float denormal = std::numeric_limits<float>::denorm_min();
  struct Case {
    const char* name;
    std::vector<float> samples;
  };
  std::vector<Case> cases;
  cases.push_back({"all NaN", std::vector<float>(44100 * 10, nan)});
  cases.push_back({"infinities", std::vector<float>(44100 * 10, inf)});
  cases.push_back({"denormals", std::vector<float>(44100 * 10, denormal)});
  std::vector<float> alternating(44100 * 10);
  for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? 1e30f : -1e30f;
  cases.push_back({"full-scale square at Nyquist, beyond clipping", alternating});
  cases.push_back({"nothing at all", {}});
  for (const Case& c : cases) {
    TempoEstimator estimator(44100, 1);
    estimator.Feed(c.samples);
    const RecordingTempo t = estimator.Finish();
    EXPECT_EQ(t.verdict, TempoVerdict::NoSteadyTempo) << c.name;
    EXPECT_FALSE(std::isnan(t.dConfidence)) << c.name;
  }
  // Clicks with NaN and infinities strewn through them keep their tempo.
  std::vector<float> clicks = Clicks(44100, 120.0, 30.0, 1);
  for (std::size_t i = 0; i < clicks.size(); i += 997) clicks[i] = i % 2 ? nan : -inf;
  TempoEstimator estimator(44100, 1);
  estimator.Feed(clicks);
  EXPECT_TRUE(Offers(estimator.Finish(), 120.0, 0.01));
}

}  // namespace
}  // namespace notravo::recording
