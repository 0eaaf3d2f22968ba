// A small LV2 host for tests: it maps URIDs, loads a bundle's library as an
// LV2 host does (or takes what lilv instantiated), connects ports, builds
// MIDI event sequences and runs blocks.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quarvine::lv2test {

// The host's URID map: each URI gets the next number, from 1.
class UridMap {
 public:
  UridMap();
  UridMap(const UridMap&) = delete;
  UridMap& operator=(const UridMap&) = delete;

  LV2_URID map(const char* uri);
  // The features to instantiate with: the map, and nothing else.
  const LV2_Feature* const* features() const { return featureList; }

 private:
  static LV2_URID mapEntry(LV2_URID_Map_Handle handle, const char* uri);

  std::vector<std::string> uris;
  LV2_URID_Map mapFeatureData;
  LV2_Feature mapFeature;
  const LV2_Feature* featureList[2];
};

// The plug-in library of a bundle, opened with the platform's loader.
class Lv2Library {
 public:
  explicit Lv2Library(const std::string& path);
  ~Lv2Library();
  Lv2Library(const Lv2Library&) = delete;
  Lv2Library& operator=(const Lv2Library&) = delete;

  bool loaded() const { return descriptorFunction != nullptr; }
  // The descriptor with this URI, or null.
  const LV2_Descriptor* descriptor(const char* uri) const;
  // The descriptor at this index, as a host walks them, or null past the last.
  const LV2_Descriptor* descriptorAt(uint32_t index) const;

 private:
  void* library = nullptr;
  LV2_Descriptor_Function descriptorFunction = nullptr;
};

// One instance: its descriptor and handle, cleaned up when it goes.
class Lv2Instance {
 public:
  // Instantiates at `rate`; check valid() before use.
  Lv2Instance(const LV2_Descriptor* descriptor, double rate, const UridMap& urids);
  // An instance made elsewhere (by lilv), which its maker cleans up.
  Lv2Instance(const LV2_Descriptor* descriptor, LV2_Handle handle);
  ~Lv2Instance();
  Lv2Instance(const Lv2Instance&) = delete;
  Lv2Instance& operator=(const Lv2Instance&) = delete;

  bool valid() const { return handle != nullptr; }
  void connect(uint32_t port, const void* data);
  void activate() { descriptor->activate(handle); }
  void run(uint32_t frames) { descriptor->run(handle, frames); }
  void deactivate() { descriptor->deactivate(handle); }

 private:
  const LV2_Descriptor* descriptor;
  LV2_Handle handle;
  bool owned;
};

// One MIDI message at a frame of a block.
struct TimedMidi {
  int64_t frame;
  std::vector<uint8_t> bytes;
};

// An atom sequence port's buffer, filled with MIDI events as a host fills it.
class MidiSequence {
 public:
  explicit MidiSequence(UridMap& urids, uint32_t capacity = 4096);

  // Empties the sequence for the next block, as a host does before each run.
  void clear();
  void add(const TimedMidi& message);
  // An event of another type, which the plug-in must skip.
  void addOther(int64_t frame, uint32_t type, const std::vector<uint8_t>& bytes);
  const LV2_Atom_Sequence* sequence() const {
    return reinterpret_cast<const LV2_Atom_Sequence*>(storage.data());
  }

 private:
  void append(int64_t frame, uint32_t type, const uint8_t* body, uint32_t size);

  std::vector<uint64_t> storage;  // 8-byte aligned, as atoms must be
  uint32_t capacityBytes;
  LV2_URID midiEvent;
  LV2_URID sequenceType;
};

}  // namespace quarvine::lv2test
