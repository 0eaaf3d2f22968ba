// The engine's lifetime, the one place where the loop's storage is
// prepared, and the restoring of a loop and state given whole.
#include "loop_engine.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace quarvine {

std::optional<LoopEngine> LoopEngine::create() {
  std::optional<Loop> loop = Loop::prepare(kLoopStorageFloats, kInitialLoopLength);
  if (!loop) {
    return std::nullopt;
  }
  LoopEngine engine(std::move(*loop));
  engine.initEngine();
  return engine;
}

void LoopEngine::initEngine() {
  state = LoopState{};
  loop.resize(kInitialLoopLength);
  std::fill(loop.floats(), loop.floats() + kInitialLoopLength, 0.0f);
  checkInvariants();
}

bool LoopEngine::holds(int32_t length, const LoopState& newState) {
  return (newState.numChannels == 1 || newState.numChannels == 2) && newState.playPos >= 0 &&
         newState.playPos < length && newState.markPos >= 0 && newState.markPos < length;
}

bool LoopEngine::restore(const float* floats, int32_t length, const LoopState& newState) {
  if (!loop.fits(length) || !holds(length, newState)) {
    return false;
  }
  // The saved floats may be the engine's own.
  std::memmove(loop.floats(), floats, static_cast<std::size_t>(length) * sizeof(float));
  loop.resize(length);
  state = newState;
  return true;
}

bool LoopEngine::restoreState(const LoopState& newState) {
  if (!holds(loop.length(), newState)) {
    return false;
  }
  state = newState;
  return true;
}

}  // namespace quarvine
