/*
 * Builds a seeded random performance and plays it through a VST 2 effect and through an LV2
 * instance, so their outputs can be compared bit for bit. makePerformance draws block sizes,
 * sorted MIDI events, occasional parameter changes and then the noise input from one mt19937, so
 * one seed always gives the same performance. playVst cuts each block at its event frames and
 * sends each event between the pieces. Lv2Player instead runs the whole block with the events in
 * an atom sequence at their frames. Lv2Player plays copies of the input, so in-place runs leave
 * the Performance as it was. Its levels and MIDI buffer stay connected from construction, while
 * its audio ports are connected again on every step.
 */
#include "performance.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "host_session.h"
#include "instrument_facts.h"
#include "lv2_ports.h"

namespace quarvine::lv2test {
namespace {

namespace midi = facts::midi;

// Drawn by index with equal odds, so 64 and 4096, listed twice, come up twice as often as the
// others; a 0-frame block keeps all its events at frame 0.
constexpr int32_t kBlockSizes[] = {0, 1, 17, 64, 4096, 333, 512, 64, 4096, 1};

// Each argument keeps only its low eight bits through the cast.
std::vector<uint8_t> message(int32_t status, int32_t data1, int32_t data2) {
  return {static_cast<uint8_t>(status), static_cast<uint8_t>(data1), static_cast<uint8_t>(data2)};
}

// One of the messages a player sends, now and then one the map ignores.
std::vector<uint8_t> randomMessage(std::mt19937& random) {
  static const int32_t kNotes[] = {
      midi::kClearNote,      midi::kReverseNote, midi::kOctaveNote,
      midi::kRecallMarkNote, midi::kSetMarkNote, midi::kFoldNote,
      midi::kDuplicateNote,  midi::kMirrorNote,  midi::kReverseMixNote};
  // The channel is ORed into the low four bits of the status byte.
  const int32_t channel = static_cast<int32_t>(random() % 16);
  // Of the eight equal outcomes, three give a sustain pedal on or off, one a loop-seconds value of
  // 1 or 2, one a program change, and three a note-on for one of the nine command notes.
  switch (random() % 8) {
    case 0:
    case 1:
    case 2:
      return message(midi::kControlChange | channel, midi::kSustainController,
                     random() % 2 ? 127 : 0);
    case 3:
      return message(midi::kControlChange | channel, midi::kLoopSecondsController,
                     static_cast<int32_t>(1 + random() % 2));
    case 4:
      // A program change has one data byte.
      return {static_cast<uint8_t>(0xC0 | channel), 5};
    default:
      return message(midi::kNoteOn | channel, kNotes[random() % 9], 100);
  }
}

}  // namespace

Performance makePerformance(uint32_t seed, int32_t numInputs, bool eventsAtFrameZero) {
  std::mt19937 random(seed);
  Performance performance;
  performance.numInputs = numInputs;
  int64_t total = 0;
  // The loop stops once the total reaches 6 * 44100 = 264600 frames, so the last block may go past
  // it; the input is sized to the real total.
  for (int block = 0; total < 6 * 44100; ++block) {
    PerformedBlock performed;
    performed.frames = kBlockSizes[random() % std::size(kBlockSizes)];
    const int eventCount = static_cast<int>(random() % 4);
    for (int e = 0; e < eventCount; ++e) {
      int64_t frame = 0;
      // In a block of frames > 0, a quarter of the events fall on frame 0, a quarter on the last
      // frame, and half anywhere in [0, frames); for 17 frames that is 0, 16 or random() % 17.
      if (!eventsAtFrameZero && performed.frames > 0) {
        const uint32_t where = random() % 4;
        frame = where == 0 ? 0
                : where == 1
                    ? performed.frames - 1
                    : static_cast<int64_t>(random() % static_cast<uint32_t>(performed.frames));
      }
      performed.events.push_back({frame, randomMessage(random)});
    }
    // The stable sort keeps events at the same frame in the order they were drawn, and both
    // players send them in that order.
    std::stable_sort(performed.events.begin(), performed.events.end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.frame < b.frame; });
    // About one block in ten gets one change, with a value from 0 to 0.999 in steps of 0.001.
    if (random() % 10 == 0) {
      const auto index = static_cast<int32_t>(random() % facts::kNumParams);
      performed.parameters.push_back({index, static_cast<float>(random() % 1000) / 1000.0f});
    }
    total += performed.frames;
    performance.blocks.push_back(std::move(performed));
  }
  // The noise is drawn after every block, so the input depends on the seed and on everything drawn
  // before it; input[1] stays empty unless numInputs is 2.
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  for (int32_t channel = 0; channel < numInputs; ++channel) {
    performance.input[channel].resize(static_cast<std::size_t>(total));
    for (float& sample : performance.input[channel]) sample = noise(random);
  }
  return performance;
}

Rendered playVst(AEffect* effect, const Performance& performance) {
  const std::size_t total = performance.input[0].size();
  Rendered out{std::vector<float>(total), std::vector<float>(total)};
  // The copies give processReplacing the non-const input pointers it takes; in mono the second
  // input pointer is null.
  std::vector<float> input[2] = {performance.input[0], performance.input[1]};
  const bool stereo = performance.numInputs == 2;
  auto playPiece = [&](std::size_t start, int32_t frames) {
    float* inputs[2] = {input[0].data() + start, stereo ? input[1].data() + start : nullptr};
    float* outputs[2] = {out.first.data() + start, out.second.data() + start};
    effect->processReplacing(effect, inputs, outputs, frames);
  };
  // A block of no frames first, so that the channel count is the one the
  // LV2 plug-in of the same inputs has from its start.
  playPiece(0, 0);
  std::size_t start = 0;
  for (const PerformedBlock& block : performance.blocks) {
    for (const ParameterChange& change : block.parameters) {
      effect->setParameter(effect, change.index, change.value);
    }
    int32_t played = 0;
    for (const TimedMidi& event : block.events) {
      const auto frame = static_cast<int32_t>(event.frame);
      // Plays the frames from the last event up to this one before the event is sent, so an event
      // at frame f acts from frame f on; equal frames give 0-frame pieces, and the order must be
      // sorted or the count goes negative.
      playPiece(start + static_cast<std::size_t>(played), frame - played);
      played = frame;
      const std::vector<uint8_t>& bytes = event.bytes;
      // Missing data bytes are sent as 0, so the one-byte program change goes out as status, 5, 0.
      sendMidi(effect, {{bytes[0], bytes.size() > 1 ? bytes[1] : uint8_t{0},
                         bytes.size() > 2 ? bytes[2] : uint8_t{0}}});
    }
    // The rest of the block; with an event on the last frame this is a single frame.
    playPiece(start + static_cast<std::size_t>(played), block.frames - played);
    start += static_cast<std::size_t>(block.frames);
  }
  return out;
}

// The performance is held by reference and must outlive the player. The levels and the MIDI buffer
// are connected only here; step rewrites them in place, and the next run reads them.
Lv2Player::Lv2Player(Lv2Instance& instance, UridMap& urids, const Performance& performance,
                     bool inPlace)
    : plugin(instance),
      played(performance),
      writesInPlace(inPlace),
      input{performance.input[0], performance.input[1]},
      out{std::vector<float>(performance.input[0].size()),
          std::vector<float>(performance.input[0].size())},
      midiIn(urids) {
  // Ties the size of levels to the parameter count from the facts.
  static_assert(std::size(decltype(levels){}) == facts::kNumParams);
  for (int32_t index = 0; index < facts::kNumParams; ++index) {
    levels[index] = facts::kParameters[index].defaultValue;
    plugin.connect(lv2::kFirstParameterPort + static_cast<uint32_t>(index), &levels[index]);
  }
  plugin.connect(lv2::kMidiPort, midiIn.sequence());
}

bool Lv2Player::step() {
  if (nextBlock == played.blocks.size()) return false;
  const PerformedBlock& block = played.blocks[nextBlock++];
  const bool stereo = played.numInputs == 2;
  // Changes are written before the run, as playVst sets them before the block.
  for (const ParameterChange& change : block.parameters) levels[change.index] = change.value;
  midiIn.clear();
  for (const TimedMidi& event : block.events) midiIn.add(event);
  // Each block's buffers are connected anew, as hosts may do.
  float* in[2] = {input[0].data() + start, stereo ? input[1].data() + start : nullptr};
  // In place, the first output writes over the first input's slice; the second output does so only
  // in stereo, and in mono it goes to out.second.
  float* first = writesInPlace ? in[0] : out.first.data() + start;
  float* second = writesInPlace && stereo ? in[1] : out.second.data() + start;
  plugin.connect(lv2::kFirstInputPort, in[0]);
  if (stereo) plugin.connect(lv2::kSecondInputPort, in[1]);
  plugin.connect(lv2::kFirstOutputPort, first);
  plugin.connect(lv2::kSecondOutputPort, second);
  // A 0-frame block still calls run, with 0 frames.
  plugin.run(static_cast<uint32_t>(block.frames));
  start += static_cast<std::size_t>(block.frames);
  return true;
}

Rendered Lv2Player::result() const {
  if (!writesInPlace) return out;
  // In place, the results sit in the input copies, except a mono second output, which was written
  // to out.second.
  return {input[0], played.numInputs == 2 ? input[1] : out.second};
}

Rendered playLv2(Lv2Instance& instance, UridMap& urids, const Performance& performance,
                 bool inPlace) {
  Lv2Player player(instance, urids, performance, inPlace);
  while (player.step()) {
  }
  return player.result();
}

// Sizes that differ count as a difference at index 0.
int64_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // memcmp compares bits: a NaN matches the same NaN, and -0 differs from +0.
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<int64_t>(i);
  }
  return -1;
}

}  // namespace quarvine::lv2test
