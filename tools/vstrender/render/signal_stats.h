// Peak and RMS level of every output channel, and the one-line summary that
// ends a render.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vstrender {

class SignalStats {
 public:
  explicit SignalStats(int channels)
      : peaks(static_cast<size_t>(channels), 0.0),
        sumsOfSquares(static_cast<size_t>(channels), 0.0) {}

  void add(const float* const* channels, int frames);

  int64_t frames() const { return frameCount; }
  double peak(int channel) const { return peaks[static_cast<size_t>(channel)]; }
  double rms(int channel) const;

  // "NAME: 3.000 s, 132300 frames at 44100 Hz | out 1: peak -6.02 dBFS, RMS -9.03 dBFS | ..."
  std::string summary(const std::string& name, double sampleRate) const;

 private:
  std::vector<double> peaks;
  std::vector<double> sumsOfSquares;
  int64_t frameCount = 0;
};

// Level in decibels relative to full scale, "-inf" for silence.
std::string decibelText(double level);

}  // namespace vstrender
