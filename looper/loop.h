// The loop: its floats and its length, kept together. The memory is
// prepared once, where the host calls from its main thread, large enough
// for every loop the commands can make, and written page by page so that no
// command meets a fresh page on the host's audio thread. Commands reuse it;
// only its owner releases it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace quarvine {

class Loop {
 public:
  // A silent loop of `length` floats in storage for `storageFloats`; none
  // when the memory cannot be had or the length is not from 1 to the
  // storage's size. Allocates and touches every page: never on the audio
  // thread.
  static std::optional<Loop> prepare(int32_t storageFloats, int32_t length);

  Loop(Loop&&) noexcept = default;
  Loop& operator=(Loop&&) noexcept = default;
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  float* floats() { return block.get(); }
  const float* floats() const { return block.get(); }
  int32_t length() const { return size; }
  // Floats of storage: the longest loop it can hold.
  int32_t storageFloats() const { return room; }

  // True when a loop of `length` floats, at least one, fits in the room.
  bool fits(int64_t length) const { return length >= 1 && length <= room; }
  // The loop becomes the first `length` floats of the room, as they stand;
  // the caller has checked that it fits.
  void resize(int32_t length) { size = length; }

 private:
  Loop(std::unique_ptr<float[]> floats, int32_t storage, int32_t length)
      : block(std::move(floats)), room(storage), size(length) {}

  std::unique_ptr<float[]> block;
  int32_t room;
  int32_t size;
};

}  // namespace quarvine
