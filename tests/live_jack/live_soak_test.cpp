// quarvine-live played on and on with random pedal, notes, loop lengths and
// parameter changes: it keeps playing, its process callback allocates
// nothing, and its memory stays flat. CI plays 20 seconds;
// QUARVINE_SOAK_SECONDS=600 plays ten minutes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "live_fixture.h"
#include "midi_map.h"

namespace quarvine::testing {
namespace {

using namespace std::chrono_literals;
namespace midi = quarvine::midi;

// Reads the VmRSS line of /proc/<pid>/status; std::stol skips the spaces after "VmRSS:" and stops
// at " kB". Returns -1 when the file cannot be read or has no such line.
long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// The same seed always gives the same performance.
std::vector<TimedMessage> randomPlay(int64_t frames, uint32_t seed) {
  std::mt19937 random(seed);
  const uint8_t cc = midi::kControlChange;
  std::vector<TimedMessage> events;
  // Events come 1200 to 5999 frames apart, 25 to 125 ms at 48000 Hz: 20 seconds holds about 250 of
  // them.
  for (int64_t frame = 0; frame < frames; frame += 1200 + static_cast<int64_t>(random() % 4800)) {
    const auto value = static_cast<uint8_t>(random() % 128);
    // Of six draws, two move the sustain pedal and two play a note command, so each of these comes
    // twice as often as a loop length or a parameter change.
    switch (random() % 6) {
      case 0:
      case 1:
        events.push_back({frame, {cc, midi::kSustainController, value}});
        break;
      case 2:
        events.push_back({frame, {cc, midi::kLoopSecondsController, value}});
        break;
      case 3:
        // Feedback, Loop Mix and Dry Mix, as the looper maps them below.
        events.push_back({frame, {cc, static_cast<uint8_t>(7 + random() % 3), value}});
        break;
      default: {
        const auto& command = midi::kNoteCommands[random() % std::size(midi::kNoteCommands)];
        events.push_back({frame, {midi::kNoteOn, static_cast<uint8_t>(command.note), 100}});
      }
    }
  }
  return events;
}

TEST_F(LiveTest, PlaysOnAndOnAllocatingNothingWithFlatMemory) {
  const char* asked = std::getenv("QUARVINE_SOAK_SECONDS");
  const int seconds = asked != nullptr ? std::atoi(asked) : 20;
  ASSERT_NO_FATAL_FAILURE(startCountedLooper(
      2, {"--map", "cc7=feedback", "--map", "cc8=loop-mix", "--map", "cc9=dry-mix"}));
  const int64_t frames = static_cast<int64_t>(seconds) * kRate;
  std::vector<TimedMessage> events = randomPlay(frames, 5);
  peers->start(phrase(2, static_cast<int>(frames)), events);
  // The baseline is read a second into play, after start-up, so growth is measured against a
  // looper already running.
  std::this_thread::sleep_for(1s);
  const long memoryBefore = residentKilobytes(looper->pid());
  // Allows 30 seconds beyond the playing time. The wait also ends if the looper exits, and the
  // next line fails with its errors.
  ASSERT_TRUE(waitUntil([&] { return peers->finished() || !looper->running(); },
                        std::chrono::seconds(seconds + 30)));
  ASSERT_TRUE(looper->running()) << looperErrors();
  const long memoryAfter = residentKilobytes(looper->pid());

  float highestLoad = 0.0f;
  for (const nlohmann::json& line : statusLines()) {
    highestLoad = std::max(highestLoad, line["dsp_load"].get<float>());
  }
  // The counts are read only after the looper has ended.
  looper->signal(SIGTERM);
  ASSERT_EQ(looper->waitFor(2s), 0) << looperErrors();
  const CallbackCounts counts = callbackCounts();
  std::printf(
      "%d s, %zu events, %ld periods, %zu xruns reported, resident %ld kB then %ld kB, "
      "highest DSP load %.1f%%\n",
      seconds, events.size(), counts.callbacks, peers->xrunFrames().size(), memoryBefore,
      memoryAfter, static_cast<double>(highestLoad));
  // For 20 s: 960000 / 64 / 2 = 7500 callbacks, half the 64-frame periods played.
  EXPECT_GT(counts.callbacks, static_cast<long>(frames / 64 / 2));
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.releases, 0);
  EXPECT_EQ(counts.mappings, 0);
  // Resident memory may grow by less than 512 kB between the two readings.
  EXPECT_LT(memoryAfter - memoryBefore, 512) << "kB more resident";
}

}  // namespace
}  // namespace quarvine::testing
