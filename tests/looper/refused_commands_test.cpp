// What cannot be carried out changes nothing: an instance without memory for
// its loop, a command to a length beyond int32_t or beyond what the octave
// switch may reach, or a halving of a one-float loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "failing_allocation.h"
#include "loop_engine.h"
#include "loop_fixture.h"

namespace quarvine::test {
namespace {

constexpr int32_t kNoteOn = 0x90;
constexpr int32_t kControlChange = 0xB0;

struct RefusedCase {
  const char* name;
  int32_t status;
  int8_t data1;
  int8_t data2;
  bool octaveDown;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

std::string caseName(const testing::TestParamInfo<RefusedCase>& info) {
  return info.param.name;
}

TEST(AllocationFailure, RefusesTheInstanceWithoutABuffer) {
  LoopEngine engine;
  failNextAllocation();
  EXPECT_FALSE(engine.initEngine());
  EXPECT_EQ(engine.loopBuffer, nullptr);
  EXPECT_EQ(engine.loopLength, 0);
}

// A one-float loop cannot be halved.
class OneFloatLoop : public testing::TestWithParam<RefusedCase> {};

TEST_P(OneFloatLoop, RefusesHalving) {
  const RefusedCase& c = GetParam();
  LoopEngine engine;
  installLoop(engine, {3.0f});
  engine.octaveDown = c.octaveDown;
  const EngineState before = stateOf(engine);
  engine.handleMidiMessage(c.status, c.data1, c.data2);
  EXPECT_EQ(stateOf(engine), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, OneFloatLoop,
                         testing::Values(RefusedCase{"OctaveHalving", kNoteOn, 55, 100, true},
                                         RefusedCase{"Fold", kNoteOn, 82, 100, false}),
                         caseName);

// The doubling commands on a loop of 2^30 floats, whose double does not fit
// in int32_t. The length is claimed over a small loop: a refusal must come
// before the loop is read or written.
class LengthOverflow : public testing::TestWithParam<RefusedCase> {};

TEST_P(LengthOverflow, RefusesWithoutTouchingTheBuffer) {
  const RefusedCase& c = GetParam();
  LoopEngine engine;
  installLoop(engine, {1, 2, 4, 8}, 2, 3, 1);
  engine.loopLength = 1 << 30;
  engine.octaveDown = c.octaveDown;
  const float* buffer = engine.loopBuffer;

  engine.handleMidiMessage(c.status, c.data1, c.data2);

  EXPECT_EQ(engine.loopBuffer, buffer);
  EXPECT_EQ(engine.loopLength, 1 << 30);
  EXPECT_EQ(engine.playPos, 3);
  EXPECT_EQ(engine.markPos, 1);
  EXPECT_EQ(engine.octaveDown, c.octaveDown);
  engine.loopLength = 4;
  EXPECT_EQ(loopContents(engine), (std::vector<float>{1, 2, 4, 8}));
}

INSTANTIATE_TEST_SUITE_P(Commands, LengthOverflow,
                         testing::Values(RefusedCase{"OctaveDoubling", kNoteOn, 55, 100, false},
                                         RefusedCase{"Duplicate", kNoteOn, 84, 100, false},
                                         RefusedCase{"Mirror", kNoteOn, 87, 100, false}),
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
  LoopEngine engine;
  ASSERT_TRUE(engine.initEngine());
  float input = 0.0f;
  float first = 0.0f;
  float second = 0.0f;
  engine.processReplacing(&input, c.channels == 2 ? &input : nullptr, &first, &second, 1,
                          {1.0f, 1.0f, 0.0f});
  engine.handleMidiMessage(kControlChange, 127, c.seconds);
  int32_t length = c.channels * c.seconds * kLoopSampleRate;
  ASSERT_EQ(engine.loopLength, length);

  for (int doubling = 0; doubling < c.doublings; ++doubling) {
    engine.handleMidiMessage(kNoteOn, 55, 100);
    length *= 2;
    ASSERT_EQ(engine.loopLength, length) << "doubling " << doubling + 1;
    ASSERT_TRUE(engine.octaveDown);
    engine.handleMidiMessage(kNoteOn, 36, 100);
    ASSERT_FALSE(engine.octaveDown);
  }
  EXPECT_LE(length, 2 * c.channels * kMaxLoopFrames);
  const EngineState before = stateOf(engine);
  engine.handleMidiMessage(kNoteOn, 55, 100);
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
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarvine::test
