// The instrument's MIDI entry, where a message's bytes are read: the
// channel bits are cleared, and data bytes from 128 to 255 read as negative.
#include <gtest/gtest.h>

#include <cstdint>

#include "instrument_fixture.h"

namespace quarvine::test {
namespace {

class MidiEntry : public testing::Test {
 protected:
  Instrument instrument{freshEngine()};
  const LoopState& state() const { return instrument.loopEngine().loopState(); }
};

TEST_F(MidiEntry, EveryChannelPlaysTheLooperAlike) {
  for (uint8_t channel = 0; channel < 16; ++channel) {
    SCOPED_TRACE(static_cast<int>(channel));
    instrument.handleMidi(0x90 | channel, midi::kReverseNote, 100);
    instrument.handleMidi(0xB0 | channel, midi::kSustainController, 127);
    EXPECT_TRUE(state().reverse);
    EXPECT_TRUE(state().recording);
    instrument.handleMidi(0x90 | channel, midi::kReverseNote, 100);
    instrument.handleMidi(0xB0 | channel, midi::kSustainController, 0);
    EXPECT_FALSE(state().reverse);
    EXPECT_FALSE(state().recording);
  }
}

TEST_F(MidiEntry, DataBytesAbove127ReadAsNegative) {
  // The reverse note plus 128 is no note of the map.
  instrument.handleMidi(0x90, midi::kReverseNote + 128, 100);
  instrument.handleMidi(0x90, midi::kReverseNote, 200);
  EXPECT_FALSE(state().reverse);

  // A pedal value above 127 lifts the pedal.
  instrument.handleMidi(0xB0, midi::kSustainController, 127);
  instrument.handleMidi(0xB0, midi::kSustainController, 200);
  EXPECT_FALSE(state().recording);

  // A loop length above 127 would be negative: the loop stays as it is.
  instrument.handleMidi(0xB0, midi::kLoopSecondsController, 1);
  instrument.handleMidi(0xB0, midi::kLoopSecondsController, 255);
  EXPECT_EQ(instrument.loopEngine().loopLength(), kLoopSampleRate);
}

}  // namespace
}  // namespace quarvine::test
