// The loaded instrument played as a host plays it: MIDI event lists through
// the dispatcher and audio blocks through processReplacing.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "host_session.h"

namespace {

constexpr int kOneSecond = 44100;

std::vector<float> silence(std::size_t frames) { return std::vector<float>(frames, 0.0f); }

// The frame of the first sample that is not 0, or -1.
long firstSound(const std::vector<float>& samples) {
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (samples[i] != 0.0f) return static_cast<long>(i);
  return -1;
}

using LoopingPlugin = LoadedPluginTest;

// A 1000-frame phrase is recorded with the pedal down. The silence that follows fills out the rest
// of the first second, so recording plus firstLap is exactly one loop, and secondLap starts at the
// loop's beginning.
TEST_F(LoopingPlugin, APhraseRecordedWithThePedalIsHeardExactlyOneLoopLater) {
  AEffect* effect = create();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(sendMidi(effect, {loopSeconds(1)}), 1);

  std::vector<float> phrase(1000);
  // Samples run from 0.5 up to 0.74975 at frame 999. None of them is 0, so any part of the phrase
  // heard too early would show in firstSound.
  for (std::size_t i = 0; i < phrase.size(); ++i) phrase[i] = 0.5f + static_cast<float>(i) / 4000;
  EXPECT_EQ(sendMidi(effect, {kPedalDown}), 1);
  const Outputs recording = play(effect, phrase);
  EXPECT_EQ(sendMidi(effect, {kPedalUp}), 1);
  // This block is 44100 - 1000 = 43100 frames long, so the recording block and this one add up to
  // exactly one second.
  const Outputs firstLap = play(effect, silence(kOneSecond - phrase.size()));
  const Outputs secondLap = play(effect, silence(kOneSecond));
  const Outputs thirdLap = play(effect, silence(kOneSecond));

  EXPECT_EQ(firstSound(recording.first), -1) << "nothing is heard before one loop";
  EXPECT_EQ(firstSound(firstLap.first), -1);
  // The record gain ramps up from 0 by 0.005 per frame until it passes 1.
  std::vector<float> expected = silence(kOneSecond);
  // This replays the plug-in's gain steps in the same float order, because the vectors are
  // compared exactly. Frame 0 expects 0.005 * 0.5 = 0.0025, and frame 1 expects 0.01 * 0.50025.
  float gain = 0.0f;
  for (std::size_t i = 0; i < phrase.size(); ++i) {
    if (gain < 1.0f) gain += 0.005f;
    expected[i] = gain * phrase[i];
  }
  EXPECT_EQ(secondLap.first, expected);
  EXPECT_EQ(thirdLap.first, expected) << "the loop repeats unchanged";
  // A mono plug-in writes output 1 and copies it into output 2.
  EXPECT_EQ(secondLap.second, secondLap.first) << "mono output is copied to output 2";
  EXPECT_EQ(thirdLap.second, thirdLap.first);
}

// The cases pin value 1 to one second and value 3 to three seconds. Value 0 gives four seconds and
// value 100 gives eight.
TEST_F(LoopingPlugin, ControllerOneTwentySevenSetsTheLoopLengthInSeconds) {
  struct Case {
    unsigned char value;
    long frames;
  };
  const Case cases[] = {
      {1, kOneSecond}, {3, 3 * kOneSecond}, {0, 4 * kOneSecond}, {100, 8 * kOneSecond}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.value));
    // Each case uses a fresh instance, so one case's loop length cannot carry into the next. The
    // close at the end also takes the effect out of openEffects, so TearDown does not close it
    // again.
    AEffect* effect = create();
    ASSERT_NE(effect, nullptr);
    sendMidi(effect, {loopSeconds(c.value), kPedalDown});
    play(effect, {1.0f});
    sendMidi(effect, {kPedalUp});
    // Nine seconds covers the longest case: eight seconds is 352800 frames, under 396900.
    const Outputs heard = play(effect, silence(9 * kOneSecond));
    // The one sample played at frame 0 comes back c.frames later. One frame has already gone by,
    // so it appears at index c.frames - 1 of this block; value 3 gives 132299.
    EXPECT_EQ(firstSound(heard.first), c.frames - 1);
    close(effect);
  }
}

TEST_F(LoopingPlugin, TheSecondInputIsUsedOnlyOnceTheHostConnectsIt) {
  AEffect* effect = create();
  ASSERT_NE(effect, nullptr);
  // Loop mix 0 silences the loop and dry mix 1 passes the inputs, so the outputs show which inputs
  // the plug-in reads.
  effect->setParameter(effect, 1, 0.0f);  // loop mix
  effect->setParameter(effect, 2, 1.0f);  // dry mix: the outputs show the inputs
  const std::vector<float> left{0.25f, 0.5f, 0.75f};
  const std::vector<float> right{-1.0f, -2.0f, -3.0f};

  // Until the host connects input 1, the right channel is ignored and output 2 repeats the left
  // input.
  Outputs mono = play(effect, left, right);
  EXPECT_EQ(mono.first, left);
  EXPECT_EQ(mono.second, left);

  EXPECT_EQ(dispatch(effect, effConnectInput, 1, 1), 1);
  Outputs stereo = play(effect, left, right);
  EXPECT_EQ(stereo.first, left);
  EXPECT_EQ(stereo.second, right);

  EXPECT_EQ(dispatch(effect, effConnectInput, 1, 0), 1);
  // Once input 1 is disconnected again, one input channel is enough for the block.
  mono = play(effect, left);
  EXPECT_EQ(mono.first, left);
  EXPECT_EQ(mono.second, left);
}

TEST_F(LoopingPlugin, AStereoLoopKeepsEachChannelsRecording) {
  AEffect* effect = create();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(dispatch(effect, effConnectInput, 1, 1), 1);
  // Without this block, the loop length set next would count mono frames only.
  play(effect, {0.0f}, {0.0f});  // the first stereo block: lengths now count two channels
  sendMidi(effect, {loopSeconds(1), kPedalDown});
  play(effect, {1.0f}, {2.0f});
  sendMidi(effect, {kPedalUp});

  // The 1.0 and 2.0 recorded at frame 0 return one second later on their own channels, at index
  // kOneSecond - 1.
  const Outputs heard = play(effect, silence(kOneSecond), silence(kOneSecond));

  EXPECT_EQ(firstSound(heard.first), kOneSecond - 1);
  EXPECT_EQ(firstSound(heard.second), kOneSecond - 1);
  // The first recorded frame has record gain 0.005, so 1.0 becomes 0.005 and 2.0 becomes 0.01.
  EXPECT_EQ(heard.first.back(), 0.005f);
  EXPECT_EQ(heard.second.back(), 0.01f);
}

}  // namespace
