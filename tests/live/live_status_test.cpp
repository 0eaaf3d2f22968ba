// What the player and scripts read of the loop.
#include <gtest/gtest.h>

#include <string>

#include "live_status.h"

namespace quarvine::live {
namespace {

// Play position 48000 is half of 96000 floats; the mark sits at 0.
LoopSnapshot stereoLoop() {
  LoopSnapshot loop;
  loop.loopLength = 96000;  // one second of stereo at 48 kHz
  loop.state.numChannels = 2;
  loop.state.playPos = 48000;
  loop.state.markPos = 0;
  loop.state.recording = true;
  loop.state.reverse = true;
  loop.levels = {0.5f, 1.0f, 0.25f};
  loop.framesPlayed = 1234;
  return loop;
}

ServerState server() {
  ServerState state;
  state.sampleRate = 48000;
  state.bufferFrames = 64;
  state.xruns = 3;
  state.dspLoad = 12.5f;
  return state;
}

TEST(Status, TheLineShowsLengthPositionMarkAndState) {
  const std::string line = statusLine(stereoLoop(), server(), 10);
  // The bar has 10 cells, as the 10 passed in. Mark 0 falls in cell 0 (^) and position 48000 of
  // 96000 in cell 5 (|). Levels print as feedback, loop and dry, in that order.
  EXPECT_EQ(line,
            "  1.00 s [^----|----] REC  rev      stereo | feedback 0.50 loop 1.00 dry 0.25 | "
            "xruns 3");
  LoopSnapshot fading = stereoLoop();
  fading.state.recording = false;
  fading.state.inputGain = 0.5f;  // still fading out
  fading.state.octaveDown = true;
  fading.state.numChannels = 1;
  // In mono, the same 96000 floats last two seconds. Position and mark both at 95999 share the
  // last cell, which shows the position's |.
  fading.state.playPos = fading.state.markPos = 95999;
  EXPECT_EQ(statusLine(fading, server(), 10).substr(0, 45),
            "  2.00 s [---------|] fade rev oct- mono   | ");
}

TEST(Status, TheJsonObjectHoldsEveryField) {
  // Whole numbers print without a decimal part, as loop_seconds 1 and loop_mix 1 show, while other
  // floats keep theirs.
  EXPECT_EQ(statusJson(stereoLoop(), server()),
            "{\"loop_seconds\":1,\"loop_floats\":96000,\"channels\":2,\"position\":48000,"
            "\"mark\":0,\"recording\":true,\"fading\":false,\"reverse\":true,"
            "\"octave_down\":false,\"feedback\":0.5,\"loop_mix\":1,\"dry_mix\":0.25,"
            "\"frames_played\":1234,\"sample_rate\":48000,\"buffer_frames\":64,\"xruns\":3,"
            "\"dsp_load\":12.5}");
}

}  // namespace
}  // namespace quarvine::live
