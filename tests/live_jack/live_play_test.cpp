// quarvine-live played live through a JACK server: a recorded phrase comes
// back one loop later, every command acts at the frame its event was sent
// on, and the output equals the offline render of the same input and
// events, bit for bit.
#include <gtest/gtest.h>

#include "live_fixture.h"
#include "midi_map.h"

namespace quarvine::testing {
namespace {

namespace midi = quarvine::midi;

std::vector<TimedMessage> performance() {
  const uint8_t cc = midi::kControlChange;
  const uint8_t on = midi::kNoteOn;
  return {
      {0, {cc, midi::kLoopSecondsController, 1}},    {1000, {cc, midi::kSustainController, 127}},
      {25000, {cc, midi::kSustainController, 0}},    {60000, {on, midi::kReverseNote, 100}},
      {75001, {on, midi::kSetMarkNote, 100}},        {90017, {on, midi::kOctaveNote, 100}},
      {110000, {on, midi::kRecallMarkNote, 100}},    {120063, {on, midi::kDuplicateNote, 100}},
      {135000, {on, midi::kMirrorNote, 100}},        {150000, {on, midi::kReverseMixNote, 100}},
      {160031, {on, midi::kFoldNote, 100}},          {170000, {on, midi::kClearNote, 100}},
      {175000, {cc, midi::kSustainController, 127}}, {185000, {cc, midi::kSustainController, 0}}};
}

class LivePlay : public LiveTest, public ::testing::WithParamInterface<int> {};

TEST_P(LivePlay, PlaysAsTheOfflineRenderFrameForFrame) {
  const int channels = GetParam();
  // The input is heard too, so that any frame out of place shows at once.
  ASSERT_NO_FATAL_FAILURE(startLooper(channels, {"-p", "Dry Mix=0.5"}));
  ASSERT_NO_FATAL_FAILURE(
      playAndCompare(phrase(channels, 200000), performance(), performance(), 0.5f));
}

// A foot controller that sends controller 80, mapped to the record pedal,
// records exactly as the sustain pedal does.
TEST_F(LiveTest, AControllerMappedToRecordPlaysAsTheSustainPedal) {
  ASSERT_NO_FATAL_FAILURE(startLooper(1, {"--map", "cc80=record"}));
  std::vector<TimedMessage> pedal = performance();
  std::vector<TimedMessage> footController = pedal;
  for (TimedMessage& event : footController) {
    if (event.bytes[0] == midi::kControlChange && event.bytes[1] == midi::kSustainController) {
      event.bytes[1] = 80;
    }
  }
  ASSERT_NO_FATAL_FAILURE(play(phrase(1, 200000), footController));
  // The input is not heard: the first sound is the phrase, one loop after
  // the pedal went down.
  ASSERT_EQ(firstSoundOffline(pedal), 1000 + 44100);
  expectOnTime("the phrase's return", firstSoundLive(), 1000 + 44100);
  expectOfflineRender(pedal, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Channels, LivePlay, ::testing::Values(1, 2), [](const auto& paramInfo) {
  return std::string(paramInfo.param == 2 ? "Stereo" : "Mono");
});

}  // namespace
}  // namespace quarvine::testing
