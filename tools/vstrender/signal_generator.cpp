/*
 * Turns the text of a --signal option into SignalSettings and generates the test input that
 * SignalSource hands out. parseSignalOption checks the kind and its optional argument after the
 * first colon, and throws a UsageError quoting the option on any mistake. The constructor converts
 * the impulse interval to frames once. read then fills a buffer by calling sample with absolute
 * frame numbers. A sample depends only on its frame number and the settings, so a render is
 * repeatable.
 */
#include "signal_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "time_value.h"
#include "user_error.h"

namespace vstrender {
namespace {

// Amplitude of the sine and the noise, half of full scale; impulses ignore it and reach 1.0.
constexpr float kLevel = 0.5f;

// A well-mixed hash of the frame number (SplitMix64) as the noise source.
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

SignalSettings parseSignalOption(const std::string& text) {
  // Only the first colon splits; with none, substr(0, npos) keeps the whole text as the kind. An
  // empty argument such as "sine:" still counts as given.
  const size_t colon = text.find(':');
  const std::string kind = text.substr(0, colon);
  const bool hasArgument = colon != std::string::npos;
  const std::string argument = hasArgument ? text.substr(colon + 1) : "";
  const std::string option = "--signal " + text;
  SignalSettings settings;
  if (kind == "silence" || kind == "noise") {
    if (hasArgument) throw UsageError(option + ": " + kind + " takes no argument");
    settings.kind =
        kind == "silence" ? SignalSettings::Kind::kSilence : SignalSettings::Kind::kNoise;
  } else if (kind == "sine") {
    settings.kind = SignalSettings::Kind::kSine;
    if (hasArgument) {
      char* end = nullptr;
      settings.frequency = std::strtod(argument.c_str(), &end);
      // strtod must consume the whole argument, so "440Hz" stops on 'H' and is refused. The
      // negated range test also refuses NaN, which fails every comparison.
      if (argument.empty() || *end != '\0' ||
          !(settings.frequency > 0.0 && settings.frequency < 1e6)) {
        throw UsageError(option + ": frequency '" + argument + "' is not a number of Hz above 0");
      }
    }
  } else if (kind == "impulses") {
    settings.kind = SignalSettings::Kind::kImpulses;
    if (hasArgument) settings.intervalSeconds = parseTime(argument, option);
    if (settings.intervalSeconds <= 0.0) throw UsageError(option + ": interval must be above 0");
  } else {
    throw UsageError(option +
                     ": unknown signal (use silence, sine[:HZ], noise or impulses[:TIME])");
  }
  return settings;
}

// The floor of 1 keeps the modulo in sample from dividing by zero: 10 microseconds at 44100 Hz
// rounds to 0 and becomes an impulse on every frame.
SignalSource::SignalSource(const SignalSettings& settings, int channels, int64_t frames,
                           double sampleRate)
    : settings_(settings),
      channels_(channels),
      frames_(frames),
      sampleRate_(sampleRate),
      impulseInterval_(std::max<int64_t>(1, std::llround(settings.intervalSeconds * sampleRate))) {}

// The channel is ignored, so all channels get the same samples. Frames count from the start of the
// render, so the block size does not change the output.
void SignalSource::read(int, int64_t start, int frames, float* out) const {
  for (int i = 0; i < frames; ++i) out[i] = sample(start + i);
}

float SignalSource::sample(int64_t frame) const {
  switch (settings_.kind) {
    case SignalSettings::Kind::kSine: {
      // The phase is reduced first so that late frames keep their precision.
      const double phase = std::fmod(settings_.frequency * static_cast<double>(frame), sampleRate_);
      return kLevel * static_cast<float>(std::sin(2.0 * M_PI * phase / sampleRate_));
    }
    case SignalSettings::Kind::kNoise: {
      // The top 24 bits of the hash, 0 to 2^24-1, map to [-1, 1) before kLevel applies; bits =
      // 2^23 gives exactly 0.
      const auto bits = static_cast<double>(mix(static_cast<uint64_t>(frame)) >> 40);
      return kLevel * static_cast<float>(bits / static_cast<double>(1u << 24) * 2.0 - 1.0);
    }
    case SignalSettings::Kind::kImpulses:
      // Impulses fall on frame 0 and every multiple of the interval; 0.5 s at 44100 Hz gives
      // frames 0, 22050, 44100 and so on.
      return frame % impulseInterval_ == 0 ? 1.0f : 0.0f;
    case SignalSettings::Kind::kSilence:
      break;
  }
  return 0.0f;
}

}  // namespace vstrender
