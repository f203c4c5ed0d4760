// A base-2 logarithm of floats that gives the same bits on every target.
//
// The onset envelope takes a logarithm of every spectral bin (some 22,000 a
// second of audio); std::log would cost most of the estimator's time, and
// libm's last bit differs between the native build and WebAssembly, which
// the page's answer must match. The exponent comes from the float's bits, the
// mantissa's logarithm from a fixed polynomial (error below 1e-5), so the
// result depends on IEEE single-precision arithmetic alone.
#pragma once

#include <bit>
#include <cstdint>

namespace notravo::recording {

// x > 0 and finite (callers pass 1 + something non-negative).
inline float FastLog2(float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const auto exponent = static_cast<float>(static_cast<int>((bits >> 23) & 0xff) - 127);
  // The mantissa as m in [1, 2): log2(m) ~ a polynomial in (m - 1).
  const float m = std::bit_cast<float>((bits & 0x007fffffu) | 0x3f800000u) - 1.0f;
  const float p =
      m * (1.4425449f +
           m * (-0.7181452f +
                m * (0.4575485f + m * (-0.2779042f + m * (0.1217970f + m * -0.0258411f)))));
  return exponent + p;
}

}  // namespace notravo::recording
