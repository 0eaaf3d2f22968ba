// The engine's lifetime: the one place where the loop's storage is
// prepared.
#include "loop_engine.h"

#include <algorithm>

namespace quarvine {

bool LoopEngine::initEngine() {
  recording = false;
  reverse = false;
  octaveDown = false;
  inputGain = 0.0f;
  playPos = 0;
  markPos = 0;
  numChannels = 1;
  if (storage.floats() == nullptr && !storage.prepare(kLoopStorageFloats)) {
    // Without its storage the instance is refused; a length of 0 keeps the
    // fields telling the truth about the missing block.
    loopBuffer = nullptr;
    loopLength = 0;
    return false;
  }
  loopBuffer = storage.floats();
  loopLength = kInitialLoopLength;
  std::fill(loopBuffer, loopBuffer + loopLength, 0.0f);
  return true;
}

bool LoopEngine::fits(int64_t length) const { return length <= storage.capacity(); }

}  // namespace quarvine
