// The buffers of one audio benchmark: one block of host channels, an engine
// whose loop holds a given number of floats and the oracle with the same
// loop, and the conditions in
// which the blocks run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host_buffers.h"
#include "limit_kernel.h"
#include "loop_engine.h"
#include "loop_fixture.h"
#include "reference_audio_path.h"

namespace quarvine::bench {

// The levels of the default program with a little dry signal.
constexpr MixLevels kLevels{0.95f, 1.0f, 0.5f};
using test::kHeldGain;

// The record condition in which every block of a benchmark starts. A ramp
// block is one in which the pedal has just gone down: 201 frames of ramp
// from gain 0, then full gain. A fade block is one in which it has just come
// up: 202 frames of fade from full gain, then idle. Blocks of 64 frames
// ramp or fade throughout.
struct Condition {
  const char* name;
  bool recording;
  float gain;
  bool restartEachBlock;
};

constexpr Condition kIdle{"idle", false, 0.0f, false};
constexpr Condition kFull{"full", true, kHeldGain, false};
constexpr Condition kRamp{"ramp", true, 0.0f, true};
constexpr Condition kFade{"fade", false, kHeldGain, true};

// Floats between scale / 4 and scale, never zero.
inline std::vector<float> pattern(size_t count, float scale) {
  std::vector<float> values(count);
  for (size_t i = 0; i < count; ++i) {
    values[i] = scale * (0.25f + 0.75f * static_cast<float>((i * 37) % 101) / 100.0f);
  }
  return values;
}

struct BlockRig {
  BlockRig(int32_t loopLength, int32_t blockFrames, bool stereoInput, Condition startCondition,
           float loopScale = 0.5f, float inputScale = 0.25f)
      : frames(blockFrames),
        stereo(stereoInput),
        condition(startCondition),
        buffers(blockFrames),
        first(buffers.channel(0)),
        second(buffers.channel(1)),
        firstOut(buffers.channel(2)),
        secondOut(buffers.channel(3)) {
    const std::vector<float> firstValues = pattern(static_cast<size_t>(frames), inputScale);
    const std::vector<float> secondValues = pattern(static_cast<size_t>(frames), -inputScale);
    std::copy(firstValues.begin(), firstValues.end(), first);
    std::copy(secondValues.begin(), secondValues.end(), second);
    reference.floats = pattern(static_cast<size_t>(loopLength), loopScale);
    reference.state.numChannels = stereo ? 2 : 1;
    reference.state.recording = condition.recording;
    reference.state.inputGain = condition.gain;
    engine.restore(reference.floats.data(), loopLength, reference.state);
  }

  // Call before each block.
  void startBlock() {
    if (condition.restartEachBlock) {
      test::changeState(engine, [&](LoopState& s) { s.inputGain = condition.gain; });
      reference.state.inputGain = condition.gain;
    }
  }
  const float* secondInput() const { return stereo ? second : nullptr; }

  // One block of the engine.
  void engineBlock(const MixLevels& levels) {
    engine.processReplacing(first, secondInput(), firstOut, secondOut, frames, levels);
  }

  // One block of the sample-by-sample oracle, on a loop of its own.
  void referenceBlock(const MixLevels& levels) {
    test::referenceProcessReplacing(reference, first, secondInput(), firstOut, secondOut, frames,
                                    levels);
  }

  // One block of the limit kernel, on the oracle's loop: its span moves
  // through the loop as the engine's position does and starts again at 0
  // when the next block would run past the end.
  void limitBlock(const MixLevels& levels, float gain) {
    const int32_t span = frames * (stereo ? 2 : 1);
    if (limitPosition + span > static_cast<int32_t>(reference.floats.size())) {
      limitPosition = 0;
    }
    bench::limitBlock(first, secondInput(), firstOut, secondOut,
                      reference.floats.data() + limitPosition, frames, levels, gain);
    limitPosition += span;
  }

  // Reports the time per channel sample beside the time per block.
  void countSamples(benchmark::State& state) const {
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(frames) * (stereo ? 2 : 1),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }

  int32_t frames;
  bool stereo;
  Condition condition;
  HostBuffers buffers;
  float* first;
  float* second;
  float* firstOut;
  float* secondOut;
  LoopEngine engine = test::freshEngine();
  test::ReferenceLoop reference;
  int32_t limitPosition = 0;
};

}  // namespace quarvine::bench
