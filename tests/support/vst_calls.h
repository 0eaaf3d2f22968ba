// The calls a VST 2 host makes through an effect's record, as the tests
// make them: numbered requests through the dispatcher entry, and event
// lists of MIDI messages.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "aeffect.h"

// One request through the record's dispatcher entry.
inline VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

struct MidiMessage {
  unsigned char status;
  unsigned char data1;
  unsigned char data2;
};

// An event list as a host builds one: a VstEvents list with room for every
// event, pointing at VstMidiEvent records that it owns. Made before it is
// sent, so that sending it allocates nothing.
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
  // Sends the list through the dispatcher entry.
  VstIntPtr sendTo(AEffect* effect) { return dispatch(effect, effProcessEvents, 0, 0, list); }

 private:
  std::vector<VstMidiEvent> events;
  std::vector<unsigned char> storage;
  VstEvents* list = nullptr;
};

// Sends one event list of these messages.
inline VstIntPtr sendMidi(AEffect* effect, const std::vector<MidiMessage>& messages) {
  MidiEventList list(messages);
  return list.sendTo(effect);
}
