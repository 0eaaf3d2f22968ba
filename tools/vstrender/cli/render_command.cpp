/*
 * Runs one render from parsed options to a printed summary. runRender resolves the plug-in and
 * refuses outputs that would write over anything read, then gathers MIDI events from a file and
 * the command line. makeInput builds the input and fixes the sample rate, which every later frame
 * count needs. The preset's temporary file is made before the plug-in loads; the plug-in then gets
 * its program, preset and parameters, in that order. renderToFile plays it through a FileSink,
 * which sends each block to both the file writer and the level statistics, and the outcome gathers
 * the report, clipping and notes for the text or JSON summary.
 */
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
#include "render_summary.h"
#include "renderer.h"
#include "signal_generator.h"
#include "temporary_file.h"
#include "user_error.h"

namespace vstrender {
namespace {

// Forwards each block to the writer, then to the statistics; it holds references, so both must
// outlive it, as the locals in renderToFile do.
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

// Plays the prepared plug-in into the output file.
RenderOutcome renderToFile(Plugin& plugin, const Performance& performance, const Options& options,
                           Notes& notes) {
  // The file gets one channel per declared output; a count of zero or less is refused before any
  // file is created.
  const int outputs = plugin.effect().numOutputs;
  if (outputs <= 0)
    throw UserError(plugin.library().path() + ": the plug-in has no audio outputs to render");
  OutputSettings settings;
  settings.bits = options.bits;
  settings.expectedFrames = performance.frames;
  AudioFileWriter writer(options.outputPath, outputs, plugin.sampleRate(), settings);
  RenderOutcome outcome;
  outcome.output = options.outputPath;
  outcome.sampleRate = plugin.sampleRate();
  // Sized to the output count before the sink binds a reference to it, so every block's statistics
  // land in the returned outcome.
  outcome.levels = SignalStats(outputs);
  FileSink sink(writer, outcome.levels);
  // The bar is told whether stderr is a terminal.
  ProgressBar bar(isatty(STDERR_FILENO) != 0);
  outcome.report = play(plugin, performance, sink,
                        [&bar](int64_t done, int64_t total) { bar.update(done, total); });
  // The bar is finished and the writer committed only when play returns; an exception from play
  // skips both.
  bar.finish();
  writer.commit();
  outcome.clippedSamples = writer.clippedSamples();
  outcome.latencyCompensated = performance.compensateLatency;
  // play reports what fell past the end rather than failing, so the user is told here how to reach
  // it.
  if (outcome.report.eventsPastEnd > 0) {
    notes.add(std::to_string(outcome.report.eventsPastEnd) +
              " MIDI events at or after the end of the render were not sent" +
              " (--tail renders longer)");
  }
  if (outcome.report.changesPastEnd > 0) {
    notes.add(std::to_string(outcome.report.changesPastEnd) +
              " parameter changes after the start of the last block were not applied" +
              " (--tail renders longer)");
  }
  return outcome;
}

// The events of a MIDI file, refused whole when the last lies past the
// bound of every render.
std::vector<TimedMidiEvent> readMidiEvents(const std::string& path) {
  std::vector<TimedMidiEvent> events = readMidiFile(path).events;
  // Only the final event in the list is checked; a file without events passes.
  if (!events.empty() && events.back().seconds > kMaxSeconds) {
    char seconds[32];
    // %.6g keeps the message short: 90000.5 prints as "90000.5", and 100000.25 prints as "100000".
    std::snprintf(seconds, sizeof seconds, "%.6g", events.back().seconds);
    throw UserError(path + ": its last event, at " + seconds +
                    " s, is past the 24 hours that a render may last");
  }
  return events;
}

std::shared_ptr<FileSource> openInputFile(const std::string& path) {
  auto file = std::make_shared<FileSource>(path);
  const double rate = file->sampleRate();
  // The message truncates the rate to whole hertz, so 44100.7 is shown as 44100.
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
  // The plug-in is always read; an optional input joins the list only when its option names a
  // path.
  std::vector<NamedFile> read = {{"the plug-in", pluginPath}};
  for (const NamedFile& file :
       {NamedFile{"--input", options.inputPath}, NamedFile{"--midi", options.midiPath},
        NamedFile{"--preset", options.presetPath}}) {
    if (!file.path.empty()) read.push_back(file);
  }
  // Compares one written name with every file read so far; an unnamed output is skipped.
  const auto refuse = [&](const NamedFile& written) {
    for (const NamedFile& file : read) {
      if (written.path.empty() || !sameFile(written.path, file.path)) continue;
      if (written.what == "--save-preset" && file.what == "--preset") continue;
      throw UsageError(written.what + " " + written.path + " is " + file.what +
                       (file.path == written.path ? "" : " " + file.path) +
                       "; vstrender never writes over a file that it reads");
    }
  };
  // --output is added to the read list after its own check, so --save-preset a.wav with --output
  // a.wav is refused as "--save-preset a.wav is --output".
  refuse({"--output", options.outputPath});
  read.push_back({"--output", options.outputPath});
  refuse({"--save-preset", options.savePresetPath});
}

// The input: the file, or a signal as long as --length, else up to and
// including the last event.
std::shared_ptr<const InputSource> makeInput(const Options& options,
                                             const std::vector<TimedMidiEvent>& events,
                                             PluginSetup& setup) {
  if (!options.inputPath.empty()) {
    auto file = openInputFile(options.inputPath);
    // A file fixes the rate, and a --rate that differs at all is refused instead of resampled.
    if (options.sampleRate && *options.sampleRate != file->sampleRate()) {
      throw UsageError("--rate " + std::to_string(*options.sampleRate) + ": " + options.inputPath +
                       " is at " + std::to_string(static_cast<int>(file->sampleRate())) +
                       " Hz and vstrender does not resample");
    }
    setup.sampleRate = file->sampleRate();
    return file;
  }
  // Without a file, the rate comes from --rate or the default, and the length from --length, else
  // from the events.
  setup.sampleRate = options.sampleRate.value_or(kDefaultSampleRate);
  int64_t frames = 0;
  if (options.lengthSeconds) {
    frames = framesAt(*options.lengthSeconds, setup.sampleRate);
  } else if (!events.empty()) {
    // max_element rather than back(), because runRender appends command-line events after the
    // file's, so the list may not end with the latest one.
    const auto last =
        std::max_element(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    frames = framesAfter(framesAt(last->seconds, setup.sampleRate), 1);
  } else {
    throw UsageError(
        "--length: give the length of the input, or an input file, or MIDI events to end at");
  }
  // With no --signal, the default SignalSettings are used.
  return std::make_shared<SignalSource>(options.signal.value_or(SignalSettings{}), options.channels,
                                        frames, setup.sampleRate);
}

// Says where the input goes when it is not one channel to each input or
// one to all of them.
void noteInputMapping(const Options& options, const Plugin& plugin, int sourceChannels,
                      Notes& notes) {
  const std::string input = options.inputPath.empty() ? "the generated input" : options.inputPath;
  const std::string path = plugin.library().path();
  const int declared = plugin.effect().numInputs;
  // A plug-in without inputs gets a note only when the user named a file, since a generated input
  // never carried sound to it.
  if (declared == 0) {
    if (!options.inputPath.empty())
      notes.add(path + " has no audio inputs; " + input + " only sets the length");
    return;
  }
  // Only these two mismatches of a two-channel source produce a note; other layouts pass silently.
  if (sourceChannels == 2 && declared == 1) {
    notes.add(path + " declares 1 audio input: " + input +
              "'s left channel goes to it, and its right to a second input offered through "
              "effConnectInput, which a plug-in that does not take it never hears");
  } else if (sourceChannels == 2 && declared > 2) {
    notes.add(input + "'s two channels go to inputs 1 and 2 of " + path + "; inputs 3 to " +
              std::to_string(declared) + " get silence");
  }
}

}  // namespace

void runRender(const Options& options, std::ostream& out) {
  Notes notes(options.json);
  // Checked before anything is created, so a refused output costs no file and no plug-in load.
  const PluginChoice choice = resolvePlugin(options.plugin, processSearchEnvironment());
  if (!choice.note.empty()) notes.add(choice.note);
  const std::string& pluginPath = choice.path;
  refuseWritingOverInputs(options, pluginPath);

  Performance performance;
  // File events come first and command-line events follow them, unsorted.
  if (!options.midiPath.empty()) performance.events = readMidiEvents(options.midiPath);
  performance.events.insert(performance.events.end(), options.events.begin(), options.events.end());
  PluginSetup setup;
  setup.blockSize = options.blockSize.value_or(kDefaultBlockSize);
  // makeInput sets setup.sampleRate, which the tail's frame count on the next line needs.
  performance.input = makeInput(options, performance.events, setup);
  // Total length is the input's frames plus the tail's; for example, 2 s of input and a 1 s tail
  // at 48000 Hz ask for 144000 frames.
  performance.frames =
      framesAfter(performance.input->frameCount(), framesAt(options.tailSeconds, setup.sampleRate));
  if (performance.frames == 0)
    throw UsageError("nothing to render: the input is empty and --tail is 0");
  performance.compensateLatency = options.compensateLatency;
  // Made now: a preset that cannot be saved is known before the render.
  std::optional<TemporaryFile> presetFile;
  // The temporary file is removed by its destructor if the render throws before it is saved.
  if (!options.savePresetPath.empty()) presetFile.emplace(options.savePresetPath);

  // Lives across loading, preparing and rendering the plug-in.
  const CrashReport crashReport(pluginPath, "rendering");
  Plugin plugin(pluginPath);
  noteInputMapping(options, plugin, performance.input->channelCount(), notes);
  setup.program = checkedProgram(plugin, options.program);
  const ResolvedParameters parameters = resolveParameters(plugin, options.parameters);
  performance.automation = parameters.automation;

  preparePlugin(plugin, setup);
  if (!options.presetPath.empty()) loadPreset(plugin, options.presetPath);
  // Applied after the preset, so a --param setting wins over the preset's value.
  for (const auto& [index, value] : parameters.initial) plugin.setParameter(index, value);
  RenderOutcome outcome = renderToFile(plugin, performance, options, notes);
  // Saved after the render, so the preset holds the plug-in's state as it ended.
  if (presetFile) savePreset(plugin, *presetFile);

  outcome.valuesOutsideRange = parameters.outsideRange;
  outcome.notes = notes.kept();
  out << (options.json ? summaryJson(outcome) : summaryText(outcome)) << "\n";
}

}  // namespace vstrender
