// quarvine-live's work in one period of the server, as its process callback
// does it, beside the VST 2 plug-in's processReplacing for blocks of the
// same size (vst_block_bench.cpp): the looper played through the player's
// remapping, with the period's MIDI (none here but the pedal) at its
// frames, and the status snapshot published.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "face_blocks.h"
#include "host_buffers.h"
#include "live_looper.h"
#include "loop_fixture.h"

namespace quarvine::bench {
namespace {

void livePeriods(benchmark::State& state, bool stereo, bool recording, int32_t frames) {
  live::LiveLooper looper(test::freshEngine(), stereo ? 2 : 1, live::MidiRemap{});
  looper.instrument().setParameter(facts::kDryMix, 0.5f);
  HostBuffers buffers(frames);
  std::fill(buffers.channel(0), buffers.channel(0) + frames, 0.25f);
  std::fill(buffers.channel(1), buffers.channel(1) + frames, -0.25f);
  const BlockBuffers io{buffers.channel(0), stereo ? buffers.channel(1) : nullptr,
                        buffers.channel(2), buffers.channel(3)};
  const auto noEvents = [](auto&&) {};
  if (recording) {
    const uint8_t pedal[] = {facts::midi::kControlChange, facts::midi::kSustainController, 127};
    looper.process(io, frames, [&](auto&& each) { each(0, pedal, sizeof pedal); });
    // Past the ramp: the gain holds from here on.
    for (int32_t done = 0; done < 256; done += frames) looper.process(io, frames, noEvents);
  }
  for (auto _ : state) {
    looper.process(io, frames, noEvents);
    benchmark::DoNotOptimize(io.firstOutput);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames * (stereo ? 2 : 1));
}

const bool kRegistered = registerFaceBlocks("live", livePeriods);

}  // namespace
}  // namespace quarvine::bench
