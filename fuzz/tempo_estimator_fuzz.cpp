// Any bytes as float samples through the tempo estimator: rates and channel
// counts from the first bytes, blocks of any size from the next, then the
// samples themselves (NaN, infinities, denormals, clipping included). No
// crash, no NaN out, a tempo only within the reported range.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/recording/recording_tempo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace notravo::recording;
  if (size < 4) return 0;
  constexpr double kRates[] = {8000, 11025, 22050, 44100, 48000, 96000, 192000, 384000};
  const double rate = kRates[data[0] % 8];
  const std::size_t channels = 1 + data[1] % 8;
  const std::size_t block = 1 + (static_cast<std::size_t>(data[2]) << 4);
  // Short inputs become a few seconds by repeating them, so that the later
  // stages (windows, beats, sections) are reached.
  const std::size_t repeat = 1 + data[3] % 64;
  data += 4;
  size -= 4;
  std::vector<float> samples(size / sizeof(float));
  if (!samples.empty()) std::memcpy(samples.data(), data, samples.size() * sizeof(float));
  TempoEstimator estimator(rate, channels);
  for (std::size_t r = 0; r < repeat; ++r) {
    for (std::size_t i = 0; i < samples.size(); i += block) {
      estimator.Feed(
          std::span<const float>(samples).subspan(i, std::min(block, samples.size() - i)));
    }
  }
  const RecordingTempo t = estimator.Finish();
  if (std::isnan(t.dConfidence) || std::isnan(t.dBpm)) __builtin_trap();
  if (t.verdict != TempoVerdict::NoSteadyTempo &&
      !(t.dBpm >= kSlowestBpm && t.dBpm <= kFastestBpm * 1.5)) {
    __builtin_trap();
  }
  return 0;
}
