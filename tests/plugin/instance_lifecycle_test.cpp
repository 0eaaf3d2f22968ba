// An instance from creation to close: what construction sets up, what it asks
// of the host, and that a refused or closed instance leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "counted_allocation.h"
#include "instrument_fixture.h"

namespace {

// Checks shared by instances made through the entry point and made directly: program 0 with its
// default values, an allocated loop of 176400 silent samples, and a loop state at rest.
void expectInitialState(FeedbackLooper& looper) {
  EXPECT_EQ(looper.getProgram(), 0);
  EXPECT_EQ(looper.getParameter(kFeedback), 0.95f);
  EXPECT_EQ(looper.getParameter(kLoopMix), 1.0f);
  EXPECT_EQ(looper.getParameter(kDryMix), 0.0f);

  const quarvine::LoopEngine& engine = looper.loopEngine();
  ASSERT_NE(engine.loopBuffer(), nullptr);
  EXPECT_EQ(engine.loopLength(), 176400);
  EXPECT_TRUE(std::all_of(engine.loopBuffer(), engine.loopBuffer() + engine.loopLength(),
                          [](float sample) { return sample == 0.0f; }));
  EXPECT_EQ(engine.loopState().playPos, 0);
  EXPECT_EQ(engine.loopState().markPos, 0);
  EXPECT_EQ(engine.loopState().inputGain, 0.0f);
  EXPECT_EQ(engine.loopState().numChannels, 1);
  EXPECT_FALSE(engine.loopState().recording);
  EXPECT_FALSE(engine.loopState().reverse);
  EXPECT_FALSE(engine.loopState().octaveDown);
}

using InstanceLifecycle = InstrumentTest;

TEST_F(InstanceLifecycle, NewInstanceTellsItsIdentityAndHoldsProgramZeroAndASilentLoop) {
  EXPECT_EQ(record->magic, kEffectMagic);
  EXPECT_EQ(record->numPrograms, 32);
  EXPECT_EQ(record->numParams, 3);
  EXPECT_EQ(record->numInputs, 1);
  EXPECT_EQ(record->numOutputs, 2);
  EXPECT_EQ(record->flags, effFlagsCanReplacing);
  EXPECT_EQ(record->uniqueID, facts::kUniqueId);
  EXPECT_EQ(record->version, 1);
  // The record's object points back at the instance through its AudioEffect base.
  EXPECT_EQ(record->object, static_cast<AudioEffect*>(looper));
  expectInitialState(*looper);
  // FakeHost records requests from the reset in SetUp on.
  EXPECT_TRUE(FakeHost::requests.empty()) << "construction asks the host nothing";
}

// Made with a null host callback and an engine from LoopEngine::create: the flags stay 0 and the
// unique ID is the default four-character code, unlike the entry-point instance, while the state
// is the same.
TEST(InstanceWithoutHost, KeepsTheDefaultIdentityAndFlagsAndOtherwiseTheSameState) {
  std::optional<quarvine::LoopEngine> engine = quarvine::LoopEngine::create();
  ASSERT_TRUE(engine);
  FeedbackLooper looper(nullptr, std::move(*engine));
  const AEffect* record = looper.getAeffect();
  EXPECT_EQ(record->flags, 0);
  EXPECT_EQ(record->uniqueID, fourCharCode('N', 'o', 'E', 'f'));
  EXPECT_EQ(record->numInputs, 1);
  EXPECT_EQ(record->numOutputs, 2);
  expectInitialState(looper);
}

// On, off, on: each of the two resumes (value 1) makes one wantMidi request, and the suspend makes
// none.
TEST_F(InstanceLifecycle, EveryResumeAsksTheHostForMidiAndSuspendAsksNothing) {
  dispatch(effMainsChanged, 0, 1);
  dispatch(effMainsChanged, 0, 0);
  dispatch(effMainsChanged, 0, 1);

  ASSERT_EQ(FakeHost::requests.size(), 2u);
  for (const HostRequest& request : FakeHost::requests) {
    EXPECT_EQ(request.effect, record);
    EXPECT_EQ(request.opcode, audioMasterWantMidi);
    EXPECT_EQ(request.index, 0);
    EXPECT_EQ(request.value, 1);
    EXPECT_EQ(request.ptr, nullptr);
    EXPECT_EQ(request.opt, 0.0f);
  }
}

TEST_F(InstanceLifecycle, RateAndBlockSizeChangesLeaveTheLoopAsItIs) {
  // The sample rate goes in opt and the block size in value.
  dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
  dispatch(effSetBlockSize, 0, 64);
  // The combined request answers 1, and the last rate and size are the ones kept; the loop is
  // unchanged.
  EXPECT_EQ(dispatch(effSetBlockSizeAndSampleRate, 0, 32, nullptr, 22050.0f), 1);
  EXPECT_EQ(looper->getSampleRate(), 22050.0f);
  EXPECT_EQ(looper->getBlockSize(), 32);
  expectInitialState(*looper);
}

// liveBlocks counts the blocks still allocated; returning to the count from before creation shows
// that close released every block the instance took.
TEST(InstanceRelease, CloseAnswersOneAndReleasesEverythingTheInstanceHeld) {
  const long before = counted_allocation::liveBlocks();
  AudioEffect* instance = createEffectInstance(FakeHost::callback);
  ASSERT_NE(instance, nullptr);
  EXPECT_GT(counted_allocation::liveBlocks(), before);

  AEffect* record = instance->getAeffect();
  EXPECT_EQ(record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f), 1);
  EXPECT_EQ(counted_allocation::liveBlocks(), before);
}

// No half-built instance reaches a host: whichever block is missing, the
// instance is refused and what was already made is released.
TEST(InstanceRelease, AnInstanceMissingAnyOfItsBlocksIsRefusedLeavingNothing) {
  // Each case arms one failure: the array allocation of the loop's storage or the object
  // allocation of the instance.
  struct Case {
    const char* missing;
    int objectAllocation;
    int arrayAllocation;
  };
  const Case cases[] = {
      {"the loop's storage", 0, 1},
      {"the instance itself", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    // Clears the requests of the previous case, so the check after creation sees only this one.
    FakeHost::reset(1);
    const long before = counted_allocation::liveBlocks();
    counted_allocation::failObjectAllocation(c.objectAllocation);
    counted_allocation::failArrayAllocation(c.arrayAllocation);

    AudioEffect* instance = createEffectInstance(FakeHost::callback);

    // Confirms that the armed failure was reached, so the null result comes from it.
    EXPECT_TRUE(counted_allocation::armedFailuresHappened());
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(counted_allocation::liveBlocks(), before);
    EXPECT_TRUE(FakeHost::requests.empty());
    // Passing 0 disarms both, so later cases and tests allocate normally.
    counted_allocation::failObjectAllocation(0);
    counted_allocation::failArrayAllocation(0);
  }
}

}  // namespace
