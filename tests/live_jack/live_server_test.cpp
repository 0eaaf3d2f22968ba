// quarvine-live and its server: how it starts, reports and ends, what it
// does when the server changes or goes away, and what its process callback
// may not do.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "live_fixture.h"
#include "midi_map.h"

namespace quarvine::testing {
namespace {

using namespace std::chrono_literals;
namespace midi = quarvine::midi;

bool hasLooperPorts(const std::vector<std::string>& ports, const std::string& client) {
  return std::any_of(ports.begin(), ports.end(),
                     [&](const std::string& port) { return port.rfind(client + ":", 0) == 0; });
}

std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class Ending : public LiveTest, public ::testing::WithParamInterface<int> {};

TEST_P(Ending, TheSignalEndsItWithinASecondTakingItsPortsAway) {
  ASSERT_NO_FATAL_FAILURE(startLooper(1, {}));
  EXPECT_TRUE(hasLooperPorts(jack->ports(), "looper"));
  const auto sent = std::chrono::steady_clock::now();
  looper->signal(GetParam());
  EXPECT_EQ(looper->waitFor(2s), 0) << looperErrors();
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
  EXPECT_FALSE(hasLooperPorts(jack->ports(), "looper"));
}

INSTANTIATE_TEST_SUITE_P(Signals, Ending, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& paramInfo) {
                           return std::string(paramInfo.param == SIGINT ? "Sigint" : "Sigterm");
                         });

TEST_F(LiveTest, TheServerGoingAwayEndsItWithOneLineAndStatusOne) {
  ASSERT_NO_FATAL_FAILURE(startLooper(1, {}));
  jack->kill();
  EXPECT_EQ(looper->waitFor(5s), 1);
  EXPECT_EQ(looperErrors(), "quarvine-live: the JACK server went away\n");
}

// Options, parameters and map rules are checked before any server is
// asked: here there is none, and a bad command line still says what is bad.
TEST(LiveCommandLine, BadInputEndsWithOneLineAndStatusTwoBeforeAnyServerIsAsked) {
  const std::vector<std::string> environment = {"JACK_NO_START_SERVER=1"};
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},          {"-p", "Wet=1"},      {"-p", "Dry Mix=1e39"},
      {"--map", "cc1=fly"}, {"--status", "loud"}, {"--map", "note3=length"},
  };
  for (const std::vector<std::string>& arguments : bad) {
    std::vector<std::string> command = {QUARVINE_LIVE_BINARY, "--server", "no-such-server"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProcessResult result = runProcess(command, environment);
    SCOPED_TRACE(arguments.back());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(lineCount(result.err), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("quarvine-live: ", 0), 0u) << result.err;
  }
  const ProcessResult good =
      runProcess({QUARVINE_LIVE_BINARY, "--server", "no-such-server"}, environment);
  EXPECT_EQ(good.exitCode, 1);
  EXPECT_EQ(good.err,
            "quarvine-live: cannot connect to the JACK server 'no-such-server' (is it "
            "running?)\n");
}

TEST_F(LiveTest, APortPatternThatNamesNoPortEndsWithStatusTwoLeavingNoPorts) {
  ASSERT_TRUE(jack->ready()) << jack->log();
  const ProcessResult result = runProcess(
      {QUARVINE_LIVE_BINARY, "--connect-in", "nobody:.*", "-n", "looper"}, jack->environment());
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err,
            "quarvine-live: --connect-in 'nobody:.*': no JACK port of that kind matches\n");
  EXPECT_FALSE(hasLooperPorts(jack->ports(), "looper"));
}

// The status a script reads: every line a JSON object with every field,
// following the pedal and the direction as they were played.
TEST_F(LiveTest, TheStatusIsJsonAndFollowsWhatWasPlayed) {
  ASSERT_NO_FATAL_FAILURE(startLooper(2, {}));
  ASSERT_NO_FATAL_FAILURE(play(phrase(2, 3 * kRate),
                               {{0, {midi::kControlChange, midi::kLoopSecondsController, 1}},
                                {4800, {midi::kControlChange, midi::kSustainController, 127}},
                                {kRate, {midi::kNoteOn, midi::kReverseNote, 100}},
                                {2 * kRate, {midi::kControlChange, midi::kSustainController, 0}}}));
  // A few more reports after the end.
  std::this_thread::sleep_for(400ms);
  const std::vector<nlohmann::json> lines = statusLines();
  ASSERT_FALSE(lines.empty());
  const char* keys[] = {
      "loop_seconds",  "loop_floats", "channels",      "position", "mark",     "recording",
      "fading",        "reverse",     "octave_down",   "feedback", "loop_mix", "dry_mix",
      "frames_played", "sample_rate", "buffer_frames", "xruns",    "dsp_load"};
  for (const nlohmann::json& line : lines) {
    for (const char* key : keys) ASSERT_TRUE(line.contains(key)) << key << " in " << line;
  }
  const auto seen = [&](bool recording, bool reverse) {
    return std::any_of(lines.begin(), lines.end(), [&](const nlohmann::json& line) {
      return line["recording"] == recording && line["reverse"] == reverse &&
             line["loop_floats"] == 2 * 44100;
    });
  };
  EXPECT_TRUE(seen(true, false)) << "recording forwards";
  EXPECT_TRUE(seen(true, true)) << "recording in reverse";
  const nlohmann::json& last = lines.back();
  EXPECT_EQ(last["recording"], false);
  EXPECT_EQ(last["reverse"], true);
  EXPECT_EQ(last["channels"], 2);
  EXPECT_EQ(last["loop_floats"], 2 * 44100);
  EXPECT_DOUBLE_EQ(last["loop_seconds"].get<double>(), 44100.0 / kRate);
  EXPECT_EQ(last["sample_rate"], kRate);
  EXPECT_EQ(last["feedback"].get<float>(), 0.95f);
}

// The server's period goes from 64 frames to 256 and back while the loop
// plays: each status report finds the loop as far on as the frames played
// since the last one say, periods the server played without the looper
// are played through, and the loop plays on where it was, to within a
// period of the new size (JACK may hand the looper a period of the old
// size as it changes).
TEST_F(LiveTest, ABufferSizeChangedWhilePlayingKeepsTheLoopWhereItWas) {
  ASSERT_NO_FATAL_FAILURE(startLooper(1, {}));
  // A one-second loop with the phrase in it, back before the first change,
  // and the input not heard: what plays after the changes is the loop.
  std::vector<TimedMessage> events = {{0, {midi::kControlChange, midi::kLoopSecondsController, 1}},
                                      {1000, {midi::kControlChange, midi::kSustainController, 127}},
                                      {30000, {midi::kControlChange, midi::kSustainController, 0}}};
  std::thread changes([&] {
    std::this_thread::sleep_for(1500ms);
    runProcess({"jack_bufsize", "256"}, jack->environment());
    std::this_thread::sleep_for(2000ms);
    runProcess({"jack_bufsize", "64"}, jack->environment());
  });
  ASSERT_NO_FATAL_FAILURE(play(phrase(1, 6 * kRate), events));
  changes.join();
  std::this_thread::sleep_for(300ms);

  const std::vector<nlohmann::json> lines = statusLines();
  std::vector<int> sizes;
  for (const nlohmann::json& line : lines) {
    const int size = line["buffer_frames"];
    if (sizes.empty() || sizes.back() != size) sizes.push_back(size);
  }
  EXPECT_EQ(sizes, (std::vector<int>{64, 256, 64}));
  // From the new loop on, forwards: the position moves by the frames played.
  int64_t steps = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const nlohmann::json& before = lines[i - 1];
    const nlohmann::json& after = lines[i];
    if (before["loop_floats"] != 44100 || after["loop_floats"] != 44100) continue;
    const int64_t frames =
        after["frames_played"].get<int64_t>() - before["frames_played"].get<int64_t>();
    const int64_t moved = after["position"].get<int64_t>() - before["position"].get<int64_t>();
    EXPECT_EQ(((moved - frames) % 44100 + 44100) % 44100, 0) << before << "\n" << after;
    ++steps;
  }
  // About ten reports a second over six seconds, fewer on a busy machine.
  EXPECT_GT(steps, 10) << lines.size() << " status lines";
  // The phrase's return before the changes, and the loop near the end,
  // after both.
  const std::optional<int64_t> before = shiftAt(50000, 4096, events, 0.0f);
  if (!before) {
    // An xrun while the phrase went in leaves in the loop what the offline
    // render never heard; only that excuses not finding it.
    EXPECT_GT(xrunsBefore(30000), 0) << "the phrase's return is not in the recording";
    return;
  }
  expectOnTime("the loop before the changes", 50000 + *before, 50000);
  // An xrun leaves a gap in the recording; the loop is looked for past it.
  std::optional<int64_t> after;
  int64_t from = 5 * kRate;
  for (; !after && from < 5 * kRate + kRate / 2; from += 2048) {
    after = shiftAt(from, 4096, events, 0.0f);
  }
  if (!after) {
    EXPECT_GT(xrunsBefore(from) - xrunsBefore(50000), 0)
        << "the loop is not in the recording after the changes";
    return;
  }
  // A period of the larger size for the changes, and one for each xrun.
  const int64_t xruns = xrunsBefore(from) - xrunsBefore(50000);
  EXPECT_LE(std::abs(*after - *before), 256 * (1 + xruns)) << "the loop after the changes";
}

// Every command, each at the largest loop it allows, reaches the process
// callback, which allocates, releases and maps nothing: counted inside the
// program by a library put in front of its allocator and libjack.
TEST_F(LiveTest, ItsProcessCallbackAllocatesReleasesAndMapsNothing) {
  ASSERT_NO_FATAL_FAILURE(startCountedLooper(2));
  const uint8_t on = midi::kNoteOn;
  const uint8_t cc = midi::kControlChange;
  std::vector<TimedMessage> events = {{0, {cc, midi::kLoopSecondsController, 8}},
                                      {100, {cc, midi::kSustainController, 127}}};
  int64_t frame = 2000;
  for (const midi::NoteCommand& command : midi::kNoteCommands) {
    events.push_back({frame, {on, static_cast<uint8_t>(command.note), 100}});
    frame += 3000;
  }
  events.push_back({frame, {cc, midi::kLoopSecondsController, 4}});
  events.push_back({frame + 3000, {on, midi::kDuplicateNote, 100}});
  events.push_back({frame + 6000, {on, midi::kMirrorNote, 100}});
  events.push_back({frame + 9000, {cc, midi::kSustainController, 0}});
  ASSERT_NO_FATAL_FAILURE(play(phrase(2, static_cast<int>(frame) + 20000), events));
  looper->signal(SIGTERM);
  ASSERT_EQ(looper->waitFor(2s), 0) << looperErrors();
  const CallbackCounts counts = callbackCounts();
  EXPECT_GT(counts.callbacks, 500) << readText(work.path("counts"));
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.releases, 0);
  EXPECT_EQ(counts.mappings, 0);
}

}  // namespace
}  // namespace quarvine::testing
