/*
 * Formats a PluginDescription as aligned "Label: value" lines through an ostringstream. Every text
 * from the plug-in is passed through displayText, and names are also put in quotes. Pins,
 * parameters and programs are listed under their counts: pins are numbered from 1, while
 * parameters and programs are numbered from 0. The can-do words are padded to one column.
 */
#include "info_text.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "text.h"

namespace vstrender {
namespace {

// The column where can-do answers start, counted after the two-space indent. A word of 21
// characters or more gets a single space instead.
constexpr size_t kCanDoColumn = 22;

std::string quoted(const std::string& text) { return "\"" + displayText(text) + "\""; }

// The flags as eight upper-case hex digits, followed by the names flagNames gives for them, with a
// remark when bits without names were set.
std::string flagsText(VstInt32 flags) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(flags));
  std::string text = hex;
  bool unnamed = false;
  for (const std::string& name : flagNames(flags, unnamed)) text += " " + name;
  if (unnamed) text += " (and unnamed bits)";
  return text;
}

std::string canDoText(VstIntPtr answer) {
  if (answer > 0) return "yes";
  if (answer < 0) return "no";
  return "don't know";
}

void printPins(std::ostream& out, const char* title, const std::vector<PinDescription>& pins) {
  out << title << pins.size() << "\n";
  for (size_t i = 0; i < pins.size(); ++i) {
    const PinDescription& pin = pins[i];
    out << "  " << i + 1 << ": ";
    if (!pin.described) {
      out << "(not described)\n";
      continue;
    }
    out << quoted(pin.label);
    if (pin.active) out << " active";
    if (pin.stereo) out << " stereo";
    if (pin.speaker) out << " speaker";
    out << "\n";
  }
}

}  // namespace

std::string infoText(const PluginDescription& description) {
  // The id as characters, and as a number when the characters are shown.
  std::string id = fourCharText(description.uniqueId);
  // When fourCharText's result begins with a quote, the id was shown as characters, so its number
  // is added in hex after it; any other form is shown alone.
  if (id.front() == '\'') {
    char number[16];
    std::snprintf(number, sizeof number, " (0x%08X)", static_cast<unsigned>(description.uniqueId));
    id += number;
  }

  std::ostringstream out;
  out << "File:           " << displayText(description.path) << " (entry point "
      << description.entryPoint << ")\n";
  out << "Effect name:    " << quoted(description.effectName) << "\n";
  out << "Vendor:         " << quoted(description.vendor) << "\n";
  out << "Product:        " << quoted(description.product) << "\n";
  out << "Vendor version: " << description.vendorVersion << "\n";
  out << "VST version:    " << description.vstVersion << "\n";
  out << "Unique id:      " << id << "\n";
  out << "Category:       " << categoryName(description.category) << " (" << description.category
      << ")\n";
  out << "Flags:          " << flagsText(description.flags) << "\n";
  out << "Latency:        " << description.latency << " samples\n";
  printPins(out, "Inputs:         ", description.inputs);
  printPins(out, "Outputs:        ", description.outputs);

  out << "Parameters:     " << description.parameters.size() << "\n";
  for (size_t i = 0; i < description.parameters.size(); ++i) {
    const ParameterDescription& parameter = description.parameters[i];
    char value[32];
    // %.6g keeps up to six significant digits, so 0.5 prints as 0.5 and 0.123456789 as 0.123457.
    std::snprintf(value, sizeof value, "%.6g", static_cast<double>(parameter.value));
    out << "  " << i << ": " << quoted(parameter.name) << " = " << value << ", shown as "
        << quoted(parameter.display) << " label " << quoted(parameter.label) << "\n";
  }

  out << "Programs:       " << description.programs.size() << " (current "
      << description.currentProgram << ")\n";
  for (size_t i = 0; i < description.programs.size(); ++i) {
    const ProgramDescription& program = description.programs[i];
    out << "  " << i << ": " << (program.named ? quoted(program.name) : "(no name given)") << "\n";
  }

  out << "Can do:\n";
  for (const CapabilityAnswer& capability : description.capabilities) {
    std::string padded = capability.word;
    // A 10-character word is padded to 22, so its answer starts at column 22 after the indent. A
    // 30-character word is padded only to 31, which leaves one space.
    padded.resize(std::max<size_t>(padded.size() + 1, kCanDoColumn), ' ');
    out << "  " << padded << canDoText(capability.answer) << "\n";
  }
  return out.str();
}

}  // namespace vstrender
