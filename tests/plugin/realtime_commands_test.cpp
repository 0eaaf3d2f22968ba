// Hosts call the event entry and processReplacing on their audio thread.
// No MIDI command and no block may allocate, release or meet a fresh page
// there, from the first command on a new instance up to the largest loop
// each command allows. Counted: every allocation and release through
// operator new, every call that maps or unmaps memory, and, where the kernel
// counts them, the thread's page faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#endif

#include "counted_allocation.h"
#include "counted_mapping.h"
#include "instrument_fixture.h"
#include "loop_engine.h"

namespace {

// Under an emulator the thread's faults include the emulator's own, made
// while it translates code seen for the first time.
#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
constexpr bool kCountsPageFaults = true;
long threadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}
#else
constexpr bool kCountsPageFaults = false;
long threadPageFaults() { return 0; }
#endif

struct AudioThreadCost {
  long allocations;
  long releases;
  long mappings;
  long pageFaults;

  bool operator==(const AudioThreadCost& other) const {
    return allocations == other.allocations && releases == other.releases &&
           mappings == other.mappings && pageFaults == other.pageFaults;
  }
  friend void PrintTo(const AudioThreadCost& c, std::ostream* os) {
    *os << c.allocations << " allocations, " << c.releases << " releases, " << c.mappings
        << " mappings, " << c.pageFaults << " page faults";
  }
};

constexpr AudioThreadCost kNothing{0, 0, 0, 0};

AudioThreadCost countsNow() {
  return {counted_allocation::allocationCount(), counted_allocation::releaseCount(),
          counted_mapping::mappingCalls(), threadPageFaults()};
}

class Measured {
 public:
  AudioThreadCost cost() const {
    const AudioThreadCost now = countsNow();
    return {now.allocations - start.allocations, now.releases - start.releases,
            now.mappings - start.mappings, now.pageFaults - start.pageFaults};
  }

 private:
  AudioThreadCost start = countsNow();
};

struct Step {
  const char* name;
  unsigned char status;
  unsigned char data1;
  unsigned char data2;
  int32_t lengthAfter;  // in frames of the instance's channels
};

constexpr int32_t kCapacity = quarvine::kMaxLoopFrames;

// Every command, each at the largest loop it allows: the octave switch
// doubles the capacity to twice it, reverse-mix and clear run on that loop,
// fold and the switch back halve it, duplicate and mirror fill the capacity,
// and refused commands are tried where they are refused.
namespace midi = facts::midi;
constexpr unsigned char kNoteOn = midi::kNoteOn;
constexpr unsigned char kControlChange = midi::kControlChange;

const Step kSteps[] = {
    {"LongestNewLoop", kControlChange, midi::kLoopSecondsController, 8, kCapacity},
    {"RecordOn", kControlChange, midi::kSustainController, 127, kCapacity},
    {"OctaveDoublingPastTheCapacity", kNoteOn, midi::kOctaveNote, 100, 2 * kCapacity},
    {"ReverseMixOfTheLongestLoop", kNoteOn, midi::kReverseMixNote, 100, 2 * kCapacity},
    {"ReverseOfTheLongestLoop", kNoteOn, midi::kReverseNote, 100, 2 * kCapacity},
    {"SetMark", kNoteOn, midi::kSetMarkNote, 100, 2 * kCapacity},
    {"ClearOfTheLongestLoop", kNoteOn, midi::kClearNote, 100, 2 * kCapacity},
    {"RefusedOctaveDoubling", kNoteOn, midi::kOctaveNote, 100, 2 * kCapacity},
    {"FoldOfTheLongestLoop", kNoteOn, midi::kFoldNote, 100, kCapacity},
    {"RecallMark", kNoteOn, midi::kRecallMarkNote, 100, kCapacity},
    {"RefusedDuplicate", kNoteOn, midi::kDuplicateNote, 100, kCapacity},
    {"HalfCapacityLoop", kControlChange, midi::kLoopSecondsController, 4, kCapacity / 2},
    {"DuplicateToTheCapacity", kNoteOn, midi::kDuplicateNote, 100, kCapacity},
    {"OctaveDoublingOfTheCapacity", kNoteOn, midi::kOctaveNote, 100, 2 * kCapacity},
    {"OctaveHalvingOfTheLongestLoop", kNoteOn, midi::kOctaveNote, 100, kCapacity},
    {"HalfCapacityLoopAgain", kControlChange, midi::kLoopSecondsController, 4, kCapacity / 2},
    {"MirrorToTheCapacity", kNoteOn, midi::kMirrorNote, 100, kCapacity},
    {"RecordOff", kControlChange, midi::kSustainController, 0, kCapacity},
};

class AudioThread : public InstrumentTest, public testing::WithParamInterface<bool> {
 protected:
  // One event list of one MIDI event, as a host sends it.
  static VstIntPtr sendMidi(AEffect* effect, const Step& step) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof event;
    event.midiData[0] = static_cast<char>(step.status);
    event.midiData[1] = static_cast<char>(step.data1);
    event.midiData[2] = static_cast<char>(step.data2);
    VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&event);
    return effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0.0f);
  }

  void playBlock(AEffect* effect) {
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {first.data(), second.data()};
    effect->processReplacing(effect, inputs, outputs, static_cast<VstInt32>(left.size()));
  }

  std::vector<float> left = std::vector<float>(512, 0.25f);
  std::vector<float> right = std::vector<float>(512, -0.25f);
  std::vector<float> first = std::vector<float>(512);
  std::vector<float> second = std::vector<float>(512);
};

TEST_P(AudioThread, NoCommandOrBlockAllocatesReleasesOrMeetsAFreshPage) {
  const bool stereo = GetParam();
  const int32_t channels = stereo ? 2 : 1;
  // The code has run before, in another instance, as in any session where
  // the host has played: what is measured is the new instance's memory.
  {
    AudioEffect* warm = createEffectInstance(FakeHost::callback);
    ASSERT_NE(warm, nullptr);
    AEffect* effect = warm->getAeffect();
    if (stereo) effect->dispatcher(effect, effConnectInput, 1, 1, nullptr, 0.0f);
    playBlock(effect);
    for (const Step& step : kSteps) {
      sendMidi(effect, step);
      playBlock(effect);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  }

  // The room for stereo is there from creation: connecting the second
  // input, which a host may do while blocks play, prepares nothing.
  if (stereo) {
    const Measured connecting;
    dispatch(effConnectInput, 1, 1);
    EXPECT_EQ(connecting.cost(), kNothing) << "in connecting the second input";
  }
  dispatch(effMainsChanged, 0, 1);

  // The first block: from here on loop lengths count the block's channels.
  const Measured firstBlock;
  playBlock(record);
  EXPECT_EQ(firstBlock.cost(), kNothing);

  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    const Measured events;
    EXPECT_EQ(sendMidi(record, step), 1);
    const AudioThreadCost eventCost = events.cost();
    const Measured block;
    playBlock(record);
    const AudioThreadCost blockCost = block.cost();

    EXPECT_EQ(looper->loopEngine().loopLength(), channels * step.lengthAfter);
    EXPECT_EQ(eventCost, kNothing) << "in the event call";
    EXPECT_EQ(blockCost, kNothing) << "in the block after it";
  }
  if (!kCountsPageFaults) std::printf("page faults not counted on this platform\n");
  if (!counted_mapping::kCounted) std::printf("mappings not counted on this platform\n");
}

INSTANTIATE_TEST_SUITE_P(Channels, AudioThread, testing::Values(false, true),
                         [](const auto& paramInfo) {
                           return std::string(paramInfo.param ? "Stereo" : "Mono");
                         });

}  // namespace
