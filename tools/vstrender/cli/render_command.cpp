#include "render_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio_file.h"
#include "crash_report.h"
#include "file_access.h"
#include "frame_time.h"
#include "messages.h"
#include "midi_file.h"
#include "plugin_search.h"
#include "plugin_settings.h"
#include "preset_io.h"
#include "progress_bar.h"
#include "renderer.h"
#include "signal_generator.h"
#include "signal_stats.h"
#include "temporary_file.h"
#include "text.h"
#include "user_error.h"

namespace vstrender {
namespace {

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

// Plays the prepared plug-in into `outputPath` and prints the summary line
// to `out`, with the samples clipped and each of `remarks` on it.
void renderToFile(Plugin& plugin, const Performance& performance, const std::string& outputPath,
                  std::ostream& out, SampleBits bits, const std::vector<std::string>& remarks) {
  const int outputs = plugin.effect().numOutputs;
  if (outputs <= 0)
    throw UserError(plugin.library().path() + ": the plug-in has no audio outputs to render");
  OutputSettings settings;
  settings.bits = bits;
  settings.expectedFrames = performance.frames;
  AudioFileWriter writer(outputPath, outputs, plugin.sampleRate(), settings);
  SignalStats stats(outputs);
  FileSink sink(writer, stats);
  ProgressBar bar(isatty(STDERR_FILENO) != 0);
  const RenderReport report = play(
      plugin, performance, sink, [&bar](int64_t done, int64_t total) { bar.update(done, total); });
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
  std::string line = stats.summary(outputPath, plugin.sampleRate());
  if (writer.clippedSamples() > 0) {
    line += " | " + std::to_string(writer.clippedSamples()) + " samples clipped";
  }
  if (report.latency != 0) {
    line +=
        " | latency " + std::to_string(report.latency) + " samples, " +
        (performance.compensateLatency ? "compensated" : "not compensated (--compensate-latency)");
  }
  for (const std::string& remark : remarks) line += " | " + remark;
  out << displayText(line) << "\n";
}

// The events of a MIDI file, refused whole when the last lies past the
// bound of every render.
std::vector<TimedMidiEvent> readMidiEvents(const std::string& path) {
  std::vector<TimedMidiEvent> events = readMidiFile(path).events;
  if (!events.empty() && events.back().seconds > kMaxSeconds) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6g", events.back().seconds);
    throw UserError(path + ": its last event, at " + seconds +
                    " s, is past the 24 hours that a render may last");
  }
  return events;
}

std::shared_ptr<FileSource> openInputFile(const std::string& path) {
  auto file = std::make_shared<FileSource>(path);
  const double rate = file->sampleRate();
  if (rate < kMinSampleRate || rate > kMaxSampleRate) {
    throw UserError(path + ": its sample rate of " + std::to_string(static_cast<int64_t>(rate)) +
                    " Hz is outside the " + std::to_string(kMinSampleRate) + " to " +
                    std::to_string(kMaxSampleRate) + " Hz that vstrender renders at");
  }
  return file;
}

struct NamedFile {
  std::string what;  // the option that names it, or "the plug-in"
  std::string path;
};

// Refuses an output that would write over a file the render reads. A preset
// saved over the one loaded is allowed: that updates it.
void refuseWritingOverInputs(const Options& options, const std::string& pluginPath) {
  std::vector<NamedFile> read = {{"the plug-in", pluginPath}};
  for (const NamedFile& file :
       {NamedFile{"--input", options.inputPath}, NamedFile{"--midi", options.midiPath},
        NamedFile{"--preset", options.presetPath}}) {
    if (!file.path.empty()) read.push_back(file);
  }
  const auto refuse = [&](const NamedFile& written) {
    for (const NamedFile& file : read) {
      if (written.path.empty() || !sameFile(written.path, file.path)) continue;
      if (written.what == "--save-preset" && file.what == "--preset") continue;
      throw UsageError(written.what + " " + written.path + " is " + file.what +
                       (file.path == written.path ? "" : " " + file.path) +
                       "; vstrender never writes over a file that it reads");
    }
  };
  refuse({"--output", options.outputPath});
  read.push_back({"--output", options.outputPath});
  refuse({"--save-preset", options.savePresetPath});
}

}  // namespace

void runRender(const Options& options, std::ostream& out) {
  const std::string pluginPath = resolvePlugin(options.plugin, processSearchEnvironment());
  refuseWritingOverInputs(options, pluginPath);
  Performance performance;
  if (!options.midiPath.empty()) performance.events = readMidiEvents(options.midiPath);
  performance.events.insert(performance.events.end(), options.events.begin(), options.events.end());

  PluginSetup setup;
  setup.blockSize = options.blockSize.value_or(kDefaultBlockSize);
  if (!options.inputPath.empty()) {
    auto file = openInputFile(options.inputPath);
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
  performance.frames =
      framesAfter(performance.input->frameCount(), framesAt(options.tailSeconds, setup.sampleRate));
  if (performance.frames == 0)
    throw UsageError("nothing to render: the input is empty and --tail is 0");

  performance.compensateLatency = options.compensateLatency;

  // Made now: a preset that cannot be saved is known before the render.
  std::optional<TemporaryFile> presetFile;
  if (!options.savePresetPath.empty()) presetFile.emplace(options.savePresetPath);

  const CrashReport crashReport(pluginPath, "rendering");
  Plugin plugin(pluginPath);
  if (!options.inputPath.empty() && plugin.effect().numInputs == 0) {
    note(pluginPath + " has no audio inputs; " + options.inputPath + " only sets the length");
  }
  setup.program = checkedProgram(plugin, options.program);
  std::vector<std::string> remarks;
  const ResolvedParameters parameters = resolveParameters(plugin, options.parameters, remarks);
  performance.automation = parameters.automation;

  preparePlugin(plugin, setup);
  if (!options.presetPath.empty()) loadPreset(plugin, options.presetPath);
  for (const auto& [index, value] : parameters.initial) plugin.setParameter(index, value);
  renderToFile(plugin, performance, options.outputPath, out, options.bits, remarks);
  if (presetFile) savePreset(plugin, *presetFile);
}

}  // namespace vstrender
