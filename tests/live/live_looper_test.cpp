// One period after another as the live program plays them: remapped MIDI at
// its frames, parameters from controllers, and the snapshot the status
// shows.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "live_looper.h"
#include "loop_fixture.h"
#include "timed_block.h"

namespace quarvine::live {
namespace {

namespace midi = facts::midi;

// frame is an offset within the period handed to process; bytes is one raw MIDI message.
struct Event {
  int64_t frame;
  std::vector<uint8_t> bytes;
};

// A period of `frames` of input 0.5, with these events.
void play(LiveLooper& looper, int32_t frames, const std::vector<Event>& events,
          std::vector<float>* first = nullptr) {
  // Only the first input carries the constant 0.5, and the second input pointer is null. a and b
  // receive the two outputs.
  std::vector<float> in(static_cast<std::size_t>(frames), 0.5f), a(in.size()), b(in.size());
  // The looper calls the third argument with a sink, and every listed event is passed into it in
  // the order given, with its frame, bytes and size.
  looper.process({in.data(), nullptr, a.data(), b.data()}, frames, [&](auto&& each) {
    for (const Event& event : events) each(event.frame, event.bytes.data(), event.bytes.size());
  });
  // Only the first output channel is handed back.
  if (first != nullptr) *first = a;
}

// cc80 is remapped to record. A reference Instrument given the sustain controller with the same
// value at the same frame 17 must sound bit for bit the same in every period.
TEST(LiveLooper, PlaysARemappedPedalAtItsFrameAsTheInstrumentPlaysTheSustainPedal) {
  MidiRemap remap;
  remap.add(parseMapRule("cc80=record"));
  LiveLooper live(test::freshEngine(), 1, remap);
  Instrument reference(test::freshEngine());
  for (int period = 0; period < 8; ++period) {
    // 127 in periods 0, 3 and 6 and 0 in the others, so the pedal is pressed and released several
    // times.
    const uint8_t value = period % 3 == 0 ? 127 : 0;
    std::vector<float> heard;
    play(live, 64, {{17, {midi::kControlChange, 80, value}}}, &heard);
    std::vector<float> in(64, 0.5f), a(64), b(64);
    TimedBlock block(reference, {in.data(), nullptr, a.data(), b.data()}, 64, reference.levels());
    block.midiAt(17, midi::kControlChange, midi::kSustainController, value);
    block.finish();
    ASSERT_EQ(test::bitsOf(heard), test::bitsOf(a)) << "period " << period;
  }
  // After the eight periods, the recorded loop contents must match too, not just what was heard.
  EXPECT_EQ(test::stateOf(live.instrument().loopEngine()).loopBits,
            test::stateOf(reference.loopEngine()).loopBits);
}

// Dry Mix changes only once the period is over. The event at frame 3 does not reach frame 15 of
// the same period.
TEST(LiveLooper, AControllerSetsAParameterFromTheNextPeriodOn) {
  MidiRemap remap;
  remap.add(parseMapRule("cc11=dry-mix"));
  LiveLooper live(test::freshEngine(), 1, remap);
  std::vector<float> heard;
  play(live, 16, {{3, {midi::kControlChange, 11, 127}}}, &heard);
  EXPECT_EQ(heard[15], 0.0f) << "Dry Mix was 0 for the whole period";
  // Controller value 127 maps to the full value 1.0.
  EXPECT_EQ(live.instrument().parameter(facts::kDryMix), 1.0f);
  play(live, 16, {}, &heard);
  // With Dry Mix at 1 and nothing recorded, the first frame is the 0.5 input itself.
  EXPECT_EQ(heard[0], 0.5f);
}

TEST(LiveLooper, TheSnapshotShowsTheLoopAfterTheLastPeriod) {
  LiveLooper live(test::freshEngine(), 1, MidiRemap{});
  // Nothing has been processed yet, so there is no snapshot to take.
  EXPECT_FALSE(live.takeSnapshot());
  // The first period sets a one-second loop at frame 0 and reverses at frame 10; the second
  // presses sustain and starts recording.
  play(live, 100,
       {{0, {midi::kControlChange, midi::kLoopSecondsController, 1}},
        {10, {midi::kNoteOn, midi::kReverseNote, 100}}});
  play(live, 50, {{0, {midi::kControlChange, midi::kSustainController, 127}}});
  ASSERT_TRUE(live.takeSnapshot());
  const LoopSnapshot& snapshot = live.snapshot();
  EXPECT_EQ(snapshot.loopLength, kLoopSampleRate);
  EXPECT_TRUE(snapshot.state.reverse);
  EXPECT_TRUE(snapshot.state.recording);
  EXPECT_FALSE(snapshot.fading());
  // Both periods count: 100 + 50 frames.
  EXPECT_EQ(snapshot.framesPlayed, 150u);
  // Forwards for 10 frames, then backwards for 140, wrapping below 0.
  EXPECT_EQ(snapshot.state.playPos, kLoopSampleRate + 10 - 140);
  EXPECT_FALSE(live.takeSnapshot()) << "nothing new since";

  // A one-frame period that releases sustain stops recording. The snapshot then reports fading
  // rather than recording.
  play(live, 1, {{0, {midi::kControlChange, midi::kSustainController, 0}}});
  ASSERT_TRUE(live.takeSnapshot());
  EXPECT_FALSE(live.snapshot().state.recording);
  EXPECT_TRUE(live.snapshot().fading());
}

// Frames the server played without the looper: the loop plays through them
// in silence, as if they had come, and stays in time.
TEST(LiveLooper, SkippedFramesPlayInSilenceAndKeepTheLoopInTime) {
  LiveLooper skipping(test::freshEngine(), 1, MidiRemap{});
  LiveLooper playing(test::freshEngine(), 1, MidiRemap{});
  // Both loopers get the same first period: a one-second loop, with recording from frame 1.
  for (LiveLooper* looper : {&skipping, &playing}) {
    play(*looper, 64,
         {{0, {midi::kControlChange, midi::kLoopSecondsController, 1}},
          {1, {midi::kControlChange, midi::kSustainController, 127}}});
  }
  // One looper skips 5000 frames; the other plays 5000 frames of silent input through its
  // instrument. What the skip leaves must equal that.
  skipping.skip(5000);
  std::vector<float> silence(5000, 0.0f), out(5000);
  playing.instrument().play({silence.data(), nullptr, out.data(), out.data()}, 5000,
                            playing.instrument().levels());
  const test::EngineState skipped = test::stateOf(skipping.instrument().loopEngine());
  const test::EngineState played = test::stateOf(playing.instrument().loopEngine());
  // 64 frames played plus 5000 skipped put the play position at 5064, so the skipped frames moved
  // the loop on as if they had been played.
  EXPECT_EQ(skipped.playPos, 64 + 5000);
  EXPECT_EQ(skipped.playPos, played.playPos);
  // Input gain and loop contents must also match what playing silence leaves.
  EXPECT_EQ(skipped.inputGainBits, played.inputGainBits);
  EXPECT_EQ(skipped.loopBits, played.loopBits);
}

// The audio thread publishes while another thread takes: every snapshot
// taken is one that was published whole.
TEST(LiveLooper, SnapshotsCrossThreadsWhole) {
  // Each value carries its bitwise complement, so a snapshot put together from two different
  // publishes shows check != ~value.
  TripleBuffer<std::pair<uint64_t, uint64_t>> buffer;
  constexpr uint64_t kCount = 200000;
  std::thread writer([&] {
    // Starting at 1 lets last = 0 mean that nothing has been seen yet.
    for (uint64_t i = 1; i <= kCount; ++i) {
      buffer.back() = {i, ~i};
      buffer.publish();
    }
  });
  uint64_t last = 0;
  int torn = 0, backwards = 0;
  // Spins until the final value kCount is seen. take returns false when nothing has been published
  // since the last take.
  while (last < kCount) {
    if (!buffer.take()) continue;
    const auto [value, check] = buffer.front();
    if (check != ~value) ++torn;
    // Values must never go backwards, since each take should yield a publish no older than the one
    // before.
    if (value < last) ++backwards;
    last = value;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(backwards, 0);
}

}  // namespace
}  // namespace quarvine::live
