#include "cli/output_buffer.h"

#include <cstring>

namespace notravo::table {

OutputBuffer::OutputBuffer(std::FILE* file) : m_file(file), m_data(new char[kCapacity]) {}

OutputBuffer::~OutputBuffer() {
  Flush();
}

void OutputBuffer::MakeRoom() {
  if (kCapacity - m_nUsed < kMaxPiece) Flush();
}

void OutputBuffer::Append(std::string_view text) {
  if (text.size() > kMaxPiece) {
    Flush();
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size()) m_bGood = false;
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
  if (m_nUsed > 0 && std::fwrite(m_data.get(), 1, m_nUsed, m_file) != m_nUsed) m_bGood = false;
  m_nUsed = 0;
  if (std::fflush(m_file) != 0) m_bGood = false;
}

}  // namespace notravo::table
