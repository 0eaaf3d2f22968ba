// A new engine, the state that initEngine sets up, and restoring a loop
// given whole.
#include <gtest/gtest.h>

#include <vector>

#include "loop_engine.h"
#include "loop_fixture.h"

namespace quarvine::test {
namespace {

// The state after create or initEngine: a silent loop of 176400 floats, both positions at 0, zero
// gain, every flag off and one channel.
void expectInitialState(const LoopEngine& engine) {
  EXPECT_EQ(engine.loopLength(), 176400);
  EXPECT_EQ(loopContents(engine), std::vector<float>(176400, 0.0f));
  const LoopState& state = engine.loopState();
  EXPECT_EQ(state.playPos, 0);
  EXPECT_EQ(state.markPos, 0);
  EXPECT_EQ(state.inputGain, 0.0f);
  EXPECT_FALSE(state.recording);
  EXPECT_FALSE(state.reverse);
  EXPECT_FALSE(state.octaveDown);
  EXPECT_EQ(state.numChannels, 1);
}

TEST(InitEngine, ANewEngineHoldsFourSecondsOfSilenceAtRest) {
  const LoopEngine engine = freshEngine();
  expectInitialState(engine);
  // The storage is larger than the initial loop; the capacity tests elsewhere grow loops into it.
  EXPECT_EQ(engine.loopStorageFloats(), 4 * kMaxLoopFrames);
}

TEST(InitEngine, ResetsEveryFieldAndSilencesTheLoopInTheSameStorage) {
  LoopEngine engine = freshEngine();
  const float* const storage = engine.loopBuffer();
  // The installed loop is longer than the initial one, stereo, with nonzero positions. initEngine
  // must therefore shrink the length, reset every field and silence the floats, while the pointer
  // check shows it keeps the same storage.
  installLoop(engine, std::vector<float>(2 * 176400 + 3, 0.5f), 2, 7, 5);
  changeState(engine, [&](LoopState& s) {
    s.recording = true;
    s.reverse = true;
    s.octaveDown = true;
    s.inputGain = 0.5f;
  });
  engine.initEngine();
  expectInitialState(engine);
  EXPECT_EQ(engine.loopBuffer(), storage);
}

// A saved loop comes back only where the engine could have made it: within
// the storage, one or two channels, both positions inside the loop.
TEST(Restore, RefusesALoopTheEngineCouldNotHoldAndChangesNothing) {
  struct Case {
    const char* name;
    int32_t length;
    LoopState state;
  };
  // A default state moved to positions that are valid on a length-4 loop, so each case below
  // breaks one rule.
  LoopState inside;
  inside.playPos = 2;
  inside.markPos = 1;
  const auto with = [&](auto edit) {
    LoopState state = inside;
    edit(state);
    return state;
  };
  const Case cases[] = {
      {"empty loop", 0, LoopState{}},
      {"beyond the storage", 4 * kMaxLoopFrames + 1, inside},
      {"no channel", 4, with([](LoopState& s) { s.numChannels = 0; })},
      {"three channels", 4, with([](LoopState& s) { s.numChannels = 3; })},
      {"play position at the end", 4, with([](LoopState& s) { s.playPos = 4; })},
      {"negative play position", 4, with([](LoopState& s) { s.playPos = -1; })},
      {"mark at the end", 4, with([](LoopState& s) { s.markPos = 4; })},
      {"negative mark", 4, with([](LoopState& s) { s.markPos = -1; })},
  };
  LoopEngine engine = freshEngine();
  installLoop(engine, {1, 2, 4, 8}, 2, 3, 1);
  const EngineState before = stateOf(engine);
  // Sized for the largest case so that reading the source never runs past its end; only the length
  // argument decides what is checked.
  const std::vector<float> floats(4 * kMaxLoopFrames + 1, 0.25f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(engine.restore(floats.data(), c.length, c.state));
    EXPECT_EQ(stateOf(engine), before);
    // restoreState takes no floats and checks against the current length of 4, so it is tried only
    // on cases of that length.
    if (c.length == 4) {
      EXPECT_FALSE(engine.restoreState(c.state));
      EXPECT_EQ(stateOf(engine), before);
    }
  }
}

TEST(Restore, TakesOverTheLoopAndItsStateInTheEnginesStorage) {
  LoopEngine engine = freshEngine();
  const float* const storage = engine.loopBuffer();
  LoopState state;
  state.inputGain = 0.75f;
  state.playPos = 4;
  state.markPos = 0;
  state.recording = true;
  state.reverse = true;
  state.octaveDown = true;
  state.numChannels = 2;
  const std::vector<float> floats = {1, 2, 3, 4, 5};
  ASSERT_TRUE(engine.restore(floats.data(), 5, state));

  EXPECT_EQ(loopContents(engine), floats);
  EXPECT_EQ(engine.loopBuffer(), storage);
  // In EngineState order: the same storage, the five floats, gain 0.75, playPos 4, markPos 0,
  // length 5, three flags set and two channels. This shows that an odd length with two channels is
  // accepted.
  EngineState expected{storage, bitsOf(floats), bitsOf(0.75f), 4, 0, 5, true, true, true, 2};
  EXPECT_EQ(stateOf(engine), expected);
  // Its own floats, as a tool may pass them back.
  ASSERT_TRUE(engine.restore(engine.loopBuffer() + 1, 3, LoopState{}));
  EXPECT_EQ(loopContents(engine), (std::vector<float>{2, 3, 4}));
}

}  // namespace
}  // namespace quarvine::test
