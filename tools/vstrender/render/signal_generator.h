// Generated input signals:
//   silence           all zeros
//   sine              a sine at half amplitude, 440 Hz unless another is given
//   noise             white noise at half amplitude, the same on every run
//   impulses          single samples of 1.0, one every interval (default 1 s), the first at 0
// Every channel carries the same signal.
#pragma once

#include <cstdint>

#include "input_source.h"

namespace vstrender {

struct SignalSettings {
  enum class Kind { kSilence, kSine, kNoise, kImpulses };
  Kind kind = Kind::kSilence;
  double frequency = 440.0;      // sine
  double intervalSeconds = 1.0;  // impulses
};

// Computes each sample from its frame number alone, so that any block can be
// read in any order and a long signal takes no memory.
class SignalSource : public InputSource {
 public:
  SignalSource(const SignalSettings& settings, int channelCount, int64_t frameCount,
               double sampleRate);

  int channelCount() const override { return channels; }
  int64_t frameCount() const override { return length; }
  void read(int channel, int64_t start, int frames, float* out) const override;

 private:
  float sample(int64_t frame) const;

  SignalSettings signal;
  int channels;
  int64_t length;
  double rate;
  int64_t impulseInterval;
};

}  // namespace vstrender
