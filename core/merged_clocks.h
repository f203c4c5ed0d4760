// Two MIDI clocks merged onto one port (two devices into one interface, two
// programs into one input): each tick arrives in turn from one or the other,
// so the ticks numbered as one clock's alternate about their line, one early
// and the next late. One clock does not: jitter strays each tick on its own,
// a late period moves a run of ticks one way, a change of tempo bends the
// line. So the ticks' distances from the line through the latest kWindow of
// them are read, one after the next, every half window: their
// autocorrelation at a lag of one to kLongestLag ticks well below zero
// (under kAlternation: they swing from one side of the line to the other at
// each tick where the clocks are near one tempo, every two or three where
// one is two or three times the other, and over up to twelve, a sawtooth,
// where one is up to eight times as fast as the other) while they stray far
// (kScatter of the tick length or more), in kJudgements of the latest
// kRecentJudgements windows, are two clocks (a lost tick the gaps do not
// show, beside the other clock's, can hide the swing in a window or two).
// (One clock's, with USB jitter or late periods, stays
// above -0.1; with jitter of a third of its tick length or more (5 ms at
// 174 BPM) it dips to -0.4 now and then, which two clocks' ticks stay well
// below; with jitter of half its tick length, as only a clock far above
// 600 BPM has, it dips further, so a stream faster than a tick every
// kShortestTickSeconds (one clock above 625 BPM; two of up to 300 BPM each
// are slower) is never judged.)
//
// A judgement that finds them swinging makes two clocks suspected until
// kJudgements more find them not: while suspected, no new figure is shown,
// so that the sum of two clocks is not shown while they are being found. So
// does one whose ticks swing less clearly (below kSuspectedSwing) but stray
// further (kSuspectedScatter of the tick or more), as the ticks of a clock
// merged with another's two to eight times as fast do once ticks are lost on
// the way: then only a window in four or five is found swinging, and
// meanwhile the ticks, taken for one clock's, look like one that wanders.
// One clock's ticks stray that far with late periods of half its tick (a
// clock near 400 BPM on a busy machine), whose first figure then comes a
// fraction of a beat later, and when held-up ticks are delivered at once: a
// window holding two ticks at one frame is not suspected so, or one
// clock's bunches would hold back every figure. Suspicion only holds a
// figure back.
//
// Two clocks at nearly one tempo drift in and out of step, and while they
// are half a tick apart they look like one clock twice as fast: once found,
// they are two for as long as the ticks keep coming at the rate they came at
// (within kRateChange) or keep straying far from their line: one device
// unplugged, or its tempo changed, changes the rate and leaves one clock's
// ticks, close to their line. (Ticks lost on the way change the rate a
// little; an interval of nearly two of the stream's usual ones or more holds
// lost ticks, which keep their places on the line.)
//
// Constant memory; a tick costs constant time, a fit over the window every
// kWindow / 2 ticks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace notravo {

class MergedClocks {
 public:
  static constexpr std::size_t kWindow = 48;  // two beats of one clock's ticks
  static constexpr double kAlternation = -0.45;
  static constexpr std::size_t kLongestLag = 12;
  static constexpr double kScatter = 0.15;
  static constexpr double kSuspectedSwing = -0.2;
  static constexpr double kSuspectedScatter = 0.35;
  static constexpr std::size_t kJudgements = 4;
  static constexpr std::size_t kRecentJudgements = 2 * kJudgements;
  static constexpr double kShortestTickSeconds = 0.004;
  static constexpr double kRateChange = 0.05;

  // framesPerSecond above 0 and finite.
  explicit MergedClocks(double framesPerSecond) : m_dFramesPerSecond(framesPerSecond) {}

  void Tick(std::int64_t frame);
  // Forgets every tick (a new run).
  void Clear();
  bool Merged() const { return m_bMerged; }
  // Whether one of the latest kJudgements judgements found the ticks
  // alternating, or swinging and straying far: two clocks may be arriving,
  // and are not yet found.
  bool Suspected() const { return m_nSinceSuspect < kJudgements; }

 private:
  struct Judgement {
    bool bAlternates = false;
    bool bSuspect = false;     // alternating, or swinging less clearly and straying further
    double dTickFrames = 0.0;  // the window's mean tick length
    double dScatter = 0.0;     // the ticks' RMS distance from their line, in ticks
  };
  Judgement Judge() const;

  double m_dFramesPerSecond;
  std::array<std::int64_t, kWindow> m_aFrames{};
  std::size_t m_nTicks = 0;  // ticks since Clear, the latest at (m_nTicks - 1) % kWindow
  unsigned m_nRecent = 0;    // which of the latest kRecentJudgements found them alternating
  std::size_t m_nSinceSuspect = kJudgements;  // judgements since the latest suspect one
  bool m_bMerged = false;
  double m_dMergedTickFrames = 0.0;  // the mean tick length when they were found
};

}  // namespace notravo
