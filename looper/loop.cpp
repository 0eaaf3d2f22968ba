#include "loop_storage.h"

#include <cstddef>
#include <new>

namespace quarvine {

bool LoopStorage::prepare(int32_t capacity) {
  block.reset();
  room = 0;
  if (capacity <= 0) {
    return false;
  }
  // Value-initialised: every float is written, so every page is the
  // process's own before any command uses it. Non-throwing: nothing may
  // throw into the host.
  block.reset(new (std::nothrow) float[static_cast<std::size_t>(capacity)]());
  if (!block) {
    return false;
  }
  room = capacity;
  return true;
}

}  // namespace quarvine
