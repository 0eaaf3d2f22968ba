// One fixed performance through the built plug-in, hashed: every platform's
// build must play it to the same bits. The input is made with integer
// arithmetic and exactly rounded float operations only, so that it too is
// the same everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <iterator>
#include <string>
#include <vector>

#include "golden_diagnosis.h"
#include "host_session.h"
#include "output_hash.h"

namespace {

// What the x86-64 Linux build plays. Should it ever have to change, the
// commit that changes it says why.
constexpr uint64_t kExpectedMonoHash = 0x78619ba3726f8af9;
constexpr uint64_t kExpectedStereoHash = 0xe8371380aa8eb1ee;

constexpr unsigned char kNoteOn = quarvine::midi::kNoteOn;
constexpr unsigned char kController = quarvine::midi::kControlChange;

// A phrase of a triangle wave and noise, or a stretch of subnormal floats.
class InputSignal {
 public:
  explicit InputSignal(uint32_t seed) : state(seed) {}

  float next() {
    state = state * 1664525u + 1013904223u;
    const float noise = static_cast<float>(state >> 8) * (1.0f / 16777216.0f) - 0.5f;
    const int phase = static_cast<int>(frame++ % 200);
    const float triangle = static_cast<float>((phase < 100 ? phase : 200 - phase) - 50) / 100.0f;
    const float sample = 0.6f * triangle + 0.2f * noise;
    return sample * level;
  }

  // 1 for the phrase, 0 for silence, 1e-38 for subnormal floats.
  float level = 1.0f;

 private:
  uint32_t state;
  uint32_t frame = 0;
};

// Plays the performance through one instance, in blocks of changing sizes.
class Performer {
 public:
  Performer(AEffect* instance, bool stereoInput) : effect(instance), stereo(stereoInput) {}

  void midi(const std::vector<MidiMessage>& messages) { EXPECT_EQ(sendMidi(effect, messages), 1); }
  void note(unsigned char number) { midi({{kNoteOn, number, 100}}); }
  void parameter(VstInt32 index, float value) { effect->setParameter(effect, index, value); }
  void program(VstInt32 number) { dispatch(effect, effSetProgram, 0, number); }

  void play(int frames) {
    static constexpr int kBlockSizes[] = {64, 512, 333, 1, 128, 4096, 17};
    while (frames > 0) {
      const int count = std::min(frames, kBlockSizes[block++ % 7]);
      std::vector<float> first(static_cast<size_t>(count));
      std::vector<float> second;
      for (float& sample : first) sample = left.next();
      if (stereo) {
        second.resize(static_cast<size_t>(count));
        for (float& sample : second) sample = right.next();
      }
      const Outputs out = ::play(effect, first, second);
      hash.add(out.first);
      hash.add(out.second);
      played.first.insert(played.first.end(), out.first.begin(), out.first.end());
      played.second.insert(played.second.end(), out.second.begin(), out.second.end());
      frames -= count;
    }
  }

  void inputLevel(float level) {
    left.level = level;
    right.level = level;
  }

  uint64_t result() const { return hash.value; }
  const Outputs& render() const { return played; }

 private:
  AEffect* effect;
  bool stereo;
  InputSignal left{1};
  InputSignal right{2};
  OutputHash hash;
  Outputs played;
  unsigned block = 0;
};

void perform(Performer& p) {
  namespace midi = quarvine::midi;
  constexpr unsigned char kClear = midi::kClearNote, kReverse = midi::kReverseNote,
                          kOctave = midi::kOctaveNote, kJump = midi::kRecallMarkNote,
                          kMark = midi::kSetMarkNote, kFold = midi::kFoldNote,
                          kDuplicate = midi::kDuplicateNote, kMirror = midi::kMirrorNote,
                          kReverseMix = midi::kReverseMixNote;
  p.play(1000);
  p.midi({{kController, midi::kLoopSecondsController, 1}, kPedalDown});
  p.play(30000);
  p.midi({kPedalUp});
  p.play(20000);

  p.parameter(0, 0.7f);
  p.parameter(1, 0.8f);
  p.parameter(2, 0.3f);
  p.midi({kPedalDown});
  p.play(9000);
  p.note(kReverse);
  p.play(7000);
  p.note(kMark);
  p.play(5000);
  p.note(kOctave);
  p.play(11000);
  p.midi({kPedalUp});
  p.play(3000);
  p.note(kJump);
  p.play(6000);
  p.note(kFold);
  p.play(8000);
  p.note(kDuplicate);
  p.play(8000);
  p.midi({kPedalDown});
  p.note(kMirror);
  p.play(12000);
  p.note(kReverseMix);
  p.play(5000);
  p.midi({kPedalUp, {kNoteOn, kOctave, 90}, {kNoteOn, kReverse, 1}});
  p.play(15000);

  // Another program: its defaults, then silence recorded with a feedback
  // that lets each lap decay a thousandfold, until the loop's floats pass
  // below the normal range. Then subnormal input, recorded and played dry.
  p.program(7);
  p.play(4000);
  p.note(kClear);
  p.midi({{kController, midi::kLoopSecondsController, 1}, kPedalDown});
  p.play(20000);
  p.parameter(0, 0.001f);
  p.parameter(2, 0.5f);
  p.inputLevel(0.0f);
  p.play(16 * 44100);
  p.inputLevel(1e-38f);
  p.play(9000);
  p.midi({kPedalUp});
  p.play(9000);
  p.inputLevel(1.0f);
  p.program(0);
  p.play(5000);
}

// The hash of each 4096 frames of the blessed renders, to say where a
// render departs from them.
constexpr uint64_t kMonoSegments[] = {
#include "golden_segments_mono.inc"
};
constexpr uint64_t kStereoSegments[] = {
#include "golden_segments_stereo.inc"
};

struct GoldenCase {
  const char* name;
  bool stereo;
  uint64_t expected;
  std::vector<uint64_t> segments;
  friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }
};

class GoldenRender : public LoadedPluginTest, public testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenRender, PlaysTheFixedPerformanceToTheSameBits) {
  AEffect* effect = create();
  ASSERT_NE(effect, nullptr);
  dispatch(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  dispatch(effect, effSetBlockSize, 0, 4096);
  if (GetParam().stereo) dispatch(effect, effConnectInput, 1, 1);
  dispatch(effect, effMainsChanged, 0, 1);
  Performer performer(effect, GetParam().stereo);
  perform(performer);
  const Outputs& render = performer.render();
  std::string name = GetParam().name;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Blessing a new render: QUARVINE_BLESS_GOLDEN=1 writes its segments into
  // the source tree; the full hash printed goes into kExpected...Hash.
  if (std::getenv("QUARVINE_BLESS_GOLDEN") != nullptr) {
    const std::string path =
        std::string(QUARVINE_TEST_SOURCE_DIR "/host/golden_segments_") + name + ".inc";
    ASSERT_TRUE(writeSegments(segmentHashes(render.first, render.second), path)) << path;
    std::printf("blessed %s; its hash is 0x%016llx\n", path.c_str(),
                static_cast<unsigned long long>(performer.result()));
    return;
  }
  if (performer.result() != GetParam().expected) {
    ADD_FAILURE() << std::hex << "played 0x" << performer.result() << ", not 0x"
                  << GetParam().expected << std::dec << ": "
                  << diagnose(render.first, render.second, GetParam().segments, 44100,
                              std::string(QUARVINE_RENDER_DIR "/golden_render_") + name + ".wav");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Performances, GoldenRender,
    testing::Values(GoldenCase{"Mono",
                               false,
                               kExpectedMonoHash,
                               {std::begin(kMonoSegments), std::end(kMonoSegments)}},
                    GoldenCase{"Stereo",
                               true,
                               kExpectedStereoHash,
                               {std::begin(kStereoSegments), std::end(kStereoSegments)}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
