// Learning what a plug-in library is, as a DAW's scanner does: each library
// is loaded in a child process of its own (isolated_call.h), so that one that
// crashes or hangs while loading is reported and skipped instead of taking
// the scan down.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "isolated_call.h"

namespace vstrender {

struct PluginFacts {
  std::string effectName;
  std::string vendor;
  int32_t uniqueId = 0;
  int inputs = 0;
  int outputs = 0;
  bool isInstrument = false;
  // An instrument, or a plug-in that answers 1 to canDo "receiveVstEvents"
  // or "receiveVstMidiEvent": instruments take MIDI whether or not they say.
  bool receivesMidi = false;
};

struct ScanResult {
  std::string path;
  // Present when the library loaded; otherwise `failure` says what happened.
  std::optional<PluginFacts> facts;
  std::string failure;
};

// Loads `path` in a child process that must answer within `timeLimit`; a
// child that does not is killed, with whatever the plug-in started. Call
// this while the process has a single thread.
ScanResult scanLibrary(const std::string& path,
                       std::chrono::milliseconds timeLimit = kDefaultIsolationTimeLimit);

// The line of `vstrender --list` for a library: its facts when it loaded,
// else what happened to it, with its texts safe to print. No newline.
std::string scanResultLine(const ScanResult& result);

}  // namespace vstrender
