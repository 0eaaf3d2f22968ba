// QuarvineVSTi's facts, each written once, in no format's types: what it
// tells hosts about itself, its pins, its parameters with their defaults,
// its programs, the names it has as an LV2 plug-in, and the MIDI map that
// plays it. Every face and the tests read them from here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "midi_map.h"

namespace quarvine::facts {

// Four characters packed big-endian, the first in the most significant byte.
constexpr int32_t packFourChars(const char (&text)[5]) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
                              static_cast<uint32_t>(static_cast<unsigned char>(text[3])));
}

constexpr char kEffectName[] = "QuarvineVSTi";
constexpr char kVendorName[] = "Quarvine";
constexpr char kProductName[] = "QuarvineVSTi Feedback Loop Instrument";
constexpr int32_t kVendorVersion = 1;
constexpr int32_t kUniqueId = packFourChars("QvFb");

// The pins a VST 2 host is told of: one input (a second is used when the
// host connects it) and two outputs, which every face always writes.
constexpr int32_t kNumInputs = 1;
constexpr int32_t kMaxInputs = 2;
constexpr int32_t kNumOutputs = 2;

// The pins' names where a host names them (LV2 port symbols, JACK port
// names), with the names hosts show. Mono has one input, stereo two.
struct PinFacts {
  const char* symbol;
  const char* name;
};

constexpr PinFacts kMidiInPin{"midi_in", "MIDI In"};
constexpr PinFacts kOutputPins[kNumOutputs] = {{"out_l", "Left Out"}, {"out_r", "Right Out"}};
constexpr PinFacts kMonoInputPins[1] = {{"in", "In"}};
constexpr PinFacts kStereoInputPins[kMaxInputs] = {{"in_l", "Left In"}, {"in_r", "Right In"}};

// The input pins of the form with `numInputs` inputs (1 or 2).
constexpr const PinFacts* inputPins(int32_t numInputs) {
  return numInputs == 2 ? kStereoInputPins : kMonoInputPins;
}

enum Parameter : int32_t { kFeedback = 0, kLoopMix = 1, kDryMix = 2, kNumParams = 3 };

struct ParameterFacts {
  const char* name;
  const char* label;
  // The value every program starts with.
  float defaultValue;
  // The LV2 port symbol: a C identifier, stable across versions.
  const char* symbol;
};

constexpr ParameterFacts kParameters[kNumParams] = {
    {"Feedback", "%", 0.95f, "feedback"},
    {"Loop Mix", "%", 1.0f, "loop_mix"},
    {"Dry Mix", "%", 0.0f, "dry_mix"},
};

constexpr bool isParameter(int32_t index) { return index >= 0 && index < kNumParams; }

constexpr int32_t kNumPrograms = 32;
// 23 characters and the terminating zero.
constexpr std::size_t kProgramNameSize = 24;
constexpr char kDefaultProgramName[] = "Basic";

// The LV2 bundle: one plug-in for each input count, since an LV2 plug-in's
// ports are fixed, each with its "Basic" preset. The URIs never change.
struct Lv2PluginFacts {
  const char* uri;
  const char* name;
  const char* presetUri;
  int32_t numInputs;
};

constexpr Lv2PluginFacts kLv2Plugins[] = {
    {"urn:quarvine:looper:mono", "QuarvineVSTi (mono)", "urn:quarvine:looper:mono:basic", 1},
    {"urn:quarvine:looper:stereo", "QuarvineVSTi (stereo)", "urn:quarvine:looper:stereo:basic", 2},
};
constexpr char kLv2ProjectUri[] = "urn:quarvine:looper";
constexpr char kLv2BundleName[] = "quarvine.lv2";
// Bytes a host's MIDI event buffer must hold: some 170 MIDI events a block.
constexpr int32_t kLv2MidiBufferBytes = 4096;

// The MIDI map is the engine's own (midi_map.h); it is part of these facts.
namespace midi = quarvine::midi;

}  // namespace quarvine::facts
