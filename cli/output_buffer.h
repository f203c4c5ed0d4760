// Output gathered in one large buffer and written in big blocks: a batch of a
// million tempos is 27 million rows, and a write call per row would cost more
// than the arithmetic.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace notravo::table {

class OutputBuffer {
 public:
  explicit OutputBuffer(int fd);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // The most one write through Reserve may add; a longer Append goes out directly.
  static constexpr std::size_t kMaxPiece = 4096;

  // Each of these may write out what is gathered, and so may throw
  // WriteFailure (cli/write_all.h): the first failed write ends the run.
  void Append(std::string_view text);
  void Append(char c);

  // Room for at most kMaxPiece bytes at the end; Commit says how many were
  // written there. For formatters that write straight into the buffer.
  char* Reserve();
  void Commit(std::size_t n) { m_nUsed += n; }

  // Writes out everything gathered now, as before waiting for more input, so
  // that a person typing tempos sees each table at once. Nothing is written
  // on destruction: a run that ends normally calls Flush, and one ended by a
  // failed write must not write again.
  void Flush();

 private:
  static constexpr std::size_t kCapacity = std::size_t{1} << 18;
  void MakeRoom();

  int m_fd;
  std::unique_ptr<char[]> m_data;
  std::size_t m_nUsed = 0;
};

}  // namespace notravo::table
