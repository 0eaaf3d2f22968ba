// What the player sees of the loop: taken on the audio thread after each
// period, shown from the main thread as a line on the terminal or as one
// JSON object a line for scripts.
#pragma once

#include <cstdint>
#include <string>

#include "loop_engine.h"

namespace quarvine::live {

// The loop as the last period left it.
struct LoopSnapshot {
  int32_t loopLength = 1;
  LoopState state{};
  MixLevels levels{};
  uint64_t framesPlayed = 0;

  // Not recording, and the record gain still falling.
  bool fading() const { return !state.recording && state.inputGain > 0.0f; }
};

// What the JACK server says.
struct ServerState {
  uint32_t sampleRate = 0;
  uint32_t bufferFrames = 0;
  uint64_t xruns = 0;
  // Per cent of the period that the server's clients take.
  float dspLoad = 0.0f;
};

// The loop's length in seconds at the server's rate, as it is heard.
double loopSeconds(const LoopSnapshot& loop, const ServerState& server);

// One line: length, a bar with the playing position (|) and the mark (^),
// recording or fading, reversed, octave down, channels, parameter values,
// xruns. `barWidth` characters of bar.
std::string statusLine(const LoopSnapshot& loop, const ServerState& server, int barWidth = 32);
// The same as one JSON object, without a line end.
std::string statusJson(const LoopSnapshot& loop, const ServerState& server);

}  // namespace quarvine::live
