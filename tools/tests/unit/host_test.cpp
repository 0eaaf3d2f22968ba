// The host against a probe plug-in that writes down how it is driven.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "frame_time.h"
#include "pin_array.h"
#include "plugin.h"
#include "renderer.h"
#include "signal_generator.h"
#include "test_support.h"
#include "user_error.h"

namespace vstrender {
namespace {

using testing::MemorySink;

// Keeps the probe library loaded across a Plugin's unload, so that its log
// outlives the instance.
class ProbeLog {
 public:
  explicit ProbeLog(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    if (handle != nullptr)
      logText = reinterpret_cast<const char* (*)()>(dlsym(handle, "vstrenderProbeLog"));
  }
  ~ProbeLog() {
    if (handle != nullptr) dlclose(handle);
  }
  std::string text() const { return logText ? logText() : "(probe not loaded)"; }

 private:
  void* handle;
  const char* (*logText)() = nullptr;
};

std::shared_ptr<InputSource> buffer(std::vector<std::vector<float>> channels, double sampleRate) {
  AudioBuffer audio;
  audio.sampleRate = sampleRate;
  audio.channels = std::move(channels);
  return std::make_shared<BufferSource>(std::move(audio));
}

TimedMidiEvent controller(double seconds, uint8_t number) {
  TimedMidiEvent event;
  event.seconds = seconds;
  event.bytes = {0xB0, number, 0};
  event.size = 3;
  return event;
}

// Prepares the plug-in at `path` with `setup` and plays `performance` into a sink.
struct Played {
  RenderReport report;
  std::vector<std::vector<float>> channels;
};

Played prepareAndPlay(const char* path, const PluginSetup& setup, const Performance& performance) {
  Plugin plugin(path);
  preparePlugin(plugin, setup);
  MemorySink sink(plugin.effect().numOutputs);
  const RenderReport report = play(plugin, performance, sink);
  return {report, sink.channels()};
}

TEST(HostTest, DrivesThePlugInInTheOrderOfADaw) {
  const ProbeLog log(PROBE_PLUGIN);
  Performance performance;
  performance.input = buffer({std::vector<float>(100)}, 48000);
  performance.frames = 128;
  performance.events = {controller(0.0, 7)};
  {
    Plugin plugin(PROBE_PLUGIN);
    preparePlugin(plugin, {48000, 64, 1});
    plugin.setParameter(0, 0.25f);
    MemorySink sink(2);
    play(plugin, performance, sink);
  }
  EXPECT_EQ(log.text(),
            "version=2400 open rate=48000 block=64 program=1 param0=0.25 in0=1 in1=1 out0=1 out1=1 "
            "resume "
            "host:rate=48000,block=64,wantMidi=1,vendor=Quarvine,product=vstrender,sendVstEvents=1,"
            "sendVstMidiEvent=1,sendVstTimeInfo=0,time=0 "
            "events=1 process=64 process=64 suspend close");
}

TEST(HostTest, EventsReachThePlugInAtTheirFrameWhateverTheBlockSize) {
  // At 1000 frames per second, an event at t seconds belongs at frame 1000 t;
  // the probe adds its controller number / 128 to output 1 at deltaFrames.
  const std::vector<std::pair<int, uint8_t>> events = {{0, 1},  {1, 2},  {63, 3},  {64, 4},
                                                       {64, 5}, {65, 6}, {199, 7}, {200, 8}};
  for (int blockSize : {1, 7, 64, 200, 512}) {
    SCOPED_TRACE("block size " + std::to_string(blockSize));
    Performance performance;
    performance.input = buffer({std::vector<float>(200)}, 1000);
    performance.frames = 200;
    for (const auto& [frame, number] : events)
      performance.events.push_back(controller(frame / 1000.0, number));

    const Played played = prepareAndPlay(PROBE_PLUGIN, {1000, blockSize}, performance);

    std::vector<float> expected(200, 0.0f);
    for (const auto& [frame, number] : events) {
      if (frame < 200) expected[static_cast<size_t>(frame)] += number / 128.0f;
    }
    EXPECT_EQ(played.channels[0], expected);
    EXPECT_EQ(played.channels[1], std::vector<float>(200, 0.0f));
    EXPECT_EQ(played.report.eventsSent, 7);
    EXPECT_EQ(played.report.eventsPastEnd, 1);
  }
}

TEST(HostTest, ClearsOutputsForAPlugInWithoutReplacing) {
  // The accumulating probe adds its input to its outputs: only outputs
  // cleared before every block give back the input unchanged.
  SignalSettings sine;
  sine.kind = SignalSettings::Kind::kSine;
  Performance performance;
  performance.input = std::make_shared<SignalSource>(sine, 1, 1000, 44100);
  performance.frames = 1000;
  std::vector<float> expected(1000);
  performance.input->read(0, 0, 1000, expected.data());

  const Played played = prepareAndPlay(PROBE_ACCUMULATING_PLUGIN, {44100, 128}, performance);
  EXPECT_EQ(played.channels[0], expected);
  EXPECT_EQ(played.channels[1], expected);
}

TEST(HostTest, MonoFeedsEveryInputStereoTheFirstTwoAndTheTailIsSilent) {
  const std::vector<float> left = {1, 2, 3, 4, 5}, right = {-1, -2, -3, -4, -5};
  const std::vector<float> silence(3, 0.0f);
  const auto withTail = [&](std::vector<float> v) {
    v.insert(v.end(), silence.begin(), silence.end());
    return v;
  };
  struct Case {
    std::vector<std::vector<float>> input;
    std::vector<std::vector<float>> output;
  };
  for (const Case& c : {Case{{left}, {withTail(left), withTail(left)}},
                        Case{{left, right}, {withTail(left), withTail(right)}}}) {
    Performance performance;
    performance.input = buffer(c.input, 44100);
    performance.frames = 8;
    EXPECT_EQ(prepareAndPlay(PROBE_PLUGIN, {44100, 3}, performance).channels, c.output);
  }
}

// Times come from files and options alike; one that no frame count can hold
// stops the render in its own terms before any block is played.
TEST(HostTest, RefusesTimesItCannotPlaceBeforePlaying) {
  const ProbeLog log(PROBE_PLUGIN);
  for (const double seconds : {-1.0, 1e300, static_cast<double>(NAN), kMaxSeconds + 1}) {
    SCOPED_TRACE(seconds);
    for (const bool automation : {false, true}) {
      Performance performance;
      performance.input = buffer({std::vector<float>(10)}, 44100);
      performance.frames = 10;
      if (automation) {
        performance.automation = {{0, 0.5f, seconds}};
      } else {
        performance.events = {controller(seconds, 1)};
      }
      try {
        prepareAndPlay(PROBE_PLUGIN, {}, performance);
        ADD_FAILURE() << "played";
      } catch (const RenderError& e) {
        EXPECT_EQ(std::string(e.what()).find("--"), std::string::npos) << e.what();
      }
      EXPECT_EQ(log.text().find("process"), std::string::npos) << log.text();
    }
  }
}

TEST(HostTest, LooksUpVSTPluginMainBeforeMain) {
  // The probe's main returns null: only a host that asks for VSTPluginMain
  // first gets an effect.
  Plugin plugin(PROBE_PLUGIN);
  EXPECT_STREQ(plugin.library().entryName(), "VSTPluginMain");
  EXPECT_EQ(plugin.effect().uniqueID, fourCharCode('P', 'r', 'o', 'b'));
}

TEST(PinArrayDeathTest, ReadingPastTheLastPointerStopsTheProcess) {
  PinArray pins(1);
  float sample = 0.0f;
  pins[0] = &sample;
  float* volatile* data = pins.data();
  EXPECT_EQ(data[0], &sample);
  EXPECT_DEATH(static_cast<void>(data[1]), "");
  PinArray none(0);
  float* volatile* nothing = none.data();
  EXPECT_DEATH(static_cast<void>(nothing[0]), "");
}

}  // namespace
}  // namespace vstrender
