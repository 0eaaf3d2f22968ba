// The two commands that start the loop afresh: clearing it, and giving it a
// new length in seconds.
#include "loop_engine.h"

#include <algorithm>

namespace quarvine {

void LoopEngine::clearLoop() {
  std::fill(loop.floats(), loop.floats() + loop.length(), 0.0f);
  state.reverse = false;
  // The length stays, so the next octave switch doubles it once more.
  state.octaveDown = false;
}

void LoopEngine::setLoopSeconds(int8_t value) {
  // A byte from 128 to 255 reads as negative and would give a negative
  // length: ignored.
  if (value < 0) {
    return;
  }
  const int32_t seconds = value == 0 ? kDefaultLoopSeconds : value;
  // numChannels is that of the latest block, one before the first.
  const int32_t channels = state.numChannels;
  const int32_t length = std::min(channels * seconds * kLoopSampleRate, channels * kMaxLoopFrames);
  // Within the capacity, so within the storage.
  std::fill(loop.floats(), loop.floats() + length, 0.0f);
  loop.resize(length);
  state.reverse = false;
  state.octaveDown = false;
  state.playPos = 0;
  state.markPos = 0;
}

}  // namespace quarvine
