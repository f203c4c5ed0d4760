// Output gathered in one large buffer and handed to the C library in big
// blocks: a batch of a million tempos is 27 million rows, and a write call
// per row would cost more than the arithmetic.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace notravo::table {

class OutputBuffer {
 public:
  explicit OutputBuffer(std::FILE* file);
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // The most one write through Reserve may add; a longer Append goes out directly.
  static constexpr std::size_t kMaxPiece = 4096;

  void Append(std::string_view text);
  void Append(char c);

  // Room for at most kMaxPiece bytes at the end; Commit says how many were
  // written there. For formatters that write straight into the buffer.
  char* Reserve();
  void Commit(std::size_t n) { m_nUsed += n; }

  // Hands everything to the file now, as before waiting for more input, so
  // that a person typing tempos sees each table at once.
  void Flush();

  // False once any write to the file failed (a full disk, a closed pipe).
  bool Good() const { return m_bGood; }

 private:
  static constexpr std::size_t kCapacity = std::size_t{1} << 18;
  void MakeRoom();

  std::FILE* m_file;
  std::unique_ptr<char[]> m_data;
  std::size_t m_nUsed = 0;
  bool m_bGood = true;
};

}  // namespace notravo::table
