/*
 * Prints a plug-in's self-description as labelled text lines, with indented lists for pins,
 * parameters, programs and capability answers. printPluginInfo asks the plug-in through
 * dispatcher, text and parameter calls as it writes, in the order the lines appear. It never
 * resumes the plug-in, so the latency shown is initialDelay as it stands before resuming. Helpers
 * format the flag word, quote texts and turn effCanDo answers into words.
 */
#include "plugin_info.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "capability_words.h"
#include "text.h"

namespace vstrender {
namespace {

// The width that each capability word is padded to, so that the answers line up in one column.
constexpr size_t kCanDoColumn = 22;

// Plug-in categories by number, as effGetPlugCategory answers them.
const char* const kCategoryNames[] = {
    "unknown",     "effect",          "synth",       "analysis",        "mastering", "spatializer",
    "room effect", "surround effect", "restoration", "offline process", "shell",     "generator",
};

struct FlagName {
  VstInt32 bit;
  const char* name;
};

// The editor bit is left out here because flagsText tests it on its own, so hasEditor is always
// printed first.
const FlagName kFlagNames[] = {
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

// Bit 0 is the editor flag, which aeffect.h leaves unnamed since this
// project has no editor.
constexpr VstInt32 kHasEditorBit = 1;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Writes the whole word as eight hex digits and then each named bit; flags 1 prints "0x00000001
// hasEditor", and any set bit outside `named` adds one note.
std::string flagsText(VstInt32 flags) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(flags));
  std::string text = hex;
  VstInt32 named = 0;
  if (flags & kHasEditorBit) {
    text += " hasEditor";
    named |= kHasEditorBit;
  }
  for (const FlagName& flag : kFlagNames) {
    if (flags & flag.bit) {
      text += std::string(" ") + flag.name;
      named |= flag.bit;
    }
  }
  if (flags & ~named) text += " (and unnamed bits)";
  return text;
}

// Reads only the sign of the effCanDo answer: any positive value is yes, any negative value no,
// and zero don't know.
std::string canDoText(VstIntPtr answer) {
  if (answer > 0) return "yes";
  if (answer < 0) return "no";
  return "don't know";
}

// Prints the count after the title, then one line per pin numbered from 1, while parameters and
// programs are numbered from 0.
void printPins(Plugin& plugin, std::ostream& out, const char* title, VstInt32 opcode, int count) {
  out << title << count << "\n";
  for (int i = 0; i < count; ++i) {
    // Zeroed so that a plug-in filling only part of the record leaves no stray bytes in the label.
    VstPinProperties pin{};
    out << "  " << i + 1 << ": ";
    if (plugin.dispatch(opcode, i, 0, &pin) == 0) {
      out << "(not described)\n";
      continue;
    }
    // The label may fill its array with no terminator, so the last byte is forced to zero.
    pin.label[kVstMaxLabelLen - 1] = '\0';
    out << quoted(pin.label);
    if (pin.flags & kVstPinIsActive) out << " active";
    if (pin.flags & kVstPinIsStereo) out << " stereo";
    if (pin.flags & kVstPinUseSpeaker) out << " speaker";
    out << "\n";
  }
}

}  // namespace

void printPluginInfo(Plugin& plugin, std::ostream& out) {
  const AEffect& effect = plugin.effect();
  // The id as characters, and as a number when the characters are shown.
  std::string id = fourCharText(effect.uniqueID);
  if (id.front() == '\'') {
    char number[16];
    std::snprintf(number, sizeof number, " (0x%08X)", static_cast<unsigned>(effect.uniqueID));
    id += number;
  }
  const VstIntPtr category = plugin.dispatch(effGetPlugCategory);
  // The same bounds check as categoryName: a number outside the table is printed as "other" with
  // its value.
  const bool categoryKnown =
      category >= 0 && category < static_cast<VstIntPtr>(std::size(kCategoryNames));

  out << "File:           " << plugin.library().path() << " (entry point "
      << plugin.library().entryName() << ")\n";
  out << "Effect name:    " << quoted(plugin.text(effGetEffectName)) << "\n";
  out << "Vendor:         " << quoted(plugin.text(effGetVendorString)) << "\n";
  out << "Product:        " << quoted(plugin.text(effGetProductString)) << "\n";
  out << "Vendor version: " << plugin.dispatch(effGetVendorVersion) << "\n";
  out << "VST version:    " << plugin.dispatch(effGetVstVersion) << "\n";
  out << "Unique id:      " << id << "\n";
  out << "Category:       " << (categoryKnown ? kCategoryNames[category] : "other") << " ("
      << category << ")\n";
  out << "Flags:          " << flagsText(effect.flags) << "\n";
  // Read without resuming the plug-in, so a plug-in that sets its latency only on resume may show
  // a different value than it plays with.
  out << "Latency:        " << effect.initialDelay << " samples\n";
  printPins(plugin, out, "Inputs:         ", effGetInputProperties, effect.numInputs);
  printPins(plugin, out, "Outputs:        ", effGetOutputProperties, effect.numOutputs);

  out << "Parameters:     " << effect.numParams << "\n";
  for (int i = 0; i < effect.numParams; ++i) {
    char value[32];
    // %.6g keeps six significant digits: 0.5 prints as 0.5 and 0.1234567 as 0.123457.
    std::snprintf(value, sizeof value, "%.6g", static_cast<double>(plugin.parameter(i)));
    out << "  " << i << ": " << quoted(plugin.text(effGetParamName, i)) << " = " << value
        << ", shown as " << quoted(plugin.text(effGetParamDisplay, i)) << " label "
        << quoted(plugin.text(effGetParamLabel, i)) << "\n";
  }

  out << "Programs:       " << effect.numPrograms << " (current " << plugin.dispatch(effGetProgram)
      << ")\n";
  for (int i = 0; i < effect.numPrograms; ++i) {
    char name[512] = {};
    // The category (value) -1 asks for the program's name in any category.
    const bool named = plugin.dispatch(effGetProgramNameIndexed, i, -1, name) != 0;
    // Terminates the name even when the plug-in fills all 512 bytes.
    name[sizeof name - 1] = '\0';
    out << "  " << i << ": " << (named ? quoted(name) : "(no name given)") << "\n";
  }

  out << "Can do:\n";
  for (const char* word : kPlugCanDos) {
    const VstIntPtr answer = plugin.dispatch(effCanDo, 0, 0, const_cast<char*>(word));
    std::string padded = word;
    // Pads with spaces to kCanDoColumn characters, or to one past the word when the word is
    // longer: a 10-character word gets 12 spaces, and a 30-character word still gets one.
    padded.resize(std::max<size_t>(padded.size() + 1, kCanDoColumn), ' ');
    out << "  " << padded << canDoText(answer) << "\n";
  }
}

}  // namespace vstrender
