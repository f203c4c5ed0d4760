// A ring that keeps the place of what it lost: a value that finds the ring
// full is dropped, and the next value that fits carries a mark that values
// were lost before it. The reader meets the gap in its place, after what
// came before it and before what came after (a clock's ticks after a lost
// stretch begin a new run; those before it still belong to the old one).
#pragma once

#include <cstddef>

#include "follow/spsc_ring.h"

namespace notravo::follow {

template <typename T, std::size_t N>
class MarkedRing {
 public:
  struct Item {
    bool bLostBefore = false;  // values were lost between this one and the one before
    T value{};
  };

  // Producer thread only. False when the ring was full and the value lost.
  bool Push(const T& value) {
    if (!m_ring.Push(Item{.bLostBefore = m_bLosing, .value = value})) {
      m_bLosing = true;
      return false;
    }
    m_bLosing = false;
    return true;
  }

  // Consumer thread only. False when the ring is empty.
  bool Pop(Item& item) { return m_ring.Pop(item); }

 private:
  SpscRing<Item, N> m_ring;
  bool m_bLosing = false;  // the producer's own: a value was lost since the last push
};

}  // namespace notravo::follow
