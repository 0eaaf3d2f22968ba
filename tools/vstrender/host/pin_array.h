// The arrays of channel pointers handed to a plug-in's process call. Each
// array ends exactly where an inaccessible page begins, so a plug-in that
// reads more channel pointers than it was given stops at once, as it could
// in any host that passes exactly as many pointers as the plug-in declares,
// instead of quietly finding whatever lies beyond.
#pragma once

#include <cstddef>

namespace vstrender {

class PinArray {
 public:
  explicit PinArray(int pinCount);
  ~PinArray();
  PinArray(const PinArray&) = delete;
  PinArray& operator=(const PinArray&) = delete;

  float** data() { return pins; }
  float*& operator[](int index) { return pins[index]; }
  int size() const { return count; }

 private:
  void* mapping = nullptr;
  size_t mappingSize = 0;
  float** pins = nullptr;
  int count;
};

}  // namespace vstrender
