/*
 * Pins the tempo conversions down to the last printed digit, since the results are texts and a
 * small change in a constant, the order of operations or the rounding shows there. The note table
 * is checked first, because the expected rows are matched to it by index alone. Single conversions
 * then go through FormatNoteLength, and whole result sets through ComputeBeatTimes, which takes
 * tempo and sample rate as typed text. ScaleTempoText is checked last, on doubling and halving.
 * The tests share only constant tables, so their order does not matter.
 */
#include "core/beat_times.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace notravo {
namespace {

// Results at 120 BPM and 48000 samples per second: ms, hz, samples.
constexpr std::array<std::array<const char*, 3>, 27> kAt120 = {{
    {"2000.00", "0.50", "96000.00"}, {"1500.00", "0.67", "72000.07"},
    {"1333.33", "0.75", "64000.00"}, {"1000.00", "1.00", "48000.00"},
    {"750.00", "1.33", "36000.04"},  {"666.67", "1.50", "32000.00"},
    {"500.00", "2.00", "24000.00"},  {"375.00", "2.67", "18000.00"},
    {"333.33", "3.00", "16000.00"},  {"250.00", "4.00", "12000.00"},
    {"187.50", "5.33", "9000.00"},   {"166.67", "6.00", "8000.00"},
    {"125.00", "8.00", "6000.00"},   {"93.75", "10.67", "4500.00"},
    {"83.33", "12.00", "4000.00"},   {"62.50", "16.00", "3000.00"},
    {"46.88", "21.33", "2250.00"},   {"41.67", "24.00", "2000.00"},
    {"31.25", "32.00", "1500.00"},   {"23.44", "42.67", "1125.00"},
    {"20.83", "48.00", "1000.00"},   {"15.63", "64.00", "750.00"},
    {"11.72", "85.33", "562.50"},    {"10.42", "96.00", "500.00"},
    {"7.81", "128.00", "375.00"},    {"5.86", "170.67", "281.25"},
    {"5.21", "192.00", "250.00"},
}};

TEST(NoteTable, RowsInDisplayOrder) {
  // Compared exactly and at compile time, so a changed last digit stops the build.
  static_assert(kMinutesPerMillisecond == 1.6666666666666667e-05);
  static_assert(kMinutesPerSecond == 0.016666666666666666);
  // Strictly rising, so a duplicate row fails as well as a swapped one.
  for (std::size_t i = 1; i < kNoteValueTable.size(); ++i) {
    EXPECT_LT(kNoteValueTable[i - 1].dNotesPerBeat, kNoteValueTable[i].dNotesPerBeat) << i;
  }
  // The cut value is visible in the results: 24000 samples per beat / 0.666666 gives 36000.04,
  // where 2/3 would give 36000.00.
  EXPECT_EQ(kNoteValueTable[4].dNotesPerBeat, 0.666666);  // cut, not 2/3
  EXPECT_STREQ(kNoteValueTable[20].pszCaption, "64t");
  EXPECT_STREQ(kNoteValueTable[21].pszCaption, " 128 ");
}

TEST(ComputeBeatTimes, AllRowsAndUnitsAt120Bpm) {
  const std::array<const char*, 3> names = {"ms", "hz", "samples"};
  // The unit number picks both the name and the column of kAt120, so this also fixes the numbering
  // 0, 1, 2 for ms, hz, samples.
  for (int unit = 0; unit < 3; ++unit) {
    const BeatTimes times = ComputeBeatTimes("120", "48000", unit);
    EXPECT_EQ(times.strStatus,
              std::string(" Status: Beat lengths in ") + names[unit] + " @ 120.00 BPM");
    ASSERT_TRUE(times.bHasResults);
    for (std::size_t row = 0; row < 27; ++row) {
      EXPECT_EQ(times.strResults[row], kAt120[row][static_cast<std::size_t>(unit)])
          << "row " << row + 1 << " unit " << unit;
    }
  }
}

// Single conversions that tell the stored constants and the operation order
// from the obvious alternatives.
TEST(FormatNoteLength, ConstantsAndOrderShowInTheLastDigit) {
  struct Case {
    double bpm, rate, perBeat;
    BeatUnit unit;
    const char* expected;
  };
  // The 78.125 row needs halves rounded up; rounding ties to even would give 78.12. In the last
  // row 60000 / 1e-305 exceeds the range of a double, and the infinity is printed as text.
  const std::vector<Case> cases = {
      {1.6, 48000, 32, Milliseconds, "1171.87"},  // dividing by 60000 gives 1171.88
      {1.8, 48000, 0.5, Hertz, "0.01"},           // dividing by 60 gives 0.02
      {8, 48000, 96, Milliseconds, "78.13"},      // exactly 78.125
      {120, 41100, 1, Samples, "20550.00"},
      {120, 41100, 48, Samples, "428.12"},  // just below 428.125
      {120, 48000, 0.333333, Samples, "72000.07"},
      {120, 48000, 1, static_cast<BeatUnit>(3), "0.00"},
      {120, 48000, 1, static_cast<BeatUnit>(-1), "0.00"},
      {1e-305, 48000, 0.25, Milliseconds, "inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNoteLength(c.bpm, c.rate, c.perBeat, c.unit), c.expected)
        << c.bpm << " BPM, unit " << c.unit;
  }
}

TEST(ComputeBeatTimes, SampleRateFallsBackTo41100) {
  for (const char* rate : {"", "0", "-48000", "abc"}) {
    const BeatTimes times = ComputeBeatTimes("120", rate, Samples);
    // Row 6 is one note per beat: 41100 * 60 / 120 = 20550, against 24000 at 48000.
    EXPECT_EQ(times.strResults[6], "20550.00") << '"' << rate << '"';
  }
}

TEST(ComputeBeatTimes, UnknownUnitHasEmptyNameAndMilliseconds) {
  // Here an unknown unit falls back to milliseconds, 60000 / 120 = 500, while FormatNoteLength
  // gives 0.00 for one. The empty name leaves two spaces in the status.
  const BeatTimes times = ComputeBeatTimes("120", "48000", -1);
  EXPECT_EQ(times.strStatus, " Status: Beat lengths in  @ 120.00 BPM");
  EXPECT_EQ(times.strResults[6], "500.00");
}

TEST(ComputeBeatTimes, TempoTexts) {
  // Either e or d may introduce the exponent, leading spaces are skipped, and reading stops at the
  // first character that does not fit.
  for (const char* tempo : {"120", "120.0", "1.2e2", "1.2d2", "1.2E+2", "   120", "120abc"}) {
    const BeatTimes times = ComputeBeatTimes(tempo, "48000", Milliseconds);
    EXPECT_EQ(times.strStatus, " Status: Beat lengths in ms @ 120.00 BPM") << tempo;
    EXPECT_TRUE(times.bHasResults) << tempo;
  }
  for (const char* tempo : {"", ".", "-", "abc", "0", "0.0", "-5"}) {
    const BeatTimes times = ComputeBeatTimes(tempo, "48000", Milliseconds);
    EXPECT_EQ(times.strStatus, " Status: Please enter number above 0.") << tempo;
    EXPECT_FALSE(times.bHasResults) << tempo;
  }
  // An exponent letter without digits is dropped, leaving 1.2.
  EXPECT_EQ(ComputeBeatTimes("1.2e", "", 0).strStatus, " Status: Beat lengths in ms @ 1.20 BPM");
  EXPECT_EQ(ComputeBeatTimes("99.999", "", 0).strStatus,
            " Status: Beat lengths in ms @ 100.00 BPM");
}

TEST(ComputeBeatTimes, LongStatusIsWrittenWhole) {
  const BeatTimes times = ComputeBeatTimes("1e100", "", Samples);
  // 1e100 has 101 digits: 17 significant ones, then 84 zeros as padding, not the further digits of
  // the stored binary value.
  EXPECT_EQ(times.strStatus, " Status: Beat lengths in samples @ 10000000000000000" +
                                 std::string(84, '0') + ".00 BPM");
}

TEST(ScaleTempoText, DoublingAndHalving) {
  struct Case {
    const char* tempo;
    double scale;
    const char* expected;
  };
  // Halves round up here too: 120.25 / 2 = 60.125 becomes 60.13. Doubling and then halving need
  // not return the start, as 100.555 goes to 201.11 and back to 100.56.
  const std::vector<Case> cases = {
      {"120", 2.0, "240.00"}, {"120", 0.5, "60.00"},      {"120.25", 0.5, "60.13"},
      {"0.25", 0.5, "0.13"},  {"0.21", 0.5, "0.11"},      {"0.01", 0.5, "0.01"},
      {"0.008", 0.5, "0.00"}, {"100.555", 2.0, "201.11"}, {"201.11", 0.5, "100.56"},
  };
  for (const auto& c : cases) {
    const auto scaled = ScaleTempoText(c.tempo, c.scale);
    // A result that rounds to 0.00, as from 0.008, still counts as a value.
    ASSERT_TRUE(scaled.has_value()) << c.tempo;
    EXPECT_EQ(*scaled, c.expected) << c.tempo << " x " << c.scale;
  }
  // A large tempo doubles to the whole text, not a cut one of another size.
  const auto doubled = ScaleTempoText("1e200", 2.0);
  ASSERT_TRUE(doubled.has_value());
  EXPECT_EQ(doubled->size(), 201u + 3u);
  // Seventeen significant digits, then the first padding zero; the double nearest 1e200 lies
  // slightly below it, hence the nines.
  EXPECT_EQ(doubled->substr(0, 18), "199999999999999990");
  for (const char* tempo : {"", "0", "-5", "abc"}) {
    EXPECT_FALSE(ScaleTempoText(tempo, 2.0).has_value()) << tempo;
    EXPECT_FALSE(ScaleTempoText(tempo, 0.5).has_value()) << tempo;
  }
}

}  // namespace
}  // namespace notravo
