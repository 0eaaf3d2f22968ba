// FNV-1a over the bits of floats, in the order they are added: how the
// golden renders pin what they play, so that any changed bit shows.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

class OutputHash {
 public:
  void add(float sample) {
    uint32_t bits;
    std::memcpy(&bits, &sample, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8) {
      value = (value ^ ((bits >> shift) & 0xFFu)) * 0x100000001B3ull;
    }
  }
  void add(const std::vector<float>& samples) {
    for (const float sample : samples) add(sample);
  }

  uint64_t value = 0xCBF29CE484222325ull;
};
