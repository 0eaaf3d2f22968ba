// The instrument declares one input and reads a second one only once the host
// has connected it; until then every block is one channel, and a host may
// pass an input array of a single entry.
#include <gtest/gtest.h>

#include <vector>

#include "instrument_fixture.h"

namespace {

// Fixture for how the instrument treats its second input, with each test starting from a fresh
// instance that InstrumentTest::SetUp prepares.
class SecondInput : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    // With Dry Mix at 1 and Loop Mix at 0, the tests expect each output to equal an input sample
    // for sample, so what is heard shows which input was read.
    setParameter(kDryMix, 1.0f);
    setParameter(kLoopMix, 0.0f);
  }

  // One block from a host that passes a single input pointer.
  void playOneInput() {
    // A single-entry array: the instrument must not read inputs[1] while the second input is
    // unconnected.
    float* inputs[1] = {left};
    float* outputs[2] = {outLeft, outRight};
    record->processReplacing(record, inputs, outputs, kFrames);
  }

  void playTwoInputs(float* second) {
    float* inputs[2] = {left, second};
    float* outputs[2] = {outLeft, outRight};
    record->processReplacing(record, inputs, outputs, kFrames);
  }

  std::vector<float> heardLeft() const { return {outLeft, outLeft + kFrames}; }
  std::vector<float> heardRight() const { return {outRight, outRight + kFrames}; }

  static constexpr int kFrames = 4;
  float left[kFrames] = {0.25f, 0.5f, 0.75f, 1.0f};
  float right[kFrames] = {-1.0f, -2.0f, -3.0f, -4.0f};
  float outLeft[kFrames] = {};
  float outRight[kFrames] = {};
  // These copies are built from left and right, which are declared above them and so are
  // initialized first.
  const std::vector<float> kLeft{left, left + kFrames};
  const std::vector<float> kRight{right, right + kFrames};
};

TEST_F(SecondInput, UntilConnectedBlocksAreOneChannelCopiedToBothOutputs) {
  playOneInput();
  EXPECT_EQ(looper->loopEngine().loopState().numChannels, 1);
  EXPECT_EQ(looper->loopEngine().loopState().playPos, kFrames);
  EXPECT_EQ(heardLeft(), kLeft);
  EXPECT_EQ(heardRight(), kLeft);

  // Even when the host passes a second pointer, an unconnected input two is not read: the block
  // stays mono and the right output repeats the left.
  playTwoInputs(right);
  EXPECT_EQ(looper->loopEngine().loopState().numChannels, 1);
  EXPECT_EQ(heardRight(), kLeft);
}

TEST_F(SecondInput, ConnectingInputTwoMakesBlocksStereoAndDisconnectingEndsIt) {
  EXPECT_EQ(dispatch(effConnectInput, 1, 1), 1);
  playTwoInputs(right);
  EXPECT_EQ(looper->loopEngine().loopState().numChannels, 2);
  // With two channels playPos counts samples of both, so 4 frames advance it by 8.
  EXPECT_EQ(looper->loopEngine().loopState().playPos, 2 * kFrames);
  EXPECT_EQ(heardLeft(), kLeft);
  EXPECT_EQ(heardRight(), kRight);

  // Disconnecting also answers 1, and the next one-input block is mono again.
  EXPECT_EQ(dispatch(effConnectInput, 1, 0), 1);
  playOneInput();
  EXPECT_EQ(looper->loopEngine().loopState().numChannels, 1);
  EXPECT_EQ(heardRight(), kLeft);
}

TEST_F(SecondInput, AConnectedSecondInputThatTheHostLeavesEmptyIsOneChannel) {
  dispatch(effConnectInput, 1, 1);
  // A null second pointer falls back to mono even though input two is connected.
  playTwoInputs(nullptr);
  EXPECT_EQ(looper->loopEngine().loopState().numChannels, 1);
  EXPECT_EQ(heardRight(), kLeft);
}

TEST_F(SecondInput, ConnectingAnyOtherInputChangesNothing) {
  // Only index 1 is the second input; 0, 2 and -1 are each accepted but leave the blocks mono.
  for (VstInt32 index : {0, 2, -1}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(dispatch(effConnectInput, index, 1), 1);
    playOneInput();
    EXPECT_EQ(looper->loopEngine().loopState().numChannels, 1);
  }
}

TEST_F(SecondInput, TheAccumulatingEntryTouchesNeitherOutputsNorLoop) {
  dispatch(effConnectInput, 1, 1);
  float* inputs[2] = {left, right};
  float* outputs[2] = {outLeft, outRight};
  // The accumulating process entry is expected to leave outputs at zero and the loop position at
  // 0, even with two connected inputs.
  record->process(record, inputs, outputs, kFrames);
  EXPECT_EQ(heardLeft(), std::vector<float>(kFrames, 0.0f));
  EXPECT_EQ(heardRight(), std::vector<float>(kFrames, 0.0f));
  EXPECT_EQ(looper->loopEngine().loopState().playPos, 0);
  EXPECT_EQ(looper->loopEngine().loopState().numChannels, 1);
}

}  // namespace
