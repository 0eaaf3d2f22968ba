/*
 * Reads --map rules of the form SOURCE=ACTION into MapRule values, writes the matching help text,
 * and keeps the rules in a fixed array that MidiRemap::find searches. parseMapRule splits the
 * text, parseSource decides kind, number and channel, and parseAction checks that the action fits
 * the source's kind. Each failure is a std::invalid_argument with a one-line reason. Rules are
 * searched in the order they were added.
 */
#include "midi_remap.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "lower_case.h"

namespace quarvine::live {
namespace {

// A whole number from `low` to `high`, or an exception naming `what`.
int32_t number(const std::string& text, int32_t low, int32_t high, const std::string& what) {
  // Only digits pass, so signs, blanks and an empty field are refused.
  if (text.empty() || !std::all_of(text.begin(), text.end(),
                                   [](unsigned char c) { return std::isdigit(c) != 0; })) {
    throw std::invalid_argument(what + " must be a number from " + std::to_string(low) + " to " +
                                std::to_string(high));
  }
  // Text longer than four characters counts as past high, which spares stol an overflow; "00001"
  // is refused too.
  const long value = text.size() > 4 ? high + 1L : std::stol(text);
  if (value < low || value > high) {
    throw std::invalid_argument(what + " must be from " + std::to_string(low) + " to " +
                                std::to_string(high));
  }
  return static_cast<int32_t>(value);
}

MidiSource parseSource(const std::string& text) {
  const std::size_t at = text.find('@');
  const std::string message = lowerCase(text.substr(0, at));
  // Without '@' the channel stays -1, meaning every channel. With it, channels 1 to 16 are stored
  // as 0 to 15, so "cc64@3" gives controller 64 on channel 2.
  MidiSource source{SourceKind::kController, 0, -1};
  if (at != std::string::npos) {
    source.channel = static_cast<int8_t>(
        number(text.substr(at + 1), 1, 16, "the channel in '" + text + "'") - 1);
  }
  struct Kind {
    const char* prefix;
    SourceKind kind;
  };
  for (const Kind kind : {Kind{"cc", SourceKind::kController}, Kind{"note", SourceKind::kNote},
                          Kind{"pc", SourceKind::kProgramChange}}) {
    const std::string prefix = kind.prefix;
    // rfind at 0 tests for a prefix. The rest must be a number from 0 to 127, so "note" alone or
    // "cc200" throws.
    if (message.rfind(prefix, 0) == 0) {
      source.kind = kind.kind;
      source.number = static_cast<uint8_t>(
          number(message.substr(prefix.size()), 0, 127, "the number in '" + text + "'"));
      return source;
    }
  }
  throw std::invalid_argument("'" + text +
                              "' is no source: ccN, noteN or pcN, with @CHANNEL or not");
}

// "Loop Mix", "loop-mix" and "loop_mix" name the same parameter.
std::string parameterKey(const std::string& name) {
  std::string key = lowerCase(name);
  std::replace(key.begin(), key.end(), '_', '-');
  std::replace(key.begin(), key.end(), ' ', '-');
  return key;
}

MapAction parseAction(const std::string& text, SourceKind source) {
  const std::string action = lowerCase(text);
  // Checked in this order: record, bare length, length:N, note command names, then parameters. The
  // first that matches decides.
  if (action == "record") return {ActionKind::kRecord, 0, -1, 0};
  if (action == "length") {
    // Bare length takes the controller's own value (seconds -1), which a note or a program change
    // lacks.
    if (source != SourceKind::kController) {
      throw std::invalid_argument(
          "a note or a program change sets a length it names: length:SECONDS");
    }
    return {ActionKind::kLoopSeconds, 0, -1, 0};
  }
  if (action.rfind("length:", 0) == 0) {
    return {ActionKind::kLoopSeconds, 0,
            static_cast<int8_t>(number(action.substr(7), 0, 127, "the seconds in '" + text + "'")),
            0};
  }
  for (const midi::NoteCommand& command : midi::kNoteCommands) {
    if (action == command.name) return {ActionKind::kNoteCommand, command.note, -1, 0};
  }
  // Parameters compare through parameterKey, so case and '_' or ' ' in place of '-' do not matter.
  for (int32_t index = 0; index < facts::kNumParams; ++index) {
    if (parameterKey(text) == parameterKey(facts::kParameters[index].name)) {
      if (source != SourceKind::kController) {
        throw std::invalid_argument("only a controller sets " +
                                    std::string(facts::kParameters[index].name));
      }
      return {ActionKind::kParameter, 0, -1, index};
    }
  }
  throw std::invalid_argument("'" + text + "' is no action of the looper (see --help)");
}

}  // namespace

MapRule parseMapRule(const std::string& text) {
  // The first '=' splits the text, so an action holding '=' fails to parse.
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) {
    throw std::invalid_argument("'" + text + "' is not SOURCE=ACTION");
  }
  const MidiSource source = parseSource(text.substr(0, equals));
  // The source's kind goes to parseAction, which refuses an action that kind cannot work.
  return {source, parseAction(text.substr(equals + 1), source.kind)};
}

std::string mapSyntax() {
  std::string commands;
  for (const midi::NoteCommand& command : midi::kNoteCommands) {
    // Joins the note command names with ", " for the help text.
    commands += std::string(commands.empty() ? "" : ", ") + command.name;
  }
  return "  SOURCE: ccN (controller N), noteN (key N) or pcN (program change N), N from 0\n"
         "          to 127; @CHANNEL (1 to 16) after it takes that channel only.\n"
         "  ACTION: record          the record pedal: a controller's value works as\n"
         "                          controller 64's, a key records while it is down, a\n"
         "                          program change switches recording on or off\n"
         "          length          a controller's value works as controller 127's\n"
         "          length:SECONDS  a new loop of that many seconds\n"
         "          " +
         commands +
         "\n"
         "                          that note command of the MIDI map\n"
         "          feedback, loop-mix, dry-mix\n"
         "                          the parameter, set to a controller's value / 127\n"
         "  Commands and lengths act on each press: a key struck, a program change, a\n"
         "  controller at 64 or more.\n";
}

bool MidiRemap::add(const MapRule& rule) {
  // count never passes kMaxRules; a full remap drops the rule.
  if (count == kMaxRules) return false;
  rules[count++] = rule;
  return true;
}

const MapRule* MidiRemap::find(SourceKind kind, uint8_t number, int8_t channel) const {
  for (std::size_t i = 0; i < count; ++i) {
    const MidiSource& source = rules[i].source;
    // A rule with channel -1 takes every channel. The first rule added that matches wins: after
    // cc64@1 then cc64, a message on channel 1 gets the first.
    if (source.kind == kind && source.number == number &&
        (source.channel < 0 || source.channel == channel)) {
      return &rules[i];
    }
  }
  return nullptr;
}

}  // namespace quarvine::live
