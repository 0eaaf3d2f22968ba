// What a player's foot controller sends, turned into what the looper
// understands before the instrument's own MIDI map reads it: a controller,
// a note or a program change, on any channel or one, made to work the
// record pedal, the loop's length, a note command or a parameter. Messages
// no rule takes pass as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "instrument_facts.h"

namespace quarvine::live {

enum class SourceKind : uint8_t { kController, kNote, kProgramChange };

struct MidiSource {
  SourceKind kind;
  uint8_t number;
  // 0 to 15, or -1 for every channel.
  int8_t channel;
};

enum class ActionKind : uint8_t { kRecord, kLoopSeconds, kNoteCommand, kParameter };

struct MapAction {
  ActionKind kind;
  // The note of a note command.
  int8_t note;
  // The loop's length a trigger sets (the controller 127 value), or -1 to
  // take a controller's own value.
  int8_t seconds;
  // The parameter a controller sets.
  int32_t parameter;
};

struct MapRule {
  MidiSource source;
  MapAction action;
};

// Parses "SOURCE=ACTION", as --map takes it (see mapSyntax()); throws
// std::invalid_argument with a one-line reason.
MapRule parseMapRule(const std::string& text);
// The sources and actions --map takes, for --help.
std::string mapSyntax();

// What one incoming message becomes: a MIDI message for the instrument, or
// a parameter's new value.
struct Translated {
  bool isParameter;
  uint8_t status;
  uint8_t data1;
  uint8_t data2;
  int32_t parameter;
  float value;
};

class MidiRemap {
 public:
  static constexpr std::size_t kMaxRules = 64;

  // False, adding nothing, when the rules are full.
  bool add(const MapRule& rule);
  std::size_t size() const { return count; }

  // Calls emit(const Translated&) for what the message becomes: itself when
  // no rule takes it, nothing when a rule takes it and has nothing to do (a
  // key released on a command). `recording` is the looper's state, which a
  // program change mapped to the record pedal switches. Runs on the audio
  // thread: allocates nothing.
  template <typename Emit>
  void translate(const uint8_t* bytes, std::size_t size, bool recording, Emit emit) const;

 private:
  // The rule for the message, or null.
  const MapRule* find(SourceKind kind, uint8_t number, int8_t channel) const;

  std::array<MapRule, kMaxRules> rules{};
  std::size_t count = 0;
};

template <typename Emit>
void MidiRemap::translate(const uint8_t* bytes, std::size_t size, bool recording, Emit emit) const {
  if (size == 0) return;
  const uint8_t status = bytes[0];
  const uint8_t data1 = size > 1 ? bytes[1] : 0;
  const uint8_t data2 = size > 2 ? bytes[2] : 0;
  const auto type = static_cast<int32_t>(status & midi::kStatusTypeBits);
  const auto channel = static_cast<int8_t>(status & 0x0F);

  const MapRule* rule = nullptr;
  // A press: a controller at 64 or more, a key struck, any program change.
  bool press = false;
  int32_t value = data2;
  if (type == midi::kControlChange) {
    rule = find(SourceKind::kController, data1, channel);
    press = data2 >= 64;
  } else if (type == midi::kNoteOn || type == midi::kNoteOff) {
    rule = find(SourceKind::kNote, data1, channel);
    press = type == midi::kNoteOn && data2 > 0;
    value = press ? 127 : 0;
  } else if (type == midi::kProgramChange) {
    rule = find(SourceKind::kProgramChange, data1, channel);
    press = true;
  }
  if (rule == nullptr) {
    emit(Translated{false, status, data1, data2, 0, 0.0f});
    return;
  }
  const MapAction& action = rule->action;
  const auto controller = static_cast<uint8_t>(midi::kControlChange);
  switch (action.kind) {
    case ActionKind::kRecord:
      // A program change has no release: each one switches recording.
      if (rule->source.kind == SourceKind::kProgramChange) value = recording ? 0 : 127;
      emit(Translated{false, controller, static_cast<uint8_t>(midi::kSustainController),
                      static_cast<uint8_t>(value), 0, 0.0f});
      return;
    case ActionKind::kLoopSeconds:
      if (action.seconds < 0) {
        emit(Translated{false, controller, static_cast<uint8_t>(midi::kLoopSecondsController),
                        data2, 0, 0.0f});
      } else if (press) {
        emit(Translated{false, controller, static_cast<uint8_t>(midi::kLoopSecondsController),
                        static_cast<uint8_t>(action.seconds), 0, 0.0f});
      }
      return;
    case ActionKind::kNoteCommand:
      if (press) {
        emit(Translated{false, static_cast<uint8_t>(midi::kNoteOn),
                        static_cast<uint8_t>(action.note), 127, 0, 0.0f});
      }
      return;
    case ActionKind::kParameter:
      emit(Translated{true, 0, 0, 0, action.parameter, static_cast<float>(data2) / 127.0f});
      return;
  }
}

}  // namespace quarvine::live
