// A value handed from one thread to another without a lock: the writer
// fills its own slot and publishes it, the reader takes the newest
// published slot. Neither ever waits for the other, and each slot belongs
// to one side at a time, so the value itself needs no atomics.
#pragma once

#include <atomic>
#include <cstdint>

namespace quarvine::live {

template <typename T>
class TripleBuffer {
 public:
  static_assert(std::atomic<uint8_t>::is_always_lock_free);

  // The writer's slot, to fill before publish().
  T& back() { return slots[backIndex]; }
  void publish() {
    backIndex = static_cast<uint8_t>(
        middle.exchange(static_cast<uint8_t>(backIndex | kFresh), std::memory_order_acq_rel) &
        kIndex);
  }

  // Takes the newest published value into front(); false when nothing new
  // was published since the last take.
  bool take() {
    if ((middle.load(std::memory_order_relaxed) & kFresh) == 0) return false;
    frontIndex =
        static_cast<uint8_t>(middle.exchange(frontIndex, std::memory_order_acq_rel) & kIndex);
    return true;
  }
  const T& front() const { return slots[frontIndex]; }

 private:
  static constexpr uint8_t kIndex = 0x3;
  static constexpr uint8_t kFresh = 0x4;

  T slots[3] = {};
  uint8_t backIndex = 0;
  std::atomic<uint8_t> middle{1};
  uint8_t frontIndex = 2;
};

}  // namespace quarvine::live
