/*
 * Runs --list in one of two ways. As text, it goes through listPlugins, with results on `out` and
 * skipped libraries on stderr. With --json, it is one object built while scanInstalledPlugins
 * reports each library.
 */
#include "list_command.h"

#include <iostream>

#include "json_writer.h"
#include "plugin_list.h"
#include "plugin_search.h"
#include "text.h"

namespace vstrender {
namespace {

// The object lists the folders searched, then each plug-in that loaded, then the skipped libraries
// with their reasons, and ends in a newline.
void writeJsonList(const SearchEnvironment& environment, std::ostream& out) {
  JsonWriter json;
  json.beginObject().key("folders").beginArray();
  for (const std::string& folder : pluginFolders(environment)) json.value(folder);
  json.endArray();
  // Failed scans are held back because the plugins array is still open while the scan runs. They
  // are written into the skipped array once that array is closed.
  std::vector<ScanResult> skipped;
  json.key("plugins").beginArray();
  scanInstalledPlugins(environment, [&](const ScanResult& scan) {
    if (!scan.facts) {
      skipped.push_back(scan);
      return;
    }
    const PluginFacts& facts = *scan.facts;
    json.beginObject()
        .field("path", scan.path)
        .field("effect_name", facts.effectName)
        .field("vendor", facts.vendor)
        .field("unique_id", static_cast<int64_t>(facts.uniqueId))
        .field("unique_id_text", fourCharText(facts.uniqueId))
        .field("instrument", facts.isInstrument)
        .field("inputs", facts.inputs)
        .field("outputs", facts.outputs)
        .field("midi_input", facts.receivesMidi)
        .endObject();
  });
  json.endArray().key("skipped").beginArray();
  for (const ScanResult& scan : skipped)
    json.beginObject().field("path", scan.path).field("reason", scan.failure).endObject();
  json.endArray().endObject();
  out << json.text() << "\n";
}

}  // namespace

void runList(const Options& options, std::ostream& out) {
  const SearchEnvironment environment = processSearchEnvironment();
  if (options.json) {
    writeJsonList(environment, out);
  } else {
    listPlugins(environment, out, std::cerr);
  }
}

}  // namespace vstrender
