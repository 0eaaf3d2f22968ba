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

// An event list as a host builds one: a VstEvents list with room for every
// event, pointing at VstMidiEvent records that it owns.
class MidiEventList {
 public:
  explicit MidiEventList(const std::vector<MidiMessage>& messages)
      : events(messages.size()), storage(sizeof(VstEvents) + messages.size() * sizeof(VstEvent*)) {
    list = new (storage.data()) VstEvents{};
    list->numEvents = static_cast<VstInt32>(messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
      VstMidiEvent& event = events[i];
      event.type = kVstMidiType;
      event.byteSize = sizeof(VstMidiEvent);
      event.deltaFrames = static_cast<VstInt32>(i);
      event.midiData[0] = static_cast<char>(messages[i].status);
      event.midiData[1] = static_cast<char>(messages[i].data1);
      event.midiData[2] = static_cast<char>(messages[i].data2);
      list->events[i] = reinterpret_cast<VstEvent*>(&event);
    }
  }
  MidiEventList(const MidiEventList&) = delete;
  MidiEventList& operator=(const MidiEventList&) = delete;

  VstEvents* get() { return list; }

 private:
  std::vector<VstMidiEvent> events;
  std::vector<unsigned char> storage;
  VstEvents* list = nullptr;
};

// Sends one event list through the dispatcher entry.
inline VstIntPtr sendMidi(AEffect* effect, const std::vector<MidiMessage>& messages) {
  MidiEventList list(messages);
  return dispatch(effect, effProcessEvents, 0, 0, list.get());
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
    const VstInt32 count =
        static_cast<VstInt32>(std::min<std::size_t>(kBlockFrames, frames - start));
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
