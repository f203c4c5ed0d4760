#include "audio/sound_file.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/recording/tempo_words.h"

namespace notravo::audio {
namespace {

// Samples per block, whatever the channel count: a block is a few hundred
// kilobytes at most.
constexpr std::size_t kBlockSamples = 1 << 16;
// libsndfile's own limit on channels is far above any recording's.
constexpr std::size_t kMostChannels = 1024;

struct CloseFile {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

// Whether the file begins as one of the readable formats does. libsndfile
// would try others, and its MP3 decoder writes notes of its own on standard
// error for a file that is not MP3 at all, so a file is only handed to it
// once its first bytes say what it is.
bool LooksReadable(const unsigned char* head, std::size_t n) {
  auto starts = [&](std::string_view magic) {
    return n >= magic.size() && std::memcmp(head, magic.data(), magic.size()) == 0;
  };
  if (starts("RIFF") || starts("RIFX") || starts("RF64") || starts("FORM") || starts("fLaC") ||
      starts("OggS") || starts("ID3")) {
    return true;
  }
  // An MP3 without a tag begins with a frame: 11 bits of sync, then a layer
  // that is not the reserved 00.
  return n >= 2 && head[0] == 0xff && (head[1] & 0xe0) == 0xe0 && (head[1] & 0x06) != 0;
}

std::string Unreadable() {
  return std::string("is not an audio file this program can read (it reads ") + kReadableFormats +
         ")";
}

}  // namespace

ReadOutcome ReadSoundFile(const std::string& path,
                          const std::function<std::string(const SoundInfo&)>& onOpen,
                          const std::function<void(std::span<const float>)>& onBlock,
                          const std::function<bool()>& shouldStop) {
  ReadOutcome outcome;
  // A file that cannot be opened at all is said as the system says it; one
  // that opens but is not sound, as not readable.
  unsigned char head[4] = {};
  if (FILE* probe = std::fopen(path.c_str(), "rb")) {
    const std::size_t n = std::fread(head, 1, sizeof head, probe);
    std::fclose(probe);
    if (!LooksReadable(head, n)) {
      outcome.strProblem = Unreadable();
      return outcome;
    }
  } else {
    outcome.strProblem = std::string("cannot be opened: ") + std::strerror(errno);
    return outcome;
  }
  SF_INFO sfInfo{};
  std::unique_ptr<SNDFILE, CloseFile> file(sf_open(path.c_str(), SFM_READ, &sfInfo));
  if (!file) {
    outcome.strProblem = Unreadable();
    return outcome;
  }
  SoundInfo& info = outcome.info;
  info.dSampleRate = sfInfo.samplerate;
  info.nChannels = sfInfo.channels > 0 ? static_cast<std::size_t>(sfInfo.channels) : 0;
  info.nFrames = sfInfo.frames >= 0 && sfInfo.frames < SF_COUNT_MAX ? sfInfo.frames : -1;
  if (info.nChannels == 0 || info.nChannels > kMostChannels || info.dSampleRate <= 0.0) {
    outcome.strProblem = Unreadable();
    return outcome;
  }
  // A WAV or AIFF file cut short still opens, at the length that is there;
  // libsndfile's log then says its header's sizes "should be" smaller.
  std::string log(4096, '\0');
  sf_command(file.get(), SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
  const bool bHeaderPromisedMore = log.find("(should be") != std::string::npos;
  if (std::string problem = onOpen(info); !problem.empty()) {
    outcome.strProblem = std::move(problem);
    return outcome;
  }
  // Floats read from integer formats come scaled to -1..1; from float formats
  // they come as stored, which the estimator makes safe itself.
  sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  const std::size_t frames = std::max<std::size_t>(1, kBlockSamples / info.nChannels);
  std::vector<float> block(frames * info.nChannels);
  const auto most = static_cast<double>(kLongestSeconds) * info.dSampleRate;
  double read = 0.0;
  for (;;) {
    if (shouldStop()) {
      outcome.bCancelled = true;
      return outcome;
    }
    const sf_count_t got =
        sf_readf_float(file.get(), block.data(), static_cast<sf_count_t>(frames));
    if (got < 0) break;
    if (got > 0) {
      onBlock(std::span<const float>(block.data(), static_cast<std::size_t>(got) * info.nChannels));
      read += static_cast<double>(got);
      if (read > most) {
        outcome.strProblem = "goes on beyond " + recording::ClockText(kLongestSeconds) +
                             ", the longest recording read";
        return outcome;
      }
    }
    if (static_cast<std::size_t>(got) < frames) break;
  }
  const int error = sf_error(file.get());
  const double seconds = read / info.dSampleRate;
  if (error != SF_ERR_NO_ERROR) {
    outcome.strProblem =
        "is damaged after " + recording::ClockText(seconds) + ": " + sf_strerror(file.get());
  } else if (bHeaderPromisedMore) {
    outcome.strProblem = "is cut short after " + recording::ClockText(seconds);
  } else if (info.nFrames >= 0 && read + 1.0 < static_cast<double>(info.nFrames) * 0.99) {
    outcome.strProblem = "is cut short after " + recording::ClockText(seconds) + " of " +
                         recording::ClockText(static_cast<double>(info.nFrames) / info.dSampleRate);
  }
  return outcome;
}

}  // namespace notravo::audio
