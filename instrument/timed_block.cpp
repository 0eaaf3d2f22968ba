#include "timed_block.h"

#include <algorithm>

namespace quarvine {

TimedBlock::TimedBlock(Instrument& player, const BlockBuffers& buffers, int32_t frames,
                       const MixLevels& levels)
    : instrument(player), io(buffers), blockFrames(std::max(frames, 0)), blockLevels(levels) {
  // A block of no frames sets the engine's channel count and nothing else.
  instrument.play(io, 0, blockLevels);
}

void TimedBlock::midiAt(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
  playTo(static_cast<int32_t>(std::clamp<int64_t>(frame, played, blockFrames)));
  instrument.handleMidi(status, data1, data2);
}

void TimedBlock::playTo(int32_t frame) {
  if (frame > played) {
    instrument.play(io.from(played), frame - played, blockLevels);
    played = frame;
  }
}

}  // namespace quarvine
