// Where a benchmark's host channel buffers lie in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarvine::bench {

// The host's four channel buffers in one block of memory, each starting on
// its own page and the next a quarter page further on. Every benchmark sees
// the same layout, and no input shares the low twelve bits of its address
// with an output: where they do, the CPU holds loads behind unrelated
// stores, which made identical kernels differ by up to 2.5 times from one
// run to the next, depending on where the allocator had put their buffers.
class HostBuffers {
 public:
  explicit HostBuffers(int32_t frames)
      : pageFloats(roundUp(static_cast<size_t>(frames), kPageFloats)),
        memory(kPageFloats + 4 * pageFloats + kPageFloats) {}

  // 0 and 1 are the inputs, 2 and 3 the outputs.
  float* channel(int index) {
    float* const page = alignToPage(memory.data());
    return page + static_cast<size_t>(index) * (pageFloats + kPageFloats / 4);
  }

 private:
  static constexpr size_t kPageFloats = 4096 / sizeof(float);

  static size_t roundUp(size_t count, size_t unit) { return (count + unit - 1) / unit * unit; }
  static float* alignToPage(float* start) {
    const auto address = reinterpret_cast<uintptr_t>(start);
    return start + (roundUp(address, 4096) - address) / sizeof(float);
  }

  size_t pageFloats;
  std::vector<float> memory;
};

}  // namespace quarvine::bench
