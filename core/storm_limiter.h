// The limit on how fast a clock's ticks may come: a bucket of tokens that
// fills at the pace of a clock at the fastest tempo followed and holds a
// burst of held-up ticks; a tick that finds it empty begins a storm. A storm
// ends once a few ticks in a row come at least a storm's spacing apart.
// Constant time and memory per tick.
#pragma once

#include <algorithm>
#include <cstddef>

namespace notravo {

class StormLimiter {
 public:
  // A storm's ticks come closer than this share of a tick at the fastest tempo.
  static constexpr double kStormShare = 0.9;

  // sampleRate: frames per second; fastestBpm: the fastest clock's tempo;
  // burstTicks: the ticks that may pass ahead of it; pacedTicks: the ticks
  // in a row, each at least a storm's spacing after the one before, that
  // end a storm.
  StormLimiter(double sampleRate, double fastestBpm, double burstTicks, std::size_t pacedTicks);

  // The tokens earned over the interval (frames) since the tick before.
  void Refill(double intervalFrames) {
    m_dTokens = std::min(m_dBurstTicks, m_dTokens + kStormShare * intervalFrames / m_dStormFrames);
  }
  // A tick's token taken, if one is left.
  bool Take() {
    if (m_dTokens < 1.0) return false;
    m_dTokens -= 1.0;
    return true;
  }
  // A tick's token taken where one is left, and none owed where none is
  // (a run's first tick).
  void TakeIfAny() { m_dTokens = std::max(0.0, m_dTokens - 1.0); }
  // A storm begins: the paced ticks are counted afresh.
  void BeginStorm() { m_nPaced = 0; }
  // During a storm, a tick after intervalFrames: whether the storm is over
  // (every refused tick of a storm comes here: inline, in constant time).
  bool EndsStorm(double intervalFrames) {
    m_nPaced = intervalFrames >= m_dStormFrames ? m_nPaced + 1 : 0;
    return m_nPaced >= m_nPacedTicks;
  }

 private:
  double m_dStormFrames;  // a share of a tick at the fastest tempo: closer ticks are a storm's
  double m_dBurstTicks;
  std::size_t m_nPacedTicks;
  double m_dTokens;
  std::size_t m_nPaced = 0;
};

}  // namespace notravo
