// The ports of the two LV2 plug-ins, in index order: MIDI in, the three
// parameters, two audio outputs, then one audio input (mono) or two
// (stereo). The plug-in connects them and the Turtle describes them from
// this one table.
#pragma once

#include <cstdint>

#include "instrument_facts.h"

namespace quarvine::lv2 {

enum class PortKind { kMidiIn, kControlIn, kAudioOut, kAudioIn };

struct PortFacts {
  PortKind kind;
  // The parameter a control port sets; -1 for any other port.
  int32_t parameter;
  const char* symbol;
  const char* name;
};

enum PortIndex : uint32_t {
  kMidiPort = 0,
  kFirstParameterPort = 1,
  kFirstOutputPort = kFirstParameterPort + facts::kNumParams,
  kSecondOutputPort,
  kFirstInputPort,
  kSecondInputPort,
};

constexpr PortFacts kSharedPorts[] = {
    {PortKind::kMidiIn, -1, "midi_in", "MIDI In"},
    {PortKind::kControlIn, facts::kFeedback, facts::kParameters[facts::kFeedback].symbol,
     facts::kParameters[facts::kFeedback].name},
    {PortKind::kControlIn, facts::kLoopMix, facts::kParameters[facts::kLoopMix].symbol,
     facts::kParameters[facts::kLoopMix].name},
    {PortKind::kControlIn, facts::kDryMix, facts::kParameters[facts::kDryMix].symbol,
     facts::kParameters[facts::kDryMix].name},
    {PortKind::kAudioOut, -1, "out_l", "Left Out"},
    {PortKind::kAudioOut, -1, "out_r", "Right Out"},
};
static_assert(sizeof kSharedPorts / sizeof kSharedPorts[0] == kFirstInputPort);

constexpr PortFacts kMonoInputs[] = {{PortKind::kAudioIn, -1, "in", "In"}};
constexpr PortFacts kStereoInputs[] = {{PortKind::kAudioIn, -1, "in_l", "Left In"},
                                       {PortKind::kAudioIn, -1, "in_r", "Right In"}};

// The input ports of the plug-in with `numInputs` inputs (1 or 2).
constexpr const PortFacts* inputPorts(int32_t numInputs) {
  return numInputs == 2 ? kStereoInputs : kMonoInputs;
}

}  // namespace quarvine::lv2
