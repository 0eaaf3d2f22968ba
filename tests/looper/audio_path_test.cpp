// The audio path: output mix, overdub, gain ramp and fade, position steps.
#include <gtest/gtest.h>

#include <vector>

#include "loop_engine.h"
#include "loop_fixture.h"

namespace quarvine::test {
namespace {

// The gain the ramp has reached after its 200th step, which is written at frame 199. The next
// step, at frame 200, lifts it past 1.0 to kHeldGain. It is given bit for bit so that the
// comparisons need no tolerance.
constexpr float kGainAfter200 = 0x1.ffffe6p-1f;

// One block's buffers; `secondInput` empty means one channel.
struct Block {
  std::vector<float> firstInput;
  std::vector<float> secondInput;
  std::vector<float> firstOutput;
  std::vector<float> secondOutput;

  // Both outputs start filled with -99, so any float the engine leaves unwritten keeps that value
  // and shows up. The second output is sized from the first input because the engine writes it in
  // mono blocks too.
  explicit Block(std::vector<float> first, std::vector<float> second = {})
      : firstInput(std::move(first)),
        secondInput(std::move(second)),
        firstOutput(firstInput.size(), -99.0f),
        secondOutput(firstInput.size(), -99.0f) {}

  // An empty second input is passed as null, which makes the block mono. The tests below fix the
  // order of the levels: the first scales the held float in what is written back, the second
  // scales the held float in the output, and the third scales the dry input.
  void run(LoopEngine& engine, MixLevels levels) {
    engine.processReplacing(firstInput.data(), secondInput.empty() ? nullptr : secondInput.data(),
                            firstOutput.data(), secondOutput.data(),
                            static_cast<int32_t>(firstInput.size()), levels);
  }
};

std::vector<float> constant(size_t frames, float value) {
  return std::vector<float>(frames, value);
}

// With input 1 and feedback 0 every overdubbed float holds the gain it was
// written with, so the loop records the ramp frame by frame.
class GainRamp : public testing::TestWithParam<int32_t> {};

// The loop starts silent and the feedback is 0, so each written float equals the gain alone. In
// stereo both floats of a frame must carry the same gain, which shows that the step is taken once
// per frame, not once per float.
TEST_P(GainRamp, StepsOncePerFrameAndHoldsJustAboveOne) {
  const int32_t channels = GetParam();
  const size_t frames = 1000;
  LoopEngine engine = freshEngine();
  installLoop(engine, constant(frames * static_cast<size_t>(channels), 0.0f), channels);
  changeState(engine, [&](LoopState& s) { s.recording = true; });
  Block block(constant(frames, 1.0f),
              channels == 2 ? constant(frames, 1.0f) : std::vector<float>{});
  block.run(engine, {0.0f, 1.0f, 0.0f});

  float gain = 0.0f;
  for (size_t frame = 0; frame < frames; ++frame) {
    // The model stops stepping at the first gain that is not below 1.0. The engine must hold that
    // value for the rest of the block.
    if (gain < 1.0f) {
      gain += kGainStep;
    }
    for (int32_t channel = 0; channel < channels; ++channel) {
      // The loop is interleaved: channel c of frame f sits at f*channels+c. In stereo the 1000
      // frames fill the 2000-float loop exactly once.
      const size_t index = frame * static_cast<size_t>(channels) + static_cast<size_t>(channel);
      ASSERT_EQ(bitsOf(engine.loopBuffer()[index]), bitsOf(gain))
          << "frame " << frame << " channel " << channel;
    }
  }
  EXPECT_EQ(bitsOf(engine.loopBuffer()[0]), bitsOf(kGainStep));
  EXPECT_EQ(bitsOf(engine.loopBuffer()[199 * channels]), bitsOf(kGainAfter200));
  EXPECT_EQ(bitsOf(engine.loopBuffer()[200 * channels]), bitsOf(kHeldGain));
  // The engine's own gain must also end at the held value, so the next block carries on from it
  // instead of ramping again.
  EXPECT_EQ(bitsOf(engine.loopState().inputGain), bitsOf(kHeldGain));
}

INSTANTIATE_TEST_SUITE_P(Channels, GainRamp, testing::Values(1, 2));

// Recording stays off, as freshEngine leaves it, while the gain starts at kHeldGain. Each frame
// lowers the gain by one step and writes input times gain plus 0.5 times the held 2.0, but only on
// channel 0 and only while the gain is still above 0.
TEST(FadeOut, OverdubsChannelZeroOnlyFor202Frames) {
  const size_t frames = 300;
  LoopEngine engine = freshEngine();
  installLoop(engine, constant(frames * 2, 2.0f), 2);
  changeState(engine, [&](LoopState& s) { s.inputGain = kHeldGain; });
  Block block(constant(frames, 1.0f), constant(frames, 1.0f));
  block.run(engine, {0.5f, 1.0f, 0.0f});

  float gain = kHeldGain;
  for (size_t frame = 0; frame < frames; ++frame) {
    float expected = 2.0f;
    // Starting from kHeldGain, the 202nd subtraction is the first to go below zero and gives
    // kFadeEndGain. That frame, 201, is still written; from frame 202 on the loop keeps its 2.0,
    // and feedback is not applied either.
    if (gain > 0.0f) {
      gain -= kGainStep;
      expected = gain * 1.0f + 0.5f * 2.0f;
    }
    ASSERT_EQ(bitsOf(engine.loopBuffer()[2 * frame]), bitsOf(expected)) << "frame " << frame;
    // During the fade channel 1 is neither overdubbed nor scaled by feedback.
    ASSERT_EQ(engine.loopBuffer()[2 * frame + 1], 2.0f) << "frame " << frame;
  }
  EXPECT_EQ(bitsOf(engine.loopBuffer()[2 * 201]), bitsOf(kFadeEndGain + 1.0f));
  EXPECT_EQ(engine.loopBuffer()[2 * 202], 2.0f);
  // The gain stops at its first negative value instead of going on down, and the next test relies
  // on this.
  EXPECT_EQ(bitsOf(engine.loopState().inputGain), bitsOf(kFadeEndGain));
}

// With the gain already at kFadeEndGain, four blocks of three stereo frames over an odd-length
// loop must leave every float unchanged, even with feedback 0.8. Any feedback write would have
// scaled the stored floats.
TEST(FadeOut, FinishedFadeLeavesTheLoopUntouchedWhateverTheFeedback) {
  LoopEngine engine = freshEngine();
  installLoop(engine, {0.25f, -3.0f, 7.5f, 1e-3f, 0.5f}, 2);
  changeState(engine, [&](LoopState& s) { s.inputGain = kFadeEndGain; });
  const std::vector<float> before = loopContents(engine);
  for (int lap = 0; lap < 4; ++lap) {
    Block block({0.3f, -0.7f, 0.9f}, {0.1f, 0.2f, 0.4f});
    block.run(engine, {0.8f, 1.0f, 0.0f});
  }
  EXPECT_EQ(bitsOf(loopContents(engine)), bitsOf(before));
  EXPECT_EQ(bitsOf(engine.loopState().inputGain), bitsOf(kFadeEndGain));
}

// With feedback 0 and loop mix 1 the output is just the held float. On this length-5 loop, frame i
// plays what frame i-5 wrote: zeros for the first lap, then the input delayed by exactly five
// frames.
TEST(Overdub, FullGainRecordingIsHeardExactlyOneLapLater) {
  const std::vector<float> input{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  LoopEngine engine = freshEngine();
  installLoop(engine, constant(5, 0.0f));
  changeState(engine, [&](LoopState& s) {
    s.recording = true;
    s.inputGain = 1.0f;
  });
  Block block(input);
  block.run(engine, {0.0f, 1.0f, 0.0f});

  for (size_t i = 0; i < input.size(); ++i) {
    EXPECT_EQ(block.firstOutput[i], i < 5 ? 0.0f : input[i - 5]) << "frame " << i;
  }
}

// Two-float loop with all three levels at 1. Frame 0 plays 0 and stores 1, frame 2 plays 1+1=2 and
// stores 2, and so on. Output and loop climb to 4 with no limit applied.
TEST(Overdub, OutputAndLoopAreNeverClamped) {
  LoopEngine engine = freshEngine();
  installLoop(engine, {0.0f, 0.0f});
  changeState(engine, [&](LoopState& s) {
    s.recording = true;
    s.inputGain = 1.0f;
  });
  Block block(constant(8, 1.0f));
  block.run(engine, {1.0f, 1.0f, 1.0f});

  EXPECT_EQ(block.firstOutput, (std::vector<float>{1, 1, 2, 2, 3, 3, 4, 4}));
  EXPECT_EQ(loopContents(engine), (std::vector<float>{4, 4}));
}

TEST(Output, MixesTheOldLoopSampleWithTheDryInput) {
  LoopEngine engine = freshEngine();
  installLoop(engine, {8.0f, 4.0f, -2.0f});
  changeState(engine, [&](LoopState& s) {
    s.recording = true;
    s.inputGain = 1.0f;
  });
  Block block({4.0f, 8.0f, 16.0f});
  block.run(engine, {0.5f, 0.5f, 0.25f});

  // The numbers follow from levels {0.5, 0.5, 0.25}: 0.5*8+0.25*4=5, 0.5*4+0.25*8=4 and
  // 0.5*(-2)+0.25*16=3.
  EXPECT_EQ(block.firstOutput, (std::vector<float>{5.0f, 4.0f, 3.0f}));
  // New loop: input times gain plus half of what it held.
  EXPECT_EQ(loopContents(engine), (std::vector<float>{8.0f, 10.0f, 15.0f}));
}

// Playing a known loop without recording shows the order in which the
// positions are visited; the outputs are (channel 0, channel 1) per frame.
struct StepCase {
  const char* name;
  int32_t channels;
  std::vector<float> loop;
  bool reverse;
  int32_t startPos;
  std::vector<float> firstOutput;
  std::vector<float> secondOutput;
  // The playPos after the block. For example, five mono steps from 2 on a length-4 loop wrap
  // around to 3.
  int32_t endPos;
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

class PositionSteps : public testing::TestWithParam<StepCase> {};

// Silent input, feedback 0 and loop mix 1 make each output exactly the float read. In stereo
// reverse, frame 0 reads position 0 and then wraps to 2, giving (10, 12). Six steps on length 3
// bring playPos back to 0.
TEST_P(PositionSteps, VisitTheLoopAndWrapAtBothEnds) {
  const StepCase& c = GetParam();
  LoopEngine engine = freshEngine();
  installLoop(engine, c.loop, c.channels, c.startPos);
  changeState(engine, [&](LoopState& s) { s.reverse = c.reverse; });
  // There is one frame per expected output value; in stereo each frame consumes two loop
  // positions.
  const size_t frames = c.firstOutput.size();
  Block block(constant(frames, 0.0f),
              c.channels == 2 ? constant(frames, 0.0f) : std::vector<float>{});
  block.run(engine, {0.0f, 1.0f, 0.0f});

  EXPECT_EQ(block.firstOutput, c.firstOutput);
  EXPECT_EQ(block.secondOutput, c.secondOutput);
  EXPECT_EQ(engine.loopState().playPos, c.endPos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PositionSteps,
    testing::Values(
        // Mono: one position per frame, and the second output copies the first.
        StepCase{"MonoForwardWrapsAfterLast",
                 1,
                 {10, 11, 12, 13},
                 false,
                 2,
                 {12, 13, 10, 11, 12},
                 {12, 13, 10, 11, 12},
                 3},
        StepCase{"MonoReverseWrapsBeforeZero",
                 1,
                 {10, 11, 12, 13},
                 true,
                 1,
                 {11, 10, 13, 12, 11},
                 {11, 10, 13, 12, 11},
                 0},
        // Stereo on an odd loop: two positions per frame, and each lap moves
        // the stored floats to the other channel.
        StepCase{
            "StereoForwardOddLength", 2, {10, 11, 12}, false, 0, {10, 12, 11}, {11, 10, 12}, 0},
        StepCase{
            "StereoReverseOddLength", 2, {10, 11, 12}, true, 0, {10, 11, 12}, {12, 10, 11}, 0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Four frames on a length-3 loop leave playPos at 1. The -99 check shows the first output was
// written, and the second output must match it bit for bit.
TEST(Output, MonoBlockCopiesFirstOutputIntoSecond) {
  LoopEngine engine = freshEngine();
  installLoop(engine, {0.5f, -0.25f, 0.125f});
  changeState(engine, [&](LoopState& s) { s.recording = true; });
  Block block({0.3f, 0.6f, -0.9f, 0.1f});
  block.run(engine, {0.9f, 0.7f, 0.4f});

  EXPECT_EQ(engine.loopState().numChannels, 1);
  EXPECT_EQ(bitsOf(block.secondOutput), bitsOf(block.firstOutput));
  EXPECT_NE(block.firstOutput[0], -99.0f);
  EXPECT_EQ(engine.loopState().playPos, 1);
}

// The host may pass the same memory as input and output.
class InPlace : public testing::TestWithParam<int32_t> {};

// Two fresh engines get identical loops and states. One is run with separate buffers and one with
// outputs that alias its inputs; in mono the second output aliases a buffer that the engine fills
// with its copy of the first output. Outputs, loop and playPos must all match exactly.
TEST_P(InPlace, SharedBuffersGiveTheSameResultAsSeparateOnes) {
  const int32_t channels = GetParam();
  const std::vector<float> loop{0.5f, -0.25f, 0.75f, 0.125f, -1.0f};
  const std::vector<float> first{0.3f, 0.6f, -0.9f, 0.1f, 0.2f, -0.4f, 0.8f};
  const std::vector<float> second{-0.5f, 0.7f, 0.2f, -0.3f, 0.9f, 0.05f, -0.6f};
  const MixLevels levels{0.9f, 0.8f, 0.6f};

  LoopEngine separate = freshEngine();
  installLoop(separate, loop, channels);
  changeState(separate, [&](LoopState& s) { s.recording = true; });
  Block block(first, channels == 2 ? second : std::vector<float>{});
  block.run(separate, levels);

  LoopEngine shared = freshEngine();
  installLoop(shared, loop, channels);
  changeState(shared, [&](LoopState& s) { s.recording = true; });
  std::vector<float> firstBuffer = first;
  std::vector<float> secondBuffer = second;
  shared.processReplacing(firstBuffer.data(), channels == 2 ? secondBuffer.data() : nullptr,
                          firstBuffer.data(), secondBuffer.data(),
                          static_cast<int32_t>(first.size()), levels);

  EXPECT_EQ(bitsOf(firstBuffer), bitsOf(block.firstOutput));
  EXPECT_EQ(bitsOf(secondBuffer), bitsOf(block.secondOutput));
  // Comparing the loops as bits makes the overdub written from aliased input count too, not only
  // the output.
  EXPECT_EQ(stateOf(shared).loopBits, stateOf(separate).loopBits);
  EXPECT_EQ(shared.loopState().playPos, separate.loopState().playPos);
}

INSTANTIATE_TEST_SUITE_P(Channels, InPlace, testing::Values(1, 2));

// An empty or negative block only decides the channel count.
struct EmptyBlockCase {
  int32_t frames;
  bool secondInput;
  friend void PrintTo(const EmptyBlockCase& c, std::ostream* os) {
    *os << c.frames << " frames, second input " << c.secondInput;
  }
};

class EmptyBlock : public testing::TestWithParam<EmptyBlockCase> {};

// The installed channel count is the opposite of the one the block implies, so the single expected
// change, numChannels, is visible. For a count of 0 or -1, the loop, positions and gain stay as
// they were and neither output is touched.
TEST_P(EmptyBlock, SetsTheChannelCountAndNothingElse) {
  const EmptyBlockCase& c = GetParam();
  LoopEngine engine = freshEngine();
  installLoop(engine, {1, 2, 3}, c.secondInput ? 1 : 2, 1);
  changeState(engine, [&](LoopState& s) { s.recording = true; });
  EngineState expected = stateOf(engine);
  expected.numChannels = c.secondInput ? 2 : 1;
  // One-float buffers are enough, because no frame may be read or written.
  float input[1] = {1.0f};
  float outputs[2] = {-99.0f, -99.0f};
  engine.processReplacing(input, c.secondInput ? input : nullptr, &outputs[0], &outputs[1],
                          c.frames, {1.0f, 1.0f, 1.0f});

  EXPECT_EQ(stateOf(engine), expected);
  EXPECT_EQ(outputs[0], -99.0f);
  EXPECT_EQ(outputs[1], -99.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyBlock,
                         testing::Values(EmptyBlockCase{0, true}, EmptyBlockCase{0, false},
                                         EmptyBlockCase{-1, true}, EmptyBlockCase{-1, false}));

}  // namespace
}  // namespace quarvine::test
