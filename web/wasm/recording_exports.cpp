// The tempo of a recording for the page's worker: the core's estimator behind
// plain functions (notravo-recording.wasm, a module of its own, loaded only
// when a recording is read). The script writes each block of interleaved
// float samples into the estimator's own buffer and feeds it; at the end it
// reads the answer as JSON (the members notravo-table --format json writes)
// and the sentence the window's title says.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/recording/recording_tempo.h"
#include "core/recording/tempo_json.h"
#include "core/recording/tempo_words.h"
#include "text_block.h"

namespace {

struct Recording {
  notravo::recording::TempoEstimator estimator;
  std::vector<float> buffer;
};

}  // namespace

extern "C" {

// Null for a rate the estimator does not take or no channels.
__attribute__((export_name("notravo_recording_create"))) Recording* notravo_recording_create(
    double sampleRate, std::uint32_t channels) {
  if (!(sampleRate >= notravo::recording::kLowestRate &&
        sampleRate <= notravo::recording::kHighestRate) ||
      channels == 0) {
    return nullptr;
  }
  return new Recording{notravo::recording::TempoEstimator(sampleRate, channels), {}};
}

__attribute__((export_name("notravo_recording_destroy"))) void notravo_recording_destroy(
    Recording* recording) {
  delete recording;
}

// Room for samples floats, for the script to write the next block into;
// valid until the next call of this function.
__attribute__((export_name("notravo_recording_buffer"))) float* notravo_recording_buffer(
    Recording* recording, std::uint32_t samples) {
  recording->buffer.resize(samples);
  return recording->buffer.data();
}

// Feeds the first samples of the buffer.
__attribute__((export_name("notravo_recording_feed"))) void notravo_recording_feed(
    Recording* recording, std::uint32_t samples) {
  const std::size_t n = std::min<std::size_t>(samples, recording->buffer.size());
  recording->estimator.Feed(std::span<const float>(recording->buffer.data(), n));
}

__attribute__((export_name("notravo_recording_seconds"))) double notravo_recording_seconds(
    const Recording* recording) {
  return recording->estimator.SecondsFed();
}

// A block of texts: the JSON object of the answer, the answer as
// notravo-table writes it on its line, the sentence about the file named
// (name, nameLength) in UTF-8, then each section's line as notravo-table
// writes it.
__attribute__((export_name("notravo_recording_finish"))) std::uint32_t* notravo_recording_finish(
    Recording* recording, const char* name, std::size_t nameLength) {
  const notravo::recording::RecordingTempo tempo = recording->estimator.Finish();
  const std::string_view file =
      nameLength == 0 ? std::string_view() : std::string_view(name, nameLength);
  std::vector<std::string> texts = {"{" + notravo::recording::TempoJsonMembers(tempo) + "}",
                                    notravo::recording::AnswerText(tempo),
                                    notravo::recording::AnswerSentence(tempo, file)};
  for (const auto& section : tempo.sections)
    texts.push_back(notravo::recording::SectionText(section));
  return notravo::web::NewTextBlock(0, texts);
}

}  // extern "C"
