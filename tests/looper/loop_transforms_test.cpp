// The five rewrites on small loops, and the capacity of duplicate and mirror.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_engine.h"
#include "loop_fixture.h"
#include "midi_map.h"

namespace quarvine::test {
namespace {

using midi::kNoteOn;
// Note numbers from midi_map. Each rewrite is started by sending one of them as a note-on with
// velocity 100.
constexpr int8_t kOctave = midi::kOctaveNote;
constexpr int8_t kFold = midi::kFoldNote;
constexpr int8_t kDuplicate = midi::kDuplicateNote;
constexpr int8_t kMirror = midi::kMirrorNote;
constexpr int8_t kReverseMix = midi::kReverseMixNote;

// Loop floats are distinct powers of two, so every copy and every sum of
// two floats can be told apart: in stereo l0 r0 l1 r1 ... = 1 2 4 8 ...
struct RewriteCase {
  const char* name;
  int8_t note;
  int32_t channels;
  bool octaveDown;
  std::vector<float> before;
  int32_t playPos;
  int32_t markPos;
  std::vector<float> after;
  int32_t newPlayPos;
  int32_t newMarkPos;
  friend void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }
};

class Rewrite : public testing::TestWithParam<RewriteCase> {};

// Setting reverse, recording and a 0.25 gain before the note shows that a rewrite changes only the
// loop, its length and the two positions. The octave note also flips octaveDown.
TEST_P(Rewrite, BuildsTheNewLoopAndCarriesThePositions) {
  const RewriteCase& c = GetParam();
  LoopEngine engine = freshEngine();
  installLoop(engine, c.before, c.channels, c.playPos, c.markPos);
  changeState(engine, [&](LoopState& s) {
    s.octaveDown = c.octaveDown;
    s.reverse = true;
    s.recording = true;
    s.inputGain = 0.25f;
  });

  engine.handleMidiMessage(kNoteOn, c.note, 100);

  EXPECT_EQ(loopContents(engine), c.after);
  EXPECT_EQ(engine.loopLength(), static_cast<int32_t>(c.after.size()));
  EXPECT_EQ(engine.loopState().playPos, c.newPlayPos);
  EXPECT_EQ(engine.loopState().markPos, c.newMarkPos);
  // Only the octave switch flips its own state; nothing touches the rest.
  EXPECT_EQ(engine.loopState().octaveDown, c.note == kOctave ? !c.octaveDown : c.octaveDown);
  EXPECT_TRUE(engine.loopState().reverse);
  EXPECT_TRUE(engine.loopState().recording);
  EXPECT_EQ(engine.loopState().inputGain, 0.25f);
  EXPECT_EQ(engine.loopState().numChannels, c.channels);
}

// With octaveDown false the octave note doubles the loop: mono repeats each float, stereo repeats
// each frame, and both positions double, e.g. playPos 3 to 6 and mark 1 to 2.
INSTANTIATE_TEST_SUITE_P(
    OctaveDoubling, Rewrite,
    testing::Values(
        RewriteCase{"Mono", kOctave, 1, false, {1, 2, 4, 8}, 3, 1, {1, 1, 2, 2, 4, 4, 8, 8}, 6, 2},
        RewriteCase{
            "Stereo", kOctave, 2, false, {1, 2, 4, 8}, 3, 2, {1, 2, 1, 2, 4, 8, 4, 8}, 6, 4},
        // The last old frame lacks its right float: that float stays 0, and
        // the second copy of the left float would lie past the end.
        RewriteCase{
            "StereoOddLength", kOctave, 2, false, {1, 2, 4}, 2, 1, {1, 2, 1, 2, 4, 0}, 4, 2},
        RewriteCase{"StereoSingleFloat", kOctave, 2, false, {1}, 0, 0, {1, 0}, 0, 0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// With octaveDown true the loop is halved: mono keeps the floats at even indexes and stereo keeps
// every other frame. Length and positions are halved, rounded down, e.g. 7 to 3. A halved position
// equal to the new length is held on the last float: 4 on length 5 halves to 2, which becomes 1.
INSTANTIATE_TEST_SUITE_P(
    OctaveHalving, Rewrite,
    testing::Values(
        RewriteCase{
            "Mono", kOctave, 1, true, {1, 2, 4, 8, 16, 32, 64, 128}, 7, 2, {1, 4, 16, 64}, 3, 1},
        RewriteCase{
            "Stereo", kOctave, 2, true, {1, 2, 4, 8, 16, 32, 64, 128}, 6, 5, {1, 2, 16, 32}, 3, 2},
        // Three floats: the incomplete last frame takes the left float of
        // old frame 2.
        RewriteCase{
            "StereoOddNewLength", kOctave, 2, true, {1, 2, 4, 8, 16, 32}, 5, 4, {1, 2, 16}, 2, 2},
        // Both positions on the last float of an odd loop: held on the new
        // last float.
        RewriteCase{
            "MonoOddLengthLastFloat", kOctave, 1, true, {1, 2, 4, 8, 16}, 4, 4, {1, 4}, 1, 1},
        RewriteCase{"MonoLengthThreeLastFloat", kOctave, 1, true, {1, 2, 4}, 2, 1, {1}, 0, 0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Fold: the new length is half the old one, rounded down, and float i gets float i+newLength
// added. With length 7 that sums 0+3, 1+4 and 2+5, and float 6 is dropped. A position below the
// new length stays; one at or past it is halved and, if still outside, held on the last float,
// e.g. mark 3 on length 7 becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Fold, Rewrite,
    testing::Values(
        RewriteCase{"EvenLength", kFold, 1, false, {1, 2, 4, 8}, 1, 0, {1 + 4, 2 + 8}, 1, 0},
        RewriteCase{"OddLengthDropsLastFloat",
                    kFold,
                    1,
                    false,
                    {1, 2, 4, 8, 16},
                    0,
                    0,
                    {1 + 4, 2 + 8},
                    0,
                    0},
        RewriteCase{"SecondHalfPositionIsHalved",
                    kFold,
                    1,
                    false,
                    {1, 2, 4, 8, 16, 32, 64, 128},
                    6,
                    2,
                    {17, 34, 68, 136},
                    3,
                    2},
        RewriteCase{"HalfwayPositionIsHalved",
                    kFold,
                    1,
                    true,
                    {1, 2, 4, 8, 16, 32, 64, 128},
                    4,
                    3,
                    {17, 34, 68, 136},
                    2,
                    3},
        // A mark in the dropped half is halved as playPos is.
        RewriteCase{"MarkInSecondHalfIsHalved",
                    kFold,
                    1,
                    false,
                    {1, 2, 4, 8, 16, 32, 64},
                    3,
                    5,
                    {1 + 8, 2 + 16, 4 + 32},
                    1,
                    2},
        // On the last float of an odd loop the half is the new length: held
        // on the new last float, for playPos and the mark alike.
        RewriteCase{"LastFloatOfOddLengthIsHeldInside",
                    kFold,
                    1,
                    false,
                    {1, 2, 4, 8, 16},
                    4,
                    4,
                    {1 + 4, 2 + 8},
                    1,
                    1},
        RewriteCase{"MarkOnNewLengthIsHeldInside",
                    kFold,
                    1,
                    false,
                    {1, 2, 4, 8, 16, 32, 64},
                    0,
                    3,
                    {1 + 8, 2 + 16, 4 + 32},
                    0,
                    1},
        // Three frames fold at float 3: left floats meet right ones.
        RewriteCase{"StereoOddFrameCount",
                    kFold,
                    2,
                    false,
                    {1, 2, 4, 8, 16, 32},
                    0,
                    0,
                    {1 + 8, 2 + 16, 4 + 32},
                    0,
                    0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Duplicate appends a copy and mirror appends a float-by-float reversal; both keep the positions.
// Reverse-mix replaces float i with f[i]+f[n-1-i] at the same length. In stereo, reversing floats
// turns frame (4, 8) into (8, 4), so the appended half has its channels swapped.
INSTANTIATE_TEST_SUITE_P(
    DuplicateMirrorReverseMix, Rewrite,
    testing::Values(
        RewriteCase{"Duplicate", kDuplicate, 1, false, {1, 2, 4}, 2, 1, {1, 2, 4, 1, 2, 4}, 2, 1},
        RewriteCase{"Mirror", kMirror, 1, true, {1, 2, 4}, 2, 1, {1, 2, 4, 4, 2, 1}, 2, 1},
        RewriteCase{"MirrorStereoSwapsLeftAndRight",
                    kMirror,
                    2,
                    false,
                    {1, 2, 4, 8},
                    3,
                    0,
                    {1, 2, 4, 8, 8, 4, 2, 1},
                    3,
                    0},
        RewriteCase{
            "ReverseMix", kReverseMix, 1, false, {1, 2, 4}, 2, 1, {1 + 4, 2 + 2, 4 + 1}, 2, 1},
        RewriteCase{"ReverseMixStereo",
                    kReverseMix,
                    2,
                    true,
                    {1, 2, 4, 8},
                    3,
                    2,
                    {1 + 8, 2 + 4, 4 + 2, 8 + 1},
                    3,
                    2}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Doubling then halving restores the length, the positions and the
// contents, on even and odd lengths alike.
TEST(OctaveSwitch, DoublingThenHalvingRestoresTheLoop) {
  // For each length from 1 to 7, in mono and in stereo, with playPos on the last float and the
  // mark halfway, two toggles must restore the state. Odd stereo lengths go through the
  // zero-padded frame shown in StereoOddLength.
  for (int32_t channels = 1; channels <= 2; ++channels) {
    for (int32_t length = 1; length <= 7; ++length) {
      std::vector<float> loop;
      for (int32_t i = 0; i < length; ++i) {
        loop.push_back(static_cast<float>(i + 1));
      }
      LoopEngine engine = freshEngine();
      installLoop(engine, loop, channels, length - 1, length / 2);
      const EngineState before = stateOf(engine);
      engine.toggleOctaveDown();
      engine.toggleOctaveDown();
      EngineState after = stateOf(engine);
      // The buffer address is left out of the comparison; length, contents, positions and flags
      // must all match.
      after.buffer = before.buffer;
      EXPECT_EQ(after, before) << channels << " channels, length " << length;
    }
  }
}

struct CapacityCase {
  const char* name;
  int8_t note;
  int32_t channels;
  int32_t length;
  bool allowed;
  friend void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.name; }
};

class Capacity : public testing::TestWithParam<CapacityCase> {};

// A refused rewrite must leave the whole state unchanged, positions included. An allowed one
// exactly doubles the length.
TEST_P(Capacity, DoublesUpToTheLimitOnlyForDuplicateAndMirror) {
  const CapacityCase& c = GetParam();
  LoopEngine engine = freshEngine();
  installLoop(engine, std::vector<float>(static_cast<size_t>(c.length), 0.5f), c.channels,
              c.length - 1, 1);
  const EngineState before = stateOf(engine);

  engine.handleMidiMessage(kNoteOn, c.note, 100);

  if (c.allowed) {
    EXPECT_EQ(engine.loopLength(), 2 * c.length);
  } else {
    EXPECT_EQ(stateOf(engine), before);
  }
}

// Duplicate and mirror may double a mono loop of 176400 floats or a stereo loop of 352800, and
// refuse one float more. The octave note still doubles loops twice those sizes, so this limit
// applies only to duplicate and mirror.
INSTANTIATE_TEST_SUITE_P(
    Limits, Capacity,
    testing::Values(CapacityCase{"DuplicateMonoReachesLimit", kDuplicate, 1, 176400, true},
                    CapacityCase{"DuplicateMonoAboveLimit", kDuplicate, 1, 176401, false},
                    CapacityCase{"DuplicateMonoOfFullLoop", kDuplicate, 1, 352800, false},
                    CapacityCase{"DuplicateStereoReachesLimit", kDuplicate, 2, 352800, true},
                    CapacityCase{"DuplicateStereoAboveLimit", kDuplicate, 2, 352801, false},
                    CapacityCase{"MirrorMonoReachesLimit", kMirror, 1, 176400, true},
                    CapacityCase{"MirrorMonoAboveLimit", kMirror, 1, 176401, false},
                    CapacityCase{"MirrorStereoReachesLimit", kMirror, 2, 352800, true},
                    CapacityCase{"MirrorStereoAboveLimit", kMirror, 2, 352801, false},
                    CapacityCase{"OctaveMonoPastLimit", kOctave, 1, 352800, true},
                    CapacityCase{"OctaveStereoPastLimit", kOctave, 2, 705600, true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
}  // namespace quarvine::test
