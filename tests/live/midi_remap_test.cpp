// --map: what a player writes, and what each incoming message becomes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "midi_remap.h"

namespace quarvine::live {
namespace {

namespace midi = facts::midi;

// Flattens a translation so that == and gtest can compare it. == checks every field, so expected
// values set the fields their kind doesn't use to zero, as midiOut does.
struct Out {
  bool isParameter;
  int status, data1, data2, parameter;
  float value;
  bool operator==(const Out& o) const {
    return isParameter == o.isParameter && status == o.status && data1 == o.data1 &&
           data2 == o.data2 && parameter == o.parameter && value == o.value;
  }
  // gtest uses this to print a failing Out: the status in hex and the data bytes in decimal.
  friend void PrintTo(const Out& o, std::ostream* os) {
    if (o.isParameter) {
      *os << "parameter " << o.parameter << " = " << o.value;
    } else {
      *os << std::hex << "[" << o.status << " " << std::dec << o.data1 << " " << o.data2 << "]";
    }
  }
};

Out midiOut(int status, int data1, int data2) { return {false, status, data1, data2, 0, 0.0f}; }

// Collects every output translate gives for one message, which may be none. recording is the
// looper's current state; a program change source starts or stops recording according to it.
std::vector<Out> translated(const MidiRemap& remap, std::vector<uint8_t> bytes,
                            bool recording = false) {
  std::vector<Out> out;
  remap.translate(bytes.data(), bytes.size(), recording, [&](const Translated& t) {
    out.push_back({t.isParameter, t.status, t.data1, t.data2, t.parameter, t.value});
  });
  return out;
}

// Rules are added in the order given, which matters because the first matching rule wins.
MidiRemap rules(const std::vector<std::string>& texts) {
  MidiRemap remap;
  for (const std::string& text : texts) remap.add(parseMapRule(text));
  return remap;
}

struct TranslationCase {
  const char* name;
  std::vector<std::string> rules;
  std::vector<uint8_t> message;
  bool recording;
  std::vector<Out> expected;
  friend void PrintTo(const TranslationCase& c, std::ostream* os) { *os << c.name; }
};

class Translation : public testing::TestWithParam<TranslationCase> {};

TEST_P(Translation, BecomesWhatTheLooperUnderstands) {
  const TranslationCase& c = GetParam();
  EXPECT_EQ(translated(rules(c.rules), c.message, c.recording), c.expected);
}

// A controller or key mapped to record gives the sustain controller: the controller's value, 127
// on key down, and 0 on key up or velocity 0. A program change toggles against recording. Commands
// fire as note-on 127, from a controller only at values of 64 and above. A rule without @ matches
// any channel (0xB5), while @2 matches only status 0xB1. Output uses kControlChange or kNoteOn
// whatever channel came in.
const TranslationCase kTranslations[] = {
    {"UnmappedPassesAsItIs", {"cc80=record"}, {0xB3, 81, 5}, false, {midiOut(0xB3, 81, 5)}},
    {"ControllerValueWorksThePedal",
     {"cc80=record"},
     {midi::kControlChange, 80, 100},
     false,
     {midiOut(midi::kControlChange, midi::kSustainController, 100)}},
    {"ControllerReleasesThePedal",
     {"cc80=record"},
     {0xB5, 80, 0},
     true,
     {midiOut(midi::kControlChange, midi::kSustainController, 0)}},
    {"KeyDownRecords",
     {"note60=record"},
     {midi::kNoteOn, 60, 1},
     false,
     {midiOut(midi::kControlChange, midi::kSustainController, 127)}},
    {"KeyUpStops",
     {"note60=record"},
     {midi::kNoteOff, 60, 64},
     true,
     {midiOut(midi::kControlChange, midi::kSustainController, 0)}},
    {"KeyWithVelocityZeroStops",
     {"note60=record"},
     {midi::kNoteOn, 60, 0},
     true,
     {midiOut(midi::kControlChange, midi::kSustainController, 0)}},
    {"ProgramChangeStartsRecording",
     {"pc3=record"},
     {0xC0, 3},
     false,
     {midiOut(midi::kControlChange, midi::kSustainController, 127)}},
    {"ProgramChangeStopsRecording",
     {"pc3=record"},
     {0xC0, 3},
     true,
     {midiOut(midi::kControlChange, midi::kSustainController, 0)}},
    {"ControllerSetsTheLengthFromItsValue",
     {"cc7=length"},
     {midi::kControlChange, 7, 3},
     false,
     {midiOut(midi::kControlChange, midi::kLoopSecondsController, 3)}},
    {"KeySetsTheLengthItNames",
     {"note40=length:2"},
     {midi::kNoteOn, 40, 90},
     false,
     {midiOut(midi::kControlChange, midi::kLoopSecondsController, 2)}},
    {"KeyReleaseSetsNoLength", {"note40=length:2"}, {midi::kNoteOff, 40, 0}, false, {}},
    {"ControllerPressTriggersACommand",
     {"cc20=reverse"},
     {midi::kControlChange, 20, 127},
     false,
     {midiOut(midi::kNoteOn, midi::kReverseNote, 127)}},
    {"ControllerBelow64TriggersNothing",
     {"cc20=reverse"},
     {midi::kControlChange, 20, 63},
     false,
     {}},
    {"ProgramChangeTriggersACommand",
     {"pc0=reverse-mix"},
     {0xC9, 0},
     false,
     {midiOut(midi::kNoteOn, midi::kReverseMixNote, 127)}},
    {"RemappedNoteNoLongerActsAsItself",
     {"note36=fold"},
     {midi::kNoteOn, midi::kClearNote, 100},
     false,
     {midiOut(midi::kNoteOn, midi::kFoldNote, 127)}},
    {"TheSustainPedalCanBeTakenOver",
     {"cc64=clear"},
     {midi::kControlChange, midi::kSustainController, 127},
     false,
     {midiOut(midi::kNoteOn, midi::kClearNote, 127)}},
    {"ControllerSetsAParameter",
     {"cc11=Dry Mix"},
     {midi::kControlChange, 11, 127},
     false,
     {{true, 0, 0, 0, facts::kDryMix, 1.0f}}},
    {"ChannelRuleTakesItsChannelOnly",
     {"cc80@2=record"},
     {0xB1, 80, 127},
     false,
     {midiOut(midi::kControlChange, midi::kSustainController, 127)}},
    {"ChannelRuleLeavesOtherChannels",
     {"cc80@2=record"},
     {0xB2, 80, 127},
     false,
     {midiOut(0xB2, 80, 127)}},
    {"FirstRuleWins",
     {"note60=clear", "note60=mirror"},
     {midi::kNoteOn, 60, 1},
     false,
     {midiOut(midi::kNoteOn, midi::kClearNote, 127)}},
};

// Each case's name becomes its gtest suffix, so names must be unique and valid as test names.
INSTANTIATE_TEST_SUITE_P(Cases, Translation, testing::ValuesIn(kTranslations),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Each command name must parse as an action for a note source, giving a note-command action with
// that command's note.
TEST(MapRules, EveryNoteCommandHasItsName) {
  for (const midi::NoteCommand& command : midi::kNoteCommands) {
    SCOPED_TRACE(command.name);
    const MapRule rule = parseMapRule(std::string("note1=") + command.name);
    EXPECT_EQ(rule.action.kind, ActionKind::kNoteCommand);
    EXPECT_EQ(rule.action.note, command.note);
  }
}

// Each bad rule must throw std::invalid_argument whose message contains the reason fragment, and a
// rule that parses counts as a failure. length:200 shows that seconds share the 0 to 127 range,
// and feedback that a parameter takes only a controller source.
TEST(MapRules, WhatIsNoRuleIsRefusedWithItsReason) {
  const struct {
    const char* text;
    const char* reason;
  } refused[] = {
      {"cc80", "SOURCE=ACTION"},
      {"cc128=record", "from 0 to 127"},
      {"ccx=record", "a number"},
      {"knob3=record", "no source"},
      {"cc80@0=record", "1 to 16"},
      {"cc80@17=record", "1 to 16"},
      {"cc80=explode", "no action"},
      {"note60=length", "length:SECONDS"},
      {"note60=feedback", "only a controller"},
      {"cc1=length:200", "from 0 to 127"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    try {
      parseMapRule(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
}

// kMaxRules adds of cc0, cc1 and so on succeed; the next add returns false and leaves the size at
// the maximum.
TEST(MapRules, RulesBeyondTheRoomAreRefused) {
  MidiRemap remap;
  for (std::size_t i = 0; i < MidiRemap::kMaxRules; ++i) {
    EXPECT_TRUE(remap.add(parseMapRule("cc" + std::to_string(i) + "=record")));
  }
  EXPECT_FALSE(remap.add(parseMapRule("cc100=record")));
  EXPECT_EQ(remap.size(), MidiRemap::kMaxRules);
}

}  // namespace
}  // namespace quarvine::live
