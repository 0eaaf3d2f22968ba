/*
 * Turns the command line into LiveOptions with CLI11 and touches no server. CLI11 first fills raw
 * strings and flags. Each -p entry then goes through parseParameter and each --map entry through
 * parseMapRule. Every failure becomes a UsageError, and --help and --version end the parse with no
 * options. The help footer is built from midiMapText and mapSyntax, so it lists the note commands
 * that the parsers accept.
 */
#include "live_options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "instrument_facts.h"
#include "lower_case.h"

namespace quarvine::live {
namespace {

// "NAME=VALUE" or "INDEX=VALUE"; names in any letter case.
ParameterValue parseParameter(const std::string& text) {
  // Prefix for every error below, so each message names the -p entry it came from.
  const std::string option = "-p " + text;
  // The last '=' splits the text, so a name holding '=' stays whole. An '=' at the start leaves no
  // name and is refused like a missing '='.
  const std::size_t equals = text.rfind('=');
  if (equals == std::string::npos || equals == 0) {
    throw UsageError{option + ": expected NAME=VALUE or INDEX=VALUE, as in \"Dry Mix=1\" or 2=1"};
  }
  const std::string name = text.substr(0, equals);
  const std::string value = text.substr(equals + 1);
  int32_t index = -1;
  // No break, so a later match replaces an earlier one. Names compare after lowering both sides,
  // and "2=1" finds index 2 by its digits.
  for (int32_t i = 0; i < facts::kNumParams; ++i) {
    if (lowerCase(name) == lowerCase(facts::kParameters[i].name) || name == std::to_string(i)) {
      index = i;
    }
  }
  if (index < 0) {
    throw UsageError{option + ": no parameter '" + name +
                     "' (Feedback, Loop Mix, Dry Mix, or 0 to 2)"};
  }
  char* end = nullptr;
  const float number = std::strtof(value.c_str(), &end);
  // strtof skips leading blanks, but end must reach the string's end, so "1x" fails. An empty
  // value, "inf", or one that overflows to infinity, such as 1e50, is refused.
  if (value.empty() || *end != '\0' || !std::isfinite(number)) {
    throw UsageError{option + ": '" + value + "' is not a number a float holds"};
  }
  return {index, number};
}

std::string midiMapText() {
  std::string text =
      "MIDI map (every channel alike; notes act on note-on with a velocity above 0):\n"
      "  controller 64 above 64    record: overdub the input, fading in\n"
      "  controller 64 to 64       stop recording, fading out\n"
      "  controller 127, value v   new silent loop of v seconds (1 to 8; 0 means 4)\n";
  for (const midi::NoteCommand& command : midi::kNoteCommands) {
    std::string note = "  note " + std::to_string(command.note) + " (" + command.name + ")";
    // Pads the note label to 28 characters, or cuts it there, so every action starts in one
    // column.
    note.resize(28, ' ');
    text += note + command.action + "\n";
  }
  return text;
}

}  // namespace

std::optional<LiveOptions> parseLiveOptions(int argc, char** argv, bool stdoutIsTerminal) {
  LiveOptions options;
  std::vector<std::string> parameters, maps;
  std::string status;
  bool quiet = false;

  CLI::App app{"Plays QuarvineVSTi, the feedback looper, live as a JACK client.", "quarvine-live"};
  app.footer(midiMapText() + "\n--map SOURCE=ACTION:\n" + mapSyntax() +
             "\nPORT is a JACK port's full name, or a regular expression that JACK matches\n"
             "against port names. The ports an option names go to the looper's own in turn.\n"
             "Exit status: 0 ended by SIGINT or SIGTERM, 1 the server failed or went away,\n"
             "2 bad command line.");
  app.set_version_flag("--version", std::string("quarvine-live ") + QUARVINE_VERSION);
  app.add_flag("--stereo", options.stereo, "Two audio inputs (in_l, in_r) instead of one (in)");
  app.add_option("--connect-in", options.connections.inputs,
                 "Connect these output ports to the looper's inputs; repeatable")
      ->type_name("PORT");
  app.add_option("--connect-out", options.connections.outputs,
                 "Connect the looper's outputs to these input ports; repeatable")
      ->type_name("PORT");
  app.add_option("--connect-midi", options.connections.midi,
                 "Connect these MIDI output ports to the looper's MIDI input; repeatable")
      ->type_name("PORT");
  app.add_option("-p,--param", parameters,
                 "Set a parameter, by name (any letter case) or index; repeatable")
      ->type_name("NAME=VALUE");
  app.add_option("--map", maps,
                 "Make a controller, note or program change work one of the looper's actions; "
                 "repeatable")
      ->type_name("SOURCE=ACTION");
  app.add_option("--status", status,
                 "line (on a terminal, the default there), json (one object a line on "
                 "standard output) or none")
      ->check(CLI::IsMember({"line", "json", "none"}))
      ->type_name("FORM");
  app.add_flag("-q,--quiet", quiet, "No status, as --status none");
  app.add_option("-n,--name", options.clientName, "The JACK client's name (default quarvine-live)")
      ->type_name("NAME");
  app.add_option("--server", options.serverName,
                 "The JACK server to play on (default: $JACK_DEFAULT_SERVER, else JACK's own)")
      ->type_name("NAME");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version are answered here and end with status 0.
    if (error.get_exit_code() == 0) {
      app.exit(error);
      return std::nullopt;
    }
    // Any other CLI11 failure becomes a usage error carrying CLI11's own message.
    throw UsageError{error.what()};
  }

  // Converted only after CLI11 has accepted the whole line; the first bad entry throws and stops
  // the rest. run applies them in this order, so a later value for one parameter wins.
  for (const std::string& text : parameters) options.parameters.push_back(parseParameter(text));
  for (const std::string& text : maps) {
    try {
      options.maps.push_back(parseMapRule(text));
    } catch (const std::invalid_argument& error) {
      // The prefix names the --map entry the reason belongs to.
      throw UsageError{"--map " + text + ": " + error.what()};
    }
  }
  // Checked here because MidiRemap::add silently adds nothing once it is full.
  if (options.maps.size() > MidiRemap::kMaxRules) {
    throw UsageError{"--map: at most " + std::to_string(MidiRemap::kMaxRules) + " rules"};
  }
  // --quiet outranks any --status value. The IsMember check has already left status empty or one
  // of the three forms.
  if (quiet || status == "none") {
    options.status = StatusMode::kNone;
  } else if (status == "json") {
    options.status = StatusMode::kJson;
  } else {
    // The line rewrites itself in place: on a terminal only, unless asked.
    options.status = status == "line" || stdoutIsTerminal ? StatusMode::kLine : StatusMode::kNone;
  }
  return options;
}

}  // namespace quarvine::live
