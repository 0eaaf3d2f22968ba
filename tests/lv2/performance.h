// A performance of random blocks, MIDI events and parameter changes, played
// through the LV2 plug-in and, for reference, through the VST 2 plug-in.
#pragma once

#include <cstdint>
#include <vector>

#include "aeffect.h"
#include "lv2_host.h"

namespace quarvine::lv2test {

struct ParameterChange {
  int32_t index;
  float value;
};

struct PerformedBlock {
  int32_t frames;
  // In time order, each at a frame of the block.
  std::vector<TimedMidi> events;
  // Made before the block starts.
  std::vector<ParameterChange> parameters;
};

struct Performance {
  std::vector<PerformedBlock> blocks;
  int32_t numInputs;
  // Input channels for the whole performance, block after block.
  std::vector<float> input[2];
};

// Blocks of 0, 1, 17, 64, 4096 frames and others, with pedal, loop-length
// and note commands anywhere in them (at the first and the last frame
// among others), or all at frame 0.
Performance makePerformance(uint32_t seed, int32_t numInputs, bool eventsAtFrameZero);

struct Rendered {
  std::vector<float> first;
  std::vector<float> second;
};

// The VST 2 plug-in, a host that applies events at a block's start, played
// with its blocks cut where the events fall.
Rendered playVst(AEffect* effect, const Performance& performance);

// The LV2 plug-in, run block by block with the events at their frames; in
// place, its outputs are written over its inputs.
class Lv2Player {
 public:
  Lv2Player(Lv2Instance& instance, UridMap& urids, const Performance& performance, bool inPlace);
  Lv2Player(const Lv2Player&) = delete;
  Lv2Player& operator=(const Lv2Player&) = delete;

  // Runs the next block; false once every block has run.
  bool step();
  Rendered result() const;

 private:
  Lv2Instance& plugin;
  const Performance& played;
  bool writesInPlace;
  std::vector<float> input[2];
  Rendered out;
  float levels[3];
  MidiSequence midiIn;
  std::size_t nextBlock = 0;
  std::size_t start = 0;
};

Rendered playLv2(Lv2Instance& instance, UridMap& urids, const Performance& performance,
                 bool inPlace);

// The index of the first sample whose bits differ, or -1.
int64_t firstDifference(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace quarvine::lv2test
