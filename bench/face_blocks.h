// The blocks each face is measured on, the same for every face so that
// their rows pair up: mono and stereo, idle and recording at full gain,
// 64, 512 and 4096 frames, named FACE/idle|full/mono|stereo/block:N.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace quarvine::bench {

// Registers run(state, stereo, recording, frames) for every such block.
template <typename Run>
bool registerFaceBlocks(const std::string& face, Run run) {
  for (const bool stereo : {false, true}) {
    for (const bool recording : {false, true}) {
      for (const int32_t frames : {64, 512, 4096}) {
        const std::string name = face + (recording ? "/full/" : "/idle/") +
                                 (stereo ? "stereo" : "mono") + "/block:" + std::to_string(frames);
        benchmark::RegisterBenchmark(name.c_str(), run, stereo, recording, frames);
      }
    }
  }
  return true;
}

}  // namespace quarvine::bench
