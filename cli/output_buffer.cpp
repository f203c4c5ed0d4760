/*
 * Gathers small pieces in one fixed block and hands them to WriteAll once less than a full piece
 * of room is left.
 */
#include "cli/output_buffer.h"

#include <cstring>

#include "cli/write_all.h"

namespace notravo::table {

OutputBuffer::OutputBuffer(int fd) : m_fd(fd), m_data(new char[kCapacity]) {}

void OutputBuffer::MakeRoom() {
  if (kCapacity - m_nUsed < kMaxPiece) Flush();
}

void OutputBuffer::Append(std::string_view text) {
  // A piece of exactly 4096 bytes is still copied; a longer one follows the gathered bytes, so the
  // order holds.
  if (text.size() > kMaxPiece) {
    Flush();
    WriteAll(m_fd, text);
    return;
  }
  MakeRoom();
  std::memcpy(m_data.get() + m_nUsed, text.data(), text.size());
  m_nUsed += text.size();
}

void OutputBuffer::Append(char c) {
  MakeRoom();
  m_data[m_nUsed++] = c;
}

char* OutputBuffer::Reserve() {
  MakeRoom();
  return m_data.get() + m_nUsed;
}

void OutputBuffer::Flush() {
  const std::size_t n = m_nUsed;
  m_nUsed = 0;  // what failed to go out is not tried again
  WriteAll(m_fd, std::string_view(m_data.get(), n));
}

}  // namespace notravo::table
