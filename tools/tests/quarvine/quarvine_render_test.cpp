// Audible behaviour of QuarvineVSTi, rendered end to end through vstrender.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio_file.h"
#include "midi_map.h"
#include "output_hash.h"
#include "plugin.h"
#include "renderer.h"
#include "test_support.h"

namespace vstrender {
namespace {

using testing::MemorySink;
namespace midi = quarvine::midi;

constexpr double kRate = 44100.0;
constexpr int64_t kDefaultLoopFrames = 176400;  // four seconds of one channel

TimedMidiEvent message(int64_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
  TimedMidiEvent event;
  event.seconds = static_cast<double>(frame) / kRate;
  event.bytes = {status, data1, data2};
  event.size = 3;
  return event;
}

TimedMidiEvent pedal(int64_t frame, bool down) {
  return message(frame, midi::kControlChange, midi::kSustainController, down ? 127 : 0);
}

// A phrase that is nothing like itself backwards: a rising tone that dies
// away, between frames `start` and `end`, silence elsewhere.
std::vector<float> phrase(int64_t frames, int64_t start, int64_t end, float level) {
  std::vector<float> samples(static_cast<size_t>(frames), 0.0f);
  for (int64_t i = start; i < end; ++i) {
    const double t = static_cast<double>(i - start) / static_cast<double>(end - start);
    samples[static_cast<size_t>(i)] = static_cast<float>(
        static_cast<double>(level) * (1.0 - t) * std::sin(2.0 * M_PI * (200.0 + 600.0 * t) * t));
  }
  return samples;
}

std::vector<std::vector<float>> renderQuarvine(std::vector<std::vector<float>> input,
                                               std::vector<TimedMidiEvent> events, int64_t frames,
                                               int blockSize = 512) {
  AudioBuffer audio;
  audio.sampleRate = kRate;
  audio.channels = std::move(input);
  Performance performance;
  performance.input = std::make_shared<BufferSource>(std::move(audio));
  performance.events = std::move(events);
  performance.frames = frames;
  Plugin plugin(QUARVINE_PLUGIN);
  preparePlugin(plugin, {kRate, blockSize});
  MemorySink sink(plugin.effect().numOutputs);
  play(plugin, performance, sink);
  return sink.channels();
}

// The output is silent until `delay` frames after the input, then plays the
// input back, scaled by the full record gain (just above 1).
void expectEcho(const std::vector<float>& output, const std::vector<float>& input, int64_t delay) {
  ASSERT_GT(static_cast<int64_t>(output.size()), delay);
  const auto lag = static_cast<size_t>(delay);
  for (size_t n = 0; n < lag; ++n)
    ASSERT_EQ(output[n], 0.0f) << "sound at frame " << n << " before the echo";
  const auto loudest =
      static_cast<size_t>(std::max_element(input.begin(), input.end()) - input.begin());
  const auto gain = static_cast<double>(output[lag + loudest] / input[loudest]);
  EXPECT_GE(gain, 1.0);
  EXPECT_LE(gain, 1.01);
  for (size_t n = lag; n < output.size(); ++n) {
    ASSERT_NEAR(output[n], gain * static_cast<double>(input[n - lag]), 1e-6) << "frame " << n;
  }
}

TEST(QuarvineRenderTest, APhraseRecordedWithThePedalComesBackExactlyOneLoopLater) {
  // The loop holds 176400 floats: four seconds of a mono input, two of a
  // stereo one, whose second channel the host announces with effConnectInput.
  // Each render ends before the second repetition.
  for (const int channels : {1, 2}) {
    SCOPED_TRACE(std::to_string(channels) + " channels");
    const int64_t loopFrames = kDefaultLoopFrames / channels;
    const int64_t frames = loopFrames + 30000;
    const std::vector<float> left = phrase(frames, 10000, 20000, 0.5f);
    std::vector<float> right = left;
    for (float& v : right) v *= -0.25f;
    std::vector<std::vector<float>> input = {left, right};
    input.resize(static_cast<size_t>(channels));

    const auto output = renderQuarvine(input, {pedal(0, true), pedal(25000, false)}, frames);
    expectEcho(output[0], left, loopFrames);
    expectEcho(output[1], channels == 2 ? right : left, loopFrames);
  }
}

TEST(QuarvineRenderTest, Controller127SetsTheLoopLengthInSeconds) {
  struct Case {
    uint8_t value;
    int64_t loopFrames;
  };
  for (const Case& c :
       {Case{1, 44100}, Case{2, 88200}, Case{0, kDefaultLoopFrames}, Case{100, 352800}}) {
    SCOPED_TRACE("controller 127 value " + std::to_string(c.value));
    const int64_t frames = c.loopFrames + 6000;
    const std::vector<float> input = phrase(frames, 1000, 3000, 0.5f);
    const auto output =
        renderQuarvine({input},
                       {message(0, midi::kControlChange, midi::kLoopSecondsController, c.value),
                        pedal(0, true), pedal(5000, false)},
                       frames);
    expectEcho(output[0], input, c.loopFrames);
  }
}

TEST(QuarvineRenderTest, AReversedLoopPlaysBackwards) {
  // A one-second loop, recorded during the first lap and played forwards in
  // the second; the reverse note at the start of the third (a block start) reverses it.
  constexpr int64_t kLoop = 44100;
  const std::vector<float> input = phrase(3 * kLoop, 1000, 9000, 0.5f);
  const auto output = renderQuarvine(
      {input},
      {message(0, midi::kControlChange, midi::kLoopSecondsController, 1), pedal(0, true),
       pedal(20000, false), message(2 * kLoop, midi::kNoteOn, midi::kReverseNote, 100)},
      3 * kLoop, 100);
  const std::vector<float>& out = output[0];
  EXPECT_GT(*std::max_element(out.begin() + kLoop, out.begin() + 2 * kLoop), 0.4f);
  for (int64_t j = 0; j < kLoop; ++j) {
    ASSERT_EQ(out[static_cast<size_t>(2 * kLoop + j)],
              out[static_cast<size_t>(kLoop + (kLoop - j) % kLoop)])
        << "frame " << j << " of the reversed lap";
  }
}

// The hash of every sample, output after output.
uint64_t hashOf(const AudioBuffer& audio) {
  OutputHash hash;
  for (const std::vector<float>& channel : audio.channels) hash.add(channel);
  return hash.value;
}

// The demo is data in demo/, played with ordinary options. The hash pins
// its sound: it is that of the render the built-in demo made before it
// became data, sample for sample.
TEST(QuarvineRenderTest, TheDemoFolderPlaysTheDemoPerformance) {
  testing::TempDir dir;
  const std::string demo = QUARVINE_DEMO_DIR;
  const testing::ProcessResult result = testing::runProcess(
      {VSTRENDER_BINARY, QUARVINE_PLUGIN, "-i", demo + "/phrases.flac", "--midi",
       demo + "/performance.mid", "-p", "Dry Mix=1", "-b", "441", "-o", dir.path("demo.wav")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // "DIR/demo.wav: 36.000 s, ... | out 1: peak P dBFS, RMS R dBFS | out 2: ..." with levels.
  const std::string head =
      dir.path("demo.wav") + ": 36.000 s, 1587600 frames at 44100 Hz | out 1: ";
  ASSERT_EQ(result.out.rfind(head, 0), 0u) << result.out;
  double peak[2], rms[2];
  EXPECT_EQ(std::sscanf(result.out.c_str() + head.size(),
                        "peak %lf dBFS, RMS %lf dBFS | out 2: peak %lf dBFS, RMS %lf dBFS\n",
                        &peak[0], &rms[0], &peak[1], &rms[1]),
            4)
      << result.out;
  for (int c = 0; c < 2; ++c) {
    EXPECT_LT(peak[c], 0.0);  // below full scale
    EXPECT_GT(rms[c], -40.0);
  }
  const AudioBuffer rendered = readAudioFile(dir.path("demo.wav"));
  ASSERT_EQ(rendered.channelCount(), 2);
  // After the last note of the input (28 s) only the loop sounds.
  const auto loud = [&](double from, double to) {
    return *std::max_element(rendered.channels[0].begin() + static_cast<int64_t>(from * kRate),
                             rendered.channels[0].begin() + static_cast<int64_t>(to * kRate));
  };
  EXPECT_GT(loud(30.0, 34.0), 0.1f);
  EXPECT_EQ(hashOf(rendered), 0x6e40179fb09bd865ull) << std::hex << hashOf(rendered);
}

}  // namespace
}  // namespace vstrender
