// Every loop command a player can send, each at the largest loop it allows,
// in an order that takes one instance through all of them: the audio-thread
// tests of every face play these.
#pragma once

#include <cstdint>

#include "instrument_facts.h"
#include "loop_engine.h"

namespace command_steps {

struct Step {
  const char* name;
  unsigned char status;
  unsigned char data1;
  unsigned char data2;
  int32_t lengthAfter;  // in frames of the instance's channels
};

constexpr int32_t kCapacity = quarvine::kMaxLoopFrames;

// Every command, each at the largest loop it allows: the octave switch
// doubles the capacity to twice it, reverse-mix and clear run on that loop,
// fold and the switch back halve it, duplicate and mirror fill the capacity,
// and refused commands are tried where they are refused.
namespace midi = quarvine::facts::midi;
constexpr unsigned char kNoteOn = midi::kNoteOn;
constexpr unsigned char kControlChange = midi::kControlChange;

inline constexpr Step kSteps[] = {
    {"LongestNewLoop", kControlChange, midi::kLoopSecondsController, 8, kCapacity},
    {"RecordOn", kControlChange, midi::kSustainController, 127, kCapacity},
    {"OctaveDoublingPastTheCapacity", kNoteOn, midi::kOctaveNote, 100, 2 * kCapacity},
    {"ReverseMixOfTheLongestLoop", kNoteOn, midi::kReverseMixNote, 100, 2 * kCapacity},
    {"ReverseOfTheLongestLoop", kNoteOn, midi::kReverseNote, 100, 2 * kCapacity},
    {"SetMark", kNoteOn, midi::kSetMarkNote, 100, 2 * kCapacity},
    {"ClearOfTheLongestLoop", kNoteOn, midi::kClearNote, 100, 2 * kCapacity},
    {"RefusedOctaveDoubling", kNoteOn, midi::kOctaveNote, 100, 2 * kCapacity},
    {"FoldOfTheLongestLoop", kNoteOn, midi::kFoldNote, 100, kCapacity},
    {"RecallMark", kNoteOn, midi::kRecallMarkNote, 100, kCapacity},
    {"RefusedDuplicate", kNoteOn, midi::kDuplicateNote, 100, kCapacity},
    {"HalfCapacityLoop", kControlChange, midi::kLoopSecondsController, 4, kCapacity / 2},
    {"DuplicateToTheCapacity", kNoteOn, midi::kDuplicateNote, 100, kCapacity},
    {"OctaveDoublingOfTheCapacity", kNoteOn, midi::kOctaveNote, 100, 2 * kCapacity},
    {"OctaveHalvingOfTheLongestLoop", kNoteOn, midi::kOctaveNote, 100, kCapacity},
    {"HalfCapacityLoopAgain", kControlChange, midi::kLoopSecondsController, 4, kCapacity / 2},
    {"MirrorToTheCapacity", kNoteOn, midi::kMirrorNote, 100, kCapacity},
    {"RecordOff", kControlChange, midi::kSustainController, 0, kCapacity},
};

// Every note command of the MIDI map, and both controllers, have a step: a
// command added to the map without one does not compile.
constexpr bool hasStep(int status, int data1) {
  for (const Step& step : kSteps) {
    if (step.status == status && step.data1 == data1) return true;
  }
  return false;
}
constexpr bool everyCommandHasAStep() {
  for (const midi::NoteCommand& command : midi::kNoteCommands) {
    if (!hasStep(kNoteOn, command.note)) return false;
  }
  return hasStep(kControlChange, midi::kSustainController) &&
         hasStep(kControlChange, midi::kLoopSecondsController);
}
static_assert(everyCommandHasAStep());

}  // namespace command_steps
