// quarvine-live's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jack_looper.h"
#include "midi_remap.h"

namespace quarvine::live {

enum class StatusMode { kLine, kJson, kNone };

struct ParameterValue {
  int32_t index;
  float value;
};

struct LiveOptions {
  std::string clientName = "quarvine-live";
  std::string serverName;
  bool stereo = false;
  ConnectionRequest connections;
  std::vector<ParameterValue> parameters;
  std::vector<MapRule> maps;
  StatusMode status = StatusMode::kLine;
};

// A bad command line: its message is one line, and the program exits 2.
struct UsageError {
  std::string message;
};

// The options, or none when --help or --version has been answered; throws
// UsageError for a bad command line. Touches no server.
std::optional<LiveOptions> parseLiveOptions(int argc, char** argv, bool stdoutIsTerminal);

}  // namespace quarvine::live
