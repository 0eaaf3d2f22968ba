/*
 * Collects one block's MIDI events as VstMidiEvent records, then builds a VstEvents list whose
 * pointers point into that vector. Call record after the last add.
 */
#include "event_list.h"

#include <algorithm>
#include <cstddef>

namespace vstrender {

// midi is value-initialized, so MIDI bytes past event.size stay zero.
void EventList::add(const TimedMidiEvent& event, int deltaFrames) {
  VstMidiEvent midi{};
  midi.type = kVstMidiType;
  midi.byteSize = sizeof(VstMidiEvent);
  midi.deltaFrames = deltaFrames;
  for (int i = 0; i < event.size; ++i) {
    midi.midiData[i] = static_cast<char>(event.bytes[static_cast<size_t>(i)]);
  }
  events.push_back(midi);
}

VstEvents* EventList::record() {
  const size_t pointerCount = std::max<size_t>(2, events.size());
  // The list ends in an array of pointers to events.
  // NOLINTNEXTLINE(bugprone-sizeof-expression)
  const size_t bytes = offsetof(VstEvents, events) + pointerCount * sizeof(VstEvent*);
  // Storage is counted in VstIntPtr words, so the byte count is rounded up; this also aligns the
  // record for pointers.
  storage.assign((bytes + sizeof(VstIntPtr) - 1) / sizeof(VstIntPtr), 0);
  auto* list = reinterpret_cast<VstEvents*>(storage.data());
  list->numEvents = static_cast<VstInt32>(events.size());
  VstEvent** slots = list->events;
  for (size_t i = 0; i < events.size(); ++i) slots[i] = reinterpret_cast<VstEvent*>(&events[i]);
  return list;
}

}  // namespace vstrender
