// The onset strength of a recording: how much new sound begins in each short
// frame, the signal every later stage of the tempo estimator reads.
//
// Samples are mixed to mono, low-passed and decimated by a whole factor to an
// analysis rate of 8 to 16 kHz (a triangle filter: two box sums of the factor's
// length), cut into Hann-windowed frames of kFrameSize with a hop of kHop
// analysis samples (about 23 ms and 6 ms at 11 kHz), and each frame's
// magnitude spectrum compressed by log2(1 + 1000 |X| / R), where R follows
// the loudest bin of late: the same music at any level gives the same onsets
// (after the adaptive normalisation of Stowell and Plumbley, over the whole
// spectrum instead of each bin). The onset strength of a
// frame is the rise of that log spectrum against the frame before, summed
// over the bins where it rose (the half-wave rectified spectral flux); sums
// over the bins below kLowBandHz (kick drum, bass) and kBodyBandHz (all but
// the cymbals) follow the instruments that mark the beat.
//
// What is kept is each envelope with its local mean taken away (detrend.h),
// worked out as the frames arrive.
//
// Whatever arrives is made safe first: NaN and infinities count as silence,
// samples beyond +-kClip are clipped, so no input can put a NaN or an infinity
// into the envelope. Memory is three floats per hop kept, at most 3 MiB
// (kept_frames.h), plus the frame; the samples themselves are never kept.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "core/recording/detrend.h"

namespace notravo::recording {

class OnsetEnvelope {
 public:
  static constexpr std::size_t kFrameSize = 256;
  static constexpr std::size_t kHop = 64;
  static constexpr double kLowBandHz = 180.0;
  static constexpr double kBodyBandHz = 1800.0;
  static constexpr float kClip = 16.0f;

  // sampleRate from kLowestRate to kHighestRate (recording_tempo.h), channels >= 1.
  OnsetEnvelope(double sampleRate, std::size_t channels);
  ~OnsetEnvelope();
  OnsetEnvelope(const OnsetEnvelope&) = delete;
  OnsetEnvelope& operator=(const OnsetEnvelope&) = delete;

  // Interleaved samples; a block may end within a frame of channels.
  void Feed(std::span<const float> interleaved);

  double FramesPerSecond() const { return m_dAnalysisRate / static_cast<double>(kHop); }
  double SecondsFed() const;
  // The envelopes' rate as kept (kept_frames.h): FramesPerSecond() until the
  // recording is long, then a half or a quarter of it.
  double KeptFramesPerSecond() const {
    return FramesPerSecond() / static_cast<double>(m_strength.Stride());
  }
  // How much of the recording the envelopes cover: all of it, unless it is
  // longer than they can keep.
  double SecondsAnalysed() const;

  // use(onsets, lowOnsets, bodyOnsets): the three envelopes of everything
  // fed, detrended (the last frames' means over what there is). More may be
  // fed afterwards.
  template <typename Use>
  auto WithOnsets(Use&& use) {
    struct Restore {
      OnsetEnvelope& e;
      ~Restore() {
        e.m_strength.DropTail();
        e.m_low.DropTail();
        e.m_body.DropTail();
      }
    } restore{*this};
    return use(m_strength.Complete(), m_low.Complete(), m_body.Complete());
  }

 private:
  struct Spectrum;  // the FFT and its buffers, kept out of this header
  void PushAnalysisSample(float sample);
  void AnalyseFrame();

  std::size_t m_nChannels;
  std::size_t m_nFactor;  // decimation factor
  double m_dAnalysisRate;
  std::size_t m_nLowBins;   // bins 1 .. m_nLowBins make the low band
  std::size_t m_nBodyBins;  // bins 1 .. m_nBodyBins: kick, snare, bass, chords; no cymbals

  // Mixing: the channels of the frame in progress.
  std::size_t m_nChannel = 0;
  float m_fChannelSum = 0.0f;
  // Decimation: the box sum in progress and the one before.
  std::size_t m_nInBox = 0;
  float m_fBox = 0.0f;
  float m_fPreviousBox = 0.0f;
  std::size_t m_nFrames = 0;  // whole input frames (all channels) fed

  // The last kFrameSize analysis samples, circular, and how many are new.
  std::vector<float> m_ring;
  std::size_t m_nRingPos = 0;
  std::size_t m_nSinceFrame = 0;
  std::size_t m_nAnalysed = 0;  // analysis samples pushed

  std::unique_ptr<Spectrum> m_spectrum;
  Detrender m_strength;
  Detrender m_low;
  Detrender m_body;
};

}  // namespace notravo::recording
