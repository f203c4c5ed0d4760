// The native answers the web module must give, for the Node tests: reads one
// request per line on standard input and writes one answer line.
//
//   C <tempo hex> <rate hex> <unit>  ->  status TAB 0|1 [TAB 27 results]
//   N <text hex>                     ->  complete 0|1 TAB ReadNumber's bits (16 hex digits)
//                                        TAB text x 2 TAB text / 2   ("-" when not scaled)
//   K <event> ...                    ->  one answer per event, blank-separated, from one
//                                        MIDI clock estimator counting microseconds:
//       t<us>  a tick          ->  outcome (the enum's value) ":" shown tempo ("-" for none)
//       start, stop, continue  ->  the shown tempo after it
//       q<us>  the state then  ->  the enum's value
//
// Texts travel as the hex of their bytes, so blanks, tabs, line feeds and
// non-ASCII bytes reach the core exactly as the test wrote them.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "controls/numeric_edit.h"
#include "core/beat_times.h"
#include "core/clock_tempo.h"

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

std::string Shown(const notravo::ClockTempo& clock) {
  return clock.BpmText().empty() ? "-" : clock.BpmText();
}

// The answers to one K request's events, or nothing when an event is unknown.
std::optional<std::string> RunClock(std::istringstream& events) {
  notravo::ClockTempo clock(1e6);  // a frame is a microsecond, as the page counts them
  std::string answers, event;
  while (events >> event) {
    if (!answers.empty()) answers += ' ';
    if (event == "start") {
      clock.Start();
      answers += Shown(clock);
    } else if (event == "stop") {
      clock.Stop();
      answers += Shown(clock);
    } else if (event == "continue") {
      clock.Continue();
      answers += Shown(clock);
    } else if (std::int64_t frame = 0;
               (event[0] == 't' || event[0] == 'q') &&
               std::from_chars(event.data() + 1, event.data() + event.size(), frame).ptr ==
                   event.data() + event.size()) {
      if (event[0] == 'q') {
        answers += std::to_string(static_cast<int>(clock.State(frame)));
      } else {
        const notravo::ClockOutcome outcome = clock.Tick(frame);  // before the tempo it shows
        answers += std::to_string(static_cast<int>(outcome)) + ':' + Shown(clock);
      }
    } else {
      return std::nullopt;
    }
  }
  return answers;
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
    } else if (kind == "K") {
      std::istringstream events(line.substr(1));
      const auto answers = RunClock(events);
      if (!answers) {
        std::cerr << "core_reference: unknown clock event in: " << line << '\n';
        return 2;
      }
      std::cout << *answers;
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
