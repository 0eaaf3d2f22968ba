// Hosts call the event entry and processReplacing on their audio thread.
// No MIDI command and no block may allocate, release or meet a fresh page
// there, from the first command on a new instance up to the largest loop
// each command allows. Counted: every allocation and release through
// operator new, every call that maps or unmaps memory, and, where the kernel
// counts them, the thread's page faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "audio_thread_cost.h"
#include "command_steps.h"
#include "counted_mapping.h"
#include "instrument_fixture.h"
#include "loop_engine.h"

namespace {

using audio_thread::AudioThreadCost;
using audio_thread::kCountsPageFaults;
using audio_thread::kNothing;
using audio_thread::Measured;
using command_steps::kSteps;
using command_steps::Step;

class AudioThread : public InstrumentTest, public testing::WithParamInterface<bool> {
 protected:
  // One event list of the step's MIDI event, as a host sends it.
  static MidiEventList eventsOf(const Step& step) {
    return MidiEventList({{step.status, step.data1, step.data2}});
  }

  void playBlock(AEffect* effect) {
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {first.data(), second.data()};
    effect->processReplacing(effect, inputs, outputs, static_cast<VstInt32>(left.size()));
  }

  std::vector<float> left = std::vector<float>(512, 0.25f);
  std::vector<float> right = std::vector<float>(512, -0.25f);
  std::vector<float> first = std::vector<float>(512);
  std::vector<float> second = std::vector<float>(512);
};

TEST_P(AudioThread, NoCommandOrBlockAllocatesReleasesOrMeetsAFreshPage) {
  const bool stereo = GetParam();
  const int32_t channels = stereo ? 2 : 1;
  // The code has run before, in another instance, as in any session where
  // the host has played: what is measured is the new instance's memory.
  {
    AudioEffect* warm = createEffectInstance(FakeHost::callback);
    ASSERT_NE(warm, nullptr);
    AEffect* effect = warm->getAeffect();
    if (stereo) effect->dispatcher(effect, effConnectInput, 1, 1, nullptr, 0.0f);
    playBlock(effect);
    for (const Step& step : kSteps) {
      eventsOf(step).sendTo(effect);
      playBlock(effect);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  }

  // The room for stereo is there from creation: connecting the second
  // input, which a host may do while blocks play, prepares nothing.
  if (stereo) {
    const Measured connecting;
    dispatch(effConnectInput, 1, 1);
    EXPECT_EQ(connecting.cost(), kNothing) << "in connecting the second input";
  }
  dispatch(effMainsChanged, 0, 1);

  // The first block: from here on loop lengths count the block's channels.
  const Measured firstBlock;
  playBlock(record);
  EXPECT_EQ(firstBlock.cost(), kNothing);

  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    MidiEventList list = eventsOf(step);
    const Measured events;
    EXPECT_EQ(list.sendTo(record), 1);
    const AudioThreadCost eventCost = events.cost();
    const Measured block;
    playBlock(record);
    const AudioThreadCost blockCost = block.cost();

    EXPECT_EQ(looper->loopEngine().loopLength(), channels * step.lengthAfter);
    EXPECT_EQ(eventCost, kNothing) << "in the event call";
    EXPECT_EQ(blockCost, kNothing) << "in the block after it";
  }
  if (!kCountsPageFaults) std::printf("page faults not counted on this platform\n");
  if (!counted_mapping::kCounted) std::printf("mappings not counted on this platform\n");
}

INSTANTIATE_TEST_SUITE_P(Channels, AudioThread, testing::Values(false, true),
                         [](const auto& paramInfo) {
                           return std::string(paramInfo.param ? "Stereo" : "Mono");
                         });

}  // namespace
