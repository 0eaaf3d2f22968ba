// The memory that holds the loop's floats: prepared once, where the host
// calls from its main thread, large enough for every loop the commands can
// make, and written page by page so that no command meets a fresh page on
// the host's audio thread. Commands reuse it; only its owner releases it.
#pragma once

#include <cstdint>
#include <memory>

namespace quarvine {

class LoopStorage {
public:
  LoopStorage() = default;
  LoopStorage(LoopStorage&&) noexcept = default;
  LoopStorage& operator=(LoopStorage&&) noexcept = default;
  LoopStorage(const LoopStorage&) = delete;
  LoopStorage& operator=(const LoopStorage&) = delete;

  // Room for `capacity` floats, all zero. False, holding nothing, when it
  // cannot be had. Allocates and touches every page: never on the audio
  // thread.
  bool prepare(int32_t capacity);

  float* floats() const { return block.get(); }
  int32_t capacity() const { return room; }

private:
  std::unique_ptr<float[]> block;
  int32_t room = 0;
};

}  // namespace quarvine
