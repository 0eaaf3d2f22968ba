// The render loop: configures a plug-in, then feeds it the input block by
// block with each block's MIDI events, and hands its outputs to a sink.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "input_source.h"
#include "midi_event.h"
#include "plugin.h"

namespace vstrender {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // channels[c] points to `frames` samples of output c.
  virtual void write(const float* const* channels, int frames) = 0;
};

// A parameter value set before rendering (frame -1), or automation: set at
// the first block boundary at or after `frame`, as a DAW's block-wise
// automation does.
struct ParameterChange {
  int index = 0;
  float value = 0.0f;
  int64_t frame = -1;
};

struct RenderJob {
  std::shared_ptr<const InputSource> input;  // frames past its end are silence
  double sampleRate = 44100.0;
  std::vector<TimedMidiEvent> events;
  int64_t totalFrames = 0;
  int blockSize = 512;
  int program = -1;  // -1 keeps the plug-in's own choice
  // Called once the program is selected, before any parameter is set: a
  // preset goes into the program chosen.
  std::function<void(Plugin&)> afterProgram;
  std::vector<ParameterChange> parameters;
};

struct RenderReport {
  int inputsPassed = 0;
  int64_t eventsSent = 0;
  int64_t eventsPastEnd = 0;   // events at or after the last frame, not sent
  int64_t changesPastEnd = 0;  // automation after the last block's start, not applied
};

using ProgressCallback = std::function<void(int64_t framesDone, int64_t totalFrames)>;

// The number of input pointers passed: as many as the plug-in declares, or
// as many as the input has channels when that is more, so that a plug-in
// declaring one input can be offered a stereo pair through effConnectInput.
int inputsToPass(int declaredInputs, int sourceChannels);

// Drives the plug-in from sample rate to suspend; throws UsageError for a
// program or parameter index that the plug-in does not have.
RenderReport render(Plugin& plugin, const RenderJob& job, AudioSink& sink,
                    const ProgressCallback& progress = nullptr);

}  // namespace vstrender
