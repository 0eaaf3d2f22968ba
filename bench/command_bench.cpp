// Every MIDI command on the largest loops, beside a memcpy of as many bytes
// as the command writes. Duplicate and mirror start from half the capacity,
// the most they accept, and so fill it; the octave switch doubles the
// capacity to twice it.
//
// Each command runs in two ways. First use: on a new engine, set up untimed
// before each run, as the first command a player sends to a new instance.
// Repeated: on one engine, where between two timed runs another command,
// untimed, brings the loop back to the length the timed one starts from,
// as a player working the notes would. The page faults of each timed run
// are counted beside its time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "block_rig.h"
#include "loop_engine.h"
#include "loop_fixture.h"
#include "midi_map.h"

namespace quarvine::bench {
namespace {

using namespace midi;

constexpr int8_t kVelocity = 100;

constexpr int32_t kLargest = kMaxLoopFrames;

struct Message {
  int32_t status;
  int8_t data1;
  int8_t data2;
};

struct Command {
  const char* name;
  Message message;
  bool octaveDown;
  // Mono lengths before and after, and the floats the command writes;
  // stereo doubles all three.
  int32_t lengthBefore;
  int32_t lengthAfter;
  int32_t written;
  // The untimed note that brings the loop back to lengthBefore.
  Message restore;
};

constexpr Message kNone{0, 0, 0};

constexpr Command kCommands[] = {
    {"clear", {kNoteOn, kClearNote, kVelocity}, false, kLargest, kLargest, kLargest, kNone},
    {"loop-seconds",
     {kControlChange, kLoopSecondsController, 8},
     false,
     kLargest,
     kLargest,
     kLargest,
     kNone},
    {"octave-doubling",
     {kNoteOn, kOctaveNote, kVelocity},
     false,
     kLargest,
     2 * kLargest,
     2 * kLargest,
     {kNoteOn, kOctaveNote, kVelocity}},
    {"octave-halving",
     {kNoteOn, kOctaveNote, kVelocity},
     true,
     2 * kLargest,
     kLargest,
     kLargest,
     {kNoteOn, kOctaveNote, kVelocity}},
    {"fold",
     {kNoteOn, kFoldNote, kVelocity},
     false,
     kLargest,
     kLargest / 2,
     kLargest / 2,
     {kNoteOn, kDuplicateNote, kVelocity}},
    {"duplicate",
     {kNoteOn, kDuplicateNote, kVelocity},
     false,
     kLargest / 2,
     kLargest,
     kLargest / 2,
     {kNoteOn, kFoldNote, kVelocity}},
    {"mirror",
     {kNoteOn, kMirrorNote, kVelocity},
     false,
     kLargest / 2,
     kLargest,
     kLargest / 2,
     {kNoteOn, kFoldNote, kVelocity}},
    {"reverse-mix",
     {kNoteOn, kReverseMixNote, kVelocity},
     false,
     kLargest,
     kLargest,
     kLargest,
     kNone},
};

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

void send(LoopEngine& engine, Message message) {
  engine.handleMidiMessage(message.status, message.data1, message.data2);
}

std::unique_ptr<LoopEngine> engineBefore(const Command& command, int32_t channels) {
  auto engine = std::make_unique<LoopEngine>(test::freshEngine());
  test::installLoop(*engine, pattern(static_cast<size_t>(command.lengthBefore * channels), 0.5f),
                    channels);
  test::changeState(*engine, [&](LoopState& s) { s.octaveDown = command.octaveDown; });
  return engine;
}

bool leftExpectedLength(benchmark::State& state, const LoopEngine& engine, const Command& command,
                        int32_t channels) {
  if (engine.loopLength() == command.lengthAfter * channels) {
    return true;
  }
  state.SkipWithError("the command left another length than expected");
  return false;
}

void countFaults(benchmark::State& state, long faults) {
  state.counters["page_faults"] =
      benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

// Times one command, with the timer paused before and after; returns the
// page faults it took.
long timedCommand(benchmark::State& state, LoopEngine& engine, Message message) {
  const long faultsBefore = minorFaults();
  state.ResumeTiming();
  send(engine, message);
  state.PauseTiming();
  return minorFaults() - faultsBefore;
}

void firstUseRuns(benchmark::State& state, Command command, int32_t channels) {
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<LoopEngine> engine = engineBefore(command, channels);
    faults += timedCommand(state, *engine, command.message);
    if (!leftExpectedLength(state, *engine, command, channels)) {
      break;
    }
    engine.reset();
    state.ResumeTiming();
  }
  countFaults(state, faults);
}

void repeatedRuns(benchmark::State& state, Command command, int32_t channels) {
  std::unique_ptr<LoopEngine> engine = engineBefore(command, channels);
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    faults += timedCommand(state, *engine, command.message);
    if (!leftExpectedLength(state, *engine, command, channels)) {
      break;
    }
    if (command.restore.status != 0) {
      send(*engine, command.restore);
    }
    // Sums of the loop with itself would double it at every run.
    std::vector<float> halved = test::loopContents(*engine);
    for (float& value : halved) {
      value *= 0.5f;
    }
    engine->restore(halved.data(), engine->loopLength(), engine->loopState());
    state.ResumeTiming();
  }
  countFaults(state, faults);
}

void copyRuns(benchmark::State& state, Command command, int32_t channels) {
  const size_t floats = static_cast<size_t>(command.written * channels);
  const std::vector<float> from = pattern(floats, 0.5f);
  std::vector<float> to(floats);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), floats * sizeof(float));
    benchmark::ClobberMemory();
  }
}

const bool kRegistered = [] {
  for (const Command& command : kCommands) {
    for (const int32_t channels : {1, 2}) {
      const std::string suffix = std::string(command.name) + (channels == 2 ? "/stereo" : "/mono");
      benchmark::RegisterBenchmark(("command/" + suffix + "/first-use").c_str(), firstUseRuns,
                                   command, channels)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("command/" + suffix + "/repeated").c_str(), repeatedRuns,
                                   command, channels)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("copy/" + suffix).c_str(), copyRuns, command, channels)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace quarvine::bench
