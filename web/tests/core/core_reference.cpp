// The native answers the web module must give, for the Node tests: reads one
// request per line on standard input and writes one answer line.
//
//   C <tempo hex> <rate hex> <unit>  ->  status TAB 0|1 [TAB 27 results]
//   N <text hex>                     ->  complete 0|1 TAB ReadNumber's bits (16 hex digits)
//                                        TAB text x 2 TAB text / 2   ("-" when not scaled)
//
// Texts travel as the hex of their bytes, so blanks, tabs, line feeds and
// non-ASCII bytes reach the core exactly as the test wrote them.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "controls/numeric_edit.h"
#include "core/beat_times.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> FromHex(const std::string& hex) {
  if (hex == "-") return std::string();  // the empty text
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string text;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    text += static_cast<char>(high * 16 + low);
  }
  return text;
}

std::string Scaled(const std::string& text, double scale) {
  return notravo::ScaleTempoText(text, scale).value_or("-");
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream request(line);
    std::string kind, first, second;
    int unit = 0;
    request >> kind >> first;
    const auto text = FromHex(first);
    if (kind == "C" && (request >> second >> unit)) {
      const auto rate = FromHex(second);
      if (!text || !rate) return 2;
      const notravo::BeatTimes times = notravo::ComputeBeatTimes(*text, *rate, unit);
      std::cout << times.strStatus << '\t' << (times.bHasResults ? 1 : 0);
      if (times.bHasResults) {
        for (const std::string& result : times.strResults) std::cout << '\t' << result;
      }
    } else if (kind == "N" && text) {
      char bits[17];
      std::snprintf(bits, sizeof bits, "%016llx",
                    static_cast<unsigned long long>(
                        std::bit_cast<std::uint64_t>(notravo::ReadNumber(*text))));
      std::cout << (notravo::IsCompleteNumber(*text, notravo::kRealNumber) ? 1 : 0) << '\t' << bits
                << '\t' << Scaled(*text, 2.0) << '\t' << Scaled(*text, 0.5);
    } else {
      std::cerr << "core_reference: cannot read request: " << line << '\n';
      return 2;
    }
    std::cout << '\n';
  }
  return 0;
}
