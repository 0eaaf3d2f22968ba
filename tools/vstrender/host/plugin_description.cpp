/*
 * Gathers a plug-in's self-description into a PluginDescription through dispatcher, text and
 * parameter calls, and turns category numbers and flag bits into names. describePlugin resumes and
 * at once suspends the plug-in to read its latency. It then asks for names, versions, pins through
 * describePins, every parameter, every program, and one effCanDo answer for each word of
 * kPlugCanDos. categoryName and flagNames read only the local tables, so they need no plug-in.
 */
#include "plugin_description.h"

#include <iterator>

#include "capability_words.h"

namespace vstrender {
namespace {

// Plug-in categories by number, as effGetPlugCategory answers them.
const char* const kCategoryNames[] = {
    "unknown",     "effect",          "synth",       "analysis",        "mastering", "spatializer",
    "room effect", "surround effect", "restoration", "offline process", "shell",     "generator",
};

// One named bit of AEffect::flags, tested with a bitwise and against the whole flag word.
struct FlagName {
  VstInt32 bit;
  const char* name;
};

// Bit 0 is the editor flag, which aeffect.h leaves unnamed since this
// project has no editor.
constexpr VstInt32 kHasEditorBit = 1;

// The order of this table is the order of the names flagNames returns.
const FlagName kFlagNames[] = {
    {kHasEditorBit, "hasEditor"},
    {effFlagsHasClip, "hasClip"},
    {effFlagsHasVu, "hasVu"},
    {effFlagsCanMono, "canMono"},
    {effFlagsCanReplacing, "canReplacing"},
    {effFlagsProgramChunks, "programChunks"},
    {effFlagsIsSynth, "isSynth"},
    {effFlagsNoSoundInStop, "noSoundInStop"},
    {effFlagsExtIsAsync, "extIsAsync"},
    {effFlagsExtHasBuffer, "extHasBuffer"},
};

// Makes one dispatcher call for each of `count` pins, so the vector always has `count` entries,
// and none for a count of zero or less; a zero answer leaves that pin with described false and
// default fields.
std::vector<PinDescription> describePins(Plugin& plugin, VstInt32 opcode, int count) {
  std::vector<PinDescription> pins;
  for (int i = 0; i < count; ++i) {
    // Zeroed so that a plug-in filling only part of the record leaves no stray bytes in the label.
    VstPinProperties properties{};
    PinDescription pin;
    pin.described = plugin.dispatch(opcode, i, 0, &properties) != 0;
    if (pin.described) {
      // The plug-in may fill the array without a terminator, so the last byte is forced to zero
      // before the copy, cutting a full label to kVstMaxLabelLen - 1 characters.
      properties.label[kVstMaxLabelLen - 1] = '\0';
      pin.label = properties.label;
      pin.active = (properties.flags & kVstPinIsActive) != 0;
      pin.stereo = (properties.flags & kVstPinIsStereo) != 0;
      pin.speaker = (properties.flags & kVstPinUseSpeaker) != 0;
    }
    pins.push_back(pin);
  }
  return pins;
}

}  // namespace

PluginDescription describePlugin(Plugin& plugin) {
  const AEffect& effect = plugin.effect();
  PluginDescription description;
  plugin.resume();
  description.latency = effect.initialDelay;
  plugin.suspend();

  description.path = plugin.library().path();
  description.entryPoint = plugin.library().entryName();
  description.category = plugin.dispatch(effGetPlugCategory);
  description.effectName = plugin.text(effGetEffectName);
  description.vendor = plugin.text(effGetVendorString);
  description.product = plugin.text(effGetProductString);
  description.vendorVersion = plugin.dispatch(effGetVendorVersion);
  description.vstVersion = plugin.dispatch(effGetVstVersion);
  description.uniqueId = effect.uniqueID;
  description.flags = effect.flags;
  description.inputs = describePins(plugin, effGetInputProperties, effect.numInputs);
  description.outputs = describePins(plugin, effGetOutputProperties, effect.numOutputs);
  for (int i = 0; i < effect.numParams; ++i) {
    // One entry per index, in order: the name, the current value, the display text and the unit
    // label.
    description.parameters.push_back({plugin.text(effGetParamName, i), plugin.parameter(i),
                                      plugin.text(effGetParamDisplay, i),
                                      plugin.text(effGetParamLabel, i)});
  }
  description.currentProgram = plugin.dispatch(effGetProgram);
  for (int i = 0; i < effect.numPrograms; ++i) {
    char name[512] = {};
    // The category (value) -1 asks for the program's name in any category.
    const bool named = plugin.dispatch(effGetProgramNameIndexed, i, -1, name) != 0;
    // Terminates the name even when the plug-in fills all 512 bytes.
    name[sizeof name - 1] = '\0';
    // A program the plug-in declines to name keeps named false, so it can be told apart from a
    // program named with an empty string.
    description.programs.push_back({named, named ? name : ""});
  }
  // effCanDo reads the word through the pointer argument, and the answer is kept raw, with the
  // sign meaning given in the header.
  for (const char* word : kPlugCanDos) {
    description.capabilities.push_back(
        {word, plugin.dispatch(effCanDo, 0, 0, const_cast<char*>(word))});
  }
  return description;
}

const char* categoryName(VstIntPtr category) {
  // Checks the number against the table size: 3 gives "analysis", while -1 or 12 give "other".
  const bool known = category >= 0 && category < static_cast<VstIntPtr>(std::size(kCategoryNames));
  return known ? kCategoryNames[category] : "other";
}

std::vector<std::string> flagNames(VstInt32 flags, bool& unnamed) {
  std::vector<std::string> names;
  VstInt32 named = 0;
  for (const FlagName& flag : kFlagNames) {
    if (flags & flag.bit) {
      names.push_back(flag.name);
      named |= flag.bit;
    }
  }
  // Any set bit that no table entry covers makes `unnamed` true; for example, hasEditor plus a bit
  // no entry lists gives {"hasEditor"} and true.
  unnamed = (flags & ~named) != 0;
  return names;
}

}  // namespace vstrender
