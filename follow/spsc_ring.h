// A fixed ring through which one thread hands values to one other thread
// without locks or allocation: the JACK process callback pushes, the reading
// thread pops. Push and Pop are wait-free; a full ring refuses the push, and
// the pusher decides what a lost value means.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace notravo::follow {

template <typename T, std::size_t N>
class SpscRing {
  static_assert(N > 0 && (N & (N - 1)) == 0, "a power of two, so the counters may wrap");
  static_assert(std::atomic<std::size_t>::is_always_lock_free);

 public:
  // Producer thread only. False when the ring is full.
  bool Push(const T& value) {
    const std::size_t head = m_head.load(std::memory_order_relaxed);
    if (head - m_tail.load(std::memory_order_acquire) == N) return false;
    m_items[head % N] = value;
    m_head.store(head + 1, std::memory_order_release);
    return true;
  }

  // Consumer thread only. False when the ring is empty.
  bool Pop(T& value) {
    const std::size_t tail = m_tail.load(std::memory_order_relaxed);
    if (tail == m_head.load(std::memory_order_acquire)) return false;
    value = m_items[tail % N];
    m_tail.store(tail + 1, std::memory_order_release);
    return true;
  }

 private:
  std::array<T, N> m_items{};
  alignas(64) std::atomic<std::size_t> m_head{0};  // written by the producer
  alignas(64) std::atomic<std::size_t> m_tail{0};  // written by the consumer
};

}  // namespace notravo::follow
