// What cannot be carried out changes nothing: an engine without memory for
// its loop, a command to a length beyond the storage or beyond what the
// octave switch may reach, or a halving of a one-float loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "counted_allocation.h"
#include "loop_engine.h"
#include "loop_fixture.h"
#include "midi_map.h"

namespace quarvine::test {
namespace {

using midi::kControlChange;
using midi::kNoteOn;

struct RefusedCase {
  const char* name;
  int32_t status;
  int8_t data1;
  int8_t data2;
  bool octaveDown;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

std::string caseName(const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; }

TEST(AllocationFailure, GivesNoEngineWithoutItsStorage) {
  counted_allocation::failArrayAllocation(1);
  EXPECT_FALSE(LoopEngine::create().has_value());
  EXPECT_TRUE(counted_allocation::armedFailuresHappened());
}

// A one-float loop cannot be halved.
class OneFloatLoop : public testing::TestWithParam<RefusedCase> {};

TEST_P(OneFloatLoop, RefusesHalving) {
  const RefusedCase& c = GetParam();
  LoopEngine engine = freshEngine();
  installLoop(engine, {3.0f});
  changeState(engine, [&](LoopState& s) { s.octaveDown = c.octaveDown; });
  const EngineState before = stateOf(engine);
  engine.handleMidiMessage(c.status, c.data1, c.data2);
  EXPECT_EQ(stateOf(engine), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, OneFloatLoop,
                         testing::Values(RefusedCase{"OctaveHalving", kNoteOn, midi::kOctaveNote,
                                                     100, true},
                                         RefusedCase{"Fold", kNoteOn, midi::kFoldNote, 100, false}),
                         caseName);

// The doubling commands on a loop that fills the whole storage, the longest
// any engine holds: each is refused before the loop is read or written (a
// write past the storage would stop the sanitizer build).
class FullStorage : public testing::TestWithParam<RefusedCase> {};

TEST_P(FullStorage, RefusesWithoutTouchingTheLoop) {
  const RefusedCase& c = GetParam();
  LoopEngine engine = freshEngine();
  std::vector<float> floats(static_cast<size_t>(engine.loopStorageFloats()));
  for (size_t i = 0; i < floats.size(); ++i) {
    floats[i] = static_cast<float>(i % 1000);
  }
  installLoop(engine, floats, 2, 3, 1);
  changeState(engine, [&](LoopState& s) { s.octaveDown = c.octaveDown; });
  const EngineState before = stateOf(engine);

  engine.handleMidiMessage(c.status, c.data1, c.data2);

  EXPECT_EQ(stateOf(engine), before);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FullStorage,
    testing::Values(RefusedCase{"OctaveDoubling", kNoteOn, midi::kOctaveNote, 100, false},
                    RefusedCase{"Duplicate", kNoteOn, midi::kDuplicateNote, 100, false},
                    RefusedCase{"Mirror", kNoteOn, midi::kMirrorNote, 100, false}),
    caseName);

// Clearing resets the octave state and keeps the length, so the octave
// switch and clear pressed in turn would double the loop without end. The
// switch doubles while the doubled loop fits in twice the capacity, and is
// refused past that like a refused duplicate: nothing changes.
struct OctaveBoundCase {
  const char* name;
  int32_t channels;
  int8_t seconds;
  int doublings;
  friend void PrintTo(const OctaveBoundCase& c, std::ostream* os) { *os << c.name; }
};

class OctaveBound : public testing::TestWithParam<OctaveBoundCase> {};

TEST_P(OctaveBound, OctaveSwitchAlternatedWithClearStopsAtTwiceTheCapacity) {
  const OctaveBoundCase& c = GetParam();
  LoopEngine engine = freshEngine();
  float input = 0.0f;
  float first = 0.0f;
  float second = 0.0f;
  engine.processReplacing(&input, c.channels == 2 ? &input : nullptr, &first, &second, 1,
                          {1.0f, 1.0f, 0.0f});
  engine.handleMidiMessage(kControlChange, midi::kLoopSecondsController, c.seconds);
  int32_t length = c.channels * c.seconds * kLoopSampleRate;
  ASSERT_EQ(engine.loopLength(), length);

  for (int doubling = 0; doubling < c.doublings; ++doubling) {
    engine.handleMidiMessage(kNoteOn, midi::kOctaveNote, 100);
    length *= 2;
    ASSERT_EQ(engine.loopLength(), length) << "doubling " << doubling + 1;
    ASSERT_TRUE(engine.loopState().octaveDown);
    engine.handleMidiMessage(kNoteOn, midi::kClearNote, 100);
    ASSERT_FALSE(engine.loopState().octaveDown);
  }
  EXPECT_LE(length, 2 * c.channels * kMaxLoopFrames);
  const EngineState before = stateOf(engine);
  engine.handleMidiMessage(kNoteOn, midi::kOctaveNote, 100);
  EXPECT_EQ(stateOf(engine), before);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, OctaveBound,
    testing::Values(OctaveBoundCase{"MonoEightSeconds", 1, 8, 1},
                    OctaveBoundCase{"MonoFourSecondsReachesTwiceTheCapacityExactly", 1, 4, 2},
                    OctaveBoundCase{"MonoFiveSeconds", 1, 5, 1},
                    OctaveBoundCase{"MonoOneSecond", 1, 1, 4},
                    OctaveBoundCase{"StereoEightSeconds", 2, 8, 1},
                    OctaveBoundCase{"StereoThreeSeconds", 2, 3, 2}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
}  // namespace quarvine::test
