// A host's side of playing the loaded instrument: MIDI event lists through
// the dispatcher and audio blocks through processReplacing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "loaded_plugin.h"

constexpr int kBlockFrames = 512;

struct MidiMessage {
  unsigned char status;
  unsigned char data1;
  unsigned char data2;
};

// Sends one event list as a host does: a VstEvents list with room for every
// event, pointing at VstMidiEvent records.
inline VstIntPtr sendMidi(AEffect* effect, const std::vector<MidiMessage>& messages) {
  std::vector<VstMidiEvent> events(messages.size());
  std::vector<unsigned char> storage(sizeof(VstEvents) + messages.size() * sizeof(VstEvent*));
  auto* list = new (storage.data()) VstEvents{};
  list->numEvents = static_cast<VstInt32>(messages.size());
  VstEvent** slots = list->events;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    VstMidiEvent& event = events[i];
    event = VstMidiEvent{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = static_cast<VstInt32>(i);
    event.midiData[0] = static_cast<char>(messages[i].status);
    event.midiData[1] = static_cast<char>(messages[i].data1);
    event.midiData[2] = static_cast<char>(messages[i].data2);
    slots[i] = reinterpret_cast<VstEvent*>(&event);
  }
  return dispatch(effect, effProcessEvents, 0, 0, list);
}

constexpr MidiMessage kPedalDown{0xB0, 64, 127};
constexpr MidiMessage kPedalUp{0xB0, 64, 0};
inline MidiMessage loopSeconds(unsigned char value) { return {0xB0, 127, value}; }

struct Outputs {
  std::vector<float> first;
  std::vector<float> second;
};

// Runs the input through processReplacing in blocks. Without a second input
// the host passes an input array of one entry, as hosts do for a plug-in
// that declares one input.
inline Outputs play(AEffect* effect, std::vector<float> first, std::vector<float> second = {}) {
  const std::size_t frames = first.size();
  Outputs out{std::vector<float>(frames), std::vector<float>(frames)};
  for (std::size_t start = 0; start < frames; start += kBlockFrames) {
    const VstInt32 count = static_cast<VstInt32>(std::min<std::size_t>(kBlockFrames, frames - start));
    float* outputs[2] = {out.first.data() + start, out.second.data() + start};
    if (second.empty()) {
      float* inputs[1] = {first.data() + start};
      effect->processReplacing(effect, inputs, outputs, count);
    } else {
      float* inputs[2] = {first.data() + start, second.data() + start};
      effect->processReplacing(effect, inputs, outputs, count);
    }
  }
  return out;
}
