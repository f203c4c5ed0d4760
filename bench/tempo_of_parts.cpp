// The parts of notravo-table --tempo-of, each alone, for bench/tempo_of.py:
// "decode FILE" reads the file through the same reader and drops the
// samples; "estimate FILE" decodes it into memory first and then times the
// estimator alone, printing its processor seconds.
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_file.h"
#include "core/recording/recording_tempo.h"

namespace {

double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace notravo;
  if (argc != 3) return 2;
  const std::string_view mode = argv[1];
  std::vector<float> samples;
  audio::SoundInfo info;
  double sum = 0.0;
  const auto outcome = audio::ReadSoundFile(
      argv[2],
      [&](const audio::SoundInfo& i) {
        info = i;
        return std::string();
      },
      [&](std::span<const float> block) {
        if (mode == "estimate") {
          samples.insert(samples.end(), block.begin(), block.end());
        } else {
          sum += block.front();  // touched, so that nothing is optimised away
        }
      },
      [] { return false; });
  if (!outcome.strProblem.empty()) return 2;
  if (mode == "estimate") {
    const double start = ProcessorSeconds();
    recording::TempoEstimator estimator(info.dSampleRate, info.nChannels);
    estimator.Feed(samples);
    const auto t = estimator.Finish();
    std::printf("%.6f %.2f\n", ProcessorSeconds() - start, t.dBpm);
  } else {
    std::printf("%g\n", sum);
  }
  return 0;
}
