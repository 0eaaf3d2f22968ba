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

constexpr double kDefaultSampleRate = 44100.0;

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

void note(const std::string& text) { std::fprintf(stderr, "vstrender: note: %s\n", text.c_str()); }

// The plug-in's parameter that a setting names: its index in digits, or its
// name, matched case-insensitively.
int parameterIndex(Plugin& plugin, const ParameterSetting& setting) {
  const std::string& wanted = setting.parameter;
  const int count = plugin.effect().numParams;
  if (wanted.find_first_not_of("0123456789") == std::string::npos) {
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
    if (lowerCase(name) == lowerCase(wanted)) return i;
    names += (i == 0 ? "" : ", ") + name;
  }
  throw UsageError("--param " + setting.text + ": the plug-in has no parameter '" + wanted +
                   "' (it has " + (names.empty() ? "none" : names) + ")");
}

// Values outside 0 to 1 go to the plug-in as they are (some plug-ins take
// plain factors); the summary line says so.
std::vector<ParameterChange> resolveParameters(Plugin& plugin,
                                               const std::vector<ParameterSetting>& settings,
                                               double sampleRate,
                                               std::vector<std::string>& remarks) {
  std::vector<ParameterChange> changes;
  std::string outside;
  for (const ParameterSetting& setting : settings) {
    ParameterChange change;
    change.index = parameterIndex(plugin, setting);
    change.value = setting.value;
    if (setting.seconds) change.frame = std::llround(*setting.seconds * sampleRate);
    if (!(setting.value >= 0.0f && setting.value <= 1.0f)) {
      outside += (outside.empty() ? "" : ", ") + setting.text;
    }
    changes.push_back(change);
  }
  if (!outside.empty()) remarks.push_back("parameter values outside 0 to 1 passed on: " + outside);
  return changes;
}

}  // namespace

void renderToFile(Plugin& plugin, const RenderJob& job, const std::string& outputPath,
                  std::ostream& out, SampleBits bits, const std::vector<std::string>& remarks) {
  const int outputs = plugin.effect().numOutputs;
  if (outputs <= 0)
    throw UserError(plugin.library().path() + ": the plug-in has no audio outputs to render");
  OutputSettings settings;
  settings.bits = bits;
  settings.expectedFrames = job.totalFrames;
  AudioFileWriter writer(outputPath, outputs, job.sampleRate, settings);
  SignalStats stats(outputs);
  FileSink sink(writer, stats);
  ProgressBar bar(isatty(STDERR_FILENO) != 0);
  const RenderReport report =
      render(plugin, job, sink, [&bar](int64_t done, int64_t total) { bar.update(done, total); });
  bar.finish();
  writer.commit();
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
  std::string line = stats.summary(outputPath, job.sampleRate);
  if (writer.clippedSamples() > 0) {
    line += " | " + std::to_string(writer.clippedSamples()) + " samples clipped";
  }
  for (const std::string& remark : remarks) line += " | " + remark;
  out << line << "\n";
}

void runInfo(const Options& options, std::ostream& out) {
  Plugin plugin(resolvePlugin(options.plugin, processSearchEnvironment()));
  plugin.setSampleRate(static_cast<float>(options.sampleRate.value_or(kDefaultSampleRate)));
  plugin.setBlockSize(options.blockSize.value_or(kDefaultBlockSize));
  printPluginInfo(plugin, out);
}

void runRender(const Options& options, std::ostream& out) {
  RenderJob job;
  job.blockSize = options.blockSize.value_or(kDefaultBlockSize);
  job.program = options.program;

  if (!options.midiPath.empty()) job.events = readMidiFile(options.midiPath).events;
  job.events.insert(job.events.end(), options.events.begin(), options.events.end());

  if (!options.inputPath.empty()) {
    auto file = std::make_shared<FileSource>(options.inputPath);
    if (options.sampleRate && *options.sampleRate != file->sampleRate()) {
      throw UsageError("--rate " + std::to_string(*options.sampleRate) + ": " + options.inputPath +
                       " is at " + std::to_string(static_cast<int>(file->sampleRate())) +
                       " Hz and vstrender does not resample");
    }
    job.sampleRate = file->sampleRate();
    job.input = std::move(file);
  } else {
    job.sampleRate = options.sampleRate.value_or(kDefaultSampleRate);
    int64_t frames = 0;
    if (options.lengthSeconds) {
      frames = std::llround(*options.lengthSeconds * job.sampleRate);
    } else if (!job.events.empty()) {
      const auto last =
          std::max_element(job.events.begin(), job.events.end(),
                           [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
      frames =
          std::llround(last->seconds * job.sampleRate) + 1;  // up to and including the last event
    } else {
      throw UsageError(
          "--length: give the length of the input, or an input file, or MIDI events to end at");
    }
    job.input = std::make_shared<SignalSource>(options.signal.value_or(SignalSettings{}),
                                               options.channels, frames, job.sampleRate);
  }
  job.totalFrames = job.input->frameCount() + std::llround(options.tailSeconds * job.sampleRate);
  if (job.totalFrames == 0)
    throw UsageError("nothing to render: the input is empty and --tail is 0");

  Plugin plugin(resolvePlugin(options.plugin, processSearchEnvironment()));
  const std::string& pluginPath = plugin.library().path();
  if (!options.inputPath.empty() && plugin.effect().numInputs == 0) {
    note(pluginPath + " has no audio inputs; " + options.inputPath + " only sets the length");
  }
  std::vector<std::string> remarks;
  job.parameters = resolveParameters(plugin, options.parameters, job.sampleRate, remarks);
  if (!options.presetPath.empty()) {
    job.afterProgram = [&options](Plugin& p) { loadPreset(p, options.presetPath); };
  }
  renderToFile(plugin, job, options.outputPath, out, options.bits, remarks);
  if (!options.savePresetPath.empty()) savePreset(plugin, options.savePresetPath);
}

void runList(std::ostream& out) { listPlugins(processSearchEnvironment(), out, std::cerr); }

}  // namespace vstrender
