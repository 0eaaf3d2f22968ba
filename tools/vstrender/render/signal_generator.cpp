/*
 * Produces a generated input signal from the frame number alone, so every channel, and every read
 * of the same frames, gives the same values. The constructor converts the impulse interval to
 * frames once. kLevel scales sine and noise, while impulses are always at 1.0.
 */
#include "signal_generator.h"

#include <algorithm>
#include <cmath>

#include "frame_time.h"

namespace vstrender {
namespace {

constexpr float kLevel = 0.5f;

// A well-mixed hash of the frame number (SplitMix64) as the noise source.
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

SignalSource::SignalSource(const SignalSettings& settings, int channelCount, int64_t frameCount,
                           double sampleRate)
    : signal(settings),
      channels(channelCount),
      length(frameCount),
      rate(sampleRate),
      impulseInterval(std::max<int64_t>(1, framesAt(settings.intervalSeconds, sampleRate))) {}

void SignalSource::read(int, int64_t start, int frames, float* out) const {
  for (int i = 0; i < frames; ++i) out[i] = sample(start + i);
}

float SignalSource::sample(int64_t frame) const {
  switch (signal.kind) {
    case SignalSettings::Kind::kSine: {
      // The phase is reduced first so that late frames keep their precision.
      const double phase = std::fmod(signal.frequency * static_cast<double>(frame), rate);
      return kLevel * static_cast<float>(std::sin(2.0 * M_PI * phase / rate));
    }
    case SignalSettings::Kind::kNoise: {
      // The hash's top 24 bits are divided by 2^24 to give a value in [0, 1), which is then mapped
      // to [-1, 1) before the level is applied.
      const auto bits = static_cast<double>(mix(static_cast<uint64_t>(frame)) >> 40);
      return kLevel * static_cast<float>(bits / static_cast<double>(1u << 24) * 2.0 - 1.0);
    }
    case SignalSettings::Kind::kImpulses:
      return frame % impulseInterval == 0 ? 1.0f : 0.0f;
    case SignalSettings::Kind::kSilence:
      break;
  }
  return 0.0f;
}

}  // namespace vstrender
