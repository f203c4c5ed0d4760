// The baseline of notravo-table's batch benchmark: the same CSV rows for the
// tempos 1 to N in the millisecond unit, from a plain loop over the same
// arithmetic, each number written by printf("%.2f").
//
//   cli_printf_baseline N            writes the rows to standard output
//   cli_printf_baseline N --compare  reads notravo-table's rows from standard
//                                    input and counts the lines that differ
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/note_table.h"

namespace {

using notravo::kMinutesPerMillisecond;
using notravo::kNoteValueTable;

std::string_view Caption(std::size_t row) {
  std::string_view caption = kNoteValueTable[row].pszCaption;
  while (caption.front() == ' ') caption.remove_prefix(1);
  while (caption.back() == ' ') caption.remove_suffix(1);
  return caption;
}

int Compare(long count) {
  char expected[512];
  char* line = nullptr;
  std::size_t capacity = 0;
  long differing = 0;
  long unexplained = 0;
  long lines = 0;
  auto next = [&] { return getline(&line, &capacity, stdin) > 0; };
  if (!next() || std::strcmp(line, "bpm,note,caption,ms\r\n") != 0) {
    std::fprintf(stderr, "header differs\n");
    return 1;
  }
  for (long tempo = 1; tempo <= count; ++tempo) {
    const double bpm = static_cast<double>(tempo);
    for (std::size_t row = 0; row < kNoteValueTable.size(); ++row) {
      const double ms = 1.0 / ((bpm * kNoteValueTable[row].dNotesPerBeat) * kMinutesPerMillisecond);
      const std::string_view caption = Caption(row);
      std::snprintf(expected, sizeof expected, "%.2f,%s,%.*s,%.2f\r\n", bpm,
                    kNoteValueTable[row].pszName, static_cast<int>(caption.size()), caption.data(),
                    ms);
      if (!next()) {
        std::fprintf(stderr, "output ends after %ld rows\n", lines);
        return 1;
      }
      ++lines;
      if (std::strcmp(line, expected) != 0) {
        if (differing < 3) std::printf("  notravo-table %s  printf        %s", line, expected);
        ++differing;
        // The two may differ only at a half between hundredths, where the
        // table rounds up and printf to even.
        char third[400];
        const int n = std::snprintf(third, sizeof third, "%.3f", ms);
        if (n <= 0 || third[n - 1] != '5') ++unexplained;
      }
    }
  }
  std::free(line);
  std::printf("  %ld of %ld rows differ from printf's, %ld of them not at a half\n", differing,
              lines, unexplained);
  return unexplained == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cli_printf_baseline N [--compare]\n");
    return 2;
  }
  const long count = std::atol(argv[1]);
  if (argc > 2 && std::strcmp(argv[2], "--compare") == 0) return Compare(count);

  std::printf("bpm,note,caption,ms\r\n");
  for (long tempo = 1; tempo <= count; ++tempo) {
    const double bpm = static_cast<double>(tempo);
    for (std::size_t row = 0; row < kNoteValueTable.size(); ++row) {
      const double ms = 1.0 / ((bpm * kNoteValueTable[row].dNotesPerBeat) * kMinutesPerMillisecond);
      const std::string_view caption = Caption(row);
      std::printf("%.2f,%s,%.*s,%.2f\r\n", bpm, kNoteValueTable[row].pszName,
                  static_cast<int>(caption.size()), caption.data(), ms);
    }
  }
  return 0;
}
