// QuarvineVSTi's facts, each written once: what it tells hosts about itself,
// its pins, its parameters and programs, and the MIDI map that plays it.
// The instrument and its tests read them from here.
#pragma once

#include "aeffect.h"
#include "midi_map.h"

enum LooperParameter : VstInt32 { kFeedback = 0, kLoopMix = 1, kDryMix = 2, kNumParams = 3 };

namespace facts {

constexpr char kEffectName[] = "QuarvineVSTi";
constexpr char kVendorName[] = "Quarvine";
constexpr char kProductName[] = "QuarvineVSTi Feedback Loop Instrument";
constexpr VstInt32 kVendorVersion = 1;
constexpr VstInt32 kUniqueId = fourCharCode('Q', 'v', 'F', 'b');

constexpr VstInt32 kNumInputs = 1;
constexpr VstInt32 kNumOutputs = 2;

constexpr VstInt32 kNumPrograms = 32;

struct ParameterFacts {
  const char* name;
  const char* label;
};

constexpr ParameterFacts kParameters[kNumParams] = {
    {"Feedback", "%"},
    {"Loop Mix", "%"},
    {"Dry Mix", "%"},
};

// The MIDI map is the engine's own (midi_map.h); it is part of these facts.
namespace midi = quarvine::midi;

}  // namespace facts
