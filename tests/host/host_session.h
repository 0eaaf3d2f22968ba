// A host's side of playing the loaded instrument: MIDI event lists through
// the dispatcher and audio blocks through processReplacing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "loaded_plugin.h"
#include "midi_map.h"

constexpr int kBlockFrames = 512;

constexpr MidiMessage kPedalDown{0xB0, quarvine::midi::kSustainController, 127};
constexpr MidiMessage kPedalUp{0xB0, quarvine::midi::kSustainController, 0};
inline MidiMessage loopSeconds(unsigned char value) {
  return {0xB0, quarvine::midi::kLoopSecondsController, value};
}

struct Outputs {
  std::vector<float> first;
  std::vector<float> second;
};

// Runs the input through processReplacing in blocks. Without a second input
// the host passes an input array of one entry, as hosts do for a plug-in
// that declares one input.
inline Outputs play(AEffect* effect, std::vector<float> first, std::vector<float> second = {}) {
  const std::size_t frames = first.size();
  Outputs out{std::vector<float>(frames), std::vector<float>(frames)};
  for (std::size_t start = 0; start < frames; start += kBlockFrames) {
    const VstInt32 count =
        static_cast<VstInt32>(std::min<std::size_t>(kBlockFrames, frames - start));
    float* outputs[2] = {out.first.data() + start, out.second.data() + start};
    if (second.empty()) {
      float* inputs[1] = {first.data() + start};
      effect->processReplacing(effect, inputs, outputs, count);
    } else {
      float* inputs[2] = {first.data() + start, second.data() + start};
      effect->processReplacing(effect, inputs, outputs, count);
    }
  }
  return out;
}
