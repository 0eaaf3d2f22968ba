// An instrument around a new engine, and ways to play it.
#pragma once

#include <cstdint>
#include <vector>

#include "instrument.h"
#include "loop_fixture.h"

namespace quarvine::test {

// A block's input and output channels, the second input present in stereo.
struct Channels {
  Channels(int32_t frames, bool stereo, uint32_t seed) {
    first.resize(static_cast<size_t>(frames));
    if (stereo) second.resize(static_cast<size_t>(frames));
    for (float& sample : first) sample = noise(seed);
    for (float& sample : second) sample = noise(seed);
    outFirst.assign(first.size(), 0.0f);
    outSecond.assign(first.size(), 0.0f);
  }

  BlockBuffers buffers() {
    return {first.data(), second.empty() ? nullptr : second.data(), outFirst.data(),
            outSecond.data()};
  }
  // The outputs written over the inputs, as a host working in place has it.
  BlockBuffers inPlace() {
    return {first.data(), second.empty() ? nullptr : second.data(), first.data(),
            second.empty() ? outSecond.data() : second.data()};
  }

  static float noise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
  }

  std::vector<float> first, second, outFirst, outSecond;
};

inline MixLevels defaultLevels() { return {0.95f, 1.0f, 0.5f}; }

}  // namespace quarvine::test
