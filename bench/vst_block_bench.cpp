// processReplacing of a built VST 2 plug-in, called through its record as a
// host calls it: blocks of 64, 512 and 4096 frames, mono and stereo, idle
// and recording at full gain. It measures the plug-in built beside it, or
// the library that QUARVINE_VST_PLUGIN names, so that two builds can be
// set side by side in one run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "aeffect.h"
#include "face_blocks.h"
#include "host_buffers.h"
#include "midi_map.h"
#include "vst_calls.h"

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

using PluginMain = AEffect* (*)(audioMasterCallback);

PluginMain loadedEntry() {
  static PluginMain entry = [] {
    const char* named = std::getenv("QUARVINE_VST_PLUGIN");
    const char* path = named != nullptr ? named : QUARVINE_PLUGIN_PATH;
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      std::fprintf(stderr, "%s\n", dlerror());
      std::exit(1);
    }
    std::fprintf(stderr, "plug-in: %s\n", path);
    return reinterpret_cast<PluginMain>(dlsym(library, "main"));
  }();
  return entry;
}

void pluginBlocks(benchmark::State& state, bool stereo, bool recording, int32_t frames) {
  AEffect* effect = loadedEntry()(hostCallback);
  quarvine::bench::HostBuffers buffers(frames);
  std::fill(buffers.channel(0), buffers.channel(0) + frames, 0.25f);
  std::fill(buffers.channel(1), buffers.channel(1) + frames, -0.25f);
  float* inputs[2] = {buffers.channel(0), buffers.channel(1)};
  float* outputs[2] = {buffers.channel(2), buffers.channel(3)};
  if (stereo) effect->dispatcher(effect, effConnectInput, 1, 1, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  effect->setParameter(effect, 2, 0.5f);
  if (recording) {
    MidiEventList({{quarvine::midi::kControlChange, quarvine::midi::kSustainController, 127}})
        .sendTo(effect);
    // Past the ramp: the gain holds from here on.
    for (int32_t done = 0; done < 256; done += frames) {
      effect->processReplacing(effect, inputs, outputs, frames);
    }
  }
  for (auto _ : state) {
    effect->processReplacing(effect, inputs, outputs, frames);
    benchmark::DoNotOptimize(outputs[0]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames * (stereo ? 2 : 1));
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

const bool kRegistered = quarvine::bench::registerFaceBlocks("vst", pluginBlocks);

}  // namespace
