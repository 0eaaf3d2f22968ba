// The three parameter values the audio thread plays with. A host changes
// them from whatever thread it likes while the audio thread plays a block,
// so each is an atomic, and a block reads all three once at its start.
// Relaxed ordering is enough, as each is one value on its own: no lock,
// and on every platform built, plain loads and stores.
#pragma once

#include <atomic>
#include <cstdint>

#include "instrument_facts.h"
#include "loop_engine.h"

namespace quarvine {

class LiveParameters {
 public:
  static_assert(std::atomic<float>::is_always_lock_free);

  // Index must be a parameter's (facts::isParameter).
  void store(int32_t index, float value) { values[index].store(value, kRelaxed); }
  float load(int32_t index) const { return values[index].load(kRelaxed); }

  // The once-per-block read.
  MixLevels levels() const {
    return {load(facts::kFeedback), load(facts::kLoopMix), load(facts::kDryMix)};
  }

 private:
  static constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
  std::atomic<float> values[facts::kNumParams] = {};
};

}  // namespace quarvine
