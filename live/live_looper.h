// The instrument as the live program plays it, one server period at a
// time: MIDI through the player's remapping, each event at its frame, and
// a snapshot of the loop for the status display after every period. No
// server's types: the JACK client hands it plain buffers and events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "instrument.h"
#include "live_status.h"
#include "midi_remap.h"
#include "timed_block.h"
#include "triple_buffer.h"

namespace quarvine::live {

class LiveLooper {
 public:
  LiveLooper(LoopEngine engine, int32_t inputs, const MidiRemap& remapping);

  Instrument& instrument() { return player; }
  int32_t numInputs() const { return inputCount; }

  // One period on the audio thread. forEachEvent(f) calls
  // f(frame, bytes, size) for each MIDI message of the period, in time
  // order. A parameter a controller sets plays from the next period on.
  template <typename Events>
  void process(const BlockBuffers& io, int32_t frames, Events&& forEachEvent);

  // Frames the server played while this client did not run (an xrun, a
  // change of buffer size): the loop plays on through them in silence, with
  // no MIDI, so that it stays in time with the server. On the audio thread,
  // before the period that follows them.
  void skip(int64_t frames);

  // The newest snapshot, on one other thread; false when no period has
  // ended since the last.
  bool takeSnapshot() { return snapshots.take(); }
  const LoopSnapshot& snapshot() const { return snapshots.front(); }

 private:
  void publish(int32_t frames);

  // Silence in and nowhere out for skipped frames, a chunk at a time.
  static constexpr int32_t kSkipChunk = 1024;
  static constexpr std::size_t kSkipFloats = kSkipChunk;

  Instrument player;
  int32_t inputCount;
  MidiRemap remap;
  TripleBuffer<LoopSnapshot> snapshots;
  uint64_t framesPlayed = 0;
  std::vector<float> silence = std::vector<float>(kSkipFloats, 0.0f);
  std::vector<float> discarded = std::vector<float>(2 * kSkipFloats);
};

template <typename Events>
void LiveLooper::process(const BlockBuffers& io, int32_t frames, Events&& forEachEvent) {
  TimedBlock block(player, io, frames, player.levels());
  forEachEvent([&](int64_t frame, const uint8_t* bytes, std::size_t size) {
    remap.translate(bytes, size, player.loopEngine().loopState().recording,
                    [&](const Translated& message) {
                      if (message.isParameter) {
                        player.setParameter(message.parameter, message.value);
                      } else {
                        block.midiAt(frame, message.status, message.data1, message.data2);
                      }
                    });
  });
  block.finish();
  publish(frames);
}

}  // namespace quarvine::live
