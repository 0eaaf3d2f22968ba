/*
 * Test-side LV2 host pieces: a URID map that numbers URIs in order of first use, a loader that
 * opens the plug-in library and reaches its descriptors through lv2_descriptor, an instance
 * wrapper that cleans up only what it instantiated, and a builder of atom sequences in fixed
 * storage. The map's feature data carries its own `this`, so a map must stay in place and outlive
 * every instance made with its features.
 */
#include "lv2_host.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <cstring>

#if defined(_WIN32)
#error "LV2 tests run on Linux only"
#else
#include <dlfcn.h>
#endif

namespace quarvine::lv2test {

// The handle is this map, which mapEntry casts back; the feature list ends in null, as LV2 feature
// arrays must.
UridMap::UridMap()
    : mapFeatureData{this, mapEntry},
      mapFeature{LV2_URID__map, &mapFeatureData},
      featureList{&mapFeature, nullptr} {}

// Ids are the index plus one, so 0 is never handed out; the first URI gets 1, a second distinct
// one 2, and a repeated URI gets its earlier id again.
LV2_URID UridMap::map(const char* uri) {
  for (std::size_t i = 0; i < uris.size(); ++i) {
    if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
  }
  uris.emplace_back(uri);
  return static_cast<LV2_URID>(uris.size());
}

// The C entry a plug-in calls through the feature; it forwards to map on the map passed as handle.
LV2_URID UridMap::mapEntry(LV2_URID_Map_Handle handle, const char* uri) {
  return static_cast<UridMap*>(handle)->map(uri);
}

// RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than mid-test;
// RTLD_LOCAL keeps the plug-in's symbols away from later loads.
Lv2Library::Lv2Library(const std::string& path) {
  library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library != nullptr) {
    descriptorFunction =
        reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
  }
}

Lv2Library::~Lv2Library() {
  if (library != nullptr) dlclose(library);
}

// Yields null when the entry was not found, so callers see the same result as an index past the
// last plug-in.
const LV2_Descriptor* Lv2Library::descriptorAt(uint32_t index) const {
  return descriptorFunction != nullptr ? descriptorFunction(index) : nullptr;
}

// Scans indexes from 0 until a URI matches or a null descriptor ends the list; an unknown URI
// returns null.
const LV2_Descriptor* Lv2Library::descriptor(const char* uri) const {
  for (uint32_t index = 0;; ++index) {
    const LV2_Descriptor* found = descriptorAt(index);
    if (found == nullptr || std::strcmp(found->URI, uri) == 0) return found;
  }
}

// instantiate may return null, for example without the URID map, so the handle must be checked
// before use.
Lv2Instance::Lv2Instance(const LV2_Descriptor* plugin, double rate, const UridMap& urids)
    : descriptor(plugin),
      handle(plugin->instantiate(plugin, rate, "", urids.features())),
      owned(true) {}

// Wraps a handle made elsewhere; it is not owned, so the destructor leaves it alone.
Lv2Instance::Lv2Instance(const LV2_Descriptor* plugin, LV2_Handle made)
    : descriptor(plugin), handle(made), owned(false) {}

// Cleans up only an owned, non-null handle, never one this wrapper did not create.
Lv2Instance::~Lv2Instance() {
  if (owned && handle != nullptr) descriptor->cleanup(handle);
}

void Lv2Instance::connect(uint32_t port, const void* data) {
  // Hosts pass every port's buffer as writable memory; inputs are only read.
  descriptor->connect_port(handle, port, const_cast<void*>(data));
}

// Storage counts 8-byte words, rounded up: a 16-byte sequence header plus 256 bytes of capacity
// gives 34 words.
MidiSequence::MidiSequence(UridMap& urids, uint32_t capacity)
    : storage((sizeof(LV2_Atom_Sequence) + capacity + 7) / 8),
      capacityBytes(capacity),
      midiEvent(urids.map(LV2_MIDI__MidiEvent)),
      sequenceType(urids.map(LV2_ATOM__Sequence)) {
  // Starts as an empty sequence, so an instance may read it before anything is added.
  clear();
}

// The atom size counts only the body, so an empty sequence is just the 8-byte body header; unit 0
// marks frame timestamps.
void MidiSequence::clear() {
  auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(storage.data());
  seq->atom.type = sequenceType;
  seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
  seq->body.unit = 0;
  seq->body.pad = 0;
}

void MidiSequence::add(const TimedMidi& message) {
  append(message.frame, midiEvent, message.bytes.data(),
         static_cast<uint32_t>(message.bytes.size()));
}

// Lets a test put an event of any type, such as a non-MIDI one, into the sequence.
void MidiSequence::addOther(int64_t frame, uint32_t type, const std::vector<uint8_t>& bytes) {
  append(frame, type, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Appends after the last event, padded to 8 bytes: a 3-byte MIDI message takes a 16-byte header
// plus 3, padded to 24; an event that would exceed the capacity is dropped without notice.
void MidiSequence::append(int64_t frame, uint32_t type, const uint8_t* body, uint32_t size) {
  auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(storage.data());
  LV2_Atom_Event* event = lv2_atom_sequence_end(&seq->body, seq->atom.size);
  const uint32_t eventBytes = static_cast<uint32_t>(sizeof(LV2_Atom_Event)) + size;
  if (seq->atom.size + lv2_atom_pad_size(eventBytes) > capacityBytes) return;
  event->time.frames = frame;
  event->body.type = type;
  event->body.size = size;
  std::memcpy(event + 1, body, size);
  seq->atom.size += lv2_atom_pad_size(eventBytes);
}

}  // namespace quarvine::lv2test
