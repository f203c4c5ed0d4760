/*
 * Joins the block reader to the tempo estimator through three callbacks: one checks the rate and
 * builds the estimator, one feeds it, one polls the stop flag.
 */
#include "audio/tempo_of_file.h"

#include <cstdio>
#include <optional>

namespace notravo::audio {
namespace {

// An empty result accepts the rate; both limits are themselves accepted.
std::string RefuseRate(const SoundInfo& info) {
  if (info.dSampleRate >= recording::kLowestRate && info.dSampleRate <= recording::kHighestRate) {
    return {};
  }
  char text[160];
  std::snprintf(text, sizeof text,
                "has a sample rate of %.0f Hz; tempos are found from %.0f to %.0f Hz",
                info.dSampleRate, recording::kLowestRate, recording::kHighestRate);
  return text;
}

}  // namespace

TempoOfFile FindTempoOfFile(const std::string& path, const std::atomic<bool>& stop,
                            std::atomic<double>* secondsRead, std::atomic<double>* secondsTotal) {
  TempoOfFile found;
  std::optional<recording::TempoEstimator> estimator;
  found.outcome = ReadSoundFile(
      path,
      [&](const SoundInfo& info) {
        if (std::string problem = RefuseRate(info); !problem.empty()) return problem;
        // ReadSoundFile calls this before the first block, so the block callback can dereference
        // the estimator.
        estimator.emplace(info.dSampleRate, info.nChannels);
        // An unknown or zero length leaves the caller's value untouched; 480000 frames at 48000 Hz
        // give 10 seconds.
        if (secondsTotal && info.nFrames > 0) {
          *secondsTotal = static_cast<double>(info.nFrames) / info.dSampleRate;
        }
        return std::string();
      },
      [&](std::span<const float> block) {
        estimator->Feed(block);
        if (secondsRead) *secondsRead = estimator->SecondsFed();
      },
      [&] { return stop.load(std::memory_order_relaxed); });
  // After a problem or a cancel, tempo keeps its initial value.
  if (found.outcome.strProblem.empty() && !found.outcome.bCancelled && estimator) {
    found.tempo = estimator->Finish();
  }
  return found;
}

}  // namespace notravo::audio
