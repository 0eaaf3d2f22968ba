// The host against VST 2 plug-ins that this project did not write, from
// Debian's dpf-plugins-vst and lsp-plugins-vst, run through vstrender.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio_file.h"
#include "test_support.h"

namespace vstrender {
namespace {

using testing::ProcessResult;
using testing::TempDir;

// Libraries from Debian's dpf-plugins-vst and lsp-plugins-vst packages.
constexpr const char* kPingPongPan = "/usr/lib/vst/PingPongPan-vst.so";
constexpr const char* kKars = "/usr/lib/vst/Kars-vst.so";
constexpr const char* kDelayCompensator = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";

// In a sanitizer build the leak checker would report what these plug-ins
// leave allocated when unloaded; that is theirs to mend, not the host's.
ProcessResult vstrender(const std::vector<std::string>& arguments) {
  // The extra variable turns off AddressSanitizer's leak report in the child process only, and is
  // ignored when the build has no sanitizer.
  return testing::vstrender(arguments, {"ASAN_OPTIONS=detect_leaks=0"});
}

void expectInfo(const std::string& plugin, const std::string& effectName,
                const std::string& entry) {
  // Checks two lines of the --info report: the exported entry point the host used and the quoted
  // effect name; the tests cover both VSTPluginMain and main.
  const ProcessResult info = vstrender({plugin, "--info"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(info.out.find("(entry point " + entry + ")\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Effect name:    \"" + effectName + "\"\n"), std::string::npos)
      << info.out;
}

// Appends -o with out.wav in `dir`, so repeated calls in one test overwrite the same file; a
// nonzero exit is recorded as a failure, and the file is still read.
AudioBuffer render(const std::vector<std::string>& arguments, const TempDir& dir) {
  std::vector<std::string> all = arguments;
  all.push_back("-o");
  all.push_back(dir.path("out.wav"));
  const ProcessResult result = vstrender(all);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return readAudioFile(dir.path("out.wav"));
}

// Largest absolute sample in [from, to); any NaN or infinity returns INFINITY at once, so every
// check against full scale fails.
float peak(const std::vector<float>& samples, size_t from, size_t to) {
  float level = 0.0f;
  for (size_t i = from; i < to; ++i) {
    if (!std::isfinite(samples[i])) return INFINITY;
    level = std::max(level, std::fabs(samples[i]));
  }
  return level;
}

TEST(ThirdPartyPluginTest, LspDelayCompensatorPassesItsInputThrough) {
  VSTRENDER_REQUIRE_FILE(kDelayCompensator, "lsp-plugins-vst");
  expectInfo(kDelayCompensator, "Delay Compensator Mono", "VSTPluginMain");
  TempDir dir;
  AudioBuffer input;
  // One second at 44100 frames of a sine that advances 0.05 radians per sample, at half of full
  // scale.
  input.channels.assign(1, std::vector<float>(44100));
  for (size_t i = 0; i < input.channels[0].size(); ++i)
    input.channels[0][i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
  testing::writeWav(dir.path("in.wav"), input);

  // A block size of 300 splits the 44100 frames into 147 blocks.
  const AudioBuffer out = render({kDelayCompensator, "-i", dir.path("in.wav"), "-b", "300"}, dir);
  ASSERT_EQ(out.channelCount(), 1);
  // Same length and each sample within 1e-6 of the input: with no parameters given, the plug-in
  // neither delays nor changes the signal.
  ASSERT_EQ(out.frameCount(), 44100);
  for (size_t i = 0; i < 44100; ++i)
    ASSERT_NEAR(out.channels[0][i], input.channels[0][i], 1e-6) << i;
}

TEST(ThirdPartyPluginTest, DistrhoPingPongPanMovesAStereoInputBetweenItsOutputs) {
  VSTRENDER_REQUIRE_FILE(kPingPongPan, "dpf-plugins-vst");
  expectInfo(kPingPongPan, "Ping Pong Pan", "main");
  TempDir dir;
  // A 440 Hz sine on both channels for two seconds, so any difference between the outputs comes
  // from the plug-in.
  const AudioBuffer out =
      render({kPingPongPan, "--signal", "sine:440", "--channels", "2", "--length", "2"}, dir);
  ASSERT_EQ(out.channelCount(), 2);
  for (const auto& channel : out.channels) EXPECT_LE(peak(channel, 0, channel.size()), 1.0f);
  // The same signal on both inputs comes out louder on one side at times.
  float largestDifference = 0.0f;
  // A difference above 0.1 at some frame shows the pan moved; outputs that stayed equal would give
  // 0.
  for (int64_t i = 0; i < out.frameCount(); ++i) {
    const auto n = static_cast<size_t>(i);
    largestDifference =
        std::max(largestDifference, std::fabs(out.channels[0][n] - out.channels[1][n]));
  }
  EXPECT_GT(largestDifference, 0.1f);
}

TEST(ThirdPartyPluginTest, DistrhoKarsPlaysTheNotesItIsSent) {
  VSTRENDER_REQUIRE_FILE(kKars, "dpf-plugins-vst");
  expectInfo(kKars, "Kars", "main");
  TempDir dir;
  // With no events, one second must be exactly silent.
  const AudioBuffer quiet = render({kKars, "--length", "1"}, dir);
  EXPECT_EQ(peak(quiet.channels[0], 0, 44100), 0.0f);

  // Note 57 starts at 0.5 s, frame 22050 at 44100 Hz, and stops at 0.75 s.
  const AudioBuffer played =
      render({kKars, "--event", "0.5s:note57", "--event", "0.75s:off57", "--length", "1"}, dir);
  ASSERT_EQ(played.channelCount(), 1);
  // Nothing may sound in frames 0 to 22049, before the note starts.
  EXPECT_EQ(peak(played.channels[0], 0, 22050), 0.0f);
  // The second half must sound, above 0.05 and at most full scale.
  const float level = peak(played.channels[0], 22050, 44100);
  EXPECT_GT(level, 0.05f);
  EXPECT_LE(level, 1.0f);
}

}  // namespace
}  // namespace vstrender
