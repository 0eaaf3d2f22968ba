// What the tests in real LV2 hosts share: the built bundle on LV2_PATH, and
// audio files read and written as the hosts read them (libsndfile).
#pragma once

#include <string>
#include <vector>

namespace quarvine::testing {

// LV2_PATH for hosts that should find the built bundle, and the system's
// plug-ins that the hosts themselves rely on. It names folders that hold
// bundles, never a bundle.
inline std::string lv2PathVariable() { return "LV2_PATH=" QUARVINE_LV2_PATH ":/usr/lib/lv2"; }

// Channels of float samples, interleaved, at a sample rate.
struct Audio {
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;

  std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

// Throws with the file's name when it cannot be read or written.
Audio readAudio(const std::string& path);
void writeFloatWav(const std::string& path, const Audio& audio);

}  // namespace quarvine::testing
