/*
 * Cuts a byte stream into lines inside one reused buffer. Next searches the unread bytes between
 * m_nBegin and m_nEnd for a line end; when there is none, it moves them to the front, calls
 * beforeWait, reads more and searches again. The views it hands out point into that buffer, so the
 * next move or resize invalidates them.
 */
#include "cli/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace notravo::table {
namespace {
constexpr std::size_t kBlock = std::size_t{1} << 16;
}

LineReader::LineReader(int fd, std::function<void()> beforeWait)
    : m_fd(fd), m_beforeWait(std::move(beforeWait)), m_data(kBlock) {}

LineReader::Status LineReader::Next(std::string_view& line) {
  for (;;) {
    const char* begin = m_data.data() + m_nBegin;
    const std::size_t available = m_nEnd - m_nBegin;
    if (const void* found = std::memchr(begin + m_nScanned, '\n', available - m_nScanned)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
      line = std::string_view(begin, length);
      m_nBegin += length + 1;
      m_nScanned = 0;
      return Status::Line;
    }
    // Remembering what was searched keeps a long line that arrives in many reads from being
    // scanned again from its start each time.
    m_nScanned = available;
    if (available > kMaxLine) return Status::TooLong;
    if (m_bEof) {
      if (available == 0) return Status::End;
      line = std::string_view(begin, available);
      m_nBegin = m_nEnd;
      m_nScanned = 0;
      return Status::Line;
    }

    // Keep the unfinished line at the front and make room for a block after it.
    std::memmove(m_data.data(), begin, available);
    m_nBegin = 0;
    m_nEnd = available;
    if (m_data.size() - m_nEnd < kBlock) m_data.resize(m_nEnd + kBlock);

    m_beforeWait();
    ssize_t got = 0;
    do {
      got = ::read(m_fd, m_data.data() + m_nEnd, m_data.size() - m_nEnd);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return Status::ReadError;
    if (got == 0) m_bEof = true;
    m_nEnd += static_cast<std::size_t>(got);
  }
}

}  // namespace notravo::table
