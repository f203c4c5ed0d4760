// The whole-frame grid of a clock's ticks: the tick lengths s (in frames)
// for which every pair of ticks kept, numbered dx apart and df frames apart,
// lies less than a frame from dx * s. A clock of tick length s stamped on
// whole frames, each tick rounded or floored into a half-open frame, keeps
// every pair so, whatever its phase, so the tick lengths that do form an
// open interval, exact in frames (its bounds are fractions of integers),
// and so do the tempos they allow. (Taken as closed, a grid that a tick
// delivered less than a frame late had narrowed onto one bound, a single
// tick length, showed its tempo: 441.18 for a clean 441.22 at 96 kHz whose
// 544-frame bound held no clock.)
//
// It is narrowed by each tick against the ticks kept before it, which the
// caller passes, oldest first, and against one tick of its own: the oldest
// it was built with (its anchor). The caller keeps a few beats of ticks; a
// clock whose tick is a whole number of frames, or nearly, keeps every pair
// of them within a frame of its neighbouring hundredths too (480.00 BPM at
// 48 kHz, 250 frames a tick, cannot be told from 479.99 or 480.01 by eight
// beats of ticks), and the run's ticks since the anchor tell them apart.
// The anchor narrows for kAnchorTicks ticks after it, at most, so that the
// bounds' products stay exact (AllowsHundredths); after that the grid is
// finer than any hundredth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace notravo {

class WholeFrameGrid {
 public:
  static constexpr std::int64_t kAnchorTicks = std::int64_t{1} << 16;

  // No tick yet: every tick length is allowed.
  void Clear() {
    m_low = {};
    m_high = {};
    m_anchor.reset();
  }
  // The grid of the ticks (frames[i], numbers[i]) alone, anchored at the
  // first.
  void Rebuild(std::span<const std::int64_t> frames, std::span<const std::int64_t> numbers);
  // Narrowed by the tick at frame, numbered number, against the kept ticks
  // and the anchor (the oldest kept tick, or this one, where there is none
  // yet).
  void Add(std::int64_t frame, std::int64_t number, std::span<const std::int64_t> frames,
           std::span<const std::int64_t> numbers);
  // Whether the tick would leave some tick length allowed.
  bool Allows(std::int64_t frame, std::int64_t number, std::span<const std::int64_t> frames,
              std::span<const std::int64_t> numbers) const;
  // Whether some tick length is allowed (true before both bounds are known).
  bool Holds() const { return Holds(m_low, m_high); }
  // Whether both bounds are known (two ticks at different numbers).
  bool Bounded() const { return m_low.den != 0 && m_high.den != 0; }

  // For a bounded grid at sampleRate frames a second: the slowest tempo it
  // allows, and the fastest (infinite where a tick of no length is allowed).
  double SlowestBpm(double sampleRate) const;
  double FastestBpm(double sampleRate) const;
  // Whether the clock of the tempo hundredths / 100 is allowed, exactly.
  bool AllowsHundredths(std::int64_t hundredths, double sampleRate) const;

 private:
  // A fraction with a positive denominator: a bound, exact in frames.
  struct Ratio {
    std::int64_t num = 0;
    std::int64_t den = 0;  // 0: no bound yet
  };
  static bool Holds(const Ratio& low, const Ratio& high) {
    return low.den == 0 || high.den == 0 || low.num * high.den < high.num * low.den;
  }
  struct Tick {
    std::int64_t frame = 0;
    std::int64_t number = 0;
  };
  static void NarrowPair(std::int64_t dx, std::int64_t df, Ratio& low, Ratio& high);
  void Narrow(std::int64_t frame, std::int64_t number, std::span<const std::int64_t> frames,
              std::span<const std::int64_t> numbers, Ratio& low, Ratio& high) const;

  Ratio m_low;
  Ratio m_high;
  std::optional<Tick> m_anchor;
};

}  // namespace notravo
