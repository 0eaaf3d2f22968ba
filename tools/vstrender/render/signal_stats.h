// Peak and RMS level of every output channel, and the one-line summary that
// ends a render. Samples that are NaN or infinite are counted apart, so that
// a plug-in's broken output never reads as silence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vstrender {

class SignalStats {
 public:
  explicit SignalStats(int channels) : levels(static_cast<size_t>(channels)) {}

  void add(const float* const* channels, int frames);

  int channels() const { return static_cast<int>(levels.size()); }
  int64_t frames() const { return frameCount; }
  // Of the finite samples.
  double peak(int channel) const { return levels[static_cast<size_t>(channel)].peak; }
  double rms(int channel) const;
  int64_t nonFinite(int channel) const { return levels[static_cast<size_t>(channel)].nonFinite; }

  // "NAME: 3.000 s, 132300 frames at 44100 Hz | out 1: peak -6.02 dBFS, RMS -9.03 dBFS | ...",
  // with ", N samples NaN or infinite" after a channel that has them.
  std::string summary(const std::string& name, double sampleRate) const;

 private:
  struct Level {
    double peak = 0.0;
    double sumOfSquares = 0.0;
    int64_t nonFinite = 0;
  };

  std::vector<Level> levels;
  int64_t frameCount = 0;
};

// Level in decibels relative to full scale, "-inf" for silence.
std::string decibelText(double level);

}  // namespace vstrender
