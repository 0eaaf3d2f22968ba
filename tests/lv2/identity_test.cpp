// The LV2 plug-in plays exactly as the VST 2 plug-in: with events anywhere
// in a block, as the VST 2 plug-in does with its blocks cut where the
// events fall; with every event at frame 0, as the VST 2 plug-in does with
// the same blocks. In place or not, mono or stereo, bit for bit.
#include <gtest/gtest.h>

#include <string>

#include "lv2_fixture.h"
#include "performance.h"

namespace quarvine::lv2test {
namespace {

struct IdentityCase {
  const char* name;
  int32_t numInputs;
  bool inPlace;
  bool eventsAtFrameZero;
  friend void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }
};

class Identity : public Lv2PluginTest, public testing::WithParamInterface<IdentityCase> {};

TEST_P(Identity, TheLv2PluginPlaysTheVstPluginsBits) {
  const IdentityCase& c = GetParam();
  for (const uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Performance performance = makePerformance(seed, c.numInputs, c.eventsAtFrameZero);

    AEffect* effect = vstInstance(c.numInputs);
    ASSERT_NE(effect, nullptr);
    const Rendered expected = playVst(effect, performance);

    Lv2Instance instance(lv2Plugin(c.numInputs), 48000.0, urids);
    ASSERT_TRUE(instance.valid());
    instance.activate();
    const Rendered played = playLv2(instance, urids, performance, c.inPlace);
    instance.deactivate();

    EXPECT_EQ(firstDifference(played.first, expected.first), -1) << "first output";
    EXPECT_EQ(firstDifference(played.second, expected.second), -1) << "second output";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Identity,
    testing::Values(IdentityCase{"MonoEventsAtFrames", 1, false, false},
                    IdentityCase{"MonoEventsAtFramesInPlace", 1, true, false},
                    IdentityCase{"StereoEventsAtFrames", 2, false, false},
                    IdentityCase{"StereoEventsAtFramesInPlace", 2, true, false},
                    IdentityCase{"MonoEventsAtFrameZero", 1, false, true},
                    IdentityCase{"StereoEventsAtFrameZeroInPlace", 2, true, true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
}  // namespace quarvine::lv2test
