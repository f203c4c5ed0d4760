// Dialog units to pixels: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its character height, each
// length rounded to the nearest pixel.
#pragma once

namespace notravo {

struct DialogBaseUnits {
  int nCharWidth;   // average character width of the window's font, pixels
  int nCharHeight;  // character height, pixels
};

constexpr int RoundedMulDiv(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : -((-product + half) / denominator));
}

constexpr int UnitsToPixelsX(int units, DialogBaseUnits base) {
  return RoundedMulDiv(units, base.nCharWidth, 4);
}
constexpr int UnitsToPixelsY(int units, DialogBaseUnits base) {
  return RoundedMulDiv(units, base.nCharHeight, 8);
}

}  // namespace notravo
