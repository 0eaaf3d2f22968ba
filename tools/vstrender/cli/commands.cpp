/*
 * Carries out the info, list and render modes. runRender builds a Performance from a MIDI file
 * plus the --event events and from an input file or a generated signal, fixing its length. It then
 * loads the plug-in, checks the program and parameters, prepares the plug-in, applies any preset
 * and then the untimed --param values, and passes everything to renderToFile. renderToFile streams
 * every block through FileSink into both the writer and the level statistics, commits the file
 * only after play returns, and then prints notes to stderr and the summary to out.
 */
#include "commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "audio_file.h"
#include "frame_time.h"
#include "midi_file.h"
#include "plugin_info.h"
#include "plugin_list.h"
#include "plugin_search.h"
#include "preset_io.h"
#include "progress_bar.h"
#include "signal_generator.h"
#include "signal_stats.h"
#include "text.h"
#include "user_error.h"

namespace vstrender {
namespace {

// Used when neither --rate nor an input file sets the rate.
constexpr double kDefaultSampleRate = 44100.0;

// Sends each block to the file and to the level statistics, so the summary describes exactly the
// samples written. It holds references, so it must not outlive the writer and stats that
// renderToFile creates just before it.
class FileSink : public AudioSink {
 public:
  FileSink(AudioFileWriter& file, SignalStats& levels) : writer(file), stats(levels) {}
  void write(const float* const* channels, int frames) override {
    writer.write(channels, frames);
    stats.add(channels, frames);
  }

 private:
  AudioFileWriter& writer;
  SignalStats& stats;
};

// Notes go to stderr, so out carries only the summary line.
void note(const std::string& text) { std::fprintf(stderr, "vstrender: note: %s\n", text.c_str()); }

// The plug-in's parameter that a setting names: its index in digits, or its
// name, matched case-insensitively.
int parameterIndex(Plugin& plugin, const ParameterSetting& setting) {
  const std::string& wanted = setting.parameter;
  const int count = plugin.effect().numParams;
  // A setting made only of digits is an index.
  if (wanted.find_first_not_of("0123456789") == std::string::npos) {
    // More than six digits is treated as the count itself, so it is refused without atoi
    // overflowing; for example "12345678" gives the "has N parameters" error.
    const int index = wanted.size() > 6 ? count : std::atoi(wanted.c_str());
    if (index >= count) {
      throw UsageError("--param " + setting.text + ": the plug-in has " + std::to_string(count) +
                       " parameters");
    }
    return index;
  }
  std::string names;
  for (int i = 0; i < count; ++i) {
    const std::string name = plugin.text(effGetParamName, i);
    // Names are compared lower-cased, and the first match wins if two parameters share a name.
    if (lowerCase(name) == lowerCase(wanted)) return i;
    // The names are kept only to list them in the error.
    names += (i == 0 ? "" : ", ") + name;
  }
  throw UsageError("--param " + setting.text + ": the plug-in has no parameter '" + wanted +
                   "' (it has " + (names.empty() ? "none" : names) + ")");
}

// The settings of --param in the plug-in's terms: those without a time,
// set after any preset, and the automation. Values outside 0 to 1 go to the
// plug-in as they are (some plug-ins take plain factors); the summary line
// says so.
struct ResolvedParameters {
  // Index and value pairs in the order given, so when they are applied in order a later setting of
  // the same parameter wins.
  std::vector<std::pair<int, float>> initial;
  std::vector<Automation> automation;
};

ResolvedParameters resolveParameters(Plugin& plugin, const std::vector<ParameterSetting>& settings,
                                     std::vector<std::string>& remarks) {
  ResolvedParameters resolved;
  std::string outside;
  for (const ParameterSetting& setting : settings) {
    const int index = parameterIndex(plugin, setting);
    if (setting.seconds) {
      resolved.automation.push_back({index, setting.value, *setting.seconds});
    } else {
      resolved.initial.emplace_back(index, setting.value);
    }
    // Written as a negated range test, so NaN is also reported as outside.
    if (!(setting.value >= 0.0f && setting.value <= 1.0f)) {
      outside += (outside.empty() ? "" : ", ") + setting.text;
    }
  }
  if (!outside.empty()) remarks.push_back("parameter values outside 0 to 1 passed on: " + outside);
  return resolved;
}

int checkedProgram(const Plugin& plugin, int program) {
  const int count = plugin.effect().numPrograms;
  // Only a number at or above the count is refused here; the error gives the valid range.
  if (program >= count) {
    throw UsageError("--program " + std::to_string(program) + ": the plug-in has " +
                     std::to_string(count) + " programs (0 to " + std::to_string(count - 1) + ")");
  }
  return program;
}

}  // namespace

void renderToFile(Plugin& plugin, const Performance& performance, const std::string& outputPath,
                  std::ostream& out, SampleBits bits, const std::vector<std::string>& remarks) {
  const int outputs = plugin.effect().numOutputs;
  // Checked before the writer is made, so no file is started for a plug-in with nothing to write.
  if (outputs <= 0)
    throw UserError(plugin.library().path() + ": the plug-in has no audio outputs to render");
  OutputSettings settings;
  settings.bits = bits;
  settings.expectedFrames = performance.frames;
  AudioFileWriter writer(outputPath, outputs, plugin.sampleRate(), settings);
  SignalStats stats(outputs);
  FileSink sink(writer, stats);
  // The progress bar draws only when stderr is a terminal.
  ProgressBar bar(isatty(STDERR_FILENO) != 0);
  const RenderReport report = play(
      plugin, performance, sink, [&bar](int64_t done, int64_t total) { bar.update(done, total); });
  bar.finish();
  // Reached only if play returns; an exception skips the commit, so nothing appears under
  // outputPath.
  writer.commit();
  // Events and changes that play could not fit before the end are counted, not dropped silently.
  if (report.eventsPastEnd > 0) {
    note(std::to_string(report.eventsPastEnd) +
         " MIDI events at or after the end of the render were not sent" +
         " (--tail renders longer)");
  }
  if (report.changesPastEnd > 0) {
    note(std::to_string(report.changesPastEnd) +
         " parameter changes after the start of the last block were not applied" +
         " (--tail renders longer)");
  }
  std::string line = stats.summary(outputPath, plugin.sampleRate());
  if (writer.clippedSamples() > 0) {
    line += " | " + std::to_string(writer.clippedSamples()) + " samples clipped";
  }
  for (const std::string& remark : remarks) line += " | " + remark;
  out << line << "\n";
}

void runInfo(const Options& options, std::ostream& out) {
  Plugin plugin(resolvePlugin(options.plugin, processSearchEnvironment()));
  plugin.setSampleRate(options.sampleRate.value_or(kDefaultSampleRate));
  plugin.setBlockSize(options.blockSize.value_or(kDefaultBlockSize));
  printPluginInfo(plugin, out);
}

void runRender(const Options& options, std::ostream& out) {
  Performance performance;
  // MIDI file events come first and --event events are appended after them; nothing here sorts
  // them by time.
  if (!options.midiPath.empty()) performance.events = readMidiFile(options.midiPath).events;
  performance.events.insert(performance.events.end(), options.events.begin(), options.events.end());

  PluginSetup setup;
  setup.blockSize = options.blockSize.value_or(kDefaultBlockSize);
  if (!options.inputPath.empty()) {
    auto file = std::make_shared<FileSource>(options.inputPath);
    // An explicit --rate must equal the input file's rate, which then sets the plug-in's rate.
    if (options.sampleRate && *options.sampleRate != file->sampleRate()) {
      throw UsageError("--rate " + std::to_string(*options.sampleRate) + ": " + options.inputPath +
                       " is at " + std::to_string(static_cast<int>(file->sampleRate())) +
                       " Hz and vstrender does not resample");
    }
    setup.sampleRate = file->sampleRate();
    performance.input = std::move(file);
  } else {
    setup.sampleRate = options.sampleRate.value_or(kDefaultSampleRate);
    int64_t frames = 0;
    if (options.lengthSeconds) {
      frames = framesAt(*options.lengthSeconds, setup.sampleRate);
    } else if (!performance.events.empty()) {
      // Without --length, the latest event by time sets the length.
      const auto last =
          std::max_element(performance.events.begin(), performance.events.end(),
                           [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
      // Up to and including the last event.
      frames = framesAfter(framesAt(last->seconds, setup.sampleRate), 1);
    } else {
      throw UsageError(
          "--length: give the length of the input, or an input file, or MIDI events to end at");
    }
    performance.input = std::make_shared<SignalSource>(options.signal.value_or(SignalSettings{}),
                                                       options.channels, frames, setup.sampleRate);
  }
  // The tail is added after the input's own frames.
  performance.frames =
      framesAfter(performance.input->frameCount(), framesAt(options.tailSeconds, setup.sampleRate));
  if (performance.frames == 0)
    throw UsageError("nothing to render: the input is empty and --tail is 0");

  // The plug-in is loaded only once the input and length have been checked, so those errors come
  // before any library loads.
  Plugin plugin(resolvePlugin(options.plugin, processSearchEnvironment()));
  const std::string& pluginPath = plugin.library().path();
  if (!options.inputPath.empty() && plugin.effect().numInputs == 0) {
    note(pluginPath + " has no audio inputs; " + options.inputPath + " only sets the length");
  }
  // Program and parameter names are checked against the loaded plug-in before it is prepared.
  setup.program = checkedProgram(plugin, options.program);
  std::vector<std::string> remarks;
  const ResolvedParameters parameters = resolveParameters(plugin, options.parameters, remarks);
  performance.automation = parameters.automation;

  preparePlugin(plugin, setup);
  // The preset comes first, so the untimed --param values override it.
  if (!options.presetPath.empty()) loadPreset(plugin, options.presetPath);
  for (const auto& [index, value] : parameters.initial) plugin.setParameter(index, value);
  renderToFile(plugin, performance, options.outputPath, out, options.bits, remarks);
  // Saved after the render, so the preset holds the plug-in's state as the render left it.
  if (!options.savePresetPath.empty()) savePreset(plugin, options.savePresetPath);
}

void runList(std::ostream& out) { listPlugins(processSearchEnvironment(), out, std::cerr); }

}  // namespace vstrender
