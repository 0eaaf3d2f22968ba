// Helpers shared by the loop engine tests: a new engine, installing a small
// loop and setting its state, and reading the engine's state bit for bit.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "loop_engine.h"

namespace quarvine::test {

// Where a recording's gain settles: the 201st step of 0.005 from 0 passes
// 1.0 and holds there, at 1.0049993.
constexpr float kHeldGain = 0x1.0147a2p+0f;
// The last gain of a fade from kHeldGain, used for its 202nd and final
// write.
constexpr float kFadeEndGain = -0x1.47ac74p-8f;

// A new engine; the tests run where its memory can be had.
inline LoopEngine freshEngine() {
  std::optional<LoopEngine> engine = LoopEngine::create();
  if (!engine) {
    std::abort();
  }
  return std::move(*engine);
}

// Replaces the engine's loop with `floats` and sets the channels and
// positions; the other fields keep their values.
inline void installLoop(LoopEngine& engine, const std::vector<float>& floats, int32_t channels = 1,
                        int32_t playPos = 0, int32_t markPos = 0) {
  LoopState state = engine.loopState();
  state.numChannels = channels;
  state.playPos = playPos;
  state.markPos = markPos;
  if (!engine.restore(floats.data(), static_cast<int32_t>(floats.size()), state)) {
    std::abort();
  }
}

// Sets fields of the engine's state as `edit` changes them.
template <typename Edit>
void changeState(LoopEngine& engine, Edit edit) {
  LoopState state = engine.loopState();
  edit(state);
  if (!engine.restoreState(state)) {
    std::abort();
  }
}

inline std::vector<float> loopContents(const LoopEngine& engine) {
  return {engine.loopBuffer(), engine.loopBuffer() + engine.loopLength()};
}

inline uint32_t bitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline std::vector<uint32_t> bitsOf(const std::vector<float>& values) {
  std::vector<uint32_t> bits;
  for (float value : values) {
    bits.push_back(bitsOf(value));
  }
  return bits;
}

// Everything the engine holds, with floats as bits so that equality is exact.
struct EngineState {
  const float* buffer;
  std::vector<uint32_t> loopBits;
  uint32_t inputGainBits;
  int32_t playPos;
  int32_t markPos;
  int32_t loopLength;
  bool recording;
  bool reverse;
  bool octaveDown;
  int32_t numChannels;

  auto fields() const {
    return std::tie(buffer, loopBits, inputGainBits, playPos, markPos, loopLength, recording,
                    reverse, octaveDown, numChannels);
  }
  friend bool operator==(const EngineState& a, const EngineState& b) {
    return a.fields() == b.fields();
  }
  friend void PrintTo(const EngineState& s, std::ostream* os) {
    *os << "{length " << s.loopLength << ", playPos " << s.playPos << ", markPos " << s.markPos
        << ", recording " << s.recording << ", reverse " << s.reverse << ", octaveDown "
        << s.octaveDown << ", channels " << s.numChannels << ", gain bits " << s.inputGainBits
        << "}";
  }
};

inline EngineState stateOf(const LoopEngine& engine) {
  const LoopState& state = engine.loopState();
  return {engine.loopBuffer(),     bitsOf(loopContents(engine)),
          bitsOf(state.inputGain), state.playPos,
          state.markPos,           engine.loopLength(),
          state.recording,         state.reverse,
          state.octaveDown,        state.numChannels};
}

}  // namespace quarvine::test
