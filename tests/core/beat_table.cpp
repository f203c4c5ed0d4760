// Writes every result the window can show over a large grid of tempos, one
// line per tempo, unit and sample rate. Built for each target and compared
// line by line with the native build's output: a target whose arithmetic
// rounds differently (excess precision, a different library) shows up as
// differing lines, however rarely its last digit differs.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/beat_times.h"

namespace {

using notravo::BeatUnit;

std::vector<double> Tempos() {
  std::vector<double> tempos;
  for (int k = 1; k <= 1000; ++k) tempos.push_back(k);                  // whole tempos
  for (int k = 1; k <= 30000; ++k) tempos.push_back(k / 100.0);         // 0.01 to 300.00
  for (int k = 1; k <= 2000; ++k) tempos.push_back(1000.0 + k * 0.37);  // uneven fractions
  for (double tempo : {1e-10, 1e-6, 0.001, 0.125, 1e6, 1e9, 1e15, 1e20, 1e100, 1e300}) {
    tempos.push_back(tempo);
  }
  return tempos;
}

constexpr std::array<double, 6> kRates{22050, 41100, 44100, 48000, 96000, 192000};

void Line(double tempo, double rate, BeatUnit unit, std::string& out) {
  char head[64];
  std::snprintf(head, sizeof head, "%.17g %d %.0f:", tempo, static_cast<int>(unit), rate);
  out = head;
  for (const auto& note : notravo::kNoteValueTable) {
    out += ' ';
    out += notravo::FormatNoteLength(tempo, rate, note.dNotesPerBeat, unit);
  }
  out += '\n';
  std::fputs(out.c_str(), stdout);
}

}  // namespace

int main() {
  std::string line;
  for (double tempo : Tempos()) {
    Line(tempo, kRates[1], notravo::Milliseconds, line);
    Line(tempo, kRates[1], notravo::Hertz, line);
    for (double rate : kRates) Line(tempo, rate, notravo::Samples, line);
  }
  return 0;
}
