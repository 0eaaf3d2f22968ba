// run() is called on the host's audio thread: no block of it, whatever MIDI
// command it carries, may allocate, release, map memory or meet a fresh
// page, from a new instance's first block on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_thread_cost.h"
#include "command_steps.h"
#include "lv2_fixture.h"
#include "lv2_ports.h"

namespace quarvine::lv2test {
namespace {

using audio_thread::kNothing;
using audio_thread::Measured;
using command_steps::kSteps;
using command_steps::Step;

// One instance with its buffers, every port connected.
class Connected {
 public:
  Connected(const LV2_Descriptor* plugin, UridMap& urids, int32_t numInputs)
      : instance(plugin, 48000.0, urids), midiIn(urids) {
    if (!instance.valid()) return;
    for (int32_t index = 0; index < facts::kNumParams; ++index) {
      levels[index] = facts::kParameters[index].defaultValue;
      instance.connect(lv2::kFirstParameterPort + static_cast<uint32_t>(index), &levels[index]);
    }
    instance.connect(lv2::kMidiPort, midiIn.sequence());
    instance.connect(lv2::kFirstOutputPort, first.data());
    instance.connect(lv2::kSecondOutputPort, second.data());
    instance.connect(lv2::kFirstInputPort, left.data());
    if (numInputs == 2) instance.connect(lv2::kSecondInputPort, right.data());
    instance.activate();
  }

  // The next block's events: the step's message in its middle, or none.
  void load(const Step* step) {
    midiIn.clear();
    if (step != nullptr) midiIn.add({kFrames / 2, {step->status, step->data1, step->data2}});
  }
  void run() { instance.run(kFrames); }

  static constexpr uint32_t kFrames = 512;
  Lv2Instance instance;
  MidiSequence midiIn;
  float levels[facts::kNumParams] = {};
  std::vector<float> left = std::vector<float>(kFrames, 0.25f);
  std::vector<float> right = std::vector<float>(kFrames, -0.25f);
  std::vector<float> first = std::vector<float>(kFrames);
  std::vector<float> second = std::vector<float>(kFrames);
};

class AudioThread : public Lv2PluginTest, public testing::WithParamInterface<int32_t> {};

TEST_P(AudioThread, NoRunAllocatesReleasesOrMeetsAFreshPageWhateverItsEvents) {
  const int32_t numInputs = GetParam();
  // The code has run before, in another instance, as in any session where
  // the host has played: what is measured is the new instance's memory.
  {
    Connected warm(lv2Plugin(numInputs), urids, numInputs);
    ASSERT_TRUE(warm.instance.valid());
    warm.run();
    for (const Step& step : kSteps) {
      warm.load(&step);
      warm.run();
    }
  }

  Connected looper(lv2Plugin(numInputs), urids, numInputs);
  ASSERT_TRUE(looper.instance.valid());
  const Measured firstBlock;
  looper.run();
  EXPECT_EQ(firstBlock.cost(), kNothing) << "in the first block";
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    looper.load(&step);
    const Measured block;
    looper.run();
    EXPECT_EQ(block.cost(), kNothing);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, AudioThread, testing::Values(1, 2), [](const auto& paramInfo) {
  return std::string(paramInfo.param == 2 ? "Stereo" : "Mono");
});

}  // namespace
}  // namespace quarvine::lv2test
