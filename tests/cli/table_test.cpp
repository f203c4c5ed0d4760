// notravo-table's pieces, and the real program's table against the core.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/note_lookup.h"
#include "cli/number_argument.h"
#include "core/beat_times.h"

namespace notravo::table {
namespace {

// The built program, from the test's environment (set by ctest).
std::string ProgramOutput(const std::string& arguments) {
  const char* program = std::getenv("NOTRAVO_TABLE");
  if (!program) ADD_FAILURE() << "NOTRAVO_TABLE is not set";
  // ADD_FAILURE only records a failure, and gtest's ASSERT macros cannot be used in a function
  // that returns a value, so the null case needs its own return. The caller then gets empty text
  // and stops at its first line read.
  if (!program) return {};
  const std::string command = std::string(program) + " " + arguments;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) ADD_FAILURE() << "cannot run " << command;
  if (!pipe) return {};
  std::string output;
  char block[4096];
  // Each pass appends just the n bytes read, since the last block is usually shorter than 4096; 0
  // means the end of the output or a read error.
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) output.append(block, n);
  // pclose waits for the program and returns its exit status. A failure here still lets the output
  // go back, so the caller's comparisons run too.
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

// Keeps empty fields between tabs, but std::getline yields nothing after a final tab, so a row
// with an empty last column comes out one field short.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream stream(line);
  for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
  return fields;
}

TEST(Program, TableAt120And48000IsTheCoresToTheLastDigit) {
  std::istringstream lines(ProgramOutput("120 --rate 48000 --format tsv"));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "bpm\tnote\tcaption\tms\thz\tsamples");
  for (std::size_t row = 0; row < kNoteValueTable.size(); ++row) {
    ASSERT_TRUE(std::getline(lines, line)) << "row " << row + 1 << " missing";
    const std::vector<std::string> fields = SplitTabs(line);
    ASSERT_EQ(fields.size(), 6u) << line;
    EXPECT_EQ(fields[0], "120.00");
    EXPECT_EQ(fields[1], kNoteValueTable[row].pszName);
    EXPECT_EQ(fields[2], TrimmedCaption(row));
    // Units 0, 1 and 2 are checked against fields 3, 4 and 5, so the BeatUnit values must follow
    // the header's order: ms, hz, samples. The count check above keeps these indexes in range.
    for (int unit = 0; unit < 3; ++unit) {
      EXPECT_EQ(fields[3 + static_cast<std::size_t>(unit)],
                FormatNoteLength(120, 48000, kNoteValueTable[row].dNotesPerBeat,
                                 static_cast<BeatUnit>(unit)))
          << "row " << row + 1 << " unit " << unit;
    }
  }
  // Catches rows beyond the table; the newline ending the last row does not count as another line.
  EXPECT_FALSE(std::getline(lines, line)) << "extra line: " << line;
}

TEST(FindNote, CaptionsAndNamesAsPeopleTypeThem) {
  struct Case {
    const char* text;
    int row;  // -1: no note
  };
  // Rows are zero-based indexes. Case and repeated blanks do not matter, but word order does:
  // "dotted eighth" is row 7 and "eighth dotted" is nothing.
  const std::vector<Case> cases = {
      {"1/8.", 7},
      {"1/8", 9},
      {"1/8t", 11},
      {"1/8T", 11},
      {" 1/1 ", 0},
      {"16.", 10},
      {"1/16.", 10},
      {"64t", 20},
      {"1/128", 21},
      {"128", 21},
      {"512.", 25},
      {"dotted eighth note", 7},
      {"dotted eighth", 7},
      {"Dotted  Eighth", 7},
      {"eighth-note triplet", 11},
      {"eighth note triplet", 11},
      {"eighth triplet", 11},
      {"16th", 12},
      {"whole", 0},
      {"256th-note triplet", 26},
      {"", -1},
      {"note", -1},
      {"1/3", -1},
      {"1/8..", -1},
      {"eighth dotted", -1},
      {"1/512", -1},  // only the dotted 512th is in the table
  };
  for (const auto& c : cases) {
    const auto row = FindNote(c.text);
    if (c.row < 0) {
      // The streamed message is evaluated only when the check fails, which is when row holds a
      // value, so reading *row is valid there.
      EXPECT_FALSE(row.has_value()) << "'" << c.text << "' found row " << *row;
    } else {
      EXPECT_EQ(row, static_cast<std::size_t>(c.row)) << "'" << c.text << "'";
    }
  }
}

TEST(ReadPositiveNumber, WholeTextMustBeANumberAbove0) {
  struct Case {
    const char* text;
    double value;
    const char* problem;
  };
  // Range problems are reported ahead of the sign: "-1e-320" is too close to 0 and "-1e400" too
  // large, though both are negative. Unlike IsCompleteNumber, this reader refuses empty text and
  // allows white space after the number.
  const std::vector<Case> cases = {
      {"120", 120, nullptr},
      {" 1.2e2 ", 120, nullptr},
      {"1.2d2", 120, nullptr},
      {"120\r", 120, nullptr},
      {".5", 0.5, nullptr},
      {"\t+5 \n", 5, nullptr},
      // The tempo box's range: finite, and zero or at least the smallest
      // normal double; what it refuses is refused here too.
      {"2.2250738585072014e-308", 2.2250738585072014e-308, nullptr},
      {"1e308", 1e308, nullptr},
      {"1.7976931348623157e308", 1.7976931348623157e308, nullptr},
      {"2.2250738585072011e-308", 0, "is too close to 0"},  // rounds to a subnormal
      {"4.9e-324", 0, "is too close to 0"},
      {"1e-320", 0, "is too close to 0"},
      {"-1e-320", 0, "is too close to 0"},
      {"1e-999999", 0, "is too close to 0"},
      {"1e309", 0, "is too large"},
      {"1.7976931348623159e308", 0, "is too large"},  // rounds past the largest double
      {"0e999", 0, "is not above 0"},                 // zero is in range, and not above 0
      {"120 beats", 0, "is not a number"},
      {"- 5", 0, "is not a number"},
      {"120abc", 0, "is not a number"},
      {"1.2e", 0, "is not a number"},  // the window would read 1.2
      {"1,5", 0, "is not a number"},
      {"0x10", 0, "is not a number"},
      {"inf", 0, "is not a number"},
      {"", 0, "is not a number"},
      {"0", 0, "is not above 0"},
      {"-5", -5, "is not above 0"},
      {"1e400", 0, "is too large"},
      {"-1e400", 0, "is too large"},
  };
  for (const auto& c : cases) {
    const NumberArgument read = ReadPositiveNumber(c.text);
    if (c.problem) {
      ASSERT_NE(read.pszProblem, nullptr) << "'" << c.text << "'";
      EXPECT_STREQ(read.pszProblem, c.problem) << "'" << c.text << "'";
    } else {
      EXPECT_EQ(read.pszProblem, nullptr) << "'" << c.text << "': " << read.pszProblem;
      // Exact equality is meant: "1.2e2" must give the very double 120, and the limits must
      // survive to the last bit. Values listed beside a problem are not compared.
      EXPECT_EQ(read.dValue, c.value) << "'" << c.text << "'";
    }
  }
}

}  // namespace
}  // namespace notravo::table
