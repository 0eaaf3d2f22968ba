// The LV2 plug-in in a real DAW: Ardour 7, headless, plays it on a MIDI
// track fed a phrase from an audio track and pedal and note events from a
// MIDI region; its export equals, bit for bit, the VST 2 plug-in rendered
// by vstrender from the same file and MIDI. The events fall on vstrender's
// block starts, where the VST 2 plug-in applies them, and the LV2 plug-in
// applies them at their frames, so the two meet exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "child_process.h"
#include "daw_fixture.h"
#include "instrument_facts.h"

namespace quarvine::testing {
namespace {

namespace midi = facts::midi;

constexpr int kRate = 48000;
constexpr int kBlock = 480;
constexpr int kFrames = 4 * kRate;

// A phrase of noise and a slow triangle on each channel.
Audio phrase(int channels) {
  Audio audio{channels, kRate, std::vector<float>(static_cast<std::size_t>(kFrames * channels))};
  uint32_t state = 12345;
  for (std::size_t i = 0; i < audio.samples.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    const float noise = static_cast<float>(state >> 8) * (1.0f / 16777216.0f) - 0.5f;
    const auto phase = static_cast<int>((i / static_cast<std::size_t>(channels)) % 400);
    const float triangle = static_cast<float>((phase < 200 ? phase : 400 - phase) - 100) / 200.0f;
    audio.samples[i] = 0.5f * triangle + 0.1f * noise;
  }
  return audio;
}

// Pedal, loop length and every note command, each on a block start of its
// own (Ardour reorders events that share a frame). The first falls after
// the first block, when the VST 2 plug-in knows its channel count, as the
// LV2 one does from its start.
std::string performance() {
  struct Event {
    int block;
    int status;
    int data1;
    int data2;
  };
  const Event events[] = {
      {1, midi::kControlChange, midi::kLoopSecondsController, 1},
      {2, midi::kControlChange, midi::kSustainController, 127},
      {94, midi::kControlChange, midi::kSustainController, 0},
      {125, midi::kNoteOn, midi::kReverseNote, 100},
      {150, midi::kNoteOn, midi::kSetMarkNote, 100},
      {167, midi::kNoteOn, midi::kOctaveNote, 90},
      {200, midi::kNoteOn, midi::kRecallMarkNote, 100},
      {210, midi::kControlChange, midi::kSustainController, 100},
      {230, midi::kNoteOn, midi::kDuplicateNote, 100},
      {250, midi::kControlChange, midi::kSustainController, 10},
      {275, midi::kNoteOn, midi::kOctaveNote, 100},
      {300, midi::kNoteOn, midi::kMirrorNote, 100},
      {320, midi::kNoteOn, midi::kReverseMixNote, 100},
      {340, midi::kNoteOn, midi::kFoldNote, 100},
      {370, midi::kNoteOn, midi::kClearNote, 100},
  };
  std::ostringstream text;
  for (const Event& event : events) {
    const int frame = event.block * kBlock;
    text << frame << " " << event.status << " " << event.data1 << " " << event.data2 << "\n";
    // Ardour keeps notes as note-on and note-off pairs and drops a note-on
    // it cannot pair; the looper ignores note-offs.
    if (event.status == midi::kNoteOn) {
      text << frame + kBlock / 2 << " " << midi::kNoteOff << " " << event.data1 << " 0\n";
    }
  }
  return text.str();
}

int64_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<int64_t>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<int64_t>(std::min(a.size(), b.size()));
}

class Ardour : public ::testing::TestWithParam<int32_t> {
 protected:
  // Builds the session in `folder` of the work folder and exports it: the
  // export's samples, or a failure naming the step.
  ::testing::AssertionResult render(const std::string& folder, const std::string& uri,
                                    int32_t channels, Audio& exported) {
    const std::string session = work.path(folder);
    const ProcessResult built = runProcess(
        {"ardour7-lua", QUARVINE_DAW_DIR "/build_session.lua", session, uri, input(),
         std::to_string(channels), std::to_string(kFrames), events(), std::to_string(kRate)},
        environment());
    if (built.exitCode != 0 || built.out.find("BUILD-OK") == std::string::npos) {
      return ::testing::AssertionFailure() << "building the session: " << built.out << built.err;
    }
    const std::string file = session + "/export.wav";
    const ProcessResult export_ =
        runProcess({"ardour7-export", "-b", "float", "-o", file, session, "render"}, environment());
    if (export_.exitCode != 0) {
      return ::testing::AssertionFailure() << "ardour7-export ended with " << export_.exitCode
                                           << ": " << export_.out << export_.err;
    }
    exported = readAudio(file);
    return ::testing::AssertionSuccess();
  }

  void SetUp() override {
    ASSERT_EQ(runProcess({"mkdir", "-p", work.path("home"), work.path("cache"),
                          work.path("config/ardour7")})
                  .exitCode,
              0);
    // Ardour's defaults would flush subnormal floats for the plug-in and run
    // it through a silent pre-roll: here its floating-point modes are the
    // host's, as vstrender leaves them.
    writeText(work.path("config/ardour7/config"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ardour><Config>\n"
              "<Option name=\"denormal-model\" value=\"DenormalNone\"/>\n"
              "<Option name=\"export-preroll\" value=\"0\"/>\n</Config></Ardour>\n");
    writeText(events(), performance());
  }

  // Ardour's own folders, private to the test.
  std::vector<std::string> environment() const {
    return {"HOME=" + work.path("home"), "XDG_CONFIG_HOME=" + work.path("config"),
            "XDG_CACHE_HOME=" + work.path("cache"), lv2PathVariable()};
  }
  std::string input() const { return work.path("phrase.wav"); }
  std::string events() const { return work.path("events.txt"); }

  TempDir work;
};

// Ardour 7.3's export does not always play the same on a busy machine:
// measured here, about one export in thirty started the audio 16 frames
// off the MIDI, and about one in thirty aborted. So a render that fails is
// made once more from a new session, and the test fails only if both do;
// a fault of the plug-in's fails every time.
TEST_P(Ardour, ExportsTheLv2PluginAsVstrenderRendersTheVstPlugin) {
  const int32_t channels = GetParam();
  writeFloatWav(input(), phrase(channels));

  const std::string rendered = work.path("vstrender.wav");
  std::string midiFile;
  std::vector<std::string> failures;
  for (const std::string folder : {"session", "again"}) {
    Audio exported;
    const ::testing::AssertionResult made =
        render(folder, facts::kLv2Plugins[channels - 1].uri, channels, exported);
    if (!made) {
      failures.push_back(made.message());
      continue;
    }
    // The MIDI file Ardour plays, with the session's tempo in it.
    const ProcessResult vst =
        runProcess({VSTRENDER_BINARY, QUARVINE_PLUGIN_PATH, "-i", input(), "--midi",
                    work.path(folder) + "/interchange/" + folder + "/midifiles/events.mid", "-b",
                    std::to_string(kBlock), "-o", rendered});
    ASSERT_EQ(vst.exitCode, 0) << vst.out << vst.err;
    const Audio fromVst = readAudio(rendered);
    ASSERT_EQ(fromVst.channels, 2);
    ASSERT_EQ(exported.channels, 2);
    EXPECT_EQ(exported.sampleRate, kRate);
    ASSERT_EQ(exported.frames(), static_cast<std::size_t>(kFrames));
    // A plug-in Ardour could not find would have passed its input through.
    ASSERT_NE(firstDifference(exported.samples, readAudio(input()).samples), -1);
    const int64_t difference = firstDifference(exported.samples, fromVst.samples);
    if (difference == -1) {
      if (!failures.empty()) std::printf("Ardour failed once: %s\n", failures[0].c_str());
      return;
    }
    failures.push_back("the export differs from frame " + std::to_string(difference / 2));
  }
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Plugins, Ardour, ::testing::Values(1, 2), [](const auto& paramInfo) {
  return std::string(paramInfo.param == 2 ? "Stereo" : "Mono");
});

}  // namespace
}  // namespace quarvine::testing
