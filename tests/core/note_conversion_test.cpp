#include "core/note_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "core/beat_times.h"
#include "core/format_two_decimals.h"

namespace notravo {
namespace {

// A value with at most two decimals, turned into a tempo and back, shows the
// same text in every unit and row: the reverse answer is the tempo the window
// would need to show it.
TEST(TempoForValue, RoundTripsThroughFormatNoteLength) {
  const std::vector<double> values = {
      0.01, 0.5,     1,        7.81,      12.34, 15.63, 375,      499.99,
      1000, 1333.33, 99999.99, 123456.78, 1e7,   0.02,  60000.01, 2000.005 - 0.005};
  for (const BeatUnit unit : {Milliseconds, Hertz, Samples}) {
    for (const double rate : {kDefaultSampleRate, 48000.0, 192000.0}) {
      for (std::size_t row = 0; row < kNoteValueTable.size(); ++row) {
        const double notesPerBeat = kNoteValueTable[row].dNotesPerBeat;
        for (const double value : values) {
          const double bpm = TempoForValue(value, notesPerBeat, unit, rate);
          EXPECT_EQ(FormatNoteLength(bpm, rate, notesPerBeat, unit), FormatTwoDecimals(value))
              << value << " in unit " << unit << " at " << rate << ", row " << row + 1 << ", tempo "
              << bpm;
        }
      }
    }
  }
}

TEST(TempoForValue, KnownAnswers) {
  struct Case {
    double value;
    std::size_t row;
    BeatUnit unit;
    double rate;
    const char* bpm;
  };
  const Case cases[] = {
      {375, 7, Milliseconds, 48000, "120.00"},  // dotted eighth
      {500, 6, Milliseconds, 48000, "120.00"},  // quarter
      {2, 6, Hertz, 48000, "120.00"},           // quarter
      {24000, 6, Samples, 48000, "120.00"},     // quarter
      {20550, 6, Samples, kDefaultSampleRate, "120.00"},
      {15.625, 21, Milliseconds, 48000, "120.00"},  // 128th
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatTwoDecimals(
                  TempoForValue(c.value, kNoteValueTable[c.row].dNotesPerBeat, c.unit, c.rate)),
              c.bpm)
        << c.value << " row " << c.row + 1 << " unit " << c.unit;
  }
}

// The edges of the range: lengths overflow at the smallest tempos (and at huge
// rates in samples), rates at the largest tempos; every unit on its own.
TEST(NoteValuesFit, OverflowAtTheEdgesOfTheRange) {
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kMinNormal = std::numeric_limits<double>::min();
  struct Case {
    double bpm, rate;
    BeatUnit unit;
    bool fits;
  };
  const Case cases[] = {
      {120, 48000, Milliseconds, true},
      {120, 48000, Hertz, true},
      {120, 48000, Samples, true},
      {0.01, 192000, Samples, true},
      {1e-300, 48000, Milliseconds, true},
      {1e-305, 48000, Milliseconds, false},  // the whole note: 1.6e309 ms
      {kMinNormal, 48000, Milliseconds, false},
      {kMinNormal, 48000, Hertz, true},  // rates of almost 0 are 0.00
      {120, 1e308, Samples, false},
      {120, 1e308, Milliseconds, true},  // the rate counts in samples only
      {1e300, 48000, Hertz, true},
      {kMax, 48000, Hertz, false},        // the 256th-note triplet's rate
      {kMax, 48000, Milliseconds, true},  // lengths of almost 0 are 0.00
      {kMax, 48000, Samples, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoteValuesFit(c.bpm, c.rate, c.unit), c.fits)
        << c.bpm << " BPM at " << c.rate << " in unit " << c.unit;
  }
}

}  // namespace
}  // namespace notravo
