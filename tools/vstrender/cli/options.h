// The command line of vstrender.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio_file.h"
#include "midi_event.h"
#include "signal_option.h"

namespace vstrender {

constexpr int kDefaultBlockSize = 512;
constexpr double kDefaultSampleRate = 44100.0;

// -p NAME=VALUE[@TIME] or INDEX=VALUE[@TIME].
struct ParameterSetting {
  std::string text;       // as given, for messages
  std::string parameter;  // a name, or an index in digits
  float value = 0.0f;
  std::optional<double> seconds;  // none: set before rendering
};

struct Options {
  std::string plugin;  // a path, or a name looked up in the plug-in folders
  std::string outputPath;
  bool info = false;
  bool list = false;
  bool json = false;           // the result as one JSON object, notes and skipped libraries in it
  std::string presetPath;      // loaded before rendering
  std::string savePresetPath;  // written after rendering

  std::string inputPath;
  std::optional<SignalSettings> signal;
  int channels = 1;                     // of a generated input
  std::optional<double> lengthSeconds;  // of a generated input
  double tailSeconds = 0.0;
  std::string midiPath;
  std::vector<TimedMidiEvent> events;  // from --event, in command-line order

  std::optional<int> sampleRate;
  std::optional<int> blockSize;              // default: kDefaultBlockSize
  std::vector<ParameterSetting> parameters;  // in command-line order
  int program = -1;
  SampleBits bits = SampleBits::kDefault;
  bool compensateLatency = false;
};

// Returns nothing when help or the version was asked for and printed;
// throws UsageError naming the option for anything it cannot accept.
std::optional<Options> parseOptions(int argc, char** argv);

}  // namespace vstrender
