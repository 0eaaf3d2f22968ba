// Writes the LV2 bundle's Turtle from the instrument's facts, so that the
// URIs, names, ports and defaults hosts read are the ones the plug-in has:
//   write_turtle BUNDLE_FOLDER LIBRARY_FILE_NAME
// makes manifest.ttl, quarvine.ttl (the two plug-ins) and presets.ttl (the
// "Basic" preset of each) in BUNDLE_FOLDER.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "instrument_facts.h"
#include "lv2_ports.h"

namespace {

using quarvine::facts::kLv2Plugins;
using quarvine::facts::Lv2PluginFacts;
using quarvine::lv2::PortFacts;
using quarvine::lv2::PortKind;

// Every file opens with the same prefixes, so any of the three may use any namespace without
// keeping its own list.
constexpr char kPrefixes[] =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// A float as a Turtle decimal: the shortest text that reads back as the
// same float, with a decimal point, so that 0.95f is written 0.95.
std::string decimal(float value) {
  // Tries 1 to 9 significant digits, since 9 always give a float back exactly. For 0.95f, "%.1g"
  // gives "0.9", which reads back as another float; "%.2g" gives "0.95", which reads back equal,
  // so the loop stops there.
  char text[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  std::string result = text;
  // "%g" drops the point from whole values: 1.0f comes out "1", and 0.0f "0". Turtle would read
  // those as integers, so ".0" is added to make them "1.0" and "0.0".
  if (result.find_first_of(".e") == std::string::npos) result += ".0";
  return result;
}

// Writes the port as a bracketed blank node and leaves the separator after "]" to the caller,
// which knows whether more ports follow.
void writePort(std::ostream& out, uint32_t index, const PortFacts& port) {
  out << "    [\n";
  switch (port.kind) {
    case PortKind::kMidiIn:
      out << "        a lv2:InputPort , atom:AtomPort ;\n"
          << "        atom:bufferType atom:Sequence ;\n"
          << "        atom:supports midi:MidiEvent ;\n"
          << "        lv2:designation lv2:control ;\n"
          << "        rsz:minimumSize " << quarvine::facts::kLv2MidiBufferBytes << " ;\n";
      break;
    case PortKind::kControlIn:
      // Hosts' sliders span 0 to 1; the plug-in itself takes any value.
      out << "        a lv2:InputPort , lv2:ControlPort ;\n"
          << "        lv2:default "
          << decimal(quarvine::facts::kParameters[port.parameter].defaultValue) << " ;\n"
          << "        lv2:minimum 0.0 ;\n"
          << "        lv2:maximum 1.0 ;\n";
      break;
    case PortKind::kAudioOut:
      out << "        a lv2:OutputPort , lv2:AudioPort ;\n";
      break;
    case PortKind::kAudioIn:
      out << "        a lv2:InputPort , lv2:AudioPort ;\n";
      break;
  }
  // The index is counted by the caller in writing order, so it must be the PortIndex value that
  // connect() uses. lv2_ports.h asserts that kSharedPorts ends exactly at kFirstInputPort.
  out << "        lv2:index " << index << " ;\n"
      << "        lv2:symbol \"" << port.symbol << "\" ;\n"
      << "        lv2:name \"" << port.name << "\"\n"
      << "    ]";
}

void writePlugin(std::ostream& out, const Lv2PluginFacts& plugin) {
  out << "<" << plugin.uri << ">\n"
      << "    a lv2:Plugin , lv2:DelayPlugin ;\n"
      << "    doap:name \"" << plugin.name << "\" ;\n"
      << "    lv2:project <" << quarvine::facts::kLv2ProjectUri << "> ;\n"
      << "    rdfs:comment \"" << quarvine::facts::kProductName
      << ": a live feedback looper played over MIDI. The sustain pedal overdubs the input,"
         " controller 127 sets the loop's length in seconds, and notes clear, reverse,"
         " re-pitch, mark, fold, duplicate, mirror and mix the loop.\" ;\n"
      << "    lv2:minorVersion 0 ;\n"
      << "    lv2:microVersion 0 ;\n"
      << "    lv2:requiredFeature urid:map ;\n"
      << "    lv2:optionalFeature lv2:hardRTCapable ;\n"
      << "    lv2:port\n";
  // One counter runs through both loops, so the inputs follow the shared ports. The mono input
  // gets index 6, and the stereo inputs get 6 and 7.
  uint32_t index = 0;
  for (const PortFacts& port : quarvine::lv2::kSharedPorts) {
    writePort(out, index++, port);
    out << " ,\n";
  }
  for (int32_t input = 0; input < plugin.numInputs; ++input) {
    writePort(out, index++, quarvine::lv2::inputPort(plugin.numInputs, input));
    // Only after the last input does " ." end the plug-in's statement; every port before it is
    // followed by " ,".
    out << (input + 1 < plugin.numInputs ? " ,\n" : " .\n\n");
  }
}

// Written once at the head of quarvine.ttl, before both plug-ins. Each plug-in's lv2:project names
// this node.
void writeProject(std::ostream& out) {
  out << "<" << quarvine::facts::kLv2ProjectUri << ">\n"
      << "    a doap:Project ;\n"
      << "    doap:name \"" << quarvine::facts::kEffectName << "\" ;\n"
      << "    doap:maintainer [ foaf:name \"" << quarvine::facts::kVendorName << "\" ] .\n\n";
}

void writePreset(std::ostream& out, const Lv2PluginFacts& plugin) {
  out << "<" << plugin.presetUri << ">\n"
      << "    a pset:Preset ;\n"
      << "    lv2:appliesTo <" << plugin.uri << "> ;\n"
      << "    rdfs:label \"" << quarvine::facts::kDefaultProgramName << "\" ;\n"
      << "    lv2:port\n";
  // Gives each parameter its default value, so a preset plays like an unconnected control port.
  for (int32_t index = 0; index < quarvine::facts::kNumParams; ++index) {
    const auto& parameter = quarvine::facts::kParameters[index];
    out << "        [ lv2:symbol \"" << parameter.symbol << "\" ; pset:value "
        << decimal(parameter.defaultValue) << " ]"
        << (index + 1 < quarvine::facts::kNumParams ? " ,\n" : " .\n\n");
  }
}

void writeManifestEntries(std::ostream& out, const Lv2PluginFacts& plugin,
                          const std::string& library) {
  // Hosts read the manifest first. The library name is written as it was given on the command
  // line, and the two seeAlso names are files in the same folder.
  out << "<" << plugin.uri << ">\n"
      << "    a lv2:Plugin ;\n"
      << "    lv2:binary <" << library << "> ;\n"
      << "    rdfs:seeAlso <quarvine.ttl> .\n\n"
      << "<" << plugin.presetUri << ">\n"
      << "    a pset:Preset ;\n"
      << "    lv2:appliesTo <" << plugin.uri << "> ;\n"
      << "    rdfs:seeAlso <presets.ttl> .\n\n";
}

bool writeFile(const std::string& path, const std::string& text) {
  // Binary mode writes "\n" unchanged on every platform.
  std::ofstream file(path, std::ios::binary);
  file << text;
  // The stream is closed before it is tested, so a failure to flush on close is caught as well as
  // a failure to open.
  file.close();
  if (!file) {
    std::cerr << "write_turtle: cannot write " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong argument count exits with 2, apart from the 1 that a failed write returns.
  if (argc != 3) {
    std::cerr << "usage: write_turtle BUNDLE_FOLDER LIBRARY_FILE_NAME\n";
    return 2;
  }
  const std::string folder = argv[1];

  // All three texts are built in memory before any file is opened.
  std::ostringstream manifest, plugins, presets;
  manifest << kPrefixes;
  plugins << kPrefixes;
  presets << kPrefixes;
  writeProject(plugins);
  for (const Lv2PluginFacts& plugin : kLv2Plugins) {
    writeManifestEntries(manifest, plugin, argv[2]);
    writePlugin(plugins, plugin);
    writePreset(presets, plugin);
  }
  // The && chain stops at the first failed file, so the files after it are not written.
  const bool written = writeFile(folder + "/manifest.ttl", manifest.str()) &&
                       writeFile(folder + "/quarvine.ttl", plugins.str()) &&
                       writeFile(folder + "/presets.ttl", presets.str());
  return written ? 0 : 1;
}
