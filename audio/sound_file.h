// Reading a recording from a file, in blocks, for the tempo estimator: WAV,
// AIFF, FLAC, Ogg Vorbis, Opus and MP3 through libsndfile, any channel
// count, never the whole file in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace notravo::audio {

// What the file says it holds.
struct SoundInfo {
  double dSampleRate = 0.0;
  std::size_t nChannels = 0;
  std::int64_t nFrames = -1;  // -1 where the file does not say (a pipe)
};

// The formats a file may be in, for the line that refuses one.
inline constexpr char kReadableFormats[] = "WAV, AIFF, FLAC, Ogg Vorbis, Opus and MP3";

// The longest recording read: a file that goes on beyond it (an endless
// stream, a header that lies) is refused rather than read for ever.
inline constexpr double kLongestSeconds = 12.0 * 3600.0;

// How a read ended. strProblem is empty when every frame was read, and says
// otherwise, without the file's name, why not ("is not an audio file this
// program can read (...)", "is cut short after 0:41", ...).
struct ReadOutcome {
  SoundInfo info;
  std::string strProblem;
  bool bCancelled = false;
};

// Opens path and hands its samples, interleaved float blocks of whole frames,
// to onBlock, after onOpen has been told what the file holds (onOpen may
// refuse it by returning a problem). shouldStop is asked between blocks; when
// it says yes the read ends with bCancelled.
ReadOutcome ReadSoundFile(const std::string& path,
                          const std::function<std::string(const SoundInfo&)>& onOpen,
                          const std::function<void(std::span<const float>)>& onBlock,
                          const std::function<bool()>& shouldStop);

}  // namespace notravo::audio
