// Lines of a file descriptor, read in large blocks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/number_text.h"

namespace notravo::table {

class LineReader {
 public:
  // beforeWait runs before each read that may block, so that what was
  // written for the lines so far reaches the reader of the output first.
  LineReader(int fd, std::function<void()> beforeWait);

  enum class Status { Line, End, TooLong, ReadError };

  // The next line without its line end; a last line without one counts too.
  // The view lives until the next call. A line longer than kMaxLine gives
  // TooLong instead of growing without bound.
  Status Next(std::string_view& line);

  static constexpr std::size_t kMaxLine = std::size_t{1} << 20;

 private:
  int m_fd;
  std::function<void()> m_beforeWait;
  std::vector<char> m_data;
  std::size_t m_nBegin = 0;    // first byte not yet handed out
  std::size_t m_nEnd = 0;      // one past the last byte read
  std::size_t m_nScanned = 0;  // bytes from m_nBegin known to hold no line end
  bool m_bEof = false;
};

// Hands every line of the reader that holds more than white space to
// onLine(line), which returns an empty text to go on or why it refuses the
// line. Returns that refusal, or why the input could not be read, each after
// "standard input, line N: " where a line is to blame; an empty text when the
// input ended with every line taken.
template <class OnLine>
std::string ForEachInputLine(LineReader& reader, OnLine onLine) {
  auto where = [](std::size_t lineNumber) {
    return "standard input, line " + std::to_string(lineNumber) + ": ";
  };
  std::string_view line;
  for (std::size_t lineNumber = 1;; ++lineNumber) {
    switch (reader.Next(line)) {
      case LineReader::Status::End:
        return {};
      case LineReader::Status::ReadError:
        return "cannot read standard input";
      case LineReader::Status::TooLong:
        return where(lineNumber) + "longer than " + std::to_string(LineReader::kMaxLine) + " bytes";
      case LineReader::Status::Line:
        break;
    }
    bool blank = true;
    for (const char c : line) blank = blank && IsNumberSpace(c);
    if (blank) continue;
    if (std::string problem = onLine(line); !problem.empty()) {
      return where(lineNumber) + problem;
    }
  }
}

}  // namespace notravo::table
