// The instrument as every face plays it: the loop engine, the live
// parameter values, the program bank, the second-input flag and the MIDI
// entry. It knows no plug-in format; each face adapts its host's calls to
// these.
//
// Threads: blocks and MIDI come from the host's audio thread; parameters,
// programs and the second input may change from any other thread at any
// time. Only the live values and the second-input flag cross between them.
#pragma once

#include <atomic>
#include <cstdint>

#include "instrument_facts.h"
#include "live_parameters.h"
#include "loop_engine.h"
#include "program_bank.h"

namespace quarvine {

// The host's channel buffers for one block. A null second input means one
// channel. An output may be the same memory as an input.
struct BlockBuffers {
  const float* firstInput;
  const float* secondInput;
  float* firstOutput;
  float* secondOutput;

  // The same buffers from frame `offset` on.
  BlockBuffers from(int32_t offset) const;
};

class Instrument {
 public:
  // An instrument around a prepared engine (LoopEngine::create, never on the
  // audio thread), with program 0 selected.
  explicit Instrument(LoopEngine preparedEngine);

  // Parameters. An index that is no parameter's sets nothing and reads 0.
  void setParameter(int32_t index, float value);
  float parameter(int32_t index) const;
  // The values a block plays with, read once at its start.
  MixLevels levels() const { return live.levels(); }

  // Programs. Selecting one loads its values into the live ones; setting a
  // parameter writes the current program too.
  bool selectProgram(int32_t number);
  const ProgramBank& programs() const { return bank; }
  void renameProgram(const char* name) { bank.renameCurrent(name); }
  bool copyProgram(int32_t destination) { return bank.copyCurrentTo(destination); }

  // Whether the host passes a second input. Only a face whose host says so
  // separately (VST 2) keeps it here.
  void connectSecondInput(bool connected) { secondInput.store(connected, kRelaxed); }
  bool secondInputConnected() const { return secondInput.load(kRelaxed); }

  // One MIDI message as it arrives, status byte first. Data bytes that a
  // message lacks are given as 0.
  void handleMidi(uint8_t status, uint8_t data1, uint8_t data2);

  // Plays `frames` frames with `levels` (read once for the whole block).
  // A block may be played in pieces, each from where the last ended, with
  // MIDI between them: the loop plays on exactly as in one block.
  void play(const BlockBuffers& buffers, int32_t frames, const MixLevels& levels) {
    engine.processReplacing(buffers.firstInput, buffers.secondInput, buffers.firstOutput,
                            buffers.secondOutput, frames, levels);
  }

  // Back to the engine's initial state: a silent loop of the first length,
  // as a host that restarts a plug-in expects. Never on the audio thread.
  void resetLoop() { engine.initEngine(); }

  const LoopEngine& loopEngine() const { return engine; }

 private:
  static constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
  static_assert(std::atomic<bool>::is_always_lock_free);

  LoopEngine engine;
  LiveParameters live;
  ProgramBank bank;
  std::atomic<bool> secondInput{false};
};

}  // namespace quarvine
