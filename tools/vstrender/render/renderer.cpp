/*
 * Renders a performance through a plug-in block by block. play first places every event and
 * automation change on a frame, allocates the buffers, connects the pins and resumes the plug-in.
 * Each block then applies due automation, sends the block's events, fills the inputs from the
 * source, processes, and hands the outputs to the sink, skipping the frames of latency when
 * compensation is asked for. preparePlugin must run first: play reads the block size and sample
 * rate it set.
 */
#include "renderer.h"

#include <algorithm>

#include "event_list.h"
#include "frame_time.h"
#include "pin_array.h"

namespace vstrender {
namespace {

template <typename Timed>
struct Framed {
  int64_t frame;
  Timed timed;
};

// Each item at its frame, in time order; items at one frame keep their order.
template <typename Timed>
std::vector<Framed<Timed>> inFrames(const std::vector<Timed>& items, double sampleRate) {
  std::vector<Framed<Timed>> framed;
  framed.reserve(items.size());
  // framesAt throws for an out-of-range time, so one bad item stops the render before the plug-in
  // is resumed.
  for (const Timed& item : items) framed.push_back({framesAt(item.seconds, sampleRate), item});
  std::stable_sort(framed.begin(), framed.end(),
                   [](const auto& a, const auto& b) { return a.frame < b.frame; });
  return framed;
}

// One array of block-sized buffers, and the pins that point into them.
class BlockBuffers {
 public:
  // Each buffer is sized once to the block size, and the inner vectors are never resized, so the
  // pins keep pointing into them.
  BlockBuffers(int count, int blockSize)
      : buffers(static_cast<size_t>(count), std::vector<float>(static_cast<size_t>(blockSize))),
        pins(count) {
    for (int i = 0; i < count; ++i) pins[i] = buffers[static_cast<size_t>(i)].data();
  }

  float* operator[](int index) { return pins[index]; }
  float** data() { return pins.data(); }

 private:
  std::vector<std::vector<float>> buffers;
  PinArray pins;
};

}  // namespace

void preparePlugin(Plugin& plugin, const PluginSetup& setup) {
  plugin.setSampleRate(setup.sampleRate);
  plugin.setBlockSize(setup.blockSize);
  if (setup.program >= 0) plugin.dispatch(effSetProgram, 0, setup.program);
}

// A plug-in declaring 1 input gets 2 pointers for a stereo source; one declaring none gets none,
// whatever the source.
int inputsToPass(int declaredInputs, int sourceChannels) {
  if (declaredInputs == 0) return 0;
  return std::max(declaredInputs, sourceChannels);
}

RenderReport play(Plugin& plugin, const Performance& performance, AudioSink& sink,
                  const ProgressCallback& progress) {
  const AEffect& effect = plugin.effect();
  const InputSource& source = *performance.input;
  const int sourceChannels = source.channelCount();
  const int64_t sourceFrames = source.frameCount();
  const int blockSize = plugin.blockSize();
  const auto events = inFrames(performance.events, plugin.sampleRate());
  const auto automation = inFrames(performance.automation, plugin.sampleRate());

  RenderReport report;
  report.inputsPassed = inputsToPass(effect.numInputs, sourceChannels);
  BlockBuffers inputs(report.inputsPassed, blockSize);
  BlockBuffers outputs(effect.numOutputs, blockSize);
  for (int i = 0; i < report.inputsPassed; ++i) plugin.dispatch(effConnectInput, i, 1);
  for (int i = 0; i < effect.numOutputs; ++i) plugin.dispatch(effConnectOutput, i, 1);

  size_t nextEvent = 0;
  size_t nextChange = 0;
  EventList list;
  plugin.resume();
  // Many plug-ins set their latency only when resumed.
  report.latency = effect.initialDelay;
  int64_t skipped = 0;
  if (performance.compensateLatency) {
    if (report.latency < 0) {
      throw RenderError("the plug-in reports a latency of " + std::to_string(report.latency) +
                        " samples, which cannot be compensated");
    }
    skipped = report.latency;
  }
  // With 44100 frames and a latency of 64, the loop renders 44164 frames and drops the first 64.
  const int64_t total = framesAfter(performance.frames, skipped);
  std::vector<const float*> written(static_cast<size_t>(effect.numOutputs));
  for (int64_t start = 0; start < total; start += blockSize) {
    // Only the last block can be shorter than blockSize.
    const int frames = static_cast<int>(std::min<int64_t>(blockSize, total - start));

    // Automation takes effect only at block starts: a change at frame 700 with blocks of 512 is
    // applied at the block from 1024.
    while (nextChange < automation.size() && automation[nextChange].frame <= start) {
      plugin.setParameter(automation[nextChange].timed.index, automation[nextChange].timed.value);
      ++nextChange;
    }
    list.clear();
    // Events falling in this block are sent with their offset inside it: with blocks of 512, an
    // event at frame 700 goes in the block from 512 at offset 188.
    while (nextEvent < events.size() && events[nextEvent].frame < start + frames) {
      list.add(events[nextEvent].timed,
               static_cast<int>(std::max<int64_t>(0, events[nextEvent].frame - start)));
      ++nextEvent;
      ++report.eventsSent;
    }
    if (!list.empty()) plugin.dispatch(effProcessEvents, 0, 0, list.record());

    // A mono source feeds every input; a stereo one feeds the first two.
    for (int i = 0; i < report.inputsPassed; ++i) {
      float* buffer = inputs[i];
      std::fill(buffer, buffer + frames, 0.0f);
      // Inputs left out here, and frames past the source's end, keep the zeros just written.
      if (sourceChannels == 0 || (sourceChannels == 2 && i >= 2)) continue;
      const int64_t available = std::clamp<int64_t>(sourceFrames - start, 0, frames);
      if (available > 0)
        source.read(sourceChannels == 1 ? 0 : i, start, static_cast<int>(available), buffer);
    }

    plugin.process(inputs.data(), outputs.data(), frames);
    // Counts the frames of this block still inside the latency to skip: with 600 to skip and
    // blocks of 512, the first block writes nothing and the second writes from offset 88.
    const int first = static_cast<int>(std::clamp<int64_t>(skipped - start, 0, frames));
    if (first < frames) {
      for (int i = 0; i < effect.numOutputs; ++i)
        written[static_cast<size_t>(i)] = outputs[i] + first;
      sink.write(written.data(), frames - first);
    }
    if (progress) progress(start + frames, total);
  }
  plugin.suspend();
  // Items left unconsumed by the loop are counted, not sent.
  report.eventsPastEnd = static_cast<int64_t>(events.size() - nextEvent);
  report.changesPastEnd = static_cast<int64_t>(automation.size() - nextChange);
  return report;
}

}  // namespace vstrender
