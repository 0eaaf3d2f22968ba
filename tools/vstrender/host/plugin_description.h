// What a host learns about a plug-in before it plays it: names, identity,
// pins, flags, latency, parameters, programs and capability answers, as the
// plug-in gives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin.h"

namespace vstrender {

struct PinDescription {
  bool described = false;  // false when the plug-in gives no properties
  std::string label;
  bool active = false;
  bool stereo = false;
  bool speaker = false;
};

struct ParameterDescription {
  std::string name;
  float value = 0.0f;
  std::string display;
  std::string label;
};

struct ProgramDescription {
  bool named = false;
  std::string name;
};

struct CapabilityAnswer {
  const char* word;
  VstIntPtr answer;  // above 0 yes, below 0 no, 0 don't know
};

struct PluginDescription {
  std::string path;
  std::string entryPoint;
  std::string effectName;
  std::string vendor;
  std::string product;
  VstIntPtr vendorVersion = 0;
  VstIntPtr vstVersion = 0;
  int32_t uniqueId = 0;
  VstIntPtr category = 0;
  VstInt32 flags = 0;
  VstInt32 latency = 0;  // samples, as the plug-in gives them once resumed
  std::vector<PinDescription> inputs;
  std::vector<PinDescription> outputs;
  std::vector<ParameterDescription> parameters;
  VstIntPtr currentProgram = 0;
  std::vector<ProgramDescription> programs;
  std::vector<CapabilityAnswer> capabilities;  // for each of kPlugCanDos
};

// Asks a prepared plug-in everything. It is resumed and suspended once on
// the way: many plug-ins set their latency only when resumed.
PluginDescription describePlugin(Plugin& plugin);

// The category's name, as effGetPlugCategory answers it; "other" for a
// number without one.
const char* categoryName(VstIntPtr category);

// The names of the flags' bits that have names, in bit order; true in
// `unnamed` when other bits are set.
std::vector<std::string> flagNames(VstInt32 flags, bool& unnamed);

}  // namespace vstrender
