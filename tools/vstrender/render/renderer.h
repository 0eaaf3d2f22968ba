// The render in two steps, as a DAW plays a track: the plug-in is prepared
// (sample rate, block size, program), then played block by block with its
// input, MIDI events and automation, its outputs handed to a sink.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "input_source.h"
#include "midi_event.h"
#include "plugin.h"
#include "render_error.h"

namespace vstrender {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // channels[c] points to `frames` samples of output c.
  virtual void write(const float* const* channels, int frames) = 0;
};

struct PluginSetup {
  double sampleRate = 44100.0;
  int blockSize = 512;
  int program = -1;  // one of the plug-in's programs, or -1 to keep its own choice
};

// Sets the sample rate and the block size, then selects the program.
void preparePlugin(Plugin& plugin, const PluginSetup& setup);

// A parameter of the plug-in (an index it has) set at the first block
// boundary at or after `seconds`, as a DAW's block-wise automation does.
struct Automation {
  int index = 0;
  float value = 0.0f;
  double seconds = 0.0;
};

struct Performance {
  std::shared_ptr<const InputSource> input;  // frames past its end are silence
  std::vector<TimedMidiEvent> events;
  std::vector<Automation> automation;
  int64_t frames = 0;  // of output
  // Plays on for the plug-in's latency, and drops as many frames from the
  // start of its output: the output lines up with the input.
  bool compensateLatency = false;
};

struct RenderReport {
  int inputsPassed = 0;
  int64_t eventsSent = 0;
  int64_t eventsPastEnd = 0;   // events at or after the last frame, not sent
  int64_t changesPastEnd = 0;  // automation after the last block's start, not applied
  VstInt32 latency = 0;        // samples, as the plug-in gave them once resumed
};

using ProgressCallback = std::function<void(int64_t framesDone, int64_t totalFrames)>;

// The number of input pointers passed: as many as the plug-in declares, or
// as many as the input has channels when that is more, so that a plug-in
// declaring one input can be offered a stereo pair through effConnectInput.
int inputsToPass(int declaredInputs, int sourceChannels);

// Plays a prepared plug-in from resume to suspend at the sample rate and
// block size it was prepared with. Throws RenderError for a time it cannot
// place, and for a negative latency to compensate.
RenderReport play(Plugin& plugin, const Performance& performance, AudioSink& sink,
                  const ProgressCallback& progress = nullptr);

}  // namespace vstrender
