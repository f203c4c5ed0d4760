/*
 * Turns arbitrary bytes into a short printable string in a single pass.
 */
#include "core/quoted_argument.h"

namespace notravo {

std::string QuoteArgument(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string quoted = "'";
  constexpr std::string_view kHex = "0123456789abcdef";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    // Unsigned, so that byte 0xe9 lands in the 0x7f branch and c >> 4 gives 14, a valid index into
    // kHex.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      quoted += "\\\\";  // so that a written \x41 never reads as a byte
    } else if (c < 0x20 || c >= 0x7f) {
      quoted += "\\x";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 0xf];
    } else {
      quoted += text[i];
    }
  }
  if (text.size() > kShown) quoted += "...";
  quoted += '\'';
  return quoted;
}

}  // namespace notravo
