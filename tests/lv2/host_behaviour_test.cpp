// What LV2 hosts do that the plug-in must take: both plug-ins found by
// index and URI, no instance without the URID map, a restart forgetting the
// loop, several instances at once, ports left unconnected, and events of
// other types in the MIDI sequence.
#include <gtest/gtest.h>

#include <lv2/urid/urid.h>

#include <cstring>
#include <vector>

#include "float_control.h"
#include "lv2_fixture.h"
#include "lv2_ports.h"
#include "performance.h"

namespace quarvine::lv2test {
namespace {

namespace midi = facts::midi;

using Lv2Host = Lv2PluginTest;

TEST_F(Lv2Host, TheLibraryOffersTheMonoAndTheStereoPluginAndNothingMore) {
  ASSERT_NE(lv2Library.descriptorAt(0), nullptr);
  ASSERT_NE(lv2Library.descriptorAt(1), nullptr);
  EXPECT_STREQ(lv2Library.descriptorAt(0)->URI, facts::kLv2Plugins[0].uri);
  EXPECT_STREQ(lv2Library.descriptorAt(1)->URI, facts::kLv2Plugins[1].uri);
  EXPECT_EQ(lv2Library.descriptorAt(2), nullptr);
}

TEST_F(Lv2Host, WithoutTheUridMapThereIsNoInstance) {
  const LV2_Feature* const none[] = {nullptr};
  for (const int32_t inputs : {1, 2}) {
    const LV2_Descriptor* plugin = lv2Plugin(inputs);
    EXPECT_EQ(plugin->instantiate(plugin, 48000.0, "", none), nullptr);
  }
}

// One second of a phrase recorded into a one-second loop, then a second of
// silence in which only the loop is heard.
Performance phraseThenSilence(int32_t numInputs) {
  Performance performance = makePerformance(9, numInputs, false);
  performance.blocks.clear();
  PerformedBlock record{44100, {}, {}};
  record.events.push_back({0, {midi::kControlChange, midi::kLoopSecondsController, 1}});
  record.events.push_back({0, {midi::kControlChange, midi::kSustainController, 127}});
  record.events.push_back({44099, {midi::kControlChange, midi::kSustainController, 0}});
  performance.blocks.push_back(record);
  performance.blocks.push_back({44100 / numInputs, {}, {}});
  for (auto& channel : performance.input) {
    if (channel.empty()) continue;
    channel.resize(44100 + 44100 / static_cast<std::size_t>(numInputs), 0.0f);
  }
  return performance;
}

bool heardAnything(const std::vector<float>& samples, std::size_t from) {
  for (std::size_t i = from; i < samples.size(); ++i) {
    if (samples[i] != 0.0f) return true;
  }
  return false;
}

TEST_F(Lv2Host, ActivatingAgainForgetsTheLoop) {
  for (const int32_t inputs : {1, 2}) {
    SCOPED_TRACE(inputs);
    const Performance performance = phraseThenSilence(inputs);
    for (const bool restart : {false, true}) {
      Lv2Instance instance(lv2Plugin(inputs), 48000.0, urids);
      ASSERT_TRUE(instance.valid());
      instance.activate();
      Lv2Player player(instance, urids, performance, false);
      player.step();
      if (restart) {
        instance.deactivate();
        instance.activate();
      }
      player.step();
      EXPECT_EQ(heardAnything(player.result().first, 44100), !restart);
    }
  }
}

TEST_F(Lv2Host, InstancesPlayingAtOnceShareNothing) {
  const Performance mono = makePerformance(5, 1, false);
  const Performance stereo = makePerformance(6, 2, false);
  Lv2Instance monoAlone(lv2Plugin(1), 48000.0, urids);
  Lv2Instance stereoAlone(lv2Plugin(2), 48000.0, urids);
  monoAlone.activate();
  stereoAlone.activate();
  const Rendered monoExpected = playLv2(monoAlone, urids, mono, false);
  const Rendered stereoExpected = playLv2(stereoAlone, urids, stereo, false);

  Lv2Instance a(lv2Plugin(1), 48000.0, urids);
  Lv2Instance b(lv2Plugin(2), 48000.0, urids);
  // A third, made and started between them, must not touch their loops.
  Lv2Instance idle(lv2Plugin(2), 48000.0, urids);
  a.activate();
  b.activate();
  idle.activate();
  Lv2Player first(a, urids, mono, false);
  Lv2Player second(b, urids, stereo, true);
  for (bool playing = true; playing;) {
    playing = first.step();
    playing = second.step() || playing;
  }
  EXPECT_EQ(firstDifference(first.result().first, monoExpected.first), -1);
  EXPECT_EQ(firstDifference(second.result().first, stereoExpected.first), -1);
  EXPECT_EQ(firstDifference(second.result().second, stereoExpected.second), -1);
}

// Subnormals are flushed inside each run only: the host's modes, rounding
// included, are there again after every run, whatever its events did.
TEST_F(Lv2Host, EveryRunGivesTheHostsFloatingPointModesBack) {
  using namespace float_control;
  if (!kHasControlRegister) GTEST_SKIP() << "no known floating-point control register";
  const unsigned own = readControl();
  const unsigned host = kPlainControl | kTowardZero;
  const Performance performance = makePerformance(8, 2, false);
  Lv2Instance instance(lv2Plugin(2), 48000.0, urids);
  instance.activate();
  Lv2Player player(instance, urids, performance, false);
  int changed = 0;
  for (bool more = true; more;) {
    writeControl(host);
    more = player.step();
    if ((readControl() & kControlBits) != (host & kControlBits)) ++changed;
  }
  writeControl(own);
  EXPECT_EQ(changed, 0);
}

// A run without its audio buffers plays nothing, so the loop stays where
// it was; an event of another type is skipped, though its bytes would
// reverse the loop if they were read as MIDI.
TEST_F(Lv2Host, UnconnectedAudioAndEventsOfOtherTypesChangeNothing) {
  const Performance performance = makePerformance(7, 1, false);
  std::vector<float> in(64, 0.5f), out(64);
  MidiSequence none(urids);
  MidiSequence other(urids);
  other.addOther(0, urids.map("urn:quarvine:test:not-midi"),
                 {midi::kNoteOn, midi::kReverseNote, 100});

  auto playAfterLead = [&](bool oddities) {
    Lv2Instance instance(lv2Plugin(1), 48000.0, urids);
    instance.activate();
    if (oddities) {
      instance.connect(lv2::kMidiPort, other.sequence());
      instance.run(64);
    }
    instance.connect(lv2::kMidiPort, (oddities ? other : none).sequence());
    instance.connect(lv2::kFirstInputPort, in.data());
    instance.connect(lv2::kFirstOutputPort, out.data());
    instance.connect(lv2::kSecondOutputPort, out.data());
    instance.run(64);
    return playLv2(instance, urids, performance, false);
  };
  const Rendered expected = playAfterLead(false);
  const Rendered played = playAfterLead(true);
  EXPECT_EQ(firstDifference(played.first, expected.first), -1);
}

}  // namespace
}  // namespace quarvine::lv2test
