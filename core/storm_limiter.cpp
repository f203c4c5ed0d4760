#include "core/storm_limiter.h"

#include <algorithm>

#include "core/clock_ticks.h"

namespace notravo {
namespace {

constexpr auto kTicksPerBeat = static_cast<double>(kClockTicksPerBeat);
// A storm's ticks come closer than this share of a tick at the fastest tempo.
constexpr double kStormShare = 0.9;

}  // namespace

StormLimiter::StormLimiter(double sampleRate, double fastestBpm, double burstTicks,
                           std::size_t pacedTicks)
    : m_dStormFrames(kStormShare * sampleRate * kSecondsPerMinute / (kTicksPerBeat * fastestBpm)),
      m_dBurstTicks(burstTicks),
      m_nPacedTicks(pacedTicks),
      m_dTokens(burstTicks) {}

void StormLimiter::Refill(double intervalFrames) {
  m_dTokens = std::min(m_dBurstTicks, m_dTokens + kStormShare * intervalFrames / m_dStormFrames);
}

bool StormLimiter::Take() {
  if (m_dTokens < 1.0) return false;
  m_dTokens -= 1.0;
  return true;
}

void StormLimiter::TakeIfAny() {
  m_dTokens = std::max(0.0, m_dTokens - 1.0);
}

bool StormLimiter::EndsStorm(double intervalFrames) {
  m_nPaced = intervalFrames >= m_dStormFrames ? m_nPaced + 1 : 0;
  return m_nPaced >= m_nPacedTicks;
}

}  // namespace notravo
