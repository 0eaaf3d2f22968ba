// Blocks whose events carry frame offsets: each event acts at its frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "instrument_fixture.h"
#include "midi_map.h"
#include "timed_block.h"

namespace quarvine::test {
namespace {

constexpr uint8_t kNoteOn = midi::kNoteOn;
constexpr uint8_t kControlChange = midi::kControlChange;
constexpr uint8_t kReverse = midi::kReverseNote;
constexpr int32_t kLoopFloats = 16;
constexpr int32_t kFrames = 10;

// A mono loop holding 0, 1, ... 15, heard alone: each output sample names
// the loop float that was played.
Instrument countingLoop() {
  LoopEngine engine = freshEngine();
  std::vector<float> floats;
  for (int32_t i = 0; i < kLoopFloats; ++i) floats.push_back(static_cast<float>(i));
  installLoop(engine, floats);
  return Instrument(std::move(engine));
}

constexpr MixLevels kLoopOnly{1.0f, 1.0f, 0.0f};

// The floats played forwards from 0, turning back at frame `turn`.
std::vector<float> turningAt(int32_t turn) {
  std::vector<float> played;
  for (int32_t i = 0; i < kFrames; ++i) {
    const int32_t position =
        i < turn ? i : ((2 * turn - i) % kLoopFloats + kLoopFloats) % kLoopFloats;
    played.push_back(static_cast<float>(position));
  }
  return played;
}

struct TurnCase {
  const char* name;
  std::vector<int64_t> eventFrames;  // each a reverse note
  int32_t expectedTurn;
  bool reversedAfter;
};

class EventFrames : public testing::TestWithParam<TurnCase> {};

TEST_P(EventFrames, EachEventActsAtItsFrameOrWhereTheBlockHasGot) {
  const TurnCase& c = GetParam();
  Instrument instrument = countingLoop();
  Channels io(kFrames, false, 1);
  TimedBlock block(instrument, io.buffers(), kFrames, kLoopOnly);
  for (const int64_t frame : c.eventFrames) block.midiAt(frame, kNoteOn, kReverse, 100);
  block.finish();
  EXPECT_EQ(io.outFirst, turningAt(c.expectedTurn));
  EXPECT_EQ(io.outSecond, io.outFirst);
  EXPECT_EQ(instrument.loopEngine().loopState().reverse, c.reversedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventFrames,
    testing::Values(TurnCase{"AtTheFirstFrame", {0}, 0, true},
                    TurnCase{"InTheMiddle", {5}, 5, true},
                    TurnCase{"AtTheLastFrame", {kFrames - 1}, kFrames - 1, true},
                    TurnCase{"AtTheBlocksEnd", {kFrames}, kFrames, true},
                    TurnCase{"PastTheBlocksEnd", {kFrames + 50}, kFrames, true},
                    TurnCase{"BeforeTheBlock", {-3}, 0, true},
                    // The second event comes too late for frame 2: it acts
                    // at frame 6, turning the loop forwards again.
                    TurnCase{"OutOfOrder", {6, 2}, kFrames, false},
                    TurnCase{"TwoAtOneFrame", {4, 4}, kFrames, false}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(TimedBlocks, ABlockOfNoFramesStillAppliesItsEvents) {
  Instrument instrument = countingLoop();
  Channels io(0, false, 1);
  TimedBlock block(instrument, io.buffers(), 0, kLoopOnly);
  block.midiAt(0, kNoteOn, kReverse, 100);
  block.finish();
  EXPECT_TRUE(instrument.loopEngine().loopState().reverse);
  EXPECT_EQ(instrument.loopEngine().loopState().playPos, 0);
}

// A loop length set by the very first event of a stereo plug-in counts two
// channels, as every later one does.
TEST(TimedBlocks, TheFirstBlockSizesALoopForItsOwnChannels) {
  for (const bool stereo : {false, true}) {
    SCOPED_TRACE(stereo ? "stereo" : "mono");
    Instrument instrument(freshEngine());
    Channels io(64, stereo, 1);
    TimedBlock block(instrument, io.buffers(), 64, kLoopOnly);
    block.midiAt(0, kControlChange, midi::kLoopSecondsController, 1);
    block.finish();
    EXPECT_EQ(instrument.loopEngine().loopLength(), (stereo ? 2 : 1) * kLoopSampleRate);
  }
}

// Recording starts mid-block and every note command arrives at some frame;
// outputs written over the inputs give the same bits as separate ones.
TEST(TimedBlocks, PlayingInPlaceGivesTheSameBits) {
  for (const bool stereo : {false, true}) {
    SCOPED_TRACE(stereo ? "stereo" : "mono");
    Instrument separate(freshEngine());
    Instrument inPlace(freshEngine());
    uint32_t seed = 7;
    for (int blockNumber = 0; blockNumber < 40; ++blockNumber) {
      const int32_t frames = 1 + blockNumber * 37 % 300;
      Channels a(frames, stereo, seed);
      Channels b(frames, stereo, seed);
      seed += 11;
      TimedBlock first(separate, a.buffers(), frames, defaultLevels());
      TimedBlock second(inPlace, b.inPlace(), frames, defaultLevels());
      const int32_t frame = frames / 3;
      const uint8_t note = static_cast<uint8_t>(36 + blockNumber * 7 % 60);
      first.midiAt(frame, kControlChange, midi::kSustainController, blockNumber % 5 ? 127 : 0);
      second.midiAt(frame, kControlChange, midi::kSustainController, blockNumber % 5 ? 127 : 0);
      first.midiAt(frame + 1, kNoteOn, note, 100);
      second.midiAt(frame + 1, kNoteOn, note, 100);
      first.finish();
      second.finish();
      ASSERT_EQ(bitsOf(b.first), bitsOf(a.outFirst)) << "block " << blockNumber;
      ASSERT_EQ(bitsOf(stereo ? b.second : b.outSecond), bitsOf(a.outSecond))
          << "block " << blockNumber;
    }
    EXPECT_EQ(stateOf(inPlace.loopEngine()).loopBits, stateOf(separate.loopEngine()).loopBits);
  }
}

}  // namespace
}  // namespace quarvine::test
