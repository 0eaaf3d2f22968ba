/*
 * Plays the loop on through frames the server ran without this client, and publishes a loop
 * snapshot after each period for the status thread.
 */
#include "live_looper.h"

#include <algorithm>
#include <utility>

namespace quarvine::live {

LiveLooper::LiveLooper(LoopEngine engine, int32_t inputs, const MidiRemap& remapping)
    : player(std::move(engine)), inputCount(inputs), remap(remapping) {}

void LiveLooper::skip(int64_t frames) {
  const MixLevels levels = player.levels();
  // Both outputs land in `discarded`, the second from its midpoint, and frames play in chunks of
  // at most 1024: 2500 frames play as 1024, 1024 and 452.
  const float* const second = inputCount == 2 ? silence.data() : nullptr;
  while (frames > 0) {
    const auto chunk = static_cast<int32_t>(std::min<int64_t>(frames, kSkipChunk));
    player.play({silence.data(), second, discarded.data(), discarded.data() + kSkipChunk}, chunk,
                levels);
    framesPlayed += static_cast<uint64_t>(chunk);
    frames -= chunk;
  }
}

void LiveLooper::publish(int32_t frames) {
  framesPlayed += static_cast<uint64_t>(frames);
  const LoopEngine& engine = player.loopEngine();
  // The back copy is filled, then publish() hands it to the reading thread.
  LoopSnapshot& next = snapshots.back();
  next.loopLength = engine.loopLength();
  next.state = engine.loopState();
  next.levels = player.levels();
  next.framesPlayed = framesPlayed;
  snapshots.publish();
}

}  // namespace quarvine::live
