#include "live_looper.h"

#include <utility>

namespace quarvine::live {

LiveLooper::LiveLooper(LoopEngine engine, int32_t inputs, const MidiRemap& remapping)
    : player(std::move(engine)), inputCount(inputs), remap(remapping) {}

void LiveLooper::publish(int32_t frames) {
  framesPlayed += static_cast<uint64_t>(frames);
  const LoopEngine& engine = player.loopEngine();
  const LoopState& state = engine.loopState();
  LoopSnapshot& next = snapshots.back();
  next.loopLength = engine.loopLength();
  next.playPos = state.playPos;
  next.markPos = state.markPos;
  next.numChannels = state.numChannels;
  next.recording = state.recording;
  next.fading = !state.recording && state.inputGain > 0.0f;
  next.reverse = state.reverse;
  next.octaveDown = state.octaveDown;
  next.levels = player.levels();
  next.framesPlayed = framesPlayed;
  snapshots.publish();
}

}  // namespace quarvine::live
