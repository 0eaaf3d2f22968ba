/*
 * A child process loads the library and packs its facts into one zero-separated record with
 * factsRecord, which runIsolated hands back. The parent parses that record with readFacts.
 * scanLibrary turns a failed run or an unreadable record into ScanResult.failure, and
 * scanResultLine formats either outcome for printing.
 */
#include "plugin_scan.h"

#include <exception>
#include <sstream>

#include "capability_words.h"
#include "isolated_call.h"
#include "plugin.h"
#include "text.h"

namespace vstrender {
namespace {

// The fields of the child's answer, each ended by a zero byte: the texts
// come from a plug-in's buffers, which hold no zero bytes.
constexpr char kFieldEnd = '\0';
// This must equal the number of fields factsRecord writes, because readFacts rejects any other
// count.
constexpr size_t kFieldCount = 7;

bool saysYes(Plugin& plugin, const char* word) {
  // A positive answer is yes; zero and negative both count as no.
  return plugin.dispatch(effCanDo, 0, 0, const_cast<char*>(word)) > 0;
}

std::string factsRecord(Plugin& plugin) {
  const AEffect& effect = plugin.effect();
  const bool instrument = (effect.flags & effFlagsIsSynth) != 0;
  const bool midi = instrument || saysYes(plugin, kCanDoReceiveVstEvents) ||
                    saysYes(plugin, kCanDoReceiveVstMidiEvent);
  std::string record;
  for (const std::string& field :
       {plugin.text(effGetEffectName), plugin.text(effGetVendorString),
        std::to_string(effect.uniqueID), std::to_string(effect.numInputs),
        std::to_string(effect.numOutputs), std::to_string(instrument), std::to_string(midi)}) {
    // std::to_string on a bool writes 1 or 0, which readFacts tests for.
    record += field + kFieldEnd;
  }
  return record;
}

std::optional<PluginFacts> readFacts(const std::string& record) {
  std::vector<std::string> fields;
  std::istringstream in(record);
  // Every field is ended by a zero byte, so seven fields give exactly seven getline results; a
  // text that held a zero byte would change the count and be rejected.
  for (std::string field; std::getline(in, field, kFieldEnd);) fields.push_back(field);
  if (fields.size() != kFieldCount) return std::nullopt;
  PluginFacts facts;
  facts.effectName = fields[0];
  facts.vendor = fields[1];
  try {
    // stol and stoi throw on text that does not start with a number or that overflows, and such a
    // record counts as unreadable.
    facts.uniqueId = static_cast<int32_t>(std::stol(fields[2]));
    facts.inputs = std::stoi(fields[3]);
    facts.outputs = std::stoi(fields[4]);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  facts.isInstrument = fields[5] == "1";
  facts.receivesMidi = fields[6] == "1";
  return facts;
}

}  // namespace

ScanResult scanLibrary(const std::string& path, std::chrono::milliseconds timeLimit) {
  ScanResult result;
  result.path = path;
  IsolatedResult run = runIsolated(
      [&path] {
        Plugin plugin(path);
        return factsRecord(plugin);
      },
      timeLimit);
  if (!run.answer) {
    // The library's own faults name it; the scan's line names it once.
    std::string failure = run.failure;
    // A leading "path: " is removed, so the skipped line, which adds the path itself, reads
    // "skipped /a.so: cannot open" rather than naming the path twice.
    if (failure.rfind(path + ": ", 0) == 0) failure.erase(0, path.size() + 2);
    result.failure = failure;
    return result;
  }
  result.facts = readFacts(*run.answer);
  if (!result.facts) result.failure = "gave an answer that cannot be read";
  return result;
}

std::string scanResultLine(const ScanResult& result) {
  if (!result.facts) return "skipped " + displayText(result.path + ": " + result.failure);
  const PluginFacts& facts = *result.facts;
  return displayText(result.path) + ": \"" + displayText(facts.effectName) + "\" by \"" +
         displayText(facts.vendor) + "\", " + fourCharText(facts.uniqueId) + ", " +
         (facts.isInstrument ? "instrument" : "effect") + ", " + std::to_string(facts.inputs) +
         " in, " + std::to_string(facts.outputs) + " out, " +
         (facts.receivesMidi ? "MIDI input" : "no MIDI input");
}

}  // namespace vstrender
