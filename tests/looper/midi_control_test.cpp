// The MIDI control map: which messages act, and the simple commands it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "loop_engine.h"
#include "loop_fixture.h"
#include "midi_map.h"

namespace quarvine::test {
namespace {

using midi::kControlChange;
using midi::kNoteOff;
using midi::kNoteOn;

// An engine away from every initial value, so that any change shows.
class ControlMap : public testing::Test {
 protected:
  // Moves the play position, mark and gain away from a fresh engine's values, so a handler that
  // resets or moves them shows up in the state comparison.
  void SetUp() override {
    installLoop(engine, {1, 2, 3, 4}, 1, 3, 1);
    changeState(engine, [&](LoopState& s) { s.inputGain = 0.5f; });
  }
  // Each test gets its own fresh engine, so no state carries over between tests.
  LoopEngine engine = freshEngine();
};

// Data bytes are int8_t, so bytes 128 to 255 are written as negative values, e.g. -1 for byte 255
// and -128 for byte 128.
struct IgnoredCase {
  const char* name;
  int32_t status;
  int8_t data1;
  int8_t data2;
  // Prints only the name, so a failing case is reported by name instead of its bytes.
  friend void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }
};

class IgnoredMessages : public ControlMap, public testing::WithParamInterface<IgnoredCase> {};

// The whole engine state must be equal after the message, not just the field the message would
// touch.
TEST_P(IgnoredMessages, ChangeNothing) {
  const IgnoredCase& c = GetParam();
  const EngineState before = stateOf(engine);
  engine.handleMidiMessage(c.status, c.data1, c.data2);
  EXPECT_EQ(stateOf(engine), before);
}

// Note-ons with velocity 0 count as releases and change nothing; so does every status other than
// note-on and control change, with channel bits 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredMessages,
    testing::Values(
        IgnoredCase{"NoteOnOfAnotherNote", kNoteOn, 60, 100},
        IgnoredCase{"ClearWithVelocityZero", kNoteOn, midi::kClearNote, 0},
        IgnoredCase{"ReverseWithVelocityZero", kNoteOn, midi::kReverseNote, 0},
        IgnoredCase{"ReverseWithVelocityByte255", kNoteOn, midi::kReverseNote, -1},
        IgnoredCase{"FoldWithVelocityByte128", kNoteOn, midi::kFoldNote, -128},
        // The reverse note plus 128: it must not be read as the reverse note.
        IgnoredCase{"NoteByte176", kNoteOn, midi::kReverseNote - 128, 100},
        IgnoredCase{"NoteOffClear", kNoteOff, midi::kClearNote, 100},
        IgnoredCase{"NoteOffReverse", kNoteOff, midi::kReverseNote, 100},
        IgnoredCase{"OtherController", kControlChange, 1, 100},
        IgnoredCase{"LoopSecondsByte255", kControlChange, midi::kLoopSecondsController, -1},
        IgnoredCase{"LoopSecondsByte128", kControlChange, midi::kLoopSecondsController, -128},
        IgnoredCase{"PolyPressure", 0xA0, 48, 100}, IgnoredCase{"ProgramChange", 0xC0, 48, 100},
        IgnoredCase{"PitchBend", 0xE0, 64, 64}, IgnoredCase{"SystemMessage", 0xF0, 48, 100}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Any nonzero velocity toggles, from 1 to 127: the first press turns reverse on from the fresh
// false, the second turns it off again.
TEST_F(ControlMap, EveryNoteOnOfReverseFlipsTheDirection) {
  engine.handleMidiMessage(kNoteOn, midi::kReverseNote, 1);
  EXPECT_TRUE(engine.loopState().reverse);
  engine.handleMidiMessage(kNoteOn, midi::kReverseNote, 127);
  EXPECT_FALSE(engine.loopState().reverse);
}

// before is the recording switch set first, after the switch expected once the controller value is
// handled.
struct SustainCase {
  int8_t value;
  bool before;
  bool after;
  friend void PrintTo(const SustainCase& c, std::ostream* os) {
    *os << "value " << int(c.value) << ", recording " << c.before;
  }
};

class Sustain : public ControlMap, public testing::WithParamInterface<SustainCase> {};

// Only recording may change; values 65 to 127 start recording, and 64, 0 and the negative bytes
// stop it.
TEST_P(Sustain, RecordsAbove64Only) {
  const SustainCase& c = GetParam();
  changeState(engine, [&](LoopState& s) { s.recording = c.before; });
  EngineState expected = stateOf(engine);
  expected.recording = c.after;
  engine.handleMidiMessage(kControlChange, midi::kSustainController, c.value);
  EXPECT_EQ(stateOf(engine), expected);
}

INSTANTIATE_TEST_SUITE_P(Values, Sustain,
                         testing::Values(SustainCase{64, true, false}, SustainCase{65, false, true},
                                         SustainCase{127, false, true}, SustainCase{0, true, false},
                                         // Bytes 255 and 128 read as negative.
                                         SustainCase{-1, true, false},
                                         SustainCase{-128, true, false}));

// Recall moves the play position to the mark, and set copies the play position into the mark;
// handled in that order the first pair leaves both at the starting mark 1, and after moving to 3
// set then recall leaves both at 3.
TEST_F(ControlMap, MarkSetAndRecallFollowListOrder) {
  engine.handleMidiMessage(kNoteOn, midi::kRecallMarkNote, 100);
  engine.handleMidiMessage(kNoteOn, midi::kSetMarkNote, 100);
  EXPECT_EQ(engine.loopState().playPos, 1);
  EXPECT_EQ(engine.loopState().markPos, 1);

  changeState(engine, [&](LoopState& s) { s.playPos = 3; });
  engine.handleMidiMessage(kNoteOn, midi::kSetMarkNote, 100);
  engine.handleMidiMessage(kNoteOn, midi::kRecallMarkNote, 100);
  EXPECT_EQ(engine.loopState().playPos, 3);
  EXPECT_EQ(engine.loopState().markPos, 3);
}

// Recording and every field but the loop contents, reverse and octave stay as they were; the loop
// keeps its four floats, now zero.
TEST_F(ControlMap, ClearSilencesTheLoopAndResetsOnlyTheSwitches) {
  changeState(engine, [&](LoopState& s) {
    s.reverse = true;
    s.octaveDown = true;
    s.recording = true;
  });
  EngineState expected = stateOf(engine);
  expected.loopBits = bitsOf(std::vector<float>(4, 0.0f));
  expected.reverse = false;
  expected.octaveDown = false;
  engine.handleMidiMessage(kNoteOn, midi::kClearNote, 100);
  EXPECT_EQ(stateOf(engine), expected);
}

// Clear resets the octave switch but keeps the doubled length, so the second press doubles again:
// 4 floats, then 8, then 16.
TEST_F(ControlMap, OctaveAfterClearDoublesAgain) {
  engine.handleMidiMessage(kNoteOn, midi::kOctaveNote, 100);
  engine.handleMidiMessage(kNoteOn, midi::kClearNote, 100);
  engine.handleMidiMessage(kNoteOn, midi::kOctaveNote, 100);
  EXPECT_EQ(engine.loopLength(), 16);
  EXPECT_TRUE(engine.loopState().octaveDown);
}

// length is the expected loop size in floats for this channel count and controller value.
struct LoopSecondsCase {
  int32_t channels;
  int8_t value;
  int32_t length;
  friend void PrintTo(const LoopSecondsCase& c, std::ostream* os) {
    *os << c.channels << " channels, value " << int(c.value);
  }
};

class LoopSeconds : public testing::TestWithParam<LoopSecondsCase> {};

// The length is seconds times 44100 times channels: value 0 gives 4 seconds, 1 to 8 that many
// seconds, and anything above 8, or a negative byte, stays at 8.
TEST_P(LoopSeconds, SizesASilentLoopForTheLatestChannelCount) {
  const LoopSecondsCase& c = GetParam();
  LoopEngine engine = freshEngine();
  // Stereo only once a block has come with a second input; before any
  // block the engine counts one channel.
  if (c.channels == 2) {
    // A zero-frame block with a second input switches the count to two channels while playing no
    // sample.
    float sample = 0.0f;
    engine.processReplacing(&sample, &sample, &sample, &sample, 0, {0.0f, 0.0f, 0.0f});
  }
  installLoop(engine, {1, 2, 3, 4}, engine.loopState().numChannels, 3, 2);
  changeState(engine, [&](LoopState& s) {
    s.reverse = true;
    s.octaveDown = true;
    s.recording = true;
    s.inputGain = 0.5f;
  });

  // Sizing the loop zeroes it, sets both positions to 0 and clears reverse and octave, while
  // recording, gain and the channel count are kept.
  engine.handleMidiMessage(kControlChange, midi::kLoopSecondsController, c.value);

  EXPECT_EQ(engine.loopLength(), c.length);
  const std::vector<float> loop = loopContents(engine);
  EXPECT_TRUE(std::all_of(loop.begin(), loop.end(), [](float f) { return f == 0.0f; }));
  EXPECT_EQ(engine.loopState().playPos, 0);
  EXPECT_EQ(engine.loopState().markPos, 0);
  EXPECT_FALSE(engine.loopState().reverse);
  EXPECT_FALSE(engine.loopState().octaveDown);
  EXPECT_TRUE(engine.loopState().recording);
  EXPECT_EQ(engine.loopState().inputGain, 0.5f);
  EXPECT_EQ(engine.loopState().numChannels, c.channels);
}

// Stereo doubles each mono length: 8 seconds give 352800 floats mono and 705600 stereo.
INSTANTIATE_TEST_SUITE_P(
    Values, LoopSeconds,
    testing::Values(LoopSecondsCase{1, 0, 176400}, LoopSecondsCase{2, 0, 352800},
                    LoopSecondsCase{1, 1, 44100}, LoopSecondsCase{2, 1, 88200},
                    LoopSecondsCase{1, 8, 352800}, LoopSecondsCase{2, 8, 705600},
                    LoopSecondsCase{1, 9, 352800}, LoopSecondsCase{1, 100, 352800},
                    LoopSecondsCase{2, 100, 705600}, LoopSecondsCase{2, 127, 705600}));

}  // namespace
}  // namespace quarvine::test
