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
    {PortKind::kMidiIn, -1, facts::kMidiInPin.symbol, facts::kMidiInPin.name},
    {PortKind::kControlIn, facts::kFeedback, facts::kParameters[facts::kFeedback].symbol,
     facts::kParameters[facts::kFeedback].name},
    {PortKind::kControlIn, facts::kLoopMix, facts::kParameters[facts::kLoopMix].symbol,
     facts::kParameters[facts::kLoopMix].name},
    {PortKind::kControlIn, facts::kDryMix, facts::kParameters[facts::kDryMix].symbol,
     facts::kParameters[facts::kDryMix].name},
    {PortKind::kAudioOut, -1, facts::kOutputPins[0].symbol, facts::kOutputPins[0].name},
    {PortKind::kAudioOut, -1, facts::kOutputPins[1].symbol, facts::kOutputPins[1].name},
};
static_assert(sizeof kSharedPorts / sizeof kSharedPorts[0] == kFirstInputPort);

// The input port of the plug-in with `numInputs` inputs (1 or 2) at `input`.
constexpr PortFacts inputPort(int32_t numInputs, int32_t input) {
  const facts::PinFacts& pin = facts::inputPins(numInputs)[input];
  return {PortKind::kAudioIn, -1, pin.symbol, pin.name};
}

}  // namespace quarvine::lv2
