// The loop engine: a circular buffer of interleaved float samples that plays
// continuously, overdubs its input while recording, and is rewritten by MIDI
// commands. It knows nothing of the host's records: the plug-in passes it
// plain channel pointers and MIDI bytes.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>

#include "loop.h"

namespace quarvine {

// Every loop length in seconds assumes this many samples per second per
// channel; the host's sample rate is never consulted.
constexpr int32_t kLoopSampleRate = 44100;
constexpr int32_t kDefaultLoopSeconds = 4;
// The capacity, the longest loop duplicate, mirror and controller 127
// make: numChannels * kMaxLoopFrames floats (8 seconds).
constexpr int32_t kMaxLoopFrames = 352800;
constexpr int32_t kInitialLoopLength = kDefaultLoopSeconds * kLoopSampleRate;
// Storage for every loop the commands can make, prepared when the engine
// is created: the octave switch doubles up to twice the stereo capacity.
// A host may connect its second input while a block plays, so the room
// for stereo is there from the start rather than swapped in under the
// audio thread.
constexpr int32_t kLoopStorageFloats = 2 * 2 * kMaxLoopFrames;
// Change of the record gain per frame while it ramps up or fades out.
constexpr float kGainStep = 0.005f;

// Everything the engine holds besides the loop's floats and length.
struct LoopState {
  float inputGain = 0.0f;
  int32_t playPos = 0;
  int32_t markPos = 0;
  bool recording = false;
  bool reverse = false;
  bool octaveDown = false;
  int32_t numChannels = 1;
};

// The three parameter values that one audio block uses throughout.
struct MixLevels {
  float feedback;
  float loopMix;
  float dryMix;
};

class LoopEngine {
 public:
  // A new engine in its initial state, its loop's storage prepared; none
  // when that memory cannot be had. Only this makes an engine, so every
  // engine holds a loop. Never call it on the audio thread.
  static std::optional<LoopEngine> create();

  LoopEngine(LoopEngine&&) noexcept = default;
  LoopEngine& operator=(LoopEngine&&) noexcept = default;
  LoopEngine(const LoopEngine&) = delete;
  LoopEngine& operator=(const LoopEngine&) = delete;

  // The initial state, the one way to it: every field reset and the loop
  // kInitialLoopLength silent floats, in the storage the engine already
  // has. A new engine is in it; a face that restarts the instrument (LV2's
  // activate) brings it back. Writes the loop: never on the audio thread.
  void initEngine();

  // One block. secondInput null means one channel. Both outputs are always
  // written; an output may be the same memory as an input. The levels come
  // by reference: passed by value, the three floats arrive packed in
  // registers that are unpacked through the stack, a store-forwarding stall
  // each block.
  void processReplacing(const float* firstInput, const float* secondInput, float* firstOutput,
                        float* secondOutput, int32_t sampleFrames, const MixLevels& levels);

  // One MIDI message: status with the channel bits cleared, data bytes as
  // signed 8-bit values.
  void handleMidiMessage(int32_t status, int8_t data1, int8_t data2);

  void clearLoop();
  void setLoopSeconds(int8_t value);
  void toggleOctaveDown();
  void foldLoop();
  void duplicateLoop();
  void mirrorLoop();
  void reverseMixLoop();

  // What the engine holds, for tests and tools to read.
  const float* loopBuffer() const { return loop.floats(); }
  int32_t loopLength() const { return loop.length(); }
  int32_t loopStorageFloats() const { return loop.storageFloats(); }
  const LoopState& loopState() const { return state; }

  // Takes over a loop of `length` floats and the state around it: the seam
  // through which tests and benchmarks set up a loop directly, as no
  // command could in few steps. Nothing in the instrument saves a loop or
  // brings one back. False, changing nothing, unless the loop fits in the
  // storage, has one or two channels and both positions lie inside it.
  bool restore(const float* floats, int32_t length, const LoopState& newState);
  // The same for the state alone, around the loop the engine holds.
  bool restoreState(const LoopState& newState);

 private:
  explicit LoopEngine(Loop prepared) : loop(std::move(prepared)) {}

  Loop loop;
  LoopState state;
  // The control word with which the last block flushed subnormals, kept so
  // that the next block loads it without storing it anew.
  uint32_t flushingControl = 0;

  // True when `newState` may stand beside a loop of `length` floats.
  static bool holds(int32_t length, const LoopState& newState);
  // Asserts what every operation must leave: a loop of at least one float
  // within the storage, both positions inside it, one or two channels.
  // Called once per operation, never per sample; nothing in a release build.
  void checkInvariants() const {
    assert(loop.length() >= 1 && loop.length() <= loop.storageFloats());
    assert(holds(loop.length(), state));
  }
  // True when duplicate and mirror may double the loop.
  bool doublingFits() const;
  void applyMidiMessage(int32_t status, int8_t data1, int8_t data2);
  // The two directions of the octave switch; false when refused.
  bool doubleFrames();
  bool halveFrames();
};

}  // namespace quarvine
