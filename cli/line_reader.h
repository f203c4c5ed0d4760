// Lines of a file descriptor, read in large blocks.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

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

}  // namespace notravo::table
