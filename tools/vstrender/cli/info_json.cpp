/*
 * Builds the --info object with JsonWriter as one chain of fields, in the same order as the text
 * form: identity, numbers with their readable names, pins, parameters, programs and the can-do
 * answers. Integer fields are widened to int64_t for the writer. The object has no trailing
 * newline; runInfo adds it.
 */
#include "info_json.h"

#include "json_writer.h"
#include "text.h"

namespace vstrender {
namespace {

// An undescribed pin is written as {"described": false} alone, with no label or flags to read.
void writePins(JsonWriter& json, const char* name, const std::vector<PinDescription>& pins) {
  json.key(name).beginArray();
  for (const PinDescription& pin : pins) {
    json.beginObject().field("described", pin.described);
    if (pin.described) {
      json.field("label", pin.label)
          .field("active", pin.active)
          .field("stereo", pin.stereo)
          .field("speaker", pin.speaker);
    }
    json.endObject();
  }
  json.endArray();
}

// A positive canDo answer reads as yes, a negative one as no, and zero as don't know; for example,
// -1 gives "no".
const char* canDoWord(VstIntPtr answer) {
  if (answer > 0) return "yes";
  if (answer < 0) return "no";
  return "don't know";
}

}  // namespace

std::string infoJson(const PluginDescription& description) {
  JsonWriter json;
  json.beginObject()
      .field("file", description.path)
      .field("entry_point", description.entryPoint)
      .field("effect_name", description.effectName)
      .field("vendor", description.vendor)
      .field("product", description.product)
      .field("vendor_version", static_cast<int64_t>(description.vendorVersion))
      .field("vst_version", static_cast<int64_t>(description.vstVersion))
      .field("unique_id", static_cast<int64_t>(description.uniqueId))
      .field("unique_id_text", fourCharText(description.uniqueId))
      .field("category", static_cast<int64_t>(description.category))
      .field("category_name", categoryName(description.category))
      .field("flags", static_cast<int64_t>(description.flags));
  // flagNames reports through `unnamed` whether bits without names were set. The JSON drops that,
  // since the raw flags field carries every bit.
  bool unnamed = false;
  json.key("flag_names").beginArray();
  for (const std::string& name : flagNames(description.flags, unnamed)) json.value(name);
  json.endArray().field("latency_samples", static_cast<int64_t>(description.latency));
  writePins(json, "inputs", description.inputs);
  writePins(json, "outputs", description.outputs);
  json.key("parameters").beginArray();
  for (const ParameterDescription& parameter : description.parameters) {
    json.beginObject()
        .field("name", parameter.name)
        .field("value", static_cast<double>(parameter.value))
        .field("display", parameter.display)
        .field("label", parameter.label)
        .endObject();
  }
  json.endArray().field("current_program", static_cast<int64_t>(description.currentProgram));
  json.key("programs").beginArray();
  for (const ProgramDescription& program : description.programs) {
    // An unnamed program stays in the array as null, so each entry's index is still its program
    // number.
    if (program.named) {
      json.value(program.name);
    } else {
      json.null();
    }
  }
  json.endArray().key("can_do").beginObject();
  for (const CapabilityAnswer& capability : description.capabilities)
    json.field(capability.word, canDoWord(capability.answer));
  json.endObject().endObject();
  return json.text();
}

}  // namespace vstrender
