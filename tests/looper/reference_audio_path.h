// The audio path written out sample by sample, one signed remainder and the
// branches per channel sample: the oracle that the engine's fast path must
// match bit for bit.
#pragma once

#include <cstdint>
#include <vector>

#include "loop_engine.h"

namespace quarvine::test {

// What the oracle plays: a loop of its own and the engine's state around it.
struct ReferenceLoop {
  std::vector<float> floats;
  LoopState state;
};

// One block over `loop`, exactly as LoopEngine::processReplacing is
// specified to run it.
void referenceProcessReplacing(ReferenceLoop& loop, const float* firstInput,
                               const float* secondInput, float* firstOutput, float* secondOutput,
                               int32_t sampleFrames, MixLevels levels);

}  // namespace quarvine::test
