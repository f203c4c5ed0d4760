#include "core/recording/onset_envelope.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <unsupported/Eigen/FFT>

#include "core/recording/fast_log.h"

namespace notravo::recording {
namespace {

// The analysis rate aimed at: low enough that a 256-point frame is ~23 ms,
// high enough to keep a hi-hat's and a snare's energy below its Nyquist.
constexpr double kAnalysisRate = 11025.0;
// The compression's knee, below the recording's loudest bin: a bin this far
// below it counts little, one well above it counts by its logarithm alone,
// so that the same music at any level gives the same onsets. (A fixed knee
// made music 40 dB down all knee and no onsets.)
constexpr float kKneeBelowLoudest = 1000.0f;
// The loudest bin is followed at once when it rises and let fall by
// kReferenceFall a frame (about 1.5 dB a second at 172 frames a second), so
// a quiet passage long after a loud one counts in full again.
constexpr float kReferenceFall = 0.999f;
// ... but never below the loudest bin of a tone some 80 dB below full scale:
// what is quieter still (dither, a noise floor) is not made louder.
constexpr float kLeastReference = 0.0064f;

}  // namespace

struct OnsetEnvelope::Spectrum {
  Eigen::FFT<float> fft;
  std::vector<float> window;
  std::vector<float> frame;
  std::vector<std::complex<float>> bins;
  std::vector<float> magnitude;        // of this frame
  std::vector<float> logMagnitude;     // of the frame before
  float fReference = kLeastReference;  // the loudest bin of late
  bool bHavePrevious = false;

  Spectrum()
      : window(kFrameSize),
        frame(kFrameSize),
        magnitude(kFrameSize / 2 + 1, 0.0f),
        logMagnitude(kFrameSize / 2 + 1, 0.0f) {
    fft.SetFlag(Eigen::FFT<float>::HalfSpectrum);
    for (std::size_t i = 0; i < kFrameSize; ++i) {
      const double phase =
          2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(kFrameSize);
      window[i] = static_cast<float>(0.5 - 0.5 * std::cos(phase));
    }
  }
};

OnsetEnvelope::OnsetEnvelope(double sampleRate, std::size_t channels)
    : m_nChannels(std::max<std::size_t>(channels, 1)),
      m_nFactor(std::max<std::size_t>(
          1, static_cast<std::size_t>(std::lround(sampleRate / kAnalysisRate)))),
      m_dAnalysisRate(sampleRate / static_cast<double>(m_nFactor)),
      m_ring(kFrameSize, 0.0f),
      m_spectrum(std::make_unique<Spectrum>()),
      m_strength(FramesPerSecond()),
      m_low(FramesPerSecond()),
      m_body(FramesPerSecond()) {
  const double binHz = m_dAnalysisRate / static_cast<double>(kFrameSize);
  m_nLowBins = std::max<std::size_t>(1, static_cast<std::size_t>(kLowBandHz / binHz));
  m_nBodyBins = std::min(kFrameSize / 2 - 1, static_cast<std::size_t>(kBodyBandHz / binHz));
}

OnsetEnvelope::~OnsetEnvelope() = default;

double OnsetEnvelope::SecondsFed() const {
  return static_cast<double>(m_nFrames) / (m_dAnalysisRate * static_cast<double>(m_nFactor));
}

double OnsetEnvelope::SecondsAnalysed() const {
  if (!m_strength.Full()) return SecondsFed();
  return static_cast<double>(m_strength.Covered()) / FramesPerSecond();
}

void OnsetEnvelope::Feed(std::span<const float> interleaved) {
  const float scale = 1.0f / static_cast<float>(m_nChannels);
  for (const float raw : interleaved) {
    // NaN fails every comparison and infinities match the last: both are
    // silence; finite samples beyond the clip level are clipped.
    float sample = raw;
    if (!(raw >= -kClip && raw <= kClip)) {
      sample = raw > kClip && raw <= std::numeric_limits<float>::max()     ? kClip
               : raw < -kClip && raw >= -std::numeric_limits<float>::max() ? -kClip
                                                                           : 0.0f;
    }
    m_fChannelSum += sample;
    if (++m_nChannel < m_nChannels) continue;
    m_nChannel = 0;
    ++m_nFrames;
    m_fBox += m_fChannelSum * scale;
    m_fChannelSum = 0.0f;
    if (++m_nInBox < m_nFactor) continue;
    // A triangle of twice the factor's length: this box and the one before.
    const float decimated = (m_fBox + m_fPreviousBox) / (2.0f * static_cast<float>(m_nFactor));
    m_fPreviousBox = m_fBox;
    m_fBox = 0.0f;
    m_nInBox = 0;
    PushAnalysisSample(decimated);
  }
}

void OnsetEnvelope::PushAnalysisSample(float sample) {
  m_ring[m_nRingPos] = sample;
  m_nRingPos = (m_nRingPos + 1) % kFrameSize;
  ++m_nAnalysed;
  if (++m_nSinceFrame < kHop || m_nAnalysed < kFrameSize) return;
  m_nSinceFrame = 0;
  AnalyseFrame();
}

void OnsetEnvelope::AnalyseFrame() {
  Spectrum& s = *m_spectrum;
  // Oldest sample first: the ring's write position is the oldest.
  for (std::size_t i = 0; i < kFrameSize; ++i) {
    s.frame[i] = m_ring[(m_nRingPos + i) % kFrameSize] * s.window[i];
  }
  s.fft.fwd(s.bins, s.frame);
  assert(s.bins.size() == kFrameSize / 2 + 1);
  float flux = 0.0f;
  float low = 0.0f;
  float body = 0.0f;
  float loudest = 0.0f;
  for (std::size_t k = 1; k < kFrameSize / 2; ++k) {
    s.magnitude[k] = std::min(std::sqrt(std::norm(s.bins[k])), 1e6f);
    loudest = std::max(loudest, s.magnitude[k]);
  }
  s.fReference = std::max({loudest, s.fReference * kReferenceFall, kLeastReference});
  const float compression = kKneeBelowLoudest / s.fReference;
  for (std::size_t k = 1; k < kFrameSize / 2; ++k) {
    const float level = FastLog2(1.0f + compression * s.magnitude[k]);
    const float rise = level - s.logMagnitude[k];
    s.logMagnitude[k] = level;
    if (rise > 0.0f) {
      flux += rise;
      if (k <= m_nLowBins) low += rise;
      if (k <= m_nBodyBins) body += rise;
    }
  }
  if (!s.bHavePrevious) {
    // The first frame rises from nothing: no onset to speak of.
    s.bHavePrevious = true;
    flux = 0.0f;
    low = 0.0f;
    body = 0.0f;
  }
  m_strength.Push(flux);
  m_low.Push(low);
  m_body.Push(body);
}

}  // namespace notravo::recording
