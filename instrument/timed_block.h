// A block whose MIDI events carry frame offsets, as LV2 and JACK deliver
// them: each event acts at its own frame. The block plays in pieces, cut
// where the events fall, each piece with the levels read once for the whole
// block; the loop plays on across the cuts exactly as in one piece.
//
//   TimedBlock block(instrument, buffers, frames, levels);
//   for (each event) block.midiAt(frame, status, data1, data2);
//   block.finish();
#pragma once

#include <cstdint>

#include "instrument.h"

namespace quarvine {

class TimedBlock {
 public:
  // The block's channel count holds for its events too: a loop length set
  // by an event is sized for the block's channels, in the first block as
  // in every later one.
  TimedBlock(Instrument& player, const BlockBuffers& buffers, int32_t frames,
             const MixLevels& levels);
  TimedBlock(const TimedBlock&) = delete;
  TimedBlock& operator=(const TimedBlock&) = delete;

  // Plays up to `frame`, then applies the message. Events come in time
  // order; one that names a frame already played, or past the block's end,
  // acts where the block has got to, or at its end.
  void midiAt(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2);
  // Plays the rest of the block.
  void finish() { playTo(blockFrames); }

 private:
  void playTo(int32_t frame);

  Instrument& instrument;
  BlockBuffers io;
  int32_t blockFrames;
  MixLevels blockLevels;
  int32_t played = 0;
};

}  // namespace quarvine
