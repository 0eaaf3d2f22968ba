/*
 * Accumulates each channel's peak and sum of squares over the blocks passed to add, and reports
 * them in dBFS. NaN and infinite samples are counted apart and kept out of both the peak and the
 * RMS. The size of levels sets how many channels add reads from each block.
 */
#include "signal_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vstrender {

void SignalStats::add(const float* const* channels, int frames) {
  for (size_t c = 0; c < levels.size(); ++c) {
    Level& level = levels[c];
    for (int i = 0; i < frames; ++i) {
      const double value = static_cast<double>(channels[c][i]);
      if (!std::isfinite(value)) {
        ++level.nonFinite;
        continue;
      }
      level.peak = std::max(level.peak, std::fabs(value));
      level.sumOfSquares += value * value;
    }
  }
  frameCount += frames;
}

double SignalStats::rms(int channel) const {
  const Level& level = levels[static_cast<size_t>(channel)];
  // Divides by the finite samples only; a channel with none gives 0, which decibelText shows as
  // -inf dBFS.
  const int64_t finite = frameCount - level.nonFinite;
  return finite == 0 ? 0.0 : std::sqrt(level.sumOfSquares / static_cast<double>(finite));
}

std::string SignalStats::summary(const std::string& name, double sampleRate) const {
  char head[256];
  std::snprintf(head, sizeof head, "%s: %.3f s, %lld frames at %.0f Hz", name.c_str(),
                static_cast<double>(frameCount) / sampleRate, static_cast<long long>(frameCount),
                sampleRate);
  std::string line = head;
  for (size_t c = 0; c < levels.size(); ++c) {
    const int channel = static_cast<int>(c);
    line += " | out " + std::to_string(c + 1) + ": peak " + decibelText(peak(channel)) + ", RMS " +
            decibelText(rms(channel));
    if (levels[c].nonFinite > 0)
      line += ", " + std::to_string(levels[c].nonFinite) + " samples NaN or infinite";
  }
  return line;
}

std::string decibelText(double level) {
  if (level <= 0.0) return "-inf dBFS";
  char text[32];
  // A level of 0.5 gives 20 times log10 of 0.5, printed as -6.02 dBFS.
  std::snprintf(text, sizeof text, "%.2f dBFS", 20.0 * std::log10(level));
  return text;
}

}  // namespace vstrender
