/*
 * Turns the fastest tempo into a storm's spacing in frames and starts the bucket full, so an
 * opening burst passes.
 */
#include "core/storm_limiter.h"

#include "core/clock_ticks.h"

namespace notravo {
namespace {

constexpr auto kTicksPerBeat = static_cast<double>(kClockTicksPerBeat);

}  // namespace

// At 48 kHz and 480 BPM a tick is 250 frames, the spacing 225.
StormLimiter::StormLimiter(double sampleRate, double fastestBpm, double burstTicks,
                           std::size_t pacedTicks)
    : m_dStormFrames(kStormShare * sampleRate * kSecondsPerMinute / (kTicksPerBeat * fastestBpm)),
      m_dBurstTicks(burstTicks),
      m_nPacedTicks(pacedTicks),
      m_dTokens(burstTicks) {}

}  // namespace notravo
