/*
 * Measures all the texts first, so that a single malloc fits them, then copies them in with a
 * second pass.
 */
#include "text_block.h"

#include <cstdlib>
#include <cstring>

namespace notravo::web {

std::uint32_t* NewTextBlock(std::uint32_t flags, std::span<const std::string> texts) {
  std::size_t bytes = 0;
  for (const std::string& text : texts) bytes += text.size();
  // Three texts take 2 + 3 = 5 words, so their bytes start at offset 20.
  const std::size_t words = 2 + texts.size();
  auto* block = static_cast<std::uint32_t*>(std::malloc(words * sizeof(std::uint32_t) + bytes));
  if (block == nullptr) return nullptr;
  block[0] = flags;
  block[1] = static_cast<std::uint32_t>(texts.size());
  char* out = reinterpret_cast<char*>(block + words);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    block[2 + i] = static_cast<std::uint32_t>(texts[i].size());
    std::memcpy(out, texts[i].data(), texts[i].size());
    // An empty text leaves out unmoved; only its zero length records it.
    out += texts[i].size();
  }
  return block;
}

}  // namespace notravo::web
