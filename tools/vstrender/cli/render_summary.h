// What a render says when it has finished: one line for a person, or one
// JSON object for a script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "renderer.h"
#include "signal_stats.h"

namespace vstrender {

struct RenderOutcome {
  std::string output;
  double sampleRate = 0.0;
  SignalStats levels{0};
  int64_t clippedSamples = 0;
  RenderReport report;
  bool latencyCompensated = false;
  // The --param settings whose values lie outside 0 to 1, as given.
  std::vector<std::string> valuesOutsideRange;
  std::vector<std::string> notes;
};

// "OUT: 3.000 s, ... | out 1: peak ..., RMS ... | N samples clipped |
// latency ... | parameter values outside 0 to 1 passed on: ...", safe to print.
std::string summaryText(const RenderOutcome& outcome);

std::string summaryJson(const RenderOutcome& outcome);

}  // namespace vstrender
