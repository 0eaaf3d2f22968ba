#include "loop.h"

#include <cstddef>
#include <new>

namespace quarvine {

std::optional<Loop> Loop::prepare(int32_t storageFloats, int32_t length) {
  if (length < 1 || length > storageFloats) {
    return std::nullopt;
  }
  // Value-initialised: every float is written, so every page is the
  // process's own before any command uses it. Non-throwing: nothing may
  // throw into the host.
  std::unique_ptr<float[]> floats(
      new (std::nothrow) float[static_cast<std::size_t>(storageFloats)]());
  if (!floats) {
    return std::nullopt;
  }
  return Loop(std::move(floats), storageFloats, length);
}

}  // namespace quarvine
